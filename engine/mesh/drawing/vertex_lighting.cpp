/*
 * Adds one light to a polygon's vertex colour sums, with facing and ray shadows applied whatever
 * the lighting mode. Vertices out of range or turned away are skipped before the ray test.
 */
#include "engine/mesh/drawing/vertex_lighting.h"

#include "engine/scene/background/background.h"
#include "engine/scene/lights/lights.h"

void HOLVA_LightObjectVertex(BKG_POLY* poly, float r[4], float g[4], float b[4], const LIGHT_RECORD* l, s32) {
  const int n = BKG_VertexCount(poly);
  for (int i = 0; i < n; ++i) {
    const HOLVA_VEC3 v{poly->v[i].sx, poly->v[i].sy, poly->v[i].sz};
    HOLVA_VEC3 to;
    HOLVA_VecSub(&to, &l->pos, &v);
    const float d = HOLVA_Normalize(&to);
    if (d >= l->fall_end) continue;
    const float facing = HOLVA_VecDot(&to, &poly->nrml[i]);
    if (facing <= 0.0f) continue;
    float f = facing * l->scaled_intensity;
    // Fall-off end 500, inverse range 1/400 and distance 200 give 0.75.
    if (d > l->fall_start) f *= (l->fall_end - d) * l->inv_range;
    f *= HOLVA_LightRayBlocked(v.x, v.y, v.z, poly, l);
    r[i] += f * l->rgb.r;
    g[i] += f * l->rgb.g;
    b[i] += f * l->rgb.b;
  }
}

