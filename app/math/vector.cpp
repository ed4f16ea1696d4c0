// Vector helpers that are not worth inlining: colours, face normals, rotations by an angle.
#include "app/math/vector.h"

// Builds grey colours, face normals and rotated vectors on top of the inline helpers in vector.h.
// Both normal functions share one edge cross product and differ only in the square root; the y and
// z rotations convert degrees and delegate to the CosSin forms.
DWORD HOLVA_GreyColour(float intensity) {
  s32 v;
  HOLVA_RoundToInt(intensity * 255.0f, &v);
  // HOLVA_Clamp255 does not raise negatives: -1 would become 255, so they are set to 0 first.
  const DWORD c = v < 0 ? 0u : HOLVA_Clamp255(v);
  return 0xFF000000u | (c << 16) | (c << 8) | c;
}

static void FaceCross(HOLVA_VEC3* out, const HOLVA_VEC3* v0, const HOLVA_VEC3* v1, const HOLVA_VEC3* v2) {
  HOLVA_VEC3 e1, e2;
  HOLVA_VecSub(&e1, v1, v0);
  HOLVA_VecSub(&e2, v2, v0);
  HOLVA_VecCross(out, &e1, &e2);
}

void HOLVA_FaceNormalFast(HOLVA_VEC3* out, const HOLVA_VEC3* v0, const HOLVA_VEC3* v1, const HOLVA_VEC3* v2) {
  HOLVA_VEC3 n;
  FaceCross(&n, v0, v1, v2);
  // The fast root of 0 is tiny but not 0, so a degenerate face causes no division by zero.
  const float inv = 1.0f / HOLVA_FastLength(&n);
  HOLVA_VecSet(out, n.x * inv, n.y * inv, n.z * inv);
}

void HOLVA_FaceNormal(HOLVA_VEC3* out, const HOLVA_VEC3* v0, const HOLVA_VEC3* v1, const HOLVA_VEC3* v2) {
  FaceCross(out, v0, v1, v2);
  HOLVA_Normalize(out);
}

void HOLVA_RotateX(HOLVA_VEC3* v, float degrees) {
  const float a = degrees * HOLVA_DEG2RAD, c = std::cos(a), s = std::sin(a);
  // Both inputs are saved because v->y is overwritten before v->z is computed.
  const float y = v->y, z = v->z;
  v->y = z * s + y * c;
  v->z = z * c - y * s;
}

void HOLVA_RotateY(HOLVA_VEC3* v, float degrees) {
  const float a = degrees * HOLVA_DEG2RAD;
  HOLVA_RotateYCosSin(v, v, std::cos(a), std::sin(a));
}

void HOLVA_RotateZ(HOLVA_VEC3* v, float degrees) {
  const float a = degrees * HOLVA_DEG2RAD;
  HOLVA_RotateZCosSin(v, v, std::cos(a), std::sin(a));
}

void HOLVA_RotateYTo(HOLVA_VEC3* out, const HOLVA_VEC3* in, float degrees) {
  const float a = degrees * HOLVA_DEG2RAD;
  HOLVA_RotateYCosSin(in, out, std::cos(a), std::sin(a));
}

void HOLVA_RotateZTo(HOLVA_VEC3* out, const HOLVA_VEC3* in, float degrees) {
  const float a = degrees * HOLVA_DEG2RAD;
  HOLVA_RotateZCosSin(in, out, std::cos(a), std::sin(a));
}
