/*
 * Checks quaternion and matrix helpers mainly against each other: a rotation is built one way,
 * applied or converted another way, and the results compared. A few fixed cases pin down direction
 * and sign, which agreement alone would not show. Matrices are 16 floats in row order that act on
 * row vectors, with the translation in elements 12 to 14. Several tests fill a matrix with 7
 * first, so that elements a helper leaves alone can be told from those it writes.
 */
#include <cmath>

#include "tests/app/math/math_test_util.h"

namespace {

constexpr float kHalfRoot = 0.70710678f;

// The axis must already have length 1, as nothing here normalises it. The real part goes last, in
// w.
HOLVA_QUAT AxisAngle(float x, float y, float z, float radians) {
  const float s = std::sin(radians / 2);
  return {x * s, y * s, z * s, std::cos(radians / 2)};
}

// The turns by 180 degrees have w close to 0, so a conversion back from a matrix cannot divide by
// w and has to start from the largest of x, y and z.
const HOLVA_QUAT kSampleQuats[] = {
    {0, 0, 0, 1},
    AxisAngle(0, 0, 1, 1.5707964f),
    AxisAngle(1, 0, 0, 3.1415927f),  // trace -1: each axis picks its own branch
    AxisAngle(0, 1, 0, 3.1415927f),
    AxisAngle(0, 0, 1, 3.1415927f),
    AxisAngle(0.48f, -0.6f, 0.64f, 2.2f),
    AxisAngle(0.6f, 0.0f, -0.8f, 0.4f),
};

}  // namespace

TEST(Quaternions, ProductsFollowHamilton) {
  const HOLVA_QUAT i = {1, 0, 0, 0}, j = {0, 1, 0, 0};
  HOLVA_QUAT out;
  HOLVA_QuatMul(&out, &i, &j);
  ExpectSameRotation(out, {0, 0, 1, 0}, 0);
  HOLVA_QuatMul(&out, &j, &i);
  // The sign is read directly because ExpectSameRotation takes q and -q as equal and would accept
  // the factors in either order.
  EXPECT_EQ(out.z, -1.0f);
  HOLVA_QuatMulConj(&out, &i, &j);  // conj(i)·j = −k
  EXPECT_EQ(out.z, -1.0f);
  HOLVA_QUAT q = {1, 2, 3, 4};
  // Works in place and just negates x, y and z. There is no division by the squared length, here
  // 30, so the result is a true inverse for unit quaternions alone.
  HOLVA_QuatInverse(&q);
  ExpectSameRotation(q, {-1, -2, -3, 4}, 0);
}

TEST(Quaternions, RotateAgreesWithTheMatrixAndItsInverse) {
  const HOLVA_VEC3 v = {3, -2, 5};
  for (const HOLVA_QUAT& q : kSampleQuats) {
    HOLVA_VEC3 by_quat, by_matrix, back;
    HOLVA_QuatRotate(&q, &v, &by_quat);
    HOLVA_MATRIX m;
    HOLVA_MatrixFromQuat(&m, &q);
    HOLVA_VecRotateByMatrix(&m, &v, &by_matrix);
    ExpectVecNear(by_quat, by_matrix, 1e-4f);
    // Despite the similar name, this turns the opposite way to HOLVA_QuatRotate and so brings the
    // vector back.
    HOLVA_QuatRotateVec(&q, &by_quat, &back);
    ExpectVecNear(back, v, 1e-4f);
  }
  // The loop would also pass if the quaternion and matrix paths both turned the wrong way. This
  // fixes the direction: +90 degrees about z takes x to y.
  const HOLVA_QUAT about_z = AxisAngle(0, 0, 1, 1.5707964f);
  const HOLVA_VEC3 x_axis = {1, 0, 0};
  HOLVA_VEC3 out;
  HOLVA_QuatRotate(&about_z, &x_axis, &out);
  ExpectVecNear(out, {0, 1, 0});
}

TEST(Quaternions, FromMatrixInvertsFromQuatOnEveryBranch) {
  for (const HOLVA_QUAT& q : kSampleQuats) {
    HOLVA_MATRIX m;
    // HOLVA_MatrixFromQuat leaves elements 3, 7, 11 and 15 unwritten, so they need values
    // beforehand.
    HOLVA_MatrixIdentity(&m);
    HOLVA_MatrixFromQuat(&m, &q);
    HOLVA_QUAT back;
    EXPECT_EQ(HOLVA_QuatFromMatrix(&back, &m), &back);
    ExpectSameRotation(back, q, 1e-5f);
  }
}

// Angles are in radians, in the order z, y, x. The product qz·qy·qx applied to a vector turns it
// about x first and about z last.
TEST(Quaternions, FromEulerIsZThenYThenX) {
  const float a0 = 0.7f, a1 = -0.4f, a2 = 1.9f;
  HOLVA_QUAT q, zy, zyx;
  HOLVA_QuatFromEuler(&q, a0, a1, a2);
  const HOLVA_QUAT qz = AxisAngle(0, 0, 1, a0), qy = AxisAngle(0, 1, 0, a1), qx = AxisAngle(1, 0, 0, a2);
  HOLVA_QuatMul(&zy, &qz, &qy);
  HOLVA_QuatMul(&zyx, &zy, &qx);
  ExpectSameRotation(q, zyx);
  HOLVA_QuatFromEuler(&q, 1.5707964f, 0, 0);
  ExpectSameRotation(q, {0, 0, kHalfRoot, kHalfRoot});
}

TEST(Quaternions, SlerpEndsMiddleAndFlippedSecond) {
  const HOLVA_QUAT a = {0, 0, 0, 1};
  // Not const, because HOLVA_QuatSlerp may write to its second input.
  HOLVA_QUAT b = AxisAngle(0, 0, 1, 1.5707964f), out;
  HOLVA_QuatSlerp(&out, &a, &b, 0);
  ExpectSameRotation(out, a);
  HOLVA_QuatSlerp(&out, &a, &b, 1);
  ExpectSameRotation(out, b);
  EXPECT_EQ(HOLVA_QuatSlerp(&out, &a, &b, 0.5f), &out);
  ExpectSameRotation(out, AxisAngle(0, 0, 1, 0.7853982f));

  // a·b < 0: the caller's b is negated and the short way is taken.
  HOLVA_QUAT far = {-b.x, -b.y, -b.z, -b.w};
  HOLVA_QuatSlerp(&out, &a, &far, 0.5f);
  EXPECT_EQ(far.z, b.z);
  EXPECT_EQ(far.w, b.w);
  ExpectSameRotation(out, AxisAngle(0, 0, 1, 0.7853982f));

  // Nearly equal: linear weights, not renormalised.
  HOLVA_QUAT near = {0, 0, 0.01f, 1};
  // The dot product is exactly 1 here. Renormalising would pull w down to about 0.9999875, which
  // the zero tolerance would catch.
  HOLVA_QuatSlerp(&out, &a, &near, 0.5f);
  ExpectSameRotation(out, {0, 0, 0.005f, 1}, 0);
}

// Small whole numbers keep the sums exact, so results can be compared with ==. Element 0 is row 0
// of a times column 0 of b: 1·(-2) + 2·1 + 3·(-1) + 4·2 = 5. With the output on top of an input,
// an element stored too early would spoil later sums.
TEST(Matrices, MultiplyIsTrueWhenOutputIsAnInput) {
  HOLVA_MATRIX a, b, want;
  for (int i = 0; i < 16; ++i) {
    a.m[i] = static_cast<float>(i + 1);
    b.m[i] = static_cast<float>((i * 7) % 5 - 2);
  }
  HOLVA_MatrixMultiply(&want, &a, &b);
  EXPECT_EQ(want.m[0], 1 * b.m[0] + 2 * b.m[4] + 3 * b.m[8] + 4 * b.m[12]);
  HOLVA_MATRIX out = a;
  HOLVA_MatrixMultiply(&out, &out, &b);
  for (int i = 0; i < 16; ++i) EXPECT_EQ(out.m[i], want.m[i]);
  out = b;
  HOLVA_MatrixMultiply(&out, &a, &out);
  for (int i = 0; i < 16; ++i) EXPECT_EQ(out.m[i], want.m[i]);
}

TEST(Matrices, FromQuatWritesOnlyRotationAndClearsTranslation) {
  HOLVA_MATRIX m;
  for (float& e : m.m) e = 7;
  const HOLVA_QUAT identity = {0, 0, 0, 1};
  HOLVA_MatrixFromQuat(&m, &identity);
  const float want[16] = {1, 0, 0, 7, 0, 1, 0, 7, 0, 0, 1, 7, 0, 0, 0, 7};
  for (int i = 0; i < 16; ++i) EXPECT_EQ(m.m[i], want[i]) << i;

  // The fourth column still holds 7, so a divide by w (7 + 14 + 21 + 7 = 49) would show up. The
  // result is just the rotated vector plus the translation.
  m.m[12] = 10, m.m[13] = 20, m.m[14] = 30;
  const HOLVA_VEC3 v = {1, 2, 3};
  HOLVA_VEC3 out;
  EXPECT_EQ(HOLVA_VecMulMatrix(&out, &v, &m), &out);
  ExpectVecNear(out, {11, 22, 33}, 0);
}

// The direction is normalised into row 2, up loses its part along it to become (0, -1, 0) in row
// 1, and row 0 is up × direction. Unlike HOLVA_MatrixFromQuat, this leaves the translation alone
// too.
TEST(Matrices, FromDirBuildsRightUpDirectionRows) {
  HOLVA_MATRIX m;
  for (float& e : m.m) e = 7;
  const HOLVA_VEC3 dir = {0, 0, 5}, up = {0, -1, 1};  // up is made perpendicular
  HOLVA_MatrixFromDir(&m, &dir, &up);
  const float want[16] = {-1, 0, 0, 7, 0, -1, 0, 7, 0, 0, 1, 7, 7, 7, 7, 7};
  for (int i = 0; i < 16; ++i) EXPECT_NEAR(m.m[i], want[i], 1e-6f) << i;
}

TEST(Matrices, AxisRotationAboutVerticalAxis) {
  const HOLVA_VEC3 axis = {0, 3, 0};  // x and z zero: the helper vector is (−1, 0, 0)
  HOLVA_MATRIX m;
  // The angle is in degrees, and 0 does not give the identity: row 0 is the helper vector and row
  // 1 the axis scaled to length 1. The last row and column are written as 0, element 15 included.
  HOLVA_AxisRotation(&m, &axis, 0);
  const float at_zero[16] = {-1, 0, 0, 0, 0, 1, 0, 0, 0, 0, -1, 0, 0, 0, 0, 0};
  for (int i = 0; i < 16; ++i) EXPECT_NEAR(m.m[i], at_zero[i], 1e-6f) << i;
  HOLVA_AxisRotation(&m, &axis, 90);
  const float at_90[16] = {0, 1, 0, 0, 1, 0, 0, 0, 0, 0, -1, 0, 0, 0, 0, 0};
  for (int i = 0; i < 16; ++i) EXPECT_NEAR(m.m[i], at_90[i], 1e-6f) << i;

  // Any axis: the rotation part stays orthonormal.
  const HOLVA_VEC3 slanted = {1, 2, -2};
  HOLVA_AxisRotation(&m, &slanted, 33);
  for (int r = 0; r < 3; ++r)
    for (int c = 0; c < 3; ++c) {
      const HOLVA_VEC3 a = {m.m[4 * r], m.m[4 * r + 1], m.m[4 * r + 2]};
      const HOLVA_VEC3 b = {m.m[4 * c], m.m[4 * c + 1], m.m[4 * c + 2]};
      EXPECT_NEAR(HOLVA_VecDot(&a, &b), r == c ? 1.0f : 0.0f, 1e-5f);
    }
}

TEST(Matrices, ViewMatrixLooksAlongPositiveZ) {
  struct Case {
    HOLVA_VEC3 eye, target, up;
  } cases[] = {
      {{1, 2, 3}, {1, 2, 13}, {0, 1, 0}},
      {{0, 0, 0}, {0, 10, 0}, {0, 1, 0}},   // up along the view: first fallback fails too
      {{5, -5, 5}, {-3, 2, 9}, {0, -1, 0}},
  };
  // A view matrix must move the eye to the origin and the target onto +z at its true distance,
  // whichever up vector was used. Element 15 must be 1 and element 3 must be 0.
  for (const Case& c : cases) {
    HOLVA_MATRIX m;
    ASSERT_EQ(HOLVA_SetViewMatrix(&m, &c.eye, &c.target, &c.up), S_OK);
    HOLVA_VEC3 eye_view, target_view;
    HOLVA_VecMulMatrix(&eye_view, &c.eye, &m);
    HOLVA_VecMulMatrix(&target_view, &c.target, &m);
    ExpectVecNear(eye_view, {0, 0, 0}, 1e-4f);
    ExpectVecNear(target_view, {0, 0, HOLVA_Distance(&c.eye, &c.target)}, 1e-4f);
    EXPECT_EQ(m.m[3], 0.0f);
    EXPECT_EQ(m.m[15], 1.0f);
  }
  HOLVA_MATRIX m;
  HOLVA_SetViewMatrix(&m, &cases[0].eye, &cases[0].target, &cases[0].up);
  EXPECT_NEAR(m.m[0], 1, 1e-6f);   // right
  EXPECT_NEAR(m.m[5], 1, 1e-6f);   // up
  EXPECT_NEAR(m.m[10], 1, 1e-6f);  // view
  EXPECT_NEAR(m.m[12], -1, 1e-6f);
  EXPECT_NEAR(m.m[14], -3, 1e-6f);
}

// With no direction to look along, the call fails before writing, so the caller's matrix keeps its
// old contents.
TEST(Matrices, ViewMatrixRefusesEyeOnTarget) {
  HOLVA_MATRIX m;
  for (float& e : m.m) e = 7;
  const HOLVA_VEC3 p = {4, 5, 6}, up = {0, 1, 0};
  EXPECT_EQ(HOLVA_SetViewMatrix(&m, &p, &p, &up), E_INVALIDARG);
  for (float e : m.m) EXPECT_EQ(e, 7.0f);
}
