/*
 * Sums one light into per-vertex colour arrays, with the global mode flags choosing which terms
 * apply. Each vertex passes the distance, facing and shadow tests in turn and is left unchanged by
 * the first that fails.
 */
#include "engine/lights/vertex_lighting.h"

#include "engine/background/background.h"
#include "engine/background/queries.h"
#include "engine/lights/lights.h"

void HOLVA_AddLightToPolygon(BKG_POLY* poly, float r[], float g[], float b[], const LIGHT_RECORD* l) {
  if (poly->type & BKG_NO_STATIC_LIGHT) return;
  const s32 mode = lighting_mode_flags;
  const bool shadows = (mode & LIGHTING_SHADOWS) && !(l->extras & LIGHT_NO_SHADOW);
  const float strength = l->intensity * global_light_factor;
  const int n = BKG_VertexCount(poly);
  for (int i = 0; i < n; ++i) {
    const HOLVA_VEC3 v{poly->v[i].sx, poly->v[i].sy, poly->v[i].sz};
    HOLVA_VEC3 to;
    HOLVA_VecSub(&to, &l->pos, &v);
    // Yields the distance and leaves a unit vector towards the light, which the facing term needs.
    const float d = HOLVA_Normalize(&to);
    if (d >= l->fall_end) continue;
    float f = 1.0f;
    if (mode & LIGHTING_ANGLE) {
      f = HOLVA_VecDot(&to, &poly->nrml[i]);
      if (f <= 0.0f) continue;
    }
    if (shadows) {
      if (mode & LIGHTING_RAY_SHADOWS) {
        f *= HOLVA_LightRayBlocked(v.x, v.y, v.z, poly, l);
      } else {
        HOLVA_VEC3 hit;
        if (!HOLVA_LineOfSight(&l->pos, &v, poly, &hit)) continue;
      }
    }
    float value = strength * f;
    // With start 100, range 400 and inverse range 1/400, distance 200 gives 300/400 = 0.75; nearer
    // than the start, the value stays whole.
    if (d > l->fall_start) value *= (l->fall_range - (d - l->fall_start)) * l->inv_range;
    r[i] += value * l->rgb.r;
    g[i] += value * l->rgb.g;
    b[i] += value * l->rgb.b;
  }
}

void HOLVA_LightObjectVertex(BKG_POLY* poly, float r[4], float g[4], float b[4], const LIGHT_RECORD* l, s32) {
  HOLVA_AddLightToPolygon(poly, r, g, b, l);
}
