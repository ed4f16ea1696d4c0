// Quaternion products that rotate vectors, interpolation and conversions.
#include "app/math/quat.h"

#include "app/math/matrix.h"

// The rotation is the explicit product with the conjugate, so that a quaternion that is not
// exactly unit (slerp results are not renormalised) scales the vector as it always did.
void HOLVA_QuatRotate(const HOLVA_QUAT* q, const HOLVA_VEC3* v, HOLVA_VEC3* out) {
  const HOLVA_QUAT p = {v->x, v->y, v->z, 0.0f};
  const HOLVA_QUAT c = {-q->x, -q->y, -q->z, q->w};
  HOLVA_QUAT t, r;
  HOLVA_QuatMul(&t, q, &p);
  HOLVA_QuatMul(&r, &t, &c);
  HOLVA_VecSet(out, r.x, r.y, r.z);
}

void HOLVA_QuatRotateVec(const HOLVA_QUAT* q, const HOLVA_VEC3* v, HOLVA_VEC3* out) {
  const HOLVA_QUAT c = {-q->x, -q->y, -q->z, q->w};
  HOLVA_QuatRotate(&c, v, out);
}

HOLVA_QUAT* HOLVA_QuatSlerp(HOLVA_QUAT* out, const HOLVA_QUAT* a, HOLVA_QUAT* b, float t) {
  float c = a->x * b->x + a->y * b->y + a->z * b->z + a->w * b->w;
  if (c < 0.0f) {
    HOLVA_QuatSet(b, -b->x, -b->y, -b->z, -b->w);
    c = -c;
  }
  float s0 = 1.0f - t, s1 = t;
  if (1.0f - c > 0.001f) {
    const float theta = std::acos(c);
    const float inv_sin = 1.0f / std::sin(theta);
    s0 = std::sin((1.0f - t) * theta) * inv_sin;
    s1 = std::sin(t * theta) * inv_sin;
  }
  return HOLVA_QuatSet(out, s0 * a->x + s1 * b->x, s0 * a->y + s1 * b->y, s0 * a->z + s1 * b->z,
                       s0 * a->w + s1 * b->w);
}

HOLVA_QUAT* HOLVA_QuatFromEuler(HOLVA_QUAT* out, float a0, float a1, float a2) {
  const float c0 = std::cos(a0 * 0.5f), s0 = std::sin(a0 * 0.5f);
  const float c1 = std::cos(a1 * 0.5f), s1 = std::sin(a1 * 0.5f);
  const float c2 = std::cos(a2 * 0.5f), s2 = std::sin(a2 * 0.5f);
  return HOLVA_QuatSet(out, c0 * c1 * s2 - s0 * s1 * c2, c0 * s1 * c2 + s0 * c1 * s2, s0 * c1 * c2 - c0 * s1 * s2,
                       c0 * c1 * c2 + s0 * s1 * s2);
}

HOLVA_QUAT* HOLVA_QuatFromMatrix(HOLVA_QUAT* out, const HOLVA_MATRIX* mat) {
  const float* m = mat->m;
  const float trace = m[0] + m[5] + m[10];
  if (trace > 0.0f) {
    float s = std::sqrt(trace + 1.0f);
    const float w = s * 0.5f;
    s = 0.5f / s;
    return HOLVA_QuatSet(out, (m[6] - m[9]) * s, (m[8] - m[2]) * s, (m[1] - m[4]) * s, w);
  }
  static constexpr int next[3] = {1, 2, 0};
  int i = 0;
  if (m[5] > m[0]) i = 1;
  if (m[10] > m[i * 5]) i = 2;
  const int j = next[i], k = next[j];
  auto at = [m](int r, int c) { return m[4 * r + c]; };
  // A matrix that is no rotation could make the radicand negative: it is held at 0.
  const float radicand = at(i, i) - (at(j, j) + at(k, k)) + 1.0f;
  float s = radicand > 0.0f ? std::sqrt(radicand) : 0.0f;
  float q[3];
  q[i] = s * 0.5f;
  if (s != 0.0f) s = 0.5f / s;
  q[j] = (at(i, j) + at(j, i)) * s;
  q[k] = (at(i, k) + at(k, i)) * s;
  return HOLVA_QuatSet(out, q[0], q[1], q[2], (at(j, k) - at(k, j)) * s);
}
