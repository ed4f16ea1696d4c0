// The light ray of the baking. It walks the grid as the line of sight does (the same steps,
// the same polygons met in the same order, the same plane distances), so it finds the same
// nearest polygon; what it saves is the ray camera the line of sight aims for every ray (two
// arc tangents and three sines and cosines) and the projection of every polygon it meets.
// Here each polygon is placed on the camera's screen directly, in double precision, along
// the exact ray, with a bound on how far the camera's own float arithmetic could place it
// otherwise. When the centre of the screen lies clearly inside or outside the polygon by more
// than that bound, the camera would give the same answer; only when it does not (the ray
// grazes an edge or passes through a vertex, as rays ending at a shared corner can) does the
// camera itself decide.
#include "engine/lights/light_ray.h"

#include <emmintrin.h>

#include <cmath>
#include <limits>

#include "app/base/screen_metrics.h"
#include "app/math/camera.h"
#include "engine/background/background.h"
#include "engine/background/queries.h"

namespace {

using platform::d3d::D3DTLVERTEX;

// How far the ray camera can stray from the exact ray, with margins. Its aim comes from two
// angles kept in float degrees (up to 450), each off by up to about 1.5e-6 radians; rounding
// its rotation adds a few float units in the last place (6e-8). Projecting a vertex and the
// crossing test round again, relative to screen coordinates that sit around the camera's
// centre (320, 320). A polygon is decided here only when it clears twice the sum.
constexpr double kAim = 1e-5;
constexpr double kRound = 1e-6;
constexpr double kCentre = 320.0;

struct RAY {
  double s[3];        // the start
  double w[3];        // unit direction: the camera's depth axis
  double u[3], v[3];  // unit axes across the ray: the camera's screen axes up to a turn
  double focal;       // the ray camera's scaled focal length
};

double Dot(const double a[3], const double b[3]) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; }

void Cross(const double a[3], const double b[3], double out[3]) {
  out[0] = a[1] * b[2] - a[2] * b[1];
  out[1] = a[2] * b[0] - a[0] * b[2];
  out[2] = a[0] * b[1] - a[1] * b[0];
}

void Normalise(double a[3]) {
  const double k = 1.0 / std::sqrt(Dot(a, a));
  a[0] *= k, a[1] *= k, a[2] *= k;
}

// Where the ray camera puts a vertex, relative to the screen's centre, and how far from there
// its arithmetic may put it; not `sure` when the vertex lies so close to the camera's plane
// that the side it falls on (which decides its projection) is in doubt. In front the camera
// divides by the depth; at or behind it multiplies by 1 - depth: either way a positive scale,
// so the centre is inside the projected triangle exactly when the ray passes through it.
struct SPOT {
  double x, y, err;
  bool sure;
};

SPOT Place(const RAY& r, const D3DTLVERTEX& vt) {
  const double p[3] = {vt.sx - r.s[0], vt.sy - r.s[1], vt.sz - r.s[2]};
  const double depth = Dot(p, r.w), across_u = Dot(p, r.u), across_v = Dot(p, r.v);
  const double reach = std::sqrt(Dot(p, p)), across = std::sqrt(across_u * across_u + across_v * across_v);
  SPOT s{0, 0, 0, std::fabs(depth) > 4.0 * kAim * reach};
  if (!s.sure) return s;
  double scale;
  if (depth > 0.0) {
    scale = r.focal / depth;
    s.err = r.focal * kAim * reach * (1.0 / depth + across / (depth * depth));
  } else {
    scale = r.focal * (1.0 - depth);
    s.err = r.focal * kAim * reach * (1.0 - depth + across);
  }
  s.x = across_u * scale, s.y = across_v * scale;
  s.err += kRound * (std::fabs(s.x) + std::fabs(s.y) + 2.0 * kCentre);
  return s;
}

// True when the segment a-b passes the centre closer than the two placements' errors allow.
bool Grazes(const SPOT& a, const SPOT& b) {
  const double dx = b.x - a.x, dy = b.y - a.y, len2 = dx * dx + dy * dy;
  double t = len2 > 0.0 ? -(a.x * dx + a.y * dy) / len2 : 0.0;
  t = t < 0.0 ? 0.0 : (t > 1.0 ? 1.0 : t);
  const double cx = a.x + t * dx, cy = a.y + t * dy;
  const double margin = 2.0 * (a.err + b.err);
  return cx * cx + cy * cy <= margin * margin;
}

enum SIDE { kOutside, kInside, kUnsure };

SIDE Triangle(const SPOT& a, const SPOT& b, const SPOT& c) {
  if (!a.sure || !b.sure || !c.sure || Grazes(a, b) || Grazes(b, c) || Grazes(c, a)) return kUnsure;
  const double e1 = a.x * b.y - a.y * b.x, e2 = b.x * c.y - b.y * c.x, e3 = c.x * a.y - c.y * a.x;
  return (e1 > 0 && e2 > 0 && e3 > 0) || (e1 < 0 && e2 < 0 && e3 < 0) ? kInside : kOutside;
}

// The ray camera's test: triangle 0, 1, 2, then a quad's 1, 2, 3.
SIDE Hits(const RAY& r, const BKG_POLY* q) {
  const bool quad = (q->type & BKG_QUAD) != 0;
  SPOT s[4];
  for (int i = 0; i < (quad ? 4 : 3); ++i) s[i] = Place(r, q->v[i]);
  const SIDE first = Triangle(s[0], s[1], s[2]);
  if (first == kInside || !quad) return first;
  const SIDE second = Triangle(s[1], s[2], s[3]);
  if (second == kInside) return kInside;
  return first == kOutside && second == kOutside ? kOutside : kUnsure;
}

bool SetUp(const HOLVA_VEC3& from, const HOLVA_VEC3& to, RAY* r) {
  static const float focal = HOLVA_DefaultCamera().transform.focal;
  r->focal = focal * screen_metrics.scale_x;  // as the camera scales it
  r->s[0] = from.x, r->s[1] = from.y, r->s[2] = from.z;
  r->w[0] = static_cast<double>(to.x) - from.x;
  r->w[1] = static_cast<double>(to.y) - from.y;
  r->w[2] = static_cast<double>(to.z) - from.z;
  if (!(r->focal > 0.0) || !std::isfinite(r->focal) || Dot(r->w, r->w) == 0.0) return false;
  Normalise(r->w);
  // Across the ray: against the axis it is least along.
  const double ax = std::fabs(r->w[0]), ay = std::fabs(r->w[1]), az = std::fabs(r->w[2]);
  const double axis[3] = {ax <= ay && ax <= az ? 1.0 : 0.0, ay < ax && ay <= az ? 1.0 : 0.0,
                          az < ax && az < ay ? 1.0 : 0.0};
  Cross(r->w, axis, r->u);
  Normalise(r->u);
  Cross(r->w, r->u, r->v);
  return true;
}

bool InGrid(float f, s32 n, s32* out) {
  if (!(f > -1.0f && f < static_cast<float>(n))) return false;
  *out = static_cast<s32>(f);
  return true;
}

}  // namespace

LIGHT_RAY_BOXES::LIGHT_RAY_BOXES(const BKG_GRID* g) : grid_(g) {
  if (!g || !g->tiles) return;
  const s32 tiles = g->size_x * g->size_z;
  first_.resize(static_cast<size_t>(tiles) + 1);
  // A lane without a polygon holds a box no point is inside.
  constexpr float kNone = std::numeric_limits<float>::infinity();
  for (s32 i = 0; i < tiles; ++i) {
    first_[i] = static_cast<u32>(rows_.size());
    const BKG_TILE& t = g->tiles[i];
    for (s32 r = 0; r < t.ref_count; ++r) {
      if (r % 4 == 0) {
        ROW& row = rows_.emplace_back();
        for (int a = 0; a < 3; ++a)
          for (int l = 0; l < 4; ++l) row.lo[a][l] = kNone, row.hi[a][l] = -kNone;
        for (int l = 0; l < 4; ++l) row.poly[l] = nullptr;
      }
      const BKG_POLY* q = t.refs[r];
      ROW& row = rows_.back();
      const int l = r % 4;
      row.poly[l] = q;
      // The same float sums the march takes for a full step.
      row.lo[0][l] = q->min.x - HOLVA_SIGHT_STEP, row.hi[0][l] = q->max.x + HOLVA_SIGHT_STEP;
      row.lo[1][l] = q->min.y - HOLVA_SIGHT_STEP, row.hi[1][l] = q->max.y + HOLVA_SIGHT_STEP;
      row.lo[2][l] = q->min.z - HOLVA_SIGHT_STEP, row.hi[2][l] = q->max.z + HOLVA_SIGHT_STEP;
    }
  }
  first_[tiles] = static_cast<u32>(rows_.size());
}

const BKG_POLY* HOLVA_LightRayBlocker(const HOLVA_VEC3& start, const HOLVA_VEC3& end, const LIGHT_RAY_BOXES* boxes) {
  const BKG_GRID* g = active_background;
  if (!g || !g->tiles) return nullptr;
  const float distance = HOLVA_FastDistance(&start, &end);
  const float length = distance < HOLVA_SIGHT_STEP ? distance * 0.5f : HOLVA_SIGHT_STEP;
  HOLVA_VEC3 d;
  HOLVA_VecSub(&d, &end, &start);
  int axis;
  float dominant;
  const HOLVA_VEC3 step = HOLVA_RayStep(d, length, &axis, &dominant);
  float count = dominant / length;
  if (!(count > 0.0f)) return nullptr;
  if (boxes && (boxes->grid() != g || length != HOLVA_SIGHT_STEP)) boxes = nullptr;
  RAY ray{};
  const bool direct = SetUp(start, end, &ray);
  const BKG_POLY* found = nullptr;
  float best = distance;
  // The polygons already met: meeting one again changes nothing (its plane distance and its
  // test come out the same, and the distance to beat only shrinks).
  constexpr int kKept = 48;
  const BKG_POLY* met[kKept];
  int met_count = 0;
  auto meet = [&](const BKG_POLY* poly) {
    for (int k = 0; k < met_count; ++k)
      if (met[k] == poly) return;
    if (met_count < kKept) met[met_count++] = poly;
    HOLVA_VEC3 at;
    if (!HOLVA_LinePlaneIntersect(&start, &end, poly, &at)) return;
    const float near = HOLVA_FastDistance(&start, &at);
    if (!(near < best)) return;  // only a nearer polygon than the one found can be the answer
    const SIDE side = direct ? Hits(ray, poly) : kUnsure;
    if (side == kOutside || (side == kUnsure && !HOLVA_RayHitsPoly(&start, &end, poly))) return;
    best = near, found = poly;
  };
  constexpr u32 kSeenRows = 8;
  u32 seen[kSeenRows];  // by row of the tile: the lanes met in it
  s32 last_tile = -1;
  HOLVA_VEC3 p = start;
  do {
    count -= 1.0f;
    s32 col, row;
    if (!InGrid(p.x * g->inv_tile_size_x, g->size_x, &col) || !InGrid(p.z * g->inv_tile_size_z, g->size_z, &row))
      break;
    const s32 tile = col + g->size_x * row;
    const BKG_TILE* t = &g->tiles[tile];
    if (boxes) {
      // Four boxes at a time, the polygons met in reference order as below. While the march
      // stays in one tile, a polygon met at an earlier step is not met again.
      const __m128 px = _mm_set1_ps(p.x), py = _mm_set1_ps(p.y), pz = _mm_set1_ps(p.z);
      const u32 r0 = boxes->first_[tile], r1 = boxes->first_[tile + 1];
      if (tile != last_tile) {
        last_tile = tile;
        for (u32& m : seen) m = 0;
      }
      for (u32 r = r0; r < r1; ++r) {
        const LIGHT_RAY_BOXES::ROW& b = boxes->rows_[r];
        __m128 in = _mm_and_ps(_mm_cmpgt_ps(px, _mm_loadu_ps(b.lo[0])), _mm_cmplt_ps(px, _mm_loadu_ps(b.hi[0])));
        in = _mm_and_ps(in, _mm_and_ps(_mm_cmpgt_ps(py, _mm_loadu_ps(b.lo[1])), _mm_cmplt_ps(py, _mm_loadu_ps(b.hi[1]))));
        in = _mm_and_ps(in, _mm_and_ps(_mm_cmpgt_ps(pz, _mm_loadu_ps(b.lo[2])), _mm_cmplt_ps(pz, _mm_loadu_ps(b.hi[2]))));
        u32 mask = static_cast<u32>(_mm_movemask_ps(in));
        const u32 k = r - r0;
        if (k < kSeenRows) {
          const u32 fresh = mask & ~seen[k];
          seen[k] |= mask;
          mask = fresh;
        }
        for (; mask; mask &= mask - 1) meet(b.poly[__builtin_ctz(mask)]);
      }
    } else {
      for (s32 i = 0; i < t->ref_count; ++i) {
        const BKG_POLY* poly = t->refs[i];
        if (p.x > poly->min.x - length && p.x < poly->max.x + length && p.y > poly->min.y - length &&
            p.y < poly->max.y + length && p.z > poly->min.z - length && p.z < poly->max.z + length)
          meet(poly);
      }
    }
    HOLVA_VecAdd(&p, &p, &step);
  } while (count > 0.0f);
  return found;
}
