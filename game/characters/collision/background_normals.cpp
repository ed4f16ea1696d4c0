/*
 * Smooths the lighting normals of the active grid by averaging face normals around each vertex,
 * then measures each polygon's radius. The first pass starts from a polygon's own share and adds
 * the weighted shares of nearby polygons that pass the facing test and have a vertex close enough.
 * It reads face normals and positions but writes vertex normals, so the order in which polygons
 * are visited does not change the result. The second pass uses nothing from the first.
 */
#include "game/characters/collision/background_normals.h"

#include <algorithm>
#include <cmath>

#include "engine/background/background.h"

namespace {
HOLVA_VEC3 Pos(const platform::d3d::D3DTLVERTEX& v) { return {v.sx, v.sy, v.sz}; }
HOLVA_VEC3 Add(const HOLVA_VEC3& a, const HOLVA_VEC3& b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
HOLVA_VEC3 Scale(const HOLVA_VEC3& a, float s) { return {a.x * s, a.y * s, a.z * s}; }

// The normal a polygon gives its vertex k and that normal's weight: a quad's fourth vertex
// its second triangle's normal, its vertices 1 and 2 (on the shared diagonal) both normals.
float Share(const BKG_POLY& p, int k, HOLVA_VEC3* sum) {
  if (p.type & BKG_QUAD) {
    if (k == 3) return *sum = p.normal2, 1.0f;
    if (k == 1 || k == 2) return *sum = Add(p.normal, p.normal2), 2.0f;
  }
  *sum = p.normal;
  return 1.0f;
}

bool Near(const HOLVA_VEC3& a, const HOLVA_VEC3& b) {
  return std::fabs(a.x - b.x) <= 2.0f && std::fabs(a.y - b.y) <= 2.0f && std::fabs(a.z - b.z) <= 2.0f;
}
}  // namespace

void HOLVA_SmoothBackgroundNormals() {
  BKG_GRID* g = active_background;
  if (!g || !g->tiles) return;
  for (s32 z = 0; z < g->size_z; ++z)
    for (s32 x = 0; x < g->size_x; ++x) {
      BKG_TILE* t = BKG_Tile(g, x, z);
      for (s32 i = 0; i < t->poly_count; ++i) {
        BKG_POLY& h = t->polys[i];
        for (int k = 0; k < BKG_VertexCount(&h); ++k) {
          HOLVA_VEC3 sum;
          float weight = Share(h, k, &sum);
          // The polygon's own mean normal stays the fixed reference for the facing test while sum
          // keeps growing; testing against sum would make the result depend on the search order.
          const HOLVA_VEC3 w = Scale(sum, 1.0f / weight);
          const HOLVA_VEC3 at = Pos(h.v[k]);
          for (s32 zz = std::max(z - 4, 0); zz <= std::min(z + 3, g->size_z - 2); ++zz)
            for (s32 xx = std::max(x - 4, 0); xx <= std::min(x + 3, g->size_x - 2); ++xx) {
              const BKG_TILE* o = BKG_Tile(g, xx, zz);
              for (s32 j = 0; j < o->poly_count; ++j) {
                const BKG_POLY& f = o->polys[j];
                // The first triangle's normal decides for the whole polygon, even where a quad's
                // vertex then contributes normal2.
                if (&f == &h || !HOLVA_IsSamePosition(&f.normal, &w)) continue;
                for (int m = 0; m < BKG_VertexCount(&f); ++m) {
                  if (!Near(Pos(f.v[m]), at)) continue;
                  HOLVA_VEC3 add;
                  float by = Share(f, m, &add);
                  if ((f.type & BKG_QUAD) && m == 3) add = Add(add, w), by = 2.0f;  // w counts once more
                  sum = Add(sum, add);
                  weight += by;
                }
              }
            }
          h.nrml[k] = Scale(sum, 1.0f / weight);
        }
      }
    }
  for (s32 i = 0; i < g->size_x * g->size_z; ++i) {
    BKG_TILE& t = g->tiles[i];
    for (s32 k = 0; k < t.poly_count; ++k) {
      BKG_POLY& p = t.polys[k];
      float radius = 0;
      for (int v = 0; v < BKG_VertexCount(&p); ++v) {
        const HOLVA_VEC3 at = Pos(p.v[v]);
        // The radius is the distance from the centre to the farthest vertex.
        radius = std::max(radius, HOLVA_Distance(&p.center, &at));
      }
      p.v[0].rhw = radius;
    }
  }
}
