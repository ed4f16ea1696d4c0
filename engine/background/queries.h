// Questions the game asks the level background: the polygon under a point and its height,
// water surfaces, point-in-polygon, ray casts and line of sight. All read the active grid
// through the per-tile reference lists (rebuild them after the background changes), never
// allocate and never change the background. y grows downwards: a polygon "below" a point has
// a larger y.
#pragma once

#include "engine/background/background.h"
#include "app/math/camera.h"
#include "app/math/geometry.h"

// Polygons that floor and surface queries skip: transparent, water, no collision.
constexpr u32 BKG_NOT_FLOOR = BKG_TRANSPARENT | BKG_WATER | BKG_NO_COLLISION;

// ---- Polygon tests -------------------------------------------------------------------------
namespace holva_query_detail {
// One crossing-number edge from vertex i to vertex j, on the first two coordinates.
inline bool Crosses(float xi, float zi, float xj, float zj, float px, float pz) {
  return ((zi <= pz && pz < zj) || (zj <= pz && pz < zi)) && px < xi + (xj - xi) * (pz - zi) / (zj - zi);
}
// The triangle a, b, c: edges (a, c), (b, a), (c, b), each toggling the result (0/1).
inline s32 TriangleCrossings(float xa, float za, float xb, float zb, float xc, float zc, float px, float pz) {
  return Crosses(xa, za, xc, zc, px, pz) ^ Crosses(xb, zb, xa, za, px, pz) ^ Crosses(xc, zc, xb, zb, px, pz);
}
}  // namespace holva_query_detail

// Crossing-number test in x, z; for a quad the sum of its two triangles' tests (0, 1, 2).
// Inline: the floor searches and cylinder tests run it for every candidate polygon.
inline s32 HOLVA_PointInPolygon(const BKG_POLY* poly, float x, float z) {
  using holva_query_detail::TriangleCrossings;
  const platform::d3d::D3DTLVERTEX* v = poly->v;
  s32 n = TriangleCrossings(v[0].sx, v[0].sz, v[1].sx, v[1].sz, v[2].sx, v[2].sz, x, z);
  if (poly->type & BKG_QUAD) n += TriangleCrossings(v[1].sx, v[1].sz, v[2].sx, v[2].sz, v[3].sx, v[3].sz, x, z);
  return n;
}
// The same on the transformed vertices' screen x, y; 0/1.
s32 HOLVA_PointInProjectedPoly(const BKG_POLY* poly, float x, float y);
// The y of the plane of vertices 0, 1, 2 at the point's x, z, clamped to the polygon's y
// range; 0 when the plane is vertical.
s32 HOLVA_ComputePolyPlane(const BKG_POLY* poly, const HOLVA_VEC3* point, float* height);
// Where the line through a and b meets the polygon's plane (centre and normal); 0 when parallel.
s32 HOLVA_LinePlaneIntersect(const HOLVA_VEC3* a, const HOLVA_VEC3* b, const BKG_POLY* poly, HOLVA_VEC3* out);
// 1 when the screen triangle does not wind positively (culled).
s32 HOLVA_TriangleFacesAway(const platform::d3d::D3DTLVERTEX* v0, const platform::d3d::D3DTLVERTEX* v1,
                            const platform::d3d::D3DTLVERTEX* v2);
s32 HOLVA_PointInBoxXZ(const HOLVA_VEC3* point, const HOLVA_BOX* box);  // inclusive in x and z

// ---- Floor and surface queries --------------------------------------------------------------
// The nearest collidable surface at or below the point (border tiles excluded); its height in
// *height (0 when none). The B form is the same query for other callers.
BKG_POLY* HOLVA_GetPolyBelow(float x, float y, float z, float* height);
BKG_POLY* HOLVA_GetPolyBelowB(float x, float y, float z, float* height);
BKG_POLY* HOLVA_GetPolyBelowV(const float point[3], float* height);
inline BKG_POLY* HOLVA_GetPolyBelowV(const HOLVA_VEC3* p, float* height) {
  return HOLVA_GetPolyBelow(p->x, p->y, p->z, height);
}
BKG_POLY* HOLVA_GetPolyAbovePoint(float x, float y, float z);
s32 Grid_IsInsideAnyPoly(float x, float z);
BKG_POLY* Grid_FindFloorPoly(float x, float y, float z);  // lowest surface at x, z
BKG_POLY* Grid_FindTopPoly(float x, float y, float z);    // highest surface at x, z
float HOLVA_GetFloorHeight(float x, float z);              // 1e8 over void
BKG_POLY* HOLVA_GetWaterPolyAt(float x, float y, float z);  // highest water surface above
BKG_POLY* HOLVA_GetWaterPoly(const HOLVA_VEC3* point);
// With the fast-water switch on: the first water polygon above the point in reference order.
BKG_POLY* HOLVA_GetWaterPolyFast(const HOLVA_VEC3* point);
extern bool holva_fast_water;

// ---- Rays and sight --------------------------------------------------------------------------
// The polygon's 3 or 4 vertices through the camera (HOLVA_TransformWithCamera) into its
// transformed vertices.
void HOLVA_ProjectPolyWithCamera(BKG_POLY* poly, const CAMERA_STATE* cam);
// The step of the given length along d's dominant axis (x wins ties with y or z, y wins ties
// with z), the other axes scaled alike: the ray tests march by it. *axis names that axis,
// *dominant holds d's length along it.
HOLVA_VEC3 HOLVA_RayStep(const HOLVA_VEC3& d, float length, int* axis, float* dominant);
// Whether the line from start towards end passes through the polygon (no distance check).
s32 HOLVA_RayHitsPoly(const HOLVA_VEC3* start, const HOLVA_VEC3* end, const BKG_POLY* poly);
s32 HOLVA_SegmentHitsPoly(const HOLVA_VEC3* start, const HOLVA_VEC3* end, const BKG_POLY* poly, HOLVA_VEC3* out);
// Marches from start to end in steps of 1.5 on the dominant axis: 1 with *hit where a polygon
// (or a tile without polygons) was met, 0 at the end or at the ignored polygon, -1 off the
// grid or beyond about 20000 units.
s32 HOLVA_RaycastBackground(const HOLVA_VEC3* start, const HOLVA_VEC3* end, HOLVA_VEC3* hit,
                            const BKG_POLY* ignored, s32 search_every_step);
// 1 when nothing but the ignored polygon lies between start and end; else 0 with *hit at the
// nearest blocking point.
s32 HOLVA_LineOfSight(const HOLVA_VEC3* start, const HOLVA_VEC3* end, const BKG_POLY* ignored, HOLVA_VEC3* hit);
// The line of sight marches in steps of this length on the dominant axis (half the distance
// when shorter), meeting the polygons whose boxes, widened by a step, hold a step's point.
constexpr float HOLVA_SIGHT_STEP = 35.0f;
// The test behind it: the nearest polygon between start and end (null when none), its point in
// *hit. The line is clear for an ignored polygon when the answer is null or that polygon.
const BKG_POLY* HOLVA_LineOfSightBlocker(const HOLVA_VEC3* start, const HOLVA_VEC3* end, HOLVA_VEC3* hit);
