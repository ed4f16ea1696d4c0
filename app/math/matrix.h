// 4x4 matrices: sixteen floats, row-major, used with row vectors (a point is the row (x, y, z, 1)
// times the matrix), so the translation lies in elements 12, 13, 14 and the rotation part in
// elements 0-2, 4-6, 8-10. This is the layout the device's transform calls take.
#pragma once

#include "app/math/quat.h"
#include "app/math/vector.h"

struct HOLVA_MATRIX {
  float m[16];
};

inline void HOLVA_MatrixZero(HOLVA_MATRIX* m) {
  for (float& e : m->m) e = 0.0f;
}

inline void HOLVA_MatrixIdentity(HOLVA_MATRIX* m) {
  HOLVA_MatrixZero(m);
  m->m[0] = m->m[5] = m->m[10] = m->m[15] = 1.0f;
}

// out = a × b; out may be a or b.
void HOLVA_MatrixMultiply(HOLVA_MATRIX* out, const HOLVA_MATRIX* a, const HOLVA_MATRIX* b);

// Writes the rotation part of the unit quaternion q and zeroes elements 12, 13, 14; elements
// 3, 7, 11 and 15 are left as they were. Answers out.
HOLVA_MATRIX* HOLVA_MatrixFromQuat(HOLVA_MATRIX* out, const HOLVA_QUAT* q);

// out = v × rotation part (no translation). out may be v.
inline void HOLVA_VecRotateByMatrix(const HOLVA_MATRIX* m, const HOLVA_VEC3* v, HOLVA_VEC3* out) {
  const float* e = m->m;
  HOLVA_VecSet(out, v->x * e[0] + v->y * e[4] + v->z * e[8], v->x * e[1] + v->y * e[5] + v->z * e[9],
               v->x * e[2] + v->y * e[6] + v->z * e[10]);
}

// out = v × rotation part + translation. out may be v. Answers out.
inline HOLVA_VEC3* HOLVA_VecMulMatrix(HOLVA_VEC3* out, const HOLVA_VEC3* v, const HOLVA_MATRIX* m) {
  HOLVA_VecRotateByMatrix(m, v, out);
  out->x += m->m[12];
  out->y += m->m[13];
  out->z += m->m[14];
  return out;
}

// Orientation of a direction: rows 0, 1, 2 of the rotation part become right, up and the
// normalised direction (up made perpendicular to it); the other elements are not written.
// Answers out.
HOLVA_MATRIX* HOLVA_MatrixFromDir(HOLVA_MATRIX* out, const HOLVA_VEC3* direction, const HOLVA_VEC3* up);

// The matrix B × R of an axis and an angle in degrees: B's rows are a basis (g, n, f) built
// around the normalised axis n, R the rotation by the angle in the plane of the first two
// coordinates. Used to orient spell effects about an axis.
void HOLVA_AxisRotation(HOLVA_MATRIX* out, const HOLVA_VEC3* axis, float degrees);

// Look-at view matrix from eye towards target with the world's up direction. Answers 0, or
// E_INVALIDARG (matrix untouched) when eye and target coincide or no up direction can be found.
HRESULT HOLVA_SetViewMatrix(HOLVA_MATRIX* out, const HOLVA_VEC3* eye, const HOLVA_VEC3* target,
                            const HOLVA_VEC3* world_up);
