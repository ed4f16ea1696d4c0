// Matrix products and the builders of rotation, orientation and view matrices.
#include "app/math/matrix.h"

// Multiplies 4x4 matrices and builds them from a quaternion, a direction, an axis with an angle,
// or a camera position. Apart from the quaternion form, the builders derive perpendicular unit
// axes with cross products. Orientations store those axes as rows; the view matrix stores them as
// columns, which inverts the rotation.
void HOLVA_MatrixMultiply(HOLVA_MATRIX* out, const HOLVA_MATRIX* a, const HOLVA_MATRIX* b) {
  HOLVA_MATRIX t;
  for (int r = 0; r < 4; ++r)
    for (int c = 0; c < 4; ++c)
      t.m[4 * r + c] = a->m[4 * r] * b->m[c] + a->m[4 * r + 1] * b->m[4 + c] + a->m[4 * r + 2] * b->m[8 + c] +
                       a->m[4 * r + 3] * b->m[12 + c];
  *out = t;
}

// A quarter turn about z (z = w = 0.7071) gives m[0] = 0, m[1] = 1, m[4] = -1, so the row vector
// (1, 0, 0) becomes (0, 1, 0).
HOLVA_MATRIX* HOLVA_MatrixFromQuat(HOLVA_MATRIX* out, const HOLVA_QUAT* q) {
  const float x = q->x, y = q->y, z = q->z, w = q->w;
  float* m = out->m;
  m[0] = 1.0f - 2.0f * (y * y + z * z);
  m[1] = 2.0f * (x * y + z * w);
  m[2] = 2.0f * (x * z - y * w);
  m[4] = 2.0f * (x * y - z * w);
  m[5] = 1.0f - 2.0f * (x * x + z * z);
  m[6] = 2.0f * (y * z + x * w);
  m[8] = 2.0f * (x * z + y * w);
  m[9] = 2.0f * (y * z - x * w);
  m[10] = 1.0f - 2.0f * (x * x + y * y);
  m[12] = m[13] = m[14] = 0.0f;
  return out;
}

static void SetRow(HOLVA_MATRIX* m, int row, const HOLVA_VEC3* v) {
  m->m[4 * row] = v->x;
  m->m[4 * row + 1] = v->y;
  m->m[4 * row + 2] = v->z;
}

// u − v·(u·v): the part of u perpendicular to the unit vector v.
static HOLVA_VEC3 Perpendicular(const HOLVA_VEC3* u, const HOLVA_VEC3* v) {
  const float d = HOLVA_VecDot(u, v);
  return {u->x - v->x * d, u->y - v->y * d, u->z - v->z * d};
}

// The up vector must not be parallel to the direction: there is no substitute axis here, unlike in
// HOLVA_SetViewMatrix.
HOLVA_MATRIX* HOLVA_MatrixFromDir(HOLVA_MATRIX* out, const HOLVA_VEC3* direction, const HOLVA_VEC3* up) {
  HOLVA_VEC3 d = *direction;
  HOLVA_Normalize(&d);
  HOLVA_VEC3 u = Perpendicular(up, &d);
  HOLVA_Normalize(&u);
  HOLVA_VEC3 right;
  HOLVA_VecCross(&right, &u, &d);
  SetRow(out, 0, &right);
  SetRow(out, 1, &u);
  SetRow(out, 2, &d);
  return out;
}

void HOLVA_AxisRotation(HOLVA_MATRIX* out, const HOLVA_VEC3* axis, float degrees) {
  HOLVA_VEC3 n = *axis;
  HOLVA_Normalize(&n);
  HOLVA_VEC3 t = {0.0f, 1.0f, 0.0f};
  // A vertical axis is parallel to the default helper (0, 1, 0) and their cross product would be
  // zero, so a helper along x replaces it.
  if (n.x == 0.0f && n.z == 0.0f) t = {-n.y, 0.0f, 0.0f};
  HOLVA_VEC3 f, g;
  HOLVA_VecCross(&f, &t, &n);
  HOLVA_Normalize(&f);
  HOLVA_VecCross(&g, &f, &n);
  HOLVA_Normalize(&g);
  HOLVA_VecSet(&g, -g.x, -g.y, -g.z);

  HOLVA_MATRIX basis, rot;
  HOLVA_MatrixZero(&basis);
  SetRow(&basis, 0, &g);
  SetRow(&basis, 1, &n);
  SetRow(&basis, 2, &f);
  const float a = degrees * HOLVA_DEG2RAD, c = std::cos(a), s = std::sin(a);
  HOLVA_MatrixZero(&rot);
  rot.m[0] = c;
  rot.m[1] = -s;
  rot.m[4] = s;
  rot.m[5] = c;
  rot.m[10] = 1.0f;
  rot.m[15] = 1.0f;
  // Row 3 of the basis is zero, so elements 12 to 15 of the product are zero too.
  HOLVA_MatrixMultiply(out, &basis, &rot);
}

HRESULT HOLVA_SetViewMatrix(HOLVA_MATRIX* out, const HOLVA_VEC3* eye, const HOLVA_VEC3* target,
                            const HOLVA_VEC3* world_up) {
  constexpr float kTiny = 1e-6f;
  HOLVA_VEC3 v;
  HOLVA_VecSub(&v, target, eye);
  if (HOLVA_Normalize(&v) < kTiny) return E_INVALIDARG;
  // When looking along world_up nothing perpendicular remains, so y and then z stand in.
  HOLVA_VEC3 u = Perpendicular(world_up, &v);
  if (HOLVA_Length(&u) < kTiny) {
    const HOLVA_VEC3 y_axis = {0.0f, 1.0f, 0.0f};
    u = Perpendicular(&y_axis, &v);
    if (HOLVA_Length(&u) < kTiny) {
      const HOLVA_VEC3 z_axis = {0.0f, 0.0f, 1.0f};
      u = Perpendicular(&z_axis, &v);
      if (HOLVA_Length(&u) < kTiny) return E_INVALIDARG;
    }
  }
  HOLVA_Normalize(&u);
  HOLVA_VEC3 r;
  HOLVA_VecCross(&r, &u, &v);
  // First write to out, after every failure return.
  HOLVA_MatrixIdentity(out);
  float* m = out->m;
  m[0] = r.x, m[1] = u.x, m[2] = v.x;
  m[4] = r.y, m[5] = u.y, m[6] = v.y;
  m[8] = r.z, m[9] = u.z, m[10] = v.z;
  // Moves the eye to the origin: eye (0, 0, -10) looking at (0, 0, 0) gives m[14] = 10, the
  // target's depth.
  m[12] = -HOLVA_VecDot(eye, &r);
  m[13] = -HOLVA_VecDot(eye, &u);
  m[14] = -HOLVA_VecDot(eye, &v);
  return S_OK;
}
