/*
 * Finds the nearest polygon surface at or below a point, and answers a line-of-sight query by
 * finding every line clear. The search walks the reference lists of the four tiles around the
 * nearest grid corner, tests candidates in the x, z plane and compares plane heights. It reads the
 * active background, whose tile reference lists must be built beforehand.
 */
#include "engine/scene/background/query_stand_ins.h"

#include <cmath>

#include "engine/scene/background/background.h"

namespace {

// Crossing-number test of one triangle in the x, z plane.
bool InTriangle(const platform::d3d::D3DTLVERTEX& a, const platform::d3d::D3DTLVERTEX& b,
                const platform::d3d::D3DTLVERTEX& c, float x, float z) {
  const platform::d3d::D3DTLVERTEX* p[3] = {&a, &b, &c};
  bool in = false;
  for (int i = 0, j = 2; i < 3; j = i++) {
    const float zi = p[i]->sz, zj = p[j]->sz;
    // Half-open z ranges count a shared vertex once and leave out level edges, so zj - zi is never
    // zero here.
    if (((zi <= z && z < zj) || (zj <= z && z < zi)) &&
        x < p[i]->sx + (p[j]->sx - p[i]->sx) * (z - zi) / (zj - zi))
      in = !in;
  }
  return in;
}

// The plane's y at (x, z), clamped to the polygon's y range; false for a vertical plane.
bool PlaneHeight(const BKG_POLY* q, float x, float z, float* h) {
  const HOLVA_VEC3 v0{q->v[0].sx, q->v[0].sy, q->v[0].sz}, v1{q->v[1].sx, q->v[1].sy, q->v[1].sz},
      v2{q->v[2].sx, q->v[2].sy, q->v[2].sz};
  HOLVA_VEC3 e1, e2, n;
  HOLVA_VecSub(&e1, &v1, &v0);
  HOLVA_VecSub(&e2, &v2, &v0);
  HOLVA_VecCross(&n, &e1, &e2);
  if (n.y == 0.0f) return false;
  // A quad's second triangle also uses this plane of vertices 0, 1 and 2.
  float y = v0.y - (n.x * (x - v0.x) + n.z * (z - v0.z)) / n.y;
  y = std::fmax(q->min.y, std::fmin(q->max.y, y));
  *h = y;
  return true;
}

}  // namespace

BKG_POLY* HOLVA_GetPolyBelow(float x, float y, float z, float* height) {
  if (height) *height = 0.0f;
  BKG_GRID* g = active_background;
  if (!g || !g->tiles) return nullptr;
  s32 c, r;
  HOLVA_RoundToInt(x * g->inv_tile_size_x, &c);
  HOLVA_RoundToInt(z * g->inv_tile_size_z, &r);
  if (c <= 0 || c >= g->size_x - 1 || r <= 0 || r >= g->size_z - 1) return nullptr;
  BKG_POLY* best = nullptr;
  float best_h = 0.0f;
  // Rounding picks the nearest corner: with 100-unit tiles x = 260 gives c = 3 and columns 2 and
  // 3, x = 240 gives columns 1 and 2.
  for (s32 j = r - 1; j <= r; ++j) {
    for (s32 i = c - 1; i <= c; ++i) {
      const BKG_TILE* t = BKG_Tile(g, i, j);
      for (s32 k = 0; k < t->ref_count; ++k) {
        BKG_POLY* q = t->refs[k];
        if (q == best || (q->type & (BKG_TRANSPARENT | BKG_WATER | BKG_NO_COLLISION))) continue;
        if (x < q->min.x || x > q->max.x || z < q->min.z || z > q->max.z || y > q->max.y) continue;
        const bool in = InTriangle(q->v[0], q->v[1], q->v[2], x, z) ||
                        ((q->type & BKG_QUAD) && InTriangle(q->v[1], q->v[3], q->v[2], x, z));
        float h;
        if (!in || !PlaneHeight(q, x, z, &h) || h < y) continue;
        if (!best || h <= best_h) best = q, best_h = h;
      }
    }
  }
  if (best && height) *height = best_h;
  return best;
}

s32 HOLVA_LineOfSight(const HOLVA_VEC3*, const HOLVA_VEC3*, const BKG_POLY*, HOLVA_VEC3*) { return 1; }
