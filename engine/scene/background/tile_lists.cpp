// The per-tile reference lists: every polygon that reaches into a tile, with the tile's
// height range and the cell copies the queries read.
#include <cmath>
#include <cstdlib>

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
  *low = none_low;
  *high = none_high;
  for (s32 i = 0; i < t->ref_count; ++i) {
    *low = std::fmin(*low, t->refs[i]->min.y);
    *high = std::fmax(*high, t->refs[i]->max.y);
  }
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
  for (s32 z = 0; z < g->size_z; ++z)
    for (s32 x = 0; x < g->size_x; ++x) {
      BKG_TILE* t = BKG_Tile(g, x, z);
      std::free(t->refs);
      t->refs = nullptr;
      t->ref_count = 0;
      const Rect r{x * tx - kTileMargin, x * tx + tx + kTileMargin, z * tz - kTileMargin, z * tz + tz + kTileMargin};
      const float cx = x * tx + tx * 0.5f, cz = z * tz + tz * 0.5f;
      // Kept: the upper bounds are exclusive and clamped to size - 1, so the last column and
      // row are never scanned.
      for (s32 nz = std::max(z - 2, 0); nz < std::min(z + 2, g->size_z - 1); ++nz)
        for (s32 nx = std::max(x - 2, 0); nx < std::min(x + 2, g->size_x - 1); ++nx) {
          BKG_TILE* n = BKG_Tile(g, nx, nz);
          for (s32 k = 0; k < n->poly_count; ++k) {
            BKG_POLY* p = &n->polys[k];
            const float dx = p->center.x - cx, dz = p->center.z - cz;
            if (HOLVA_FastSqrt(dx * dx + dz * dz) > kReachDistance) continue;
            if (Reaches(p, r)) HOLVA_AddTileReference(t, p);
          }
        }
      t->empty = t->ref_count == 0;
    }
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
