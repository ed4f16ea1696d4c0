// The per-tile reference lists: every polygon that reaches into a tile, with the tile's
// height range and the cell copies the queries read.
#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "app/base/error_boxes.h"
#include "engine/background/background.h"
#include "engine/background/tile_list_builder.h"

namespace {

constexpr float kTileMargin = 10.0f;     // the tile rectangle widened on every side
constexpr float kReachDistance = 120.0f;  // polygon centres farther from the tile centre are skipped

struct Rect {
  float x0, x1, z0, z1;
  bool Holds(float x, float z) const { return x >= x0 && x <= x1 && z >= z0 && z <= z1; }
};

// The polygon's centre, a vertex or a point halfway from the centre to a vertex lies in the
// rectangle.
bool Reaches(const BKG_POLY* p, const Rect& r) {
  if (r.Holds(p->center.x, p->center.z)) return true;
  const int n = BKG_VertexCount(p);
  for (int i = 0; i < n; ++i)
    if (r.Holds(p->v[i].sx, p->v[i].sz)) return true;
  for (int i = 0; i < n; ++i)
    if (r.Holds((p->v[i].sx + p->center.x) * 0.5f, (p->v[i].sz + p->center.z) * 0.5f)) return true;
  return false;
}

void YRange(const BKG_TILE* t, float none_low, float none_high, float* low, float* high) {
  float lo = none_low, hi = none_high;
  for (s32 i = 0; i < t->ref_count; ++i) {
    const float a = t->refs[i]->min.y, b = t->refs[i]->max.y;
    lo = a < lo ? a : lo;
    hi = b > hi ? b : hi;
  }
  *low = lo;
  *high = hi;
}

// The grid whose tile array holds the tile, when it is the active one.
BKG_GRID* OwnerOf(const BKG_TILE* tile) {
  BKG_GRID* g = active_background;
  if (!g || !g->tiles || tile < g->tiles || tile >= g->tiles + static_cast<ptrdiff_t>(g->size_x) * g->size_z)
    return nullptr;
  return g;
}

}  // namespace

s32 HOLVA_AddTileReference(BKG_TILE* tile, BKG_POLY* poly) {
  for (s32 i = 0; i < tile->ref_count; ++i)
    if (tile->refs[i] == poly) return i;
  tile->refs = static_cast<BKG_POLY**>(HOLVA_GrowGridArray(OwnerOf(tile), tile->refs, sizeof(BKG_POLY*) * tile->ref_count,
                                                           sizeof(BKG_POLY*) * (tile->ref_count + 1), "Bkg refs"));
  tile->refs[tile->ref_count] = poly;
  return tile->ref_count++;
}

// Tile (x, z) examines the polygons stored in columns max(x - 2, 0) .. min(x + 2, size x - 1)
// (exclusive) and the same rows, in row, column and storage order. Kept: the exclusive bound
// is clamped to size - 1, so the last column and row are never scanned. Taking the stored
// polygons once in that same order and handing each to the tiles that examine it (columns
// c - 1 .. c + 2 of a polygon stored in column c) builds the same lists while reading every
// polygon once: each polygon's mask of the 4 x 4 tiles it reaches is kept with the count of
// each tile's references; the lists are then laid out in one block and filled in the order
// found.
TileListBuilder::TileListBuilder(BKG_GRID* grid, size_t polygons, bool fresh)
    : grid_(grid), fresh_(fresh), counts_(static_cast<size_t>(grid->size_x) * grid->size_z, 0) {
  entries_.reserve(polygons);
}

void TileListBuilder::Add(BKG_POLY* p, s32 x, s32 z) {
  const BKG_GRID* g = grid_;
  const float tx = g->tile_size_x, tz = g->tile_size_z;
  const s32 sx = g->size_x, sz = g->size_z;
  const s32 z0 = std::max(z - 1, 0), z1 = std::min(z + 2, sz - 1);
  const s32 x0 = std::max(x - 1, 0), x1 = std::min(x + 2, sx - 1);
  // The centre's offsets from the candidate rows' and columns' centres, and which of them
  // are within the reach on their own axis (the fast root is never below the true one: a
  // centre farther than the reach on one axis is out without it).
  float ex[4], ez[4];
  u32 rows = 0, cols = 0;
  for (s32 dz = z0; dz <= z1; ++dz) {
    const float e = p->center.z - (dz * tz + tz * 0.5f);
    ez[dz - z + 1] = e;
    if (!(e > kReachDistance || e < -kReachDistance)) rows |= 1u << (dz - z + 1);
  }
  for (s32 dx = x0; dx <= x1; ++dx) {
    const float e = p->center.x - (dx * tx + tx * 0.5f);
    ex[dx - x + 1] = e;
    if (!(e > kReachDistance || e < -kReachDistance)) cols |= 1u << (dx - x + 1);
  }
  u32 mask = 0;
  for (u32 rz = rows; rz; rz &= rz - 1) {
    const s32 iz = std::countr_zero(rz), dz = z + iz - 1;
    for (u32 cx = cols; cx; cx &= cx - 1) {
      const s32 ix = std::countr_zero(cx), dx = x + ix - 1;
      if (HOLVA_FastSqrt(ex[ix] * ex[ix] + ez[iz] * ez[iz]) > kReachDistance) continue;
      const Rect r{dx * tx - kTileMargin, dx * tx + tx + kTileMargin, dz * tz - kTileMargin, dz * tz + tz + kTileMargin};
      if (!Reaches(p, r)) continue;
      mask |= 1u << (iz * 4 + ix);
      ++counts_[dx + sx * dz];
    }
  }
  entries_.push_back({p, p->min.y, p->max.y, x + sx * z, mask});
}

void TileListBuilder::Finish() {
  BKG_GRID* g = grid_;
  const s32 sx = g->size_x, n = g->size_x * g->size_z;
  size_t total = 0;
  for (s32& c : counts_) {
    c = std::min(c, 0x7FFF);  // the count is a 16-bit field: the first ones found are kept
    total += static_cast<size_t>(c);
  }
  if (!fresh_)
    for (s32 i = 0; i < n; ++i) HOLVA_FreeGridArray(g, g->tiles[i].refs);
  BKG_BLOCK& block = g->ref_block;
  const size_t bytes = total * sizeof(BKG_POLY*);
  if (block.size < bytes) {
    std::free(block.data);
    block = BKG_BLOCK{};
    block.data = static_cast<u8*>(ReallocOrFatal(nullptr, bytes, "Bkg refs"));
    block.size = bytes;
  }
  block.used = bytes;
  BKG_POLY** next = reinterpret_cast<BKG_POLY**>(block.data);
  for (s32 i = 0; i < n; ++i) {
    BKG_TILE& t = g->tiles[i];
    t.refs = counts_[i] > 0 ? next : nullptr;
    next += counts_[i];
    t.ref_count = 0;
    t.lowest_y = 1e9f;
    t.highest_y = -1e9f;
  }
  for (const Entry& e : entries_)
    for (u32 mask = e.mask; mask; mask &= mask - 1) {
      const s32 bit = std::countr_zero(mask);
      const s32 index = e.tile + ((bit & 3) - 1) + sx * ((bit >> 2) - 1);
      BKG_TILE& t = g->tiles[index];
      if (t.ref_count >= counts_[index]) continue;
      t.refs[t.ref_count++] = e.poly;
      // The height range over the list, in its order.
      t.lowest_y = e.low < t.lowest_y ? e.low : t.lowest_y;
      t.highest_y = e.high > t.highest_y ? e.high : t.highest_y;
    }
  for (s32 z = 0; z < g->size_z; ++z)
    for (s32 x = 0; x < sx; ++x) {
      BKG_TILE* t = BKG_Tile(g, x, z);
      t->empty = t->ref_count == 0;
      if (x >= BKG_CELLS || z >= BKG_CELLS) continue;
      BKG_CELL& c = g->cells[x][z];
      c.treat = t->treat, c.empty = t->empty;
      c.poly_count = t->poly_count, c.anchor_count = t->anchor_count, c.ref_count = t->ref_count;
      c.unused = 0;
      c.visible_low_y = t->visible_low_y, c.visible_high_y = t->visible_high_y;
      c.polys = t->polys, c.refs = t->refs, c.anchors = t->anchors;
    }
}

void HOLVA_ComputeTilePolyLists() {
  BKG_GRID* g = active_background;
  if (!g || !g->tiles) return;
  size_t polygons = 0;
  for (s32 z = 0; z < g->size_z - 1; ++z)
    for (s32 x = 0; x < g->size_x - 1; ++x) polygons += static_cast<size_t>(std::max<s16>(BKG_Tile(g, x, z)->poly_count, 0));
  TileListBuilder lists(g, polygons);
  for (s32 z = 0; z < g->size_z - 1; ++z)
    for (s32 x = 0; x < g->size_x - 1; ++x) {
      BKG_TILE* t = BKG_Tile(g, x, z);
      for (s32 k = 0; k < t->poly_count; ++k) lists.Add(&t->polys[k], x, z);
    }
  lists.Finish();
}

namespace {
bool OnGrid(s32 x, s32 z) {
  const BKG_GRID* g = active_background;
  return g && g->tiles && x >= 0 && z >= 0 && x < g->size_x && z < g->size_z;
}
}  // namespace

float HOLVA_TileLowestY(s32 x, s32 z) {
  float low = 1e10f, high;
  if (!OnGrid(x, z)) return low;
  YRange(BKG_Tile(active_background, x, z), 1e10f, -1e10f, &low, &high);
  return low;
}

float HOLVA_TileHighestY(s32 x, s32 z) {
  float low, high = -1e10f;
  if (!OnGrid(x, z)) return high;
  YRange(BKG_Tile(active_background, x, z), 1e10f, -1e10f, &low, &high);
  return high;
}
