/*
 * Checks scalar and vector helpers, above all those built on a fast square root that works on the
 * bits of a float. That root is approximate and comes out negative for inputs below 1, and the
 * tests follow the effect through distance, normalising, the same-position test and face normals.
 * Expected values there are written with HOLVA_FastSqrt itself, so they keep its error. The rest
 * covers rounding, clamping, exact vector arithmetic and the direction of axis rotations.
 */
#include <bit>
#include <cmath>

#include "tests/app/math/math_test_util.h"

// The root halves the distance of the bit pattern from that of 1.0. It is exact for even powers of
// two and too large in between: 2 gives 1.5. Below 1 the subtraction wraps round and the unsigned
// shift leaves the sign bit set in the sum, so 0.25 gives -0.5, the right size with the wrong
// sign.
TEST(FastSqrt, HalvesTheExponentAndGoesNegativeBelowOne) {
  struct Case {
    float in, want;
  } cases[] = {
      {1.0f, 1.0f}, {4.0f, 2.0f}, {16.0f, 4.0f}, {2.0f, 1.5f}, {100.0f, 10.25f}, {0.25f, -0.5f},
  };
  for (const Case& c : cases) EXPECT_EQ(HOLVA_FastSqrt(c.in), c.want) << c.in;
  EXPECT_NEAR(HOLVA_FastSqrt(0.01f), -0.1025f, 1e-4f);
  // Zero gives the pattern ((0 - 0x3f800000) >> 1) + 0x3f800000, about -8.1e-20.
  EXPECT_EQ(std::bit_cast<u32>(HOLVA_FastSqrt(0.0f)), 0x9FC00000u);
  EXPECT_LT(HOLVA_FastSqrt(0.0f), 0.0f);
}

TEST(FastDistance, IsTheFastRootOfTheSquaredDistance) {
  const HOLVA_VEC3 a = {1, 2, 3}, b = {4, 6, 3};  // exact distance 5, squared 25
  EXPECT_EQ(HOLVA_Distance(&a, &b), 5.0f);
  EXPECT_EQ(HOLVA_FastDistance(&a, &b), HOLVA_FastSqrt(25.0f));
  // The fast root of 25 is 5.125, so the two distances cannot be swapped for one another.
  EXPECT_NE(HOLVA_FastDistance(&a, &b), 5.0f);
  const HOLVA_VEC3 v = {3, 4, 0};
  EXPECT_EQ(HOLVA_Length(&v), 5.0f);
  EXPECT_EQ(HOLVA_FastLength(&v), HOLVA_FastSqrt(25.0f));
}

// The fast root is negative below 1: a short vector is divided by its magnitude and keeps
// its direction; the answer is the fast root as it is.
TEST(FastNormalize, AShortVectorKeepsItsDirection) {
  HOLVA_VEC3 v{0.5f, 0, 0};
  EXPECT_FLOAT_EQ(HOLVA_FastNormalize(&v), -0.5f);
  EXPECT_FLOAT_EQ(v.x, 1.0f);
  HOLVA_VEC3 w{0, -8, 6};
  // The squared length is 100 and its fast root 10.25, so w ends slightly shorter than 1; hence
  // the wide tolerance and the checks on signs alone.
  const float length = HOLVA_FastNormalize(&w);
  EXPECT_NEAR(length, 10, 1);
  EXPECT_LT(w.y, 0);
  EXPECT_GT(w.z, 0);
  HOLVA_VEC3 zero{0, 0, 0};
  HOLVA_FastNormalize(&zero);
  EXPECT_FLOAT_EQ(zero.x, 0);
}

TEST(IsSamePosition, UsesTheFastDistanceThreshold) {
  struct Case {
    float dx;
    bool same;
  } cases[] = {
      {0.0f, true},    // fast root of 0 is negative
      {1.3f, true},
      {1.35f, true},
      {1.36f, false},  // exact distance is below 1.41421, the fast one (about 1.4248) is not
      {1.5f, false},
      {10.0f, false},
  };
  const HOLVA_VEC3 a = {100, -50, 20};
  for (const Case& c : cases) {
    const HOLVA_VEC3 b = {a.x + c.dx, a.y, a.z};
    EXPECT_EQ(HOLVA_IsSamePosition(&a, &b), c.same) << c.dx;
    EXPECT_EQ(HOLVA_IsSamePosition(&a, &b), HOLVA_FastDistance(&a, &b) < HOLVA_SAME_POSITION_DISTANCE);
  }
}

// Rounding sends halves to the even neighbour, so 0.5 gives 0 and 2.5 gives 2. Values that do not
// fit an s32, and NaN, give INT32_MIN. Grey levels are clamped to 0 to 1 before scaling, and alpha
// is always 255.
TEST(Scalars, ClampRoundCeilAndGrey) {
  EXPECT_EQ(HOLVA_Clamp255(0), 0);
  EXPECT_EQ(HOLVA_Clamp255(255), 255);
  EXPECT_EQ(HOLVA_Clamp255(256), 255);
  EXPECT_EQ(HOLVA_Clamp255(100000), 255);

  struct RoundCase {
    float in;
    s32 round, ceil;
  } cases[] = {
      {0.5f, 0, 1}, {1.5f, 2, 2}, {2.5f, 2, 3}, {-0.5f, 0, 0}, {-1.5f, -2, -1},
      {1.0f, 1, 1}, {1.2f, 1, 2}, {-1.2f, -1, -1}, {-1.7f, -2, -1},
  };
  for (const RoundCase& c : cases) {
    // A start value found in no row, so a call that failed to write n would be noticed.
    s32 n = 12345;
    HOLVA_RoundToInt(c.in, &n);
    EXPECT_EQ(n, c.round) << c.in;
    EXPECT_EQ(HOLVA_CeilInt(c.in), c.ceil) << c.in;
  }
  s32 n = 0;
  HOLVA_RoundToInt(3e9f, &n);
  EXPECT_EQ(n, INT32_MIN);
  HOLVA_RoundToInt(std::nanf(""), &n);
  EXPECT_EQ(n, INT32_MIN);

  EXPECT_EQ(HOLVA_GreyColour(0.0f), 0xFF000000u);
  EXPECT_EQ(HOLVA_GreyColour(1.0f), 0xFFFFFFFFu);
  EXPECT_EQ(HOLVA_GreyColour(0.5f), 0xFF808080u);  // 127.5 rounds to even 128
  EXPECT_EQ(HOLVA_GreyColour(3.0f), 0xFFFFFFFFu);
  EXPECT_EQ(HOLVA_GreyColour(-1.0f), 0xFF000000u);
}

TEST(Vectors, ArithmeticAndNormalize) {
  HOLVA_VEC3 a = {1, 2, 3}, b = {4, 5, 6}, out;
  // Returns the source pointer, not the destination.
  EXPECT_EQ(HOLVA_VecCopy(&out, &a), &a);
  EXPECT_TRUE(HOLVA_VecEqual(&out, &a));
  HOLVA_VecAdd(&out, &a, &b);
  ExpectVecNear(out, {5, 7, 9}, 0);
  HOLVA_VecSub(&out, &a, &b);
  ExpectVecNear(out, {-3, -3, -3}, 0);
  EXPECT_FALSE(HOLVA_VecEqual(&a, &b));
  EXPECT_EQ(HOLVA_VecDot(&a, &b), 32.0f);
  // Overwrites a, so later checks cannot use its old value.
  HOLVA_VecCross(&a, &a, &b);  // output aliasing an input
  ExpectVecNear(a, {-3, 6, -3}, 0);

  HOLVA_VEC3 v = {0, -3, 4};
  EXPECT_EQ(HOLVA_Normalize(&v), 5.0f);
  ExpectVecNear(v, {0, -0.6f, 0.8f});
  HOLVA_VEC3 zero = {0, 0, 0};
  // A zero vector is left as it is and reports length 0, with no division that could produce NaN.
  EXPECT_EQ(HOLVA_Normalize(&zero), 0.0f);
  ExpectVecNear(zero, {0, 0, 0}, 0);
}

// The fast version divides the cross product by its fast root. For size 10 that is -100 /
// 103.0625, about -0.97, so the normal is a little short. For size 0.5 it is -0.25 / -0.25 = 1,
// which points the opposite way. The flip starts once the squared cross product falls below 1.
TEST(FaceNormals, FastNormalIsReversedForTinyFaces) {
  const HOLVA_VEC3 o = {0, 0, 0};
  struct Case {
    float size;
  } cases[] = {{10.0f}, {0.5f}};  // cross product squared 10000 and 0.0625
  for (const Case& c : cases) {
    const HOLVA_VEC3 v1 = {c.size, 0, 0}, v2 = {0, 0, c.size};
    const float cross_y = -c.size * c.size;
    HOLVA_VEC3 fast, exact;
    HOLVA_FaceNormalFast(&fast, &o, &v1, &v2);
    HOLVA_FaceNormal(&exact, &o, &v1, &v2);
    ExpectVecNear(exact, {0, -1, 0});
    ExpectVecNear(fast, {0, cross_y / HOLVA_FastSqrt(cross_y * cross_y), 0});
  }
  HOLVA_VEC3 tiny;
  const HOLVA_VEC3 t1 = {0.5f, 0, 0}, t2 = {0, 0, 0.5f};
  HOLVA_FaceNormalFast(&tiny, &o, &t1, &t2);
  EXPECT_GT(tiny.y, 0.0f);  // points up although the face points down
}

// Angles are in degrees. About Y, a positive angle follows the right-hand rule (z to x); about X
// and Z it turns the other way (y to -z, x to -y).
TEST(Rotations, QuarterTurns) {
  using InPlace = void (*)(HOLVA_VEC3*, float);
  using Into = void (*)(HOLVA_VEC3*, const HOLVA_VEC3*, float);
  struct InPlaceCase {
    InPlace f;
    HOLVA_VEC3 in, want;
  } in_place[] = {
      {HOLVA_RotateX, {0, 1, 0}, {0, 0, -1}}, {HOLVA_RotateX, {0, 0, 1}, {0, 1, 0}},
      {HOLVA_RotateY, {1, 0, 0}, {0, 0, -1}}, {HOLVA_RotateY, {0, 0, 1}, {1, 0, 0}},
      {HOLVA_RotateZ, {1, 0, 0}, {0, -1, 0}}, {HOLVA_RotateZ, {0, 1, 0}, {1, 0, 0}},
  };
  for (const InPlaceCase& c : in_place) {
    HOLVA_VEC3 v = c.in;
    c.f(&v, 90.0f);
    ExpectVecNear(v, c.want);
  }
  struct IntoCase {
    Into f;
    HOLVA_VEC3 in, want;
  } into[] = {
      {HOLVA_RotateYTo, {1, 7, 0}, {0, 7, -1}},
      {HOLVA_RotateZTo, {1, 0, 7}, {0, -1, 7}},
  };
  for (const IntoCase& c : into) {
    HOLVA_VEC3 out;
    c.f(&out, &c.in, 90.0f);
    ExpectVecNear(out, c.want);
  }
  const float c = std::cos(0.3f), s = std::sin(0.3f);
  const HOLVA_VEC3 in = {1, 2, 3};
  HOLVA_VEC3 by_angle, by_pair;
  // The CosSin forms take the input first and the output second, the reverse of the To forms, and
  // expect the cosine before the sine.
  HOLVA_RotateYTo(&by_angle, &in, 0.3f * HOLVA_RAD2DEG);
  HOLVA_RotateYCosSin(&in, &by_pair, c, s);
  ExpectVecNear(by_pair, by_angle, 1e-5f);
  HOLVA_RotateZTo(&by_angle, &in, 0.3f * HOLVA_RAD2DEG);
  HOLVA_RotateZCosSin(&in, &by_pair, c, s);
  ExpectVecNear(by_pair, by_angle, 1e-5f);
}
