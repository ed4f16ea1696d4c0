// Cylinder collision on small synthetic floors: the floor probe and snap, steps climbed and
// refused, the small-polygon rule, the hole test, slides along a wall and a full block.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/navigation/collision.h"
#include "tests/engine/background/floor_fixture.h"

namespace {

using floor_fixture::Floor;
using floor_fixture::Quad;
using floor_fixture::Tri;
using floor_fixture::V;

class Collision : public floor_fixture::Level {
 protected:
  static COLLISION_CYLINDER Cyl(float x, float y, float z, float radius = 50, float height = -165) {
    return {{x, y, z}, radius, height};
  }
  // A wall across x = wx from z0 to z1, 250 high, in 50-unit pieces (sampled densely).
  static void Wall(float wx, float z0, float z1) {
    for (float z = z0; z < z1; z += 50)
      Quad(V(wx, 0, z), V(wx, -250, z), V(wx, 0, z + 50), V(wx, -250, z + 50));
  }
};

TEST_F(Collision, ProbeAndPlaceOnAFlatFloor) {
  Floor(0, 0, 15, 15, 0);
  HOLVA_ComputeTilePolyLists();
  COLLISION_CYLINDER on = Cyl(720, 0, 720);
  EXPECT_FLOAT_EQ(Cyl_ProbeFloor(&on, nullptr, 0), 0);
  EXPECT_EQ(Cyl_TryPlace(&on, nullptr, CYL_SNAP_TO_FLOOR), 1);
  EXPECT_FLOAT_EQ(on.origin.y, 0);
  COLLISION_CYLINDER above = Cyl(720, -20, 720);
  EXPECT_FLOAT_EQ(Cyl_ProbeFloor(&above, nullptr, 0), 20);  // the free drop below it
  EXPECT_EQ(Cyl_TryPlace(&above, nullptr, CYL_SNAP_TO_FLOOR), 1);
  EXPECT_FLOAT_EQ(above.origin.y, 0);
  COLLISION_CYLINDER edge = Cyl(150, -20, 720);  // too near the grid's edge to probe
  EXPECT_FLOAT_EQ(Cyl_ProbeFloor(&edge, nullptr, 0), 0);
}

TEST_F(Collision, AThirtyUnitStepIsClimbedAndAFiftyUnitOneRefusedDuringAMove) {
  Floor(0, 0, 15, 15, 0);
  Floor(7, 0, 15, 15, -30);  // a step up of 30 from x = 700
  HOLVA_ComputeTilePolyLists();
  COLLISION_CYLINDER c = Cyl(690, 0, 720);
  EXPECT_LT(Cyl_ProbeFloor(&c, nullptr, 0), 0);  // the step reaches into the cylinder
  EXPECT_EQ(Cyl_TryPlace(&c, nullptr, 0), 1);
  EXPECT_FLOAT_EQ(c.origin.y, -30);  // raised onto it

  HOLVA_FreeBackground(grid_.get());
  ASSERT_EQ(HOLVA_InitBackground(grid_.get(), 16, 16, 100, 100), 1);
  Floor(0, 0, 15, 15, 0);
  Floor(7, 0, 15, 15, -50);
  HOLVA_ComputeTilePolyLists();
  IO_PHYSICS_BLOCK block;
  block.cyl = Cyl(550, 0, 720);
  block.start = block.cyl.origin;
  block.target = {850, 0, 720};
  block.velocity = {1, 0, 0};
  EXPECT_EQ(HOLVA_MoveCylinderAlong(&block, nullptr, 20, CYL_LIMIT_MOVE_RISE), 0);
  EXPECT_LT(block.cyl.origin.x, 700);
  EXPECT_FLOAT_EQ(block.velocity.x, 0);
  EXPECT_FALSE(holva_move_in_progress);
}

TEST_F(Collision, SmallPolygonsAreSampledOnlyWithTheAllSamplesFlag) {
  BKG_POLY small = Tri(V(700, -10, 700), V(714, -10, 700), V(700, -10, 714));
  small.area = 99;
  small.center = {704, -10, 704};
  small.min = {700, -10, 700}, small.max = {714, -10, 714};
  const COLLISION_CYLINDER c = Cyl(705, 0, 705);
  EXPECT_FLOAT_EQ(Cyl_PolyContactHeight(&small, &c, 0), CYL_NO_CONTACT);
  EXPECT_FLOAT_EQ(Cyl_PolyContactHeight(&small, &c, CYL_SAMPLE_ALL), -10);
  small.area = 100;
  EXPECT_FLOAT_EQ(Cyl_PolyContactHeight(&small, &c, 0), -10);  // its centre is inside
  const COLLISION_CYLINDER high = Cyl(705, -200, 705, 50, -20);  // spans -220..-200
  EXPECT_FLOAT_EQ(Cyl_PolyContactHeight(&small, &high, CYL_SAMPLE_ALL), CYL_NO_CONTACT);
}

TEST_F(Collision, HoleTestCountsDeepProbes) {
  // A floor 200 below, and small raised pieces under some of the nine probes of a cylinder
  // of radius 15 at (720, 0, 720): its centre and a ring of eight at 10 units.
  Floor(0, 0, 15, 15, 200);
  BKG_POLY a = Tri(V(718, 0, 718), V(722, 0, 718), V(720, 0, 735));  // under the centre and the 0° probe
  HOLVA_InsertPolygon(&a, nullptr);
  HOLVA_ComputeTilePolyLists();
  const COLLISION_CYLINDER c = Cyl(720, 0, 720, 15, -100);
  EXPECT_TRUE(Cyl_AboveInvalidZone(&c));  // 7 of 9 deep
  BKG_POLY b = Tri(V(708, 0, 718), V(712, 0, 718), V(710, 0, 723));  // under the 90° probe
  HOLVA_InsertPolygon(&b, nullptr);
  HOLVA_ComputeTilePolyLists();
  EXPECT_FALSE(Cyl_AboveInvalidZone(&c));  // 6 of 9
  BKG_POLY forbidden = Tri(V(726, -5, 714), V(740, -5, 714), V(726, -5, 728), BKG_ANCHOR_FORBIDDEN);
  HOLVA_InsertPolygon(&forbidden, nullptr);
  HOLVA_ComputeTilePolyLists();
  EXPECT_TRUE(Cyl_AboveInvalidZone(&c));  // a forbidden floor under a probe decides at once
}

// Without the rise limit a move climbs anything (the anchor links always set it).
TEST_F(Collision, AMoveIntoAWallSlidesAlongItOrIsBlocked) {
  Floor(0, 0, 15, 15, 0);
  Wall(800, 300, 1300);
  HOLVA_ComputeTilePolyLists();
  IO_PHYSICS_BLOCK block;
  block.cyl = Cyl(700, 0, 720);
  block.start = block.cyl.origin;
  block.target = {900, 0, 720};
  EXPECT_EQ(HOLVA_MoveCylinderAlong(&block, nullptr, 20, CYL_LIMIT_MOVE_RISE), 1);  // head-on: slides at 90°
  EXPECT_FALSE(holva_straight_move);
  EXPECT_LT(block.cyl.origin.x, 800 - 40);
  EXPECT_NE(block.cyl.origin.z, 720);
  // Fine turns stop at 70°: the head-on wall cannot be passed.
  block.cyl = Cyl(700, 0, 720);
  block.velocity = {1, 0, 0};
  EXPECT_EQ(HOLVA_MoveCylinderAlong(&block, nullptr, 20, CYL_LIMIT_MOVE_RISE | CYL_FINE_TURNS), 0);
  EXPECT_FLOAT_EQ(block.velocity.x, 0);
  // A move along free floor goes straight to its end.
  block.cyl = Cyl(500, 0, 500);
  block.start = block.cyl.origin;
  block.target = {500, 0, 700};
  EXPECT_EQ(HOLVA_MoveCylinderAlong(&block, nullptr, 20, 0), 1);
  EXPECT_TRUE(holva_straight_move);
  EXPECT_NEAR(block.cyl.origin.z, 700, 1e-3f);
}

TEST_F(Collision, ABlockedStepTakesTheFirstTurnThatIsFree) {
  // A wall ahead at x = 800; one step of 20 towards it from nearer and nearer starts: the
  // first turn (30°, 60°, 90°, the + side first) whose step keeps clear of the wall is taken.
  Floor(0, 0, 15, 15, 0);
  Wall(800, 300, 1300);
  HOLVA_ComputeTilePolyLists();
  struct Case {
    float start_x, angle;
  };
  for (const Case c : {Case{732, 30}, Case{737, 60}, Case{745, 90}}) {
    IO_PHYSICS_BLOCK block;
    block.cyl = Cyl(c.start_x, 0, 725);
    block.start = block.cyl.origin;
    block.target = {c.start_x + 20, 0, 725};
    EXPECT_EQ(HOLVA_MoveCylinderAlong(&block, nullptr, 20, CYL_LIMIT_MOVE_RISE), 1) << c.angle;
    EXPECT_NEAR(block.cyl.origin.x, c.start_x + 20 * std::cos(c.angle * HOLVA_DEG2RAD), 1e-3f) << c.angle;
    EXPECT_NEAR(block.cyl.origin.z, 725 - 20 * std::sin(c.angle * HOLVA_DEG2RAD), 1e-3f) << c.angle;
    EXPECT_FALSE(holva_straight_move);
  }
}

TEST_F(Collision, ABoxedInCylinderIsFullyBlocked) {
  // A dead end just wider than the cylinder: a wall ahead at x = 800 and walls on both sides
  // 55 units from its axis, so that no step, straight or turned, is free.
  Floor(0, 0, 15, 15, 0);
  Wall(800, 600, 850);
  for (float x = 500; x < 800; x += 50)
    for (const float z : {665.0f, 775.0f}) Quad(V(x, 0, z), V(x, -250, z), V(x + 50, 0, z), V(x + 50, -250, z));
  HOLVA_ComputeTilePolyLists();
  IO_PHYSICS_BLOCK block;
  block.cyl = Cyl(755, 0, 720);
  block.start = block.cyl.origin;
  block.target = {900, 0, 720};
  block.velocity = {3, 0, 3};
  EXPECT_EQ(HOLVA_MoveCylinderAlong(&block, nullptr, 20, CYL_LIMIT_MOVE_RISE), 0);
  EXPECT_FLOAT_EQ(block.velocity.z, 0);
  EXPECT_FLOAT_EQ(block.cyl.origin.x, 755);  // not one step taken
  EXPECT_FLOAT_EQ(block.cyl.origin.z, 720);
}

}  // namespace
