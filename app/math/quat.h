// Quaternions (x, y, z, w; w the scalar part; identity (0, 0, 0, 1)) for object and bone
// orientations. Free functions over plain records; outputs may alias inputs.
#pragma once

#include "app/math/vector.h"

struct HOLVA_QUAT {
  float x, y, z, w;
};

struct HOLVA_MATRIX;

inline HOLVA_QUAT* HOLVA_QuatSet(HOLVA_QUAT* out, float x, float y, float z, float w) {
  out->x = x;
  out->y = y;
  out->z = z;
  out->w = w;
  return out;
}

inline void HOLVA_QuatCopy(HOLVA_QUAT* out, const HOLVA_QUAT* in) { *out = *in; }

// out = a·b (Hamilton product).
inline void HOLVA_QuatMul(HOLVA_QUAT* out, const HOLVA_QUAT* a, const HOLVA_QUAT* b) {
  HOLVA_QuatSet(out, a->w * b->x + a->x * b->w + a->y * b->z - a->z * b->y,
                a->w * b->y + a->y * b->w + a->z * b->x - a->x * b->z,
                a->w * b->z + a->z * b->w + a->x * b->y - a->y * b->x,
                a->w * b->w - a->x * b->x - a->y * b->y - a->z * b->z);
}

// out = conj(a)·b, conj negating x, y and z.
inline void HOLVA_QuatMulConj(HOLVA_QUAT* out, const HOLVA_QUAT* a, const HOLVA_QUAT* b) {
  const HOLVA_QUAT c = {-a->x, -a->y, -a->z, a->w};
  HOLVA_QuatMul(out, &c, b);
}

// Replaces q by its conjugate, the inverse of a unit quaternion.
inline void HOLVA_QuatInverse(HOLVA_QUAT* q) {
  q->x = -q->x;
  q->y = -q->y;
  q->z = -q->z;
}

// out = q·v·q⁻¹: v rotated by the unit quaternion q.
void HOLVA_QuatRotate(const HOLVA_QUAT* q, const HOLVA_VEC3* v, HOLVA_VEC3* out);

// out = q⁻¹·v·q: v rotated by the inverse of q (world direction into q's frame).
void HOLVA_QuatRotateVec(const HOLVA_QUAT* q, const HOLVA_VEC3* v, HOLVA_VEC3* out);

// Spherical interpolation from a (t = 0) to b (t = 1), not renormalised. When a·b < 0 the
// CALLER'S b IS NEGATED IN PLACE (kept: animation code relies on the flipped key). Falls back
// to linear weights when 1 − a·b is not above 0.001. Answers out.
HOLVA_QUAT* HOLVA_QuatSlerp(HOLVA_QUAT* out, const HOLVA_QUAT* a, HOLVA_QUAT* b, float t);

// qz(a0)·qy(a1)·qx(a2): rotations about z by a0, y by a1 and x by a2, angles in radians.
HOLVA_QUAT* HOLVA_QuatFromEuler(HOLVA_QUAT* out, float a0, float a1, float a2);

// The rotation of the matrix's rotation part (elements 0-2, 4-6, 8-10); the inverse of
// HOLVA_MatrixFromQuat. Answers out.
HOLVA_QUAT* HOLVA_QuatFromMatrix(HOLVA_QUAT* out, const HOLVA_MATRIX* m);
