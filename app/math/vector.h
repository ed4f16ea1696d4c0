// Vectors, scalar helpers and colours shared by the whole engine.
//
// Free functions over plain float records: none allocates, keeps state or reports failure.
// The vertical axis is y and grows downwards (a higher point has a smaller y). Angles are
// degrees unless a function says radians. Every function may be called from any thread.
#pragma once

#include <bit>
#include <cmath>

#include "platform/base/types.h"

struct HOLVA_VEC3 {
  float x, y, z;
};

// Degrees to radians and back, with the factors every angle in the program goes through.
constexpr float HOLVA_DEG2RAD = 0.017453292f;
constexpr float HOLVA_RAD2DEG = 57.29578f;

// Two points nearer than this fast distance are the same position.
constexpr float HOLVA_SAME_POSITION_DISTANCE = 1.41421f;

// ---- Scalars and colours -------------------------------------------------------------------

// The value when it is below 256, else 255. Negative values are not raised (callers pass
// rounded colour channels, which are never negative).
inline u8 HOLVA_Clamp255(s32 v) { return static_cast<u8>(v < 256 ? v : 255); }

// Rounds to the nearest integer, ties to even. A value outside the 32-bit range (or NaN)
// gives INT32_MIN, the processor's "integer indefinite".
inline void HOLVA_RoundToInt(float f, s32* out) {
  const float r = std::nearbyint(f);
  *out = (r >= -2147483648.0f && r < 2147483648.0f) ? static_cast<s32>(r) : INT32_MIN;
}

// The value truncated toward zero, held to the 32-bit range: NaN gives 0, a value beyond the
// range the range's nearer end. Every float from a script or a file becomes a whole number
// through this (or is held to a narrower range first), never by a bare conversion, which is
// undefined outside the range.
inline s32 HOLVA_TruncateToInt(float f) {
  if (std::isnan(f)) return 0;
  if (f >= 2147483647.0f) return INT32_MAX;
  if (f <= -2147483648.0f) return INT32_MIN;
  return static_cast<s32>(f);
}

// Smallest integer not below the value: round to nearest, then one more when the value
// exceeds the rounded result.
inline s32 HOLVA_CeilInt(float f) {
  s32 n;
  HOLVA_RoundToInt(f, &n);
  return f > static_cast<float>(n) ? n + 1 : n;
}

// Grey 0xAARRGGBB colour of an intensity 0..1: r = g = b = round(intensity * 255), alpha 0xFF.
// Intensities outside 0..1 are held to the channel's range so they never spill into the others.
DWORD HOLVA_GreyColour(float intensity);

// The approximate square root used for every range test of the program: the exponent of the
// float is halved, ((bits - 0x3f800000) >> 1) + 0x3f800000 in wrapping unsigned arithmetic with
// a logical shift. Exact at 1, 4, 16 ...; otherwise up to about 6 % high (2 gives 1.5). Inputs
// below 1 give NEGATIVE results of the same magnitude (0.25 gives -0.5, 0 about -8.1e-20), so a
// tiny distance always compares as near. Kept bit for bit: thresholds tuned against it.
inline float HOLVA_FastSqrt(float f) {
  const u32 b = std::bit_cast<u32>(f);
  return std::bit_cast<float>(((b - 0x3f800000u) >> 1) + 0x3f800000u);
}

// ---- Vectors -----------------------------------------------------------------------------
// Outputs may alias inputs unless a function says otherwise.

inline HOLVA_VEC3* HOLVA_VecSet(HOLVA_VEC3* out, float x, float y, float z) {
  out->x = x;
  out->y = y;
  out->z = z;
  return out;
}

// Copies in to out; answers in.
inline const HOLVA_VEC3* HOLVA_VecCopy(HOLVA_VEC3* out, const HOLVA_VEC3* in) {
  *out = *in;
  return in;
}

inline void HOLVA_VecAdd(HOLVA_VEC3* out, const HOLVA_VEC3* a, const HOLVA_VEC3* b) {
  HOLVA_VecSet(out, a->x + b->x, a->y + b->y, a->z + b->z);
}

inline void HOLVA_VecSub(HOLVA_VEC3* out, const HOLVA_VEC3* a, const HOLVA_VEC3* b) {
  HOLVA_VecSet(out, a->x - b->x, a->y - b->y, a->z - b->z);
}

// True when all three components are exactly equal.
inline bool HOLVA_VecEqual(const HOLVA_VEC3* a, const HOLVA_VEC3* b) {
  return a->x == b->x && a->y == b->y && a->z == b->z;
}

inline float HOLVA_VecDot(const HOLVA_VEC3* a, const HOLVA_VEC3* b) {
  return a->x * b->x + a->y * b->y + a->z * b->z;
}

inline void HOLVA_VecCross(HOLVA_VEC3* out, const HOLVA_VEC3* a, const HOLVA_VEC3* b) {
  HOLVA_VecSet(out, a->y * b->z - a->z * b->y, a->z * b->x - a->x * b->z, a->x * b->y - a->y * b->x);
}

// Exact length.
inline float HOLVA_Length(const HOLVA_VEC3* v) { return std::sqrt(HOLVA_VecDot(v, v)); }

// Approximate length: the fast square root of x² + y² + z².
inline float HOLVA_FastLength(const HOLVA_VEC3* v) { return HOLVA_FastSqrt(HOLVA_VecDot(v, v)); }

// Divides v by the magnitude of its fast length and answers the fast length as it is
// (negative below 1), so a vector shorter than 1 keeps its direction. A zero vector stays
// zero.
inline float HOLVA_FastNormalize(HOLVA_VEC3* v) {
  const float length = HOLVA_FastLength(v);
  const float magnitude = std::fabs(length);  // the fast root is negative below 1
  if (magnitude > 0.0f) {
    const float inv = 1.0f / magnitude;
    v->x *= inv, v->y *= inv, v->z *= inv;
  }
  return length;
}

// Divides v by its exact length and answers the former length. A zero vector stays as it is
// (and 0 is answered) instead of becoming NaN.
inline float HOLVA_Normalize(HOLVA_VEC3* v) {
  const float len = HOLVA_Length(v);
  if (len != 0.0f) {
    const float inv = 1.0f / len;
    HOLVA_VecSet(v, v->x * inv, v->y * inv, v->z * inv);
  }
  return len;
}

inline float HOLVA_DistanceSquared(const HOLVA_VEC3* a, const HOLVA_VEC3* b) {
  const float dx = a->x - b->x, dy = a->y - b->y, dz = a->z - b->z;
  return dx * dx + dy * dy + dz * dz;
}

// Exact distance.
inline float HOLVA_Distance(const HOLVA_VEC3* a, const HOLVA_VEC3* b) {
  return std::sqrt(HOLVA_DistanceSquared(a, b));
}

// Approximate distance: the fast square root of the squared distance (negative below 1).
inline float HOLVA_FastDistance(const HOLVA_VEC3* a, const HOLVA_VEC3* b) {
  return HOLVA_FastSqrt(HOLVA_DistanceSquared(a, b));
}

// True when the fast distance of the two points is below 1.41421.
inline bool HOLVA_IsSamePosition(const HOLVA_VEC3* a, const HOLVA_VEC3* b) {
  return HOLVA_FastDistance(a, b) < HOLVA_SAME_POSITION_DISTANCE;
}

// Unit normal (v1 - v0) x (v2 - v0) of three positions into out, normalised with the fast
// square root. Kept as it always was: when the cross product's squared length is below 1 the
// fast root is negative and the normal comes out reversed. The polygon form, which stores
// into the background polygon's normal, calls this.
void HOLVA_FaceNormalFast(HOLVA_VEC3* out, const HOLVA_VEC3* v0, const HOLVA_VEC3* v1, const HOLVA_VEC3* v2);

// The same normal normalised with the exact square root (a degenerate face keeps the zero
// cross product). The 3D object face form, which stores into the face's normal, calls this.
void HOLVA_FaceNormal(HOLVA_VEC3* out, const HOLVA_VEC3* v0, const HOLVA_VEC3* v1, const HOLVA_VEC3* v2);

// ---- Rotations of vectors (c = cos, s = sin of the angle) -------------------------------

// About x, in place: y' = z·s + y·c; z' = z·c − y·s.
void HOLVA_RotateX(HOLVA_VEC3* v, float degrees);
// About y, in place: x' = z·s + x·c; z' = z·c − x·s.
void HOLVA_RotateY(HOLVA_VEC3* v, float degrees);
// About z, in place: x' = y·s + x·c; y' = y·c − x·s.
void HOLVA_RotateZ(HOLVA_VEC3* v, float degrees);
// out = (c·x + s·z, y, c·z − s·x).
void HOLVA_RotateYTo(HOLVA_VEC3* out, const HOLVA_VEC3* in, float degrees);
// out = (c·x + s·y, c·y − s·x, z).
void HOLVA_RotateZTo(HOLVA_VEC3* out, const HOLVA_VEC3* in, float degrees);

// out = (x·c + z·s, y, z·c − x·s) with a precomputed cosine and sine. Note: input first.
inline void HOLVA_RotateYCosSin(const HOLVA_VEC3* in, HOLVA_VEC3* out, float c, float s) {
  HOLVA_VecSet(out, in->x * c + in->z * s, in->y, in->z * c - in->x * s);
}

// out = (x·c + y·s, y·c − x·s, z). Note: input first.
inline void HOLVA_RotateZCosSin(const HOLVA_VEC3* in, HOLVA_VEC3* out, float c, float s) {
  HOLVA_VecSet(out, in->x * c + in->y * s, in->y * c - in->x * s, in->z);
}
