// Background queries: polygon tests, floors, water, ray casts and line of sight.
#include "engine/background/queries.h"

#include <algorithm>
#include <cmath>
#include <iterator>

#include "app/math/transform.h"

using platform::d3d::D3DTLVERTEX;

// Answers questions about the active grid in two ways. Point queries find a tile by rounding, scan
// its reference list with a crossing test in x and z, and pick among the matches by height. Ray
// queries place a camera at the start, aim it at the end and project a polygon, so that the ray
// shrinks to the screen centre and a flat point-in-triangle test decides the hit.
// HOLVA_RaycastBackground marches over the polygons stored in the tiles themselves, while the line
// of sight marches over the reference lists. This switch affects only HOLVA_GetWaterPolyFast.
bool holva_fast_water = false;

namespace {

HOLVA_VEC3 Pos(const D3DTLVERTEX& v) { return {v.sx, v.sy, v.sz}; }

// The camera a ray test aims along a ray; its centre is (320, 320). Every test aims its own
// copy, once for all the polygons it meets, so that ray tests share no state.
const CAMERA_STATE& RayCameraBase() {
  // Built once on first use and then only copied, so the default camera is not set up again for
  // each ray.
  static const CAMERA_STATE cam = [] {
    CAMERA_STATE c = HOLVA_DefaultCamera();
    c.center_offset_x = 320;
    c.center_offset_y = 320;
    return c;
  }();
  return cam;
}
constexpr float kRayCentre = 320.0f;

// Tile index of a world coordinate: by rounding or by truncation; false outside 0..n - 1.
bool RoundedIndex(float f, s32 n, s32* out) {
  HOLVA_RoundToInt(f, out);
  return *out >= 0 && *out < n;
}
bool TruncatedIndex(float f, s32 n, s32* out) {
  if (!(f > -1.0f && f < static_cast<float>(n))) return false;  // also refuses NaN
  *out = static_cast<s32>(f);
  return true;
}

const BKG_GRID* Grid() {
  const BKG_GRID* g = active_background;
  return g && g->tiles ? g : nullptr;
}
// Does no range check; callers must have tested both indices.
const BKG_TILE* TileAt(const BKG_GRID* g, s32 x, s32 z) { return &g->tiles[x + g->size_x * z]; }

// The tile under (x, z) by rounding, or null outside the grid.
const BKG_TILE* RoundedTile(float x, float z) {
  const BKG_GRID* g = Grid();
  s32 c, r;
  if (!g || !RoundedIndex(x * g->inv_tile_size_x, g->size_x, &c) || !RoundedIndex(z * g->inv_tile_size_z, g->size_z, &r))
    return nullptr;
  return TileAt(g, c, r);
}

// A cheap reject before the crossing test.
bool InRangeXZ(const BKG_POLY* p, float x, float z) {
  return x >= p->min.x && x <= p->max.x && z >= p->min.z && z <= p->max.z;
}

template <class XOf, class ZOf>
s32 Triangle(const D3DTLVERTEX* v, int a, int b, int c, float px, float pz, XOf xof, ZOf zof) {
  return holva_query_detail::TriangleCrossings(xof(v[a]), zof(v[a]), xof(v[b]), zof(v[b]), xof(v[c]), zof(v[c]), px, pz);
}

// The ray camera at start looking at end.
void AimRayCamera(const HOLVA_VEC3* start, const HOLVA_VEC3* end, CAMERA_STATE* cam) {
  *cam = RayCameraBase();
  // The position must be in place before aiming, since the target call is given only the end
  // point.
  cam->transform.pos = *start;
  HOLVA_SetTargetCamera(cam, end->x, end->y, end->z);
  HOLVA_PrepareCameraNoProjection(cam);
}

// Whether the ray the camera is aimed along passes through the polygon: its vertices through
// the camera, the ray's point (the centre) inside the projected triangles.
bool AimedRayHitsPoly(const CAMERA_STATE& cam, const BKG_POLY* poly) {
  // Projected into local vertices, so a ray test leaves the polygon's own tv untouched.
  D3DTLVERTEX tv[4];
  const int n = BKG_VertexCount(poly);
  for (int i = 0; i < n; ++i) {
    const HOLVA_VEC3 p = Pos(poly->v[i]);
    HOLVA_TransformWithCamera(&p, &tv[i], &cam);
  }
  auto px = [](const D3DTLVERTEX& v) { return v.sx; };
  auto py = [](const D3DTLVERTEX& v) { return v.sy; };
  if (Triangle(tv, 0, 1, 2, kRayCentre, kRayCentre, px, py)) return true;
  return (poly->type & BKG_QUAD) && Triangle(tv, 1, 2, 3, kRayCentre, kRayCentre, px, py);
}

// The floor search shared by the two copies of the query.
BKG_POLY* PolyBelow(float x, float y, float z, float* height) {
  const BKG_GRID* g = Grid();
  // Cleared first, so that every way out without a polygon leaves 0.
  if (height) *height = 0.0f;
  if (!g) return nullptr;
  s32 c, r;
  HOLVA_RoundToInt(x * g->inv_tile_size_x, &c);
  HOLVA_RoundToInt(z * g->inv_tile_size_z, &r);
  // Leaving out the border tiles keeps the neighbours at c - 1 and r - 1, read below, inside the
  // grid.
  if (!(c > 0 && c < g->size_x - 1 && r > 0 && r < g->size_z - 1)) return nullptr;
  // The cells whose widened rectangles can hold the point: the lower neighbour near the low
  // edge, the tile itself near the high edge, both in between.
  auto span = [](float f, s32 i, s32* lo, s32* hi) {
    *lo = f < 40.0f ? i - 1 : i;
    *hi = f < -40.0f ? i - 1 : i;
  };
  s32 c0, c1, r0, r1;
  // With tiles of 100 units, x = 510 rounds to column 5 with an offset of 10 and searches columns
  // 4 and 5; x = 545 searches 5 alone, and x = 455 searches 4 alone.
  span(x - c * g->tile_size_x, c, &c0, &c1);
  span(z - r * g->tile_size_z, r, &r0, &r1);
  BKG_POLY* best = nullptr;
  float best_h = 0.0f;
  const HOLVA_VEC3 point{x, y, z};
  for (s32 rz = r0; rz <= r1; ++rz)
    for (s32 cx = c0; cx <= c1; ++cx) {
      const BKG_TILE* t = TileAt(g, cx, rz);
      for (s32 i = 0; i < t->ref_count; ++i) {
        BKG_POLY* p = t->refs[i];
        // As y grows downwards, a polygon whose max.y is smaller than y lies wholly above the
        // point. The best one may be listed in several tiles and need not be tested again.
        if (!InRangeXZ(p, x, z) || (p->type & BKG_NOT_FLOOR) || y > p->max.y || p == best) continue;
        float h;
        if (!HOLVA_PointInPolygon(p, x, z) || !HOLVA_ComputePolyPlane(p, &point, &h) || h < y) continue;
        // The smallest height not above the point wins: from y = 100, surfaces at 50, 120 and 300
        // give 120. On a tie the later one is taken.
        if (!best || h <= best_h) best = p, best_h = h;
      }
    }
  if (height && best) *height = best_h;
  return best;
}

// Floor (largest plane height) or top (smallest) at x, z in the rounded cell.
BKG_POLY* FloorOrTop(float x, float y, float z, bool floor) {
  // The y passed in does not affect the result, because the plane height depends on x and z only.
  // On a tie the first polygon found stays.
  const BKG_TILE* t = RoundedTile(x, z);
  if (!t) return nullptr;
  BKG_POLY* best = nullptr;
  float best_h = 0.0f;
  const HOLVA_VEC3 point{x, y, z};
  for (s32 i = 0; i < t->ref_count; ++i) {
    BKG_POLY* p = t->refs[i];
    float h;
    if ((p->type & BKG_NOT_FLOOR) || !InRangeXZ(p, x, z) || !HOLVA_PointInPolygon(p, x, z) ||
        !HOLVA_ComputePolyPlane(p, &point, &h))
      continue;
    if (!best || (floor ? h > best_h : h < best_h)) best = p, best_h = h;
  }
  return best;
}

inline float Axis(const HOLVA_VEC3& v, int axis) { return axis == 0 ? v.x : (axis == 1 ? v.y : v.z); }

}  // namespace

// For d = (3, -6, 2) and length 1.5 the axis is y, the scale 0.25 and the step (0.75, -1.5, 0.5).
HOLVA_VEC3 HOLVA_RayStep(const HOLVA_VEC3& d, float length, int* axis, float* dominant) {
  const float ax = std::fabs(d.x), ay = std::fabs(d.y), az = std::fabs(d.z);
  *axis = (ax >= ay && ax >= az) ? 0 : (ay >= az ? 1 : 2);
  const float dom = *axis == 0 ? d.x : (*axis == 1 ? d.y : d.z);
  *dominant = std::fabs(dom);
  // A zero direction would divide by zero; it gives a scale of 0 instead, and the step becomes the
  // plain length along x.
  const float scale = *dominant > 0.0f ? length / *dominant : 0.0f;
  HOLVA_VEC3 s{d.x * scale, d.y * scale, d.z * scale};
  // The dominant component is set outright rather than scaled, so rounding cannot change the
  // length of a step on that axis.
  const float signed_length = dom < 0.0f ? -length : length;
  (*axis == 0 ? s.x : (*axis == 1 ? s.y : s.z)) = signed_length;
  return s;
}

// Reads the transformed vertices, so the polygon must have been projected beforehand, for example
// by HOLVA_ProjectPolyWithCamera.
s32 HOLVA_PointInProjectedPoly(const BKG_POLY* poly, float x, float y) {
  auto px = [](const D3DTLVERTEX& v) { return v.sx; };
  auto py = [](const D3DTLVERTEX& v) { return v.sy; };
  if (Triangle(poly->tv, 0, 1, 2, x, y, px, py)) return 1;
  return (poly->type & BKG_QUAD) ? Triangle(poly->tv, 1, 2, 3, x, y, px, py) : 0;
}

s32 HOLVA_ComputePolyPlane(const BKG_POLY* poly, const HOLVA_VEC3* point, float* height) {
  const HOLVA_VEC3 v0 = Pos(poly->v[0]), v1 = Pos(poly->v[1]), v2 = Pos(poly->v[2]);
  HOLVA_VEC3 a, b, n;
  HOLVA_VecSub(&a, &v1, &v0);
  HOLVA_VecSub(&b, &v2, &v0);
  HOLVA_VecCross(&n, &a, &b);
  // The plane is vertical or the triangle has no area; *height is left as it was.
  if (n.y == 0.0f) return 0;
  // Solves the plane equation for y. The clamp that follows keeps a point outside the triangle
  // from getting a height far beyond the polygon.
  const float h = v0.y - (n.x * (point->x - v0.x) + n.z * (point->z - v0.z)) / n.y;
  *height = std::fmin(std::fmax(h, poly->min.y), poly->max.y);
  return 1;
}

// Treats a and b as an endless line and does not check that the point lies between them. It relies
// on the stored normal and centre being up to date.
s32 HOLVA_LinePlaneIntersect(const HOLVA_VEC3* a, const HOLVA_VEC3* b, const BKG_POLY* poly, HOLVA_VEC3* out) {
  HOLVA_VEC3 ab, cb;
  HOLVA_VecSub(&ab, b, a);
  const float denom = HOLVA_VecDot(&poly->normal, &ab);
  if (denom == 0.0f) return 0;
  HOLVA_VecSub(&cb, &poly->center, b);
  // t is counted from b: 0 is at b and -1 at a. With a at y = 0, b at y = 10 and a level plane at
  // y = 4, t is -0.6 and the point lies at y = 4.
  const float t = HOLVA_VecDot(&poly->normal, &cb) / denom;
  HOLVA_VecSet(out, b->x + ab.x * t, b->y + ab.y * t, b->z + ab.z * t);
  return 1;
}

s32 HOLVA_TriangleFacesAway(const D3DTLVERTEX* v0, const D3DTLVERTEX* v1, const D3DTLVERTEX* v2) {
  // A triangle without area gives 0 and so counts as facing away.
  return (v2->sy - v1->sy) * (v0->sx - v1->sx) - (v2->sx - v1->sx) * (v0->sy - v1->sy) <= 0.0f;
}

s32 HOLVA_PointInBoxXZ(const HOLVA_VEC3* p, const HOLVA_BOX* box) {
  return p->x >= box->min.x && p->x <= box->max.x && p->z >= box->min.z && p->z <= box->max.z;
}

BKG_POLY* HOLVA_GetPolyBelow(float x, float y, float z, float* height) { return PolyBelow(x, y, z, height); }
BKG_POLY* HOLVA_GetPolyBelowB(float x, float y, float z, float* height) { return PolyBelow(x, y, z, height); }
BKG_POLY* HOLVA_GetPolyBelowV(const float point[3], float* height) {
  return PolyBelow(point[0], point[1], point[2], height);
}

// Picks the textured surface nearest above the point, judged by its top edge min.y rather than by
// the plane height at x, z.
BKG_POLY* HOLVA_GetPolyAbovePoint(float x, float y, float z) {
  const BKG_TILE* t = RoundedTile(x, z);
  if (!t) return nullptr;
  BKG_POLY* best = nullptr;
  for (s32 i = 0; i < t->ref_count; ++i) {
    BKG_POLY* p = t->refs[i];
    if ((p->type & BKG_NOT_FLOOR) || !(y > p->min.y) || !InRangeXZ(p, x, z) || !HOLVA_PointInPolygon(p, x, z) ||
        !p->tex)
      continue;
    // Polygons spanning at most 50 in height pass at once; steeper ones need their centre at least
    // 60 above the point. At y = 200, one spanning 80 passes with its centre at 140 but not at
    // 150.
    if (!(p->max.y - p->min.y <= 50.0f || y - p->center.y >= 60.0f)) continue;
    if (!best || p->min.y > best->min.y) best = p;
  }
  return best;
}

// Looks at no type bits, so water and transparent polygons count too.
s32 Grid_IsInsideAnyPoly(float x, float z) {
  const BKG_TILE* t = RoundedTile(x, z);
  if (!t) return 0;
  for (s32 i = 0; i < t->ref_count; ++i)
    if (HOLVA_PointInPolygon(t->refs[i], x, z)) return 1;
  return 0;
}

BKG_POLY* Grid_FindFloorPoly(float x, float y, float z) { return FloorOrTop(x, y, z, true); }
BKG_POLY* Grid_FindTopPoly(float x, float y, float z) { return FloorOrTop(x, y, z, false); }

float HOLVA_GetFloorHeight(float x, float z) {
  const BKG_POLY* p = Grid_FindFloorPoly(x, 0.0f, z);
  // Uses the polygon's largest y, so on a slope this is the height of its lowest edge, not the
  // height under the point.
  return p ? p->max.y : 1e8f;
}

BKG_POLY* HOLVA_GetWaterPolyAt(float x, float y, float z) {
  const BKG_TILE* t = RoundedTile(x, z);
  if (!t) return nullptr;
  BKG_POLY* best = nullptr;
  for (s32 i = 0; i < t->ref_count; ++i) {
    BKG_POLY* p = t->refs[i];
    if (!(p->type & BKG_WATER) || !(y > p->max.y) || !HOLVA_PointInPolygon(p, x, z)) continue;
    // The smallest max.y is the highest surface, so of stacked water the top one is returned.
    if (!best || p->max.y < best->max.y) best = p;
  }
  return best;
}

BKG_POLY* HOLVA_GetWaterPoly(const HOLVA_VEC3* p) { return HOLVA_GetWaterPolyAt(p->x, p->y, p->z); }

BKG_POLY* HOLVA_GetWaterPolyFast(const HOLVA_VEC3* point) {
  if (!holva_fast_water) return HOLVA_GetWaterPoly(point);
  const BKG_TILE* t = RoundedTile(point->x, point->z);
  if (!t) return nullptr;
  for (s32 i = 0; i < t->ref_count; ++i) {
    BKG_POLY* p = t->refs[i];
    // Stopping at the first match can differ from HOLVA_GetWaterPoly only where several water
    // polygons lie above the point.
    if ((p->type & BKG_WATER) && point->y > p->max.y && HOLVA_PointInPolygon(p, point->x, point->z)) return p;
  }
  return nullptr;
}

void HOLVA_ProjectPolyWithCamera(BKG_POLY* poly, const CAMERA_STATE* cam) {
  for (int i = 0; i < BKG_VertexCount(poly); ++i) {
    const HOLVA_VEC3 p = Pos(poly->v[i]);
    HOLVA_TransformWithCamera(&p, &poly->tv[i], cam);
  }
}

s32 HOLVA_RayHitsPoly(const HOLVA_VEC3* start, const HOLVA_VEC3* end, const BKG_POLY* poly) {
  CAMERA_STATE cam;
  AimRayCamera(start, end, &cam);
  return AimedRayHitsPoly(cam, poly) ? 1 : 0;
}

s32 HOLVA_SegmentHitsPoly(const HOLVA_VEC3* start, const HOLVA_VEC3* end, const BKG_POLY* poly, HOLVA_VEC3* out) {
  // The cheap plane test goes first and spares aiming a camera for parallel polygons. *out may be
  // written even when the answer is 0, so it counts only with 1.
  return HOLVA_LinePlaneIntersect(start, end, poly, out) && HOLVA_RayHitsPoly(start, end, poly);
}

s32 HOLVA_RaycastBackground(const HOLVA_VEC3* start, const HOLVA_VEC3* end, HOLVA_VEC3* hit, const BKG_POLY* ignored,
                            s32 search_every_step) {
  constexpr float kStep = 1.5f;
  constexpr float kMaxSteps = 13333.333f;  // about 20000 units
  constexpr float kBoxMargin = 10.0f;
  *hit = *start;
  const BKG_GRID* g = Grid();
  HOLVA_VEC3 d;
  HOLVA_VecSub(&d, end, start);
  int axis;
  float dominant;
  const HOLVA_VEC3 step = HOLVA_RayStep(d, kStep, &axis, &dominant);
  const bool down = Axis(step, axis) < 0.0f;
  const float stop = Axis(*end, axis);
  HOLVA_VEC3 p = *start;
  float steps = 0.0f;
  s32 last_col = -1, last_row = -1;
  bool last_tested = false;
  CAMERA_STATE cam;  // aimed at the first polygon tested
  bool aimed = false;
  for (;;) {
    HOLVA_VecAdd(&p, &p, &step);
    // Arrival is judged on the dominant axis alone, and before the grid check, so a ray shorter
    // than one step ends with 0 even without a grid.
    if (down ? Axis(p, axis) <= stop : Axis(p, axis) >= stop) {
      *hit = p;
      return 0;
    }
    if (++steps > kMaxSteps) {
      *hit = p;
      return -1;
    }
    s32 col, row;
    if (!g || !TruncatedIndex(p.x * g->inv_tile_size_x, g->size_x, &col) ||
        !TruncatedIndex(p.z * g->inv_tile_size_z, g->size_z, &row)) {
      *hit = p;
      return -1;
    }
    // While the ray stays in a tile where the last search found no polygon box near, further steps
    // are skipped; search_every_step gives up this saving.
    if (col == last_col && row == last_row && !last_tested && !search_every_step) continue;
    last_col = col, last_row = row, last_tested = false;
    if (TileAt(g, col, row)->poly_count == 0) {
      *hit = p;
      return 1;  // the ray left the level
    }
    for (s32 z = std::max(row - 1, 0); z < std::min(row + 1, g->size_z - 1); ++z)
      for (s32 x = std::max(col - 1, 0); x < std::min(col + 1, g->size_x - 1); ++x) {
        const BKG_TILE* t = TileAt(g, x, z);
        for (s32 i = 0; i < t->poly_count; ++i) {
          const BKG_POLY* poly = &t->polys[i];
          // The aimed test knows nothing of distance along the ray. This widened box around the
          // current step is what ties a hit to the place the march has reached.
          if ((poly->type & BKG_TRANSPARENT) || p.x < poly->min.x - kBoxMargin || p.x > poly->max.x + kBoxMargin ||
              p.y < poly->min.y - kBoxMargin || p.y > poly->max.y + kBoxMargin || p.z < poly->min.z - kBoxMargin ||
              p.z > poly->max.z + kBoxMargin)
            continue;
          last_tested = true;
          // Aiming is put off until a polygon needs it, then reused, because start and end stay
          // the same.
          if (!aimed) AimRayCamera(start, end, &cam), aimed = true;
          if (AimedRayHitsPoly(cam, poly)) {
            *hit = p;
            // Meeting the ignored polygon ends the march as well. *hit is the step's position, not
            // the exact crossing.
            return poly == ignored ? 0 : 1;
          }
        }
      }
  }
}

const BKG_POLY* HOLVA_LineOfSightBlocker(const HOLVA_VEC3* start, const HOLVA_VEC3* end, HOLVA_VEC3* hit) {
  const BKG_GRID* g = Grid();
  const float distance = HOLVA_FastDistance(start, end);
  // Two points 20 apart are marched in steps of 10, so a short line still gets more than its
  // starting point sampled.
  const float length = distance < HOLVA_SIGHT_STEP ? distance * 0.5f : HOLVA_SIGHT_STEP;
  HOLVA_VEC3 d;
  HOLVA_VecSub(&d, end, start);
  int axis;
  float dominant;
  const HOLVA_VEC3 step = HOLVA_RayStep(d, length, &axis, &dominant);
  // With 100 on the dominant axis and steps of 35 the count is about 2.86, so the loop runs three
  // times, at 0, 35 and 70; the boxes widened by 35 cover the rest.
  float count = dominant / length;
  // When start equals end, the division is 0 by 0; writing the test this way round catches that
  // NaN as well.
  if (!(count > 0.0f) || !g) return nullptr;
  const BKG_POLY* found = nullptr;
  HOLVA_VEC3 found_at{0, 0, 0};
  // Starting from the full distance rules out polygons whose plane is met beyond the end.
  float best = distance;
  HOLVA_VEC3 p = *start;
  CAMERA_STATE cam;  // aimed once, at the first polygon whose plane the segment crosses
  bool aimed = false;
  // A polygon met again on a later step gives the same answer (nothing of it depends on the
  // step): the last few tested are not tested again.
  const BKG_POLY* tested[16] = {};
  u32 next_tested = 0;
  // The march goes on after a hit, since a later step may still bring a nearer polygon. Leaving
  // the grid ends it but keeps what was found.
  do {
    count -= 1.0f;
    s32 col, row;
    if (!TruncatedIndex(p.x * g->inv_tile_size_x, g->size_x, &col) ||
        !TruncatedIndex(p.z * g->inv_tile_size_z, g->size_z, &row))
      break;
    const BKG_TILE* t = TileAt(g, col, row);
    for (s32 i = 0; i < t->ref_count; ++i) {
      const BKG_POLY* poly = t->refs[i];
      if (!(p.x > poly->min.x - length && p.x < poly->max.x + length && p.y > poly->min.y - length &&
            p.y < poly->max.y + length && p.z > poly->min.z - length && p.z < poly->max.z + length))
        continue;
      if (std::find(std::begin(tested), std::end(tested), poly) != std::end(tested)) continue;
      // The mask makes the array a ring: the seventeenth polygon replaces the first. One that has
      // dropped out is merely tested again.
      tested[next_tested++ & 15] = poly;
      HOLVA_VEC3 at;
      if (!HOLVA_LinePlaneIntersect(start, end, poly, &at)) continue;
      // Only a nearer polygon than the one found can be the answer.
      const float near = HOLVA_FastDistance(start, &at);
      // Standing before the projection, this also saves the costlier test for polygons that could
      // not win.
      if (!(near < best)) continue;
      if (!aimed) AimRayCamera(start, end, &cam), aimed = true;
      if (!AimedRayHitsPoly(cam, poly)) continue;
      best = near, found = poly, found_at = at;
    }
    HOLVA_VecAdd(&p, &p, &step);
  } while (count > 0.0f);
  // *hit is left alone when nothing blocks, so callers must look at the returned polygon first.
  if (found && hit) *hit = found_at;
  return found;
}

s32 HOLVA_LineOfSight(const HOLVA_VEC3* start, const HOLVA_VEC3* end, const BKG_POLY* ignored, HOLVA_VEC3* hit) {
  HOLVA_VEC3 at;
  const BKG_POLY* found = HOLVA_LineOfSightBlocker(start, end, &at);
  if (found && found != ignored) {
    if (hit) *hit = at;
    return 0;
  }
  return 1;
}
