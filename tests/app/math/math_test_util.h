// Comparisons shared by the scene tests.
#pragma once

#include <gtest/gtest.h>

#include "app/math/math.h"

inline void ExpectVecNear(const HOLVA_VEC3& got, const HOLVA_VEC3& want, float tol = 1e-5f) {
  EXPECT_NEAR(got.x, want.x, tol);
  EXPECT_NEAR(got.y, want.y, tol);
  EXPECT_NEAR(got.z, want.z, tol);
}

// Equal as rotations: q and -q are the same rotation.
inline void ExpectSameRotation(const HOLVA_QUAT& got, const HOLVA_QUAT& want, float tol = 1e-5f) {
  const float dot = got.x * want.x + got.y * want.y + got.z * want.z + got.w * want.w;
  const float s = dot < 0 ? -1.0f : 1.0f;
  EXPECT_NEAR(got.x, s * want.x, tol);
  EXPECT_NEAR(got.y, s * want.y, tol);
  EXPECT_NEAR(got.z, s * want.z, tol);
  EXPECT_NEAR(got.w, s * want.w, tol);
}
