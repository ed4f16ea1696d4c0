// Cylinder and sphere overlaps and the exact triangle/triangle test.
//
// The triangle test is the interval-overlap method without divisions: each triangle is
// tested against the other's plane, then the two intersection intervals on the planes'
// common line are compared. No epsilon is applied, so results at exact contact are those of
// the float arithmetic below; collision and projectile code were tuned against them.
#include "app/math/geometry.h"

#include <algorithm>
#include <utility>

bool HOLVA_CylindersOverlap(const COLLISION_CYLINDER* a, const COLLISION_CYLINDER* b) {
  if (a == b) return false;
  if (a->origin.y < b->origin.y + b->height || b->origin.y < a->origin.y + a->height) return false;
  const float dx = a->origin.x - b->origin.x, dz = a->origin.z - b->origin.z;
  const float r = a->radius + b->radius;
  return dx * dx + dz * dz <= r * r;
}

bool HOLVA_CylinderSphereOverlap(const COLLISION_CYLINDER* cylinder, const HOLVA_SPHERE* sphere) {
  const float y0 = cylinder->origin.y, y1 = cylinder->origin.y + cylinder->height;
  const float low = std::min(y0, y1), high = std::max(y0, y1);
  if (sphere->origin.y + sphere->radius < low || sphere->origin.y - sphere->radius > high) return false;
  const float dx = cylinder->origin.x - sphere->origin.x, dz = cylinder->origin.z - sphere->origin.z;
  const float r = sphere->radius + cylinder->radius;
  return dx * dx + dz * dz <= r * r;
}

void HOLVA_TriangleBounds(HOLVA_BOX* out, const HOLVA_TRIANGLE* t) {
  out->min = out->max = t->v[0];
  for (int i = 1; i < 3; ++i) {
    const HOLVA_VEC3& p = t->v[i];
    out->min = {std::min(out->min.x, p.x), std::min(out->min.y, p.y), std::min(out->min.z, p.z)};
    out->max = {std::max(out->max.x, p.x), std::max(out->max.y, p.y), std::max(out->max.z, p.z)};
  }
}

namespace {

inline float Component(const HOLVA_VEC3* v, int i) { return i == 0 ? v->x : i == 1 ? v->y : v->z; }

// Edge (v0, v1) of one triangle, as (ax, ay) in the projection plane (i0, i1), against edge
// (u0, u1) of the other.
bool EdgeEdgeCross(float ax, float ay, const HOLVA_VEC3* v0, const HOLVA_VEC3* u0, const HOLVA_VEC3* u1, int i0,
                   int i1) {
  const float bx = Component(u0, i0) - Component(u1, i0), by = Component(u0, i1) - Component(u1, i1);
  const float cx = Component(v0, i0) - Component(u0, i0), cy = Component(v0, i1) - Component(u0, i1);
  const float f = ay * bx - ax * by;
  const float d = by * cx - bx * cy;
  if ((f > 0.0f && d >= 0.0f && d <= f) || (f < 0.0f && d <= 0.0f && d >= f)) {
    const float e = ax * cy - ay * cx;
    if (f > 0.0f) return e >= 0.0f && e <= f;
    return e <= 0.0f && e >= f;
  }
  return false;
}

bool EdgeAgainstTriangleEdges(const HOLVA_VEC3* v0, const HOLVA_VEC3* v1, const HOLVA_VEC3* const u[3], int i0,
                              int i1) {
  const float ax = Component(v1, i0) - Component(v0, i0), ay = Component(v1, i1) - Component(v0, i1);
  return EdgeEdgeCross(ax, ay, v0, u[0], u[1], i0, i1) || EdgeEdgeCross(ax, ay, v0, u[1], u[2], i0, i1) ||
         EdgeEdgeCross(ax, ay, v0, u[2], u[0], i0, i1);
}

// One triangle's interval on the common line, in the division-free form: the interval is
// (a + b / x0, a + c / x1) scaled by x0·x1. Answers false when all three distances are zero
// (the triangles are coplanar).
struct Interval {
  float a, b, c, x0, x1;
};

bool ComputeInterval(float p0, float p1, float p2, float d0, float d1, float d2, Interval* out) {
  auto set = [out](float pa, float pb, float pc, float da, float db, float dc) {
    *out = {pa, (pb - pa) * da, (pc - pa) * da, da - db, da - dc};
  };
  if (d0 * d1 > 0.0f)
    set(p2, p0, p1, d2, d0, d1);  // d2 alone on its side
  else if (d0 * d2 > 0.0f)
    set(p1, p0, p2, d1, d0, d2);
  else if (d1 * d2 > 0.0f || d0 != 0.0f)
    set(p0, p1, p2, d0, d1, d2);
  else if (d1 != 0.0f)
    set(p1, p0, p2, d1, d0, d2);
  else if (d2 != 0.0f)
    set(p2, p0, p1, d2, d0, d1);
  else
    return false;
  return true;
}

struct Plane {
  HOLVA_VEC3 n;
  float d;
};

Plane PlaneOf(const HOLVA_TRIANGLE* t) {
  HOLVA_VEC3 e1, e2, n;
  HOLVA_VecSub(&e1, &t->v[1], &t->v[0]);
  HOLVA_VecSub(&e2, &t->v[2], &t->v[0]);
  HOLVA_VecCross(&n, &e1, &e2);
  return {n, -HOLVA_VecDot(&n, &t->v[0])};
}

}  // namespace

bool HOLVA_CoplanarTrianglesIntersect(const HOLVA_VEC3* n, const HOLVA_VEC3* a0, const HOLVA_VEC3* a1,
                                      const HOLVA_VEC3* a2, const HOLVA_VEC3* b0, const HOLVA_VEC3* b1,
                                      const HOLVA_VEC3* b2) {
  const float X = std::fabs(n->x), Y = std::fabs(n->y), Z = std::fabs(n->z);
  int i0, i1;
  if (X > Y) {
    if (X > Z)
      i0 = 1, i1 = 2;
    else
      i0 = 0, i1 = 1;
  } else {
    if (Z > Y)
      i0 = 0, i1 = 1;
    else
      i0 = 0, i1 = 2;
  }
  const HOLVA_VEC3* const b[3] = {b0, b1, b2};
  return EdgeAgainstTriangleEdges(a0, a1, b, i0, i1) || EdgeAgainstTriangleEdges(a1, a2, b, i0, i1) ||
         EdgeAgainstTriangleEdges(a2, a0, b, i0, i1);
}

bool HOLVA_TrianglesIntersectNoBox(const HOLVA_TRIANGLE* a, const HOLVA_TRIANGLE* b) {
  const Plane pa = PlaneOf(a);
  const float e0 = HOLVA_VecDot(&pa.n, &b->v[0]) + pa.d;
  const float e1 = HOLVA_VecDot(&pa.n, &b->v[1]) + pa.d;
  const float e2 = HOLVA_VecDot(&pa.n, &b->v[2]) + pa.d;
  if (e0 * e1 > 0.0f && e0 * e2 > 0.0f) return false;

  const Plane pb = PlaneOf(b);
  const float f0 = HOLVA_VecDot(&pb.n, &a->v[0]) + pb.d;
  const float f1 = HOLVA_VecDot(&pb.n, &a->v[1]) + pb.d;
  const float f2 = HOLVA_VecDot(&pb.n, &a->v[2]) + pb.d;
  if (f0 * f1 > 0.0f && f0 * f2 > 0.0f) return false;

  // Direction of the common line; project onto its largest component.
  HOLVA_VEC3 dir;
  HOLVA_VecCross(&dir, &pa.n, &pb.n);
  int index = 0;
  float largest = std::fabs(dir.x);
  if (std::fabs(dir.y) > largest) largest = std::fabs(dir.y), index = 1;
  if (std::fabs(dir.z) > largest) index = 2;

  auto coplanar = [&] {
    return HOLVA_CoplanarTrianglesIntersect(&pa.n, &a->v[0], &a->v[1], &a->v[2], &b->v[0], &b->v[1], &b->v[2]);
  };
  Interval ia, ib;
  if (!ComputeInterval(Component(&a->v[0], index), Component(&a->v[1], index), Component(&a->v[2], index), f0, f1,
                       f2, &ia))
    return coplanar();
  if (!ComputeInterval(Component(&b->v[0], index), Component(&b->v[1], index), Component(&b->v[2], index), e0, e1,
                       e2, &ib))
    return coplanar();

  const float xx = ia.x0 * ia.x1, yy = ib.x0 * ib.x1, xxyy = xx * yy;
  float ta = ia.a * xxyy, tb = ib.a * xxyy;
  float sa0 = ta + ia.b * ia.x1 * yy, sa1 = ta + ia.c * ia.x0 * yy;
  float sb0 = tb + ib.b * xx * ib.x1, sb1 = tb + ib.c * xx * ib.x0;
  if (sa0 > sa1) std::swap(sa0, sa1);
  if (sb0 > sb1) std::swap(sb0, sb1);
  return !(sa1 < sb0 || sb1 < sa0);
}

bool HOLVA_TrianglesIntersect(const HOLVA_TRIANGLE* a, const HOLVA_TRIANGLE* b) {
  HOLVA_BOX ba, bb;
  HOLVA_TriangleBounds(&ba, a);
  HOLVA_TriangleBounds(&bb, b);
  if (ba.min.x > bb.max.x || ba.max.x < bb.min.x || ba.min.y > bb.max.y || ba.max.y < bb.min.y ||
      ba.min.z > bb.max.z || ba.max.z < bb.min.z)
    return false;
  return HOLVA_TrianglesIntersectNoBox(a, b);
}
