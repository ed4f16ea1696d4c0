/*
 * Checks the overlap tests for cylinders, spheres and triangles on shapes that just touch, just
 * miss or lie in one plane. Touching counts as a hit for cylinders and spheres. Pair tests are
 * also run with their arguments swapped, since the answer must not depend on the order. The
 * triangle rows go through the test with and without its box check, and two of them are reused for
 * the coplanar test by itself.
 */
#include "tests/app/math/math_test_util.h"

// Up is negative y, so a height of -100 puts the top at y -100. Both limits are inclusive: the
// radii 30 + 30 reach an x distance of 60, and a base at y 50 with height -50 ends exactly on a's
// base at 0.
TEST(Cylinders, OverlapNeedsBothSpans) {
  const COLLISION_CYLINDER a = {{0, 0, 0}, 30, -100};  // from y 0 up to y -100
  struct Case {
    COLLISION_CYLINDER b;
    bool overlap;
  } cases[] = {
      {{{0, 0, 0}, 30, -100}, true},       // a copy is not the same record
      {{{60, -50, 0}, 30, -100}, true},     // radii just touch
      {{{60.01f, -50, 0}, 30, -100}, false},
      {{{0, -101, 0}, 30, -50}, false},     // wholly above a
      {{{0, -100, 0}, 30, -50}, true},      // base on a's top
      {{{0, 60, 0}, 30, -50}, false},       // wholly below a
      {{{0, 50, 0}, 30, -50}, true},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(HOLVA_CylindersOverlap(&a, &c.b), c.overlap) << c.b.origin.x << " " << c.b.origin.y;
    EXPECT_EQ(HOLVA_CylindersOverlap(&c.b, &a), c.overlap);
  }
  // The same address on both sides means a cylinder is being tested against itself, which is not
  // an overlap; an equal copy elsewhere in memory is.
  EXPECT_FALSE(HOLVA_CylindersOverlap(&a, &a));
}

// The sphere's radius widens the cylinder both ways: sideways to 30 + 10 = 40, and vertically to
// the span from y 10 to y -110.
TEST(Cylinders, SphereOverlap) {
  const COLLISION_CYLINDER cyl = {{0, 0, 0}, 30, -100};
  struct Case {
    HOLVA_SPHERE s;
    bool overlap;
  } cases[] = {
      {{{0, -50, 0}, 10}, true},      {{{40, -50, 0}, 10}, true},  {{{40.1f, -50, 0}, 10}, false},
      {{{0, -115, 0}, 10}, false},    {{{0, -110, 0}, 10}, true},  {{{0, 10, 0}, 10}, true},
      {{{0, 10.5f, 0}, 10}, false},
  };
  for (const Case& c : cases) EXPECT_EQ(HOLVA_CylinderSphereOverlap(&cyl, &c.s), c.overlap) << c.s.origin.y;
  const COLLISION_CYLINDER downwards = {{0, -100, 0}, 30, 100};  // the span is taken either way
  EXPECT_TRUE(HOLVA_CylinderSphereOverlap(&downwards, &cases[0].s));
}

TEST(Triangles, BoundsAndIntersections) {
  const HOLVA_TRIANGLE a = {{{0, 0, 0}, {10, 0, 0}, {0, 10, 0}}};
  HOLVA_BOX box;
  const HOLVA_TRIANGLE mixed = {{{3, -1, 2}, {-4, 5, 0}, {1, 2, -6}}};
  HOLVA_TriangleBounds(&box, &mixed);
  ExpectVecNear(box.min, {-4, -1, -6}, 0);
  ExpectVecNear(box.max, {3, 5, 2}, 0);

  // In the second row, b cuts a's plane from (6, 6) to (9, 9). That lies inside a's box, but x + y
  // is at least 12 there and a's long edge is at x + y = 10, so the box check alone cannot reject
  // it.
  struct Case {
    const char* what;
    HOLVA_TRIANGLE b;
    bool hit;
  } cases[] = {
      {"pierces", {{{1, 1, -5}, {1, 1, 5}, {1, 8, 0}}}, true},
      {"boxes meet, triangles miss", {{{6, 6, -5}, {6, 6, 5}, {9, 9, 0}}}, false},
      {"far away", {{{21, 1, -5}, {21, 1, 5}, {21, 8, 0}}}, false},
      {"parallel plane", {{{0, 0, 1}, {10, 0, 1}, {0, 10, 1}}}, false},
      {"touches at a vertex", {{{0, 0, 0}, {-5, 0, 5}, {-5, 0, -5}}}, true},
      {"coplanar, edges cross", {{{5, -2, 0}, {5, 12, 0}, {-3, 5, 0}}}, true},
      {"coplanar, wholly inside", {{{1, 1, 0}, {2, 1, 0}, {1, 2, 0}}}, false},
      {"coplanar, apart", {{{20, 0, 0}, {30, 0, 0}, {20, 10, 0}}}, false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(HOLVA_TrianglesIntersect(&a, &c.b), c.hit) << c.what;
    EXPECT_EQ(HOLVA_TrianglesIntersect(&c.b, &a), c.hit) << c.what << " (swapped)";
    EXPECT_EQ(HOLVA_TrianglesIntersectNoBox(&a, &c.b), c.hit) << c.what << " (no box)";
  }
  // The coplanar test alone has no containment step.
  const HOLVA_VEC3 n = {0, 0, 100};
  // Picked by position in the table, so a row added or moved above it changes which triangle is
  // tested here.
  const HOLVA_TRIANGLE& inner = cases[6].b;
  EXPECT_FALSE(HOLVA_CoplanarTrianglesIntersect(&n, &a.v[0], &a.v[1], &a.v[2], &inner.v[0], &inner.v[1],
                                                &inner.v[2]));
  const HOLVA_TRIANGLE& crossing = cases[5].b;
  EXPECT_TRUE(HOLVA_CoplanarTrianglesIntersect(&n, &a.v[0], &a.v[1], &a.v[2], &crossing.v[0], &crossing.v[1],
                                               &crossing.v[2]));
}
