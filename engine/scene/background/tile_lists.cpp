// The per-tile reference lists: every polygon that reaches into a tile, with the tile's
// height range and the cell copies the queries read.
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "app/base/error_boxes.h"
#include "engine/scene/background/background.h"

namespace {

constexpr float kTileMargin = 10.0f;     // the tile rectangle widened on every side
constexpr float kReachDistance = 120.0f;  // polygon centres farther from the tile centre are skipped

struct Rect {
  float x0, x1, z0, z1;
  bool Holds(float x, float z) const { return x >= x0 && x <= x1 && z >= z0 && z <= z1; }
};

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

}  // namespace

s32 HOLVA_AddTileReference(BKG_TILE* tile, BKG_POLY* poly) {
  for (s32 i = 0; i < tile->ref_count; ++i)
    if (tile->refs[i] == poly) return i;
  tile->refs =
      static_cast<BKG_POLY**>(ReallocOrFatal(tile->refs, sizeof(BKG_POLY*) * (tile->ref_count + 1), "Bkg refs"));
  tile->refs[tile->ref_count] = poly;
  return tile->ref_count++;
}

void HOLVA_ComputeTilePolyLists() {
  BKG_GRID* g = active_background;
  if (!g || !g->tiles) return;
  const float tx = g->tile_size_x, tz = g->tile_size_z;
  const s32 sx = g->size_x, sz = g->size_z;
  // Tile (x, z) examines the polygons stored in columns max(x - 2, 0) .. min(x + 2, size x - 1)
  // (exclusive) and the same rows, in row, column and storage order. Kept: the exclusive
  // bound is clamped to size - 1, so the last column and row are never scanned. Walking the
  // stored polygons once in that same order and handing each to the tiles that examine it
  // (columns c - 1 .. c + 2 of a polygon stored in column c) builds the same lists while
  // reading every polygon once: the (tile, polygon) pairs found are counted, then each list
  // is allocated at its length and filled in the order found.
  std::vector<std::pair<s32, BKG_POLY*>> pairs;
  pairs.reserve(static_cast<size_t>(HOLVA_CountBkgPolys(g)) * 6 + 16);
  for (s32 z = 0; z < sz - 1; ++z)
    for (s32 x = 0; x < sx - 1; ++x) {
      BKG_TILE* n = BKG_Tile(g, x, z);
      const s32 z0 = std::max(z - 1, 0), z1 = std::min(z + 2, sz - 1);
      const s32 x0 = std::max(x - 1, 0), x1 = std::min(x + 2, sx - 1);
      for (s32 k = 0; k < n->poly_count; ++k) {
        BKG_POLY* p = &n->polys[k];
        for (s32 dz = z0; dz <= z1; ++dz) {
          const float ez = p->center.z - (dz * tz + tz * 0.5f);
          // The fast root is never below the true one: a centre farther than the reach on
          // one axis is out without it.
          if (ez > kReachDistance || ez < -kReachDistance) continue;
          for (s32 dx = x0; dx <= x1; ++dx) {
            const float ex = p->center.x - (dx * tx + tx * 0.5f);
            if (ex > kReachDistance || ex < -kReachDistance) continue;
            if (HOLVA_FastSqrt(ex * ex + ez * ez) > kReachDistance) continue;
            const Rect r{dx * tx - kTileMargin, dx * tx + tx + kTileMargin, dz * tz - kTileMargin,
                         dz * tz + tz + kTileMargin};
            if (Reaches(p, r)) pairs.push_back({dx + sx * dz, p});
          }
        }
      }
    }
  for (s32 i = 0; i < sx * sz; ++i) {
    std::free(g->tiles[i].refs);
    g->tiles[i].refs = nullptr;
    g->tiles[i].ref_count = 0;
  }
  std::vector<s32> counts(static_cast<size_t>(sx) * sz, 0);
  for (const auto& [tile, poly] : pairs) ++counts[tile];
  for (s32 i = 0; i < sx * sz; ++i) {
    const s32 n = std::min(counts[i], 0x7FFF);  // the count is a 16-bit field
    if (n > 0) g->tiles[i].refs = static_cast<BKG_POLY**>(ReallocOrFatal(nullptr, sizeof(BKG_POLY*) * n, "Bkg refs"));
    counts[i] = n;
  }
  for (const auto& [tile, poly] : pairs) {
    BKG_TILE* t = &g->tiles[tile];
    if (t->ref_count < counts[tile]) t->refs[t->ref_count++] = poly;
  }
  for (s32 i = 0; i < sx * sz; ++i) g->tiles[i].empty = g->tiles[i].ref_count == 0;
  for (s32 z = 0; z < g->size_z; ++z)
    for (s32 x = 0; x < g->size_x; ++x) {
      BKG_TILE* t = BKG_Tile(g, x, z);
      YRange(t, 1e9f, -1e9f, &t->lowest_y, &t->highest_y);
      if (x >= BKG_CELLS || z >= BKG_CELLS) continue;
      BKG_CELL& c = g->cells[x][z];
      c.treat = t->treat, c.empty = t->empty;
      c.poly_count = t->poly_count, c.anchor_count = t->anchor_count, c.ref_count = t->ref_count;
      c.unused = 0;
      c.visible_low_y = t->visible_low_y, c.visible_high_y = t->visible_high_y;
      c.polys = t->polys, c.refs = t->refs, c.anchors = t->anchors;
    }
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
