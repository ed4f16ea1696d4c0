/*
 * Checks the angle helpers against tables of inputs and expected results, one test to a helper.
 * Wrapping, difference, snapping and interpolation work in degrees, the heading in radians. The
 * tables dwell on the edges: multiples of 360, exact half turns and points halfway between two
 * steps.
 */
#include "tests/app/math/math_test_util.h"

// Positive multiples of 360 give 360, but 0 and negative multiples give 0, so one heading can come
// back as either value.
TEST(Angles, Mod360KeepsThreeSixtyButWrapsNegatives) {
  struct Case {
    float in, want;
  } cases[] = {
      {0, 0},      {359.99f, 359.99f}, {360, 360}, {720, 360}, {1080, 360}, {361, 1},
      {-0.5f, 359.5f}, {-1, 359}, {-360, 0}, {-720, 0}, {-370, 350},
  };
  for (const Case& c : cases) EXPECT_NEAR(HOLVA_AngleMod360(c.in), c.want, 1e-4f) << c.in;
}

// The result is b minus a, wrapped: 90 to -100 is -190, and adding 360 gives 170. An exact half
// turn keeps the sign of b minus a.
TEST(Angles, DiffTakesTheShortWay) {
  struct Case {
    float a, b, want;
  } cases[] = {
      {350, 10, 20}, {10, 350, -20}, {0, 180, 180}, {180, 0, -180}, {10, 40, 30}, {90, -100, 170},
  };
  for (const Case& c : cases) EXPECT_EQ(HOLVA_AngleDiff(c.a, c.b), c.want) << c.a << " " << c.b;
}

TEST(Angles, SnapTo45) {
  struct Case {
    float in, want;
  } cases[] = {
      {22.49f, 0}, {22.5f, 45}, {67.49f, 45}, {67.5f, 90}, {200, 180}, {337.49f, 315},
      {337.5f, 0}, {360, 0},    {-10, 0},     {-30, 315},
  };
  for (const Case& c : cases) EXPECT_EQ(HOLVA_SnapAngle45(c.in), c.want) << c.in;
}

TEST(Angles, InterpolateMovesOnlyUpwardsThroughZero) {
  struct Case {
    float a, b, fraction, want;
  } cases[] = {
      {10, 20, 0.1f, 20},      // direct way: jumps to b
      {10, 350, 0.5f, 350},    // short way runs downwards through 0: jumps
      {350, 10, 0.25f, 355},   // short way runs upwards through 360: moves gradually
      {350, 10, 1.0f, 10},
      {340, 20, 0.5f, 360},    // the wrap keeps 360 as 360
      {0, 180, 0.5f, 180},     // tie goes to the direct way
      {-20, 370, 0.5f, 355},   // both wrapped first: 340 and 10
  };
  for (const Case& c : cases)
    EXPECT_NEAR(HOLVA_InterpolateAngle(c.a, c.b, c.fraction), c.want, 1e-4f) << c.a << " " << c.b;
}

// The angle grows from +z towards -x and stays in 0 to 2 pi; coinciding points give 0.
TEST(Angles, HeadingOf2DVector) {
  struct Case {
    float dx, dz, want;
  } cases[] = {
      {0, 1, 0},          {-1, 0, 1.5707964f},  {0, -1, 3.1415927f}, {1, 0, 4.712389f},
      {0, 0, 0},          {1, 1, 5.497787f},    {-1, -1, 2.3561945f}, {-1, 1, 0.7853982f},
      {1, -1, 3.9269908f},
  };
  for (const Case& c : cases) {
    EXPECT_NEAR(HOLVA_AngleOf2D(10, 20, 10 + c.dx, 20 + c.dz), c.want, 1e-5f) << c.dx << " " << c.dz;
  }
}
