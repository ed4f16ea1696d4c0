// Background queries on small synthetic floors: point-in-polygon, floors and water, ray
// casts with and without the ignored polygon, and line of sight.
#include <gtest/gtest.h>

#include "engine/background/queries.h"
#include "floor_fixture.h"

namespace {

using floor_fixture::Floor;
using floor_fixture::Quad;
using floor_fixture::Tri;
using floor_fixture::V;

class Queries : public floor_fixture::Level {};

TEST_F(Queries, PointInPolygonCountsEachTriangleOfAQuad) {
  BKG_POLY tri = Tri(V(0, 0, 0), V(100, 0, 0), V(0, 0, 100));
  EXPECT_EQ(HOLVA_PointInPolygon(&tri, 20, 20), 1);
  EXPECT_EQ(HOLVA_PointInPolygon(&tri, 80, 80), 0);
  EXPECT_EQ(HOLVA_PointInPolygon(&tri, -1, 20), 0);
  BKG_POLY quad = tri;
  quad.v[3] = V(100, 0, 100);
  quad.type = BKG_QUAD;
  EXPECT_EQ(HOLVA_PointInPolygon(&quad, 20, 20), 1);
  EXPECT_EQ(HOLVA_PointInPolygon(&quad, 80, 80), 1);  // the second triangle (1, 3, 2)
  EXPECT_EQ(HOLVA_PointInPolygon(&quad, 150, 50), 0);
  {
    const HOLVA_BOX box{{0, 0, 0}, {10, 0, 10}};
    const HOLVA_VEC3 edge{10, 99, 0}, out{10.5f, 0, 0};
    EXPECT_EQ(HOLVA_PointInBoxXZ(&edge, &box), 1);
    EXPECT_EQ(HOLVA_PointInBoxXZ(&out, &box), 0);
  }
}

TEST_F(Queries, PlaneHeightOfASlopeIsClampedToThePolygon) {
  BKG_POLY slope = Tri(V(0, 0, 0), V(100, -50, 0), V(0, 0, 100));
  slope.min = {0, -50, 0}, slope.max = {100, 0, 100};
  float h = 0;
  const HOLVA_VEC3 mid{50, 0, 10}, beyond{300, 0, 10};
  ASSERT_EQ(HOLVA_ComputePolyPlane(&slope, &mid, &h), 1);
  EXPECT_NEAR(h, -25, 1e-4f);
  ASSERT_EQ(HOLVA_ComputePolyPlane(&slope, &beyond, &h), 1);
  EXPECT_FLOAT_EQ(h, -50);  // the plane's -150 held to the polygon's range
  BKG_POLY wall = Tri(V(0, 0, 0), V(0, -100, 0), V(0, 0, 100));
  EXPECT_EQ(HOLVA_ComputePolyPlane(&wall, &mid, &h), 0);
}

TEST_F(Queries, FloorBelowAPoint) {
  Floor(2, 2, 8, 8, 0);
  HOLVA_ComputeTilePolyLists();
  float h = -1;
  const BKG_POLY* p = HOLVA_GetPolyBelow(350, -50, 350, &h);
  ASSERT_NE(p, nullptr);
  EXPECT_FLOAT_EQ(h, 0);
  EXPECT_EQ(HOLVA_GetPolyBelow(350, 0, 350, &h), p);  // exactly on the surface
  EXPECT_EQ(HOLVA_GetPolyBelow(350, 1, 350, &h), nullptr);  // under it
  EXPECT_FLOAT_EQ(h, 0);
  const float v[3] = {450, -10, 460};
  EXPECT_NE(HOLVA_GetPolyBelowV(v, nullptr), nullptr);
  EXPECT_FLOAT_EQ(HOLVA_GetFloorHeight(450, 460), 0);
  EXPECT_FLOAT_EQ(HOLVA_GetFloorHeight(1250, 1250), 1e8f);  // void
  EXPECT_EQ(HOLVA_GetPolyBelow(1250, -10, 1250, nullptr), nullptr);
}

TEST_F(Queries, BorderTilesHaveNoPolygonBelow) {
  Floor(0, 0, 15, 15, 0);
  HOLVA_ComputeTilePolyLists();
  EXPECT_NE(HOLVA_GetPolyBelow(120, -10, 120, nullptr), nullptr);
  EXPECT_EQ(HOLVA_GetPolyBelow(40, -10, 520, nullptr), nullptr);    // column 0 by rounding
  EXPECT_EQ(HOLVA_GetPolyBelow(520, -10, 1460, nullptr), nullptr);  // row 15 (rounded 14.6)
  EXPECT_NE(Grid_FindFloorPoly(40, 0, 520), nullptr);               // the cell queries still answer
}

TEST_F(Queries, StackedFloors) {
  Floor(3, 3, 6, 6, 0);
  Floor(3, 3, 6, 6, -200);
  HOLVA_ComputeTilePolyLists();
  float h = 0;
  const BKG_POLY* lower = Grid_FindFloorPoly(450, -1000, 450);
  const BKG_POLY* upper = Grid_FindTopPoly(450, 1000, 450);
  ASSERT_NE(lower, nullptr);
  ASSERT_NE(upper, nullptr);
  EXPECT_FLOAT_EQ(lower->max.y, 0);
  EXPECT_FLOAT_EQ(upper->max.y, -200);
  EXPECT_EQ(HOLVA_GetPolyBelow(450, -100, 450, &h), lower);  // between them
  EXPECT_FLOAT_EQ(h, 0);
  EXPECT_EQ(HOLVA_GetPolyBelow(450, -300, 450, &h), upper);  // above both
  EXPECT_FLOAT_EQ(h, -200);
  EXPECT_TRUE(Grid_IsInsideAnyPoly(450, 450));
  EXPECT_FALSE(Grid_IsInsideAnyPoly(1250, 450));
}

TEST_F(Queries, WaterIsFoundAboveAPointAndSkippedAsFloor) {
  Floor(3, 3, 6, 6, 0);
  Floor(3, 3, 6, 6, -50, BKG_WATER);
  Floor(3, 3, 6, 6, -80, BKG_WATER);
  HOLVA_ComputeTilePolyLists();
  const BKG_POLY* w = HOLVA_GetWaterPolyAt(450, -10, 450);
  ASSERT_NE(w, nullptr);
  EXPECT_FLOAT_EQ(w->max.y, -80);  // the highest surface above
  EXPECT_EQ(HOLVA_GetWaterPolyAt(450, -100, 450), nullptr);
  const HOLVA_VEC3 p{450, -60, 450};
  EXPECT_EQ(HOLVA_GetWaterPoly(&p), HOLVA_GetWaterPolyFast(&p));
  float h = 0;
  const BKG_POLY* floor = HOLVA_GetPolyBelow(450, -70, 450, &h);
  ASSERT_NE(floor, nullptr);
  EXPECT_EQ(floor->type & BKG_WATER, 0u);
  EXPECT_FLOAT_EQ(h, 0);
}

// A floor under tiles 0..8 and a wall in the x = 550 plane (z 460..560, 250 high).
class Rays : public Queries {
 protected:
  void SetUp() override {
    Queries::SetUp();
    Floor(0, 0, 8, 15, 0);
    Quad(V(550, 0, 460), V(550, -250, 460), V(550, 0, 560), V(550, -250, 560));
    HOLVA_ComputeTilePolyLists();
    for (s32 k = 0; k < 16 * 16; ++k)
      for (s32 i = 0; i < grid_->tiles[k].poly_count; ++i)
        if (grid_->tiles[k].polys[i].min.y < -100) wall_ = &grid_->tiles[k].polys[i];
    ASSERT_NE(wall_, nullptr);
    ASSERT_TRUE(wall_->type & BKG_QUAD);
  }
  const BKG_POLY* wall_ = nullptr;
};

TEST_F(Rays, RaycastHitsTheWallOrPassesTheIgnoredOne) {
  const HOLVA_VEC3 s{350, -100, 500}, e{750, -100, 500};
  HOLVA_VEC3 hit{};
  EXPECT_EQ(HOLVA_RaycastBackground(&s, &e, &hit, nullptr, 1), 1);
  EXPECT_NEAR(hit.x, 540, 1.6f);  // where the widened box begins
  EXPECT_FLOAT_EQ(hit.y, -100);
  EXPECT_EQ(HOLVA_RaycastBackground(&s, &e, &hit, wall_, 1), 0);
  EXPECT_NEAR(hit.x, 540, 1.6f);  // at the ignored polygon, not at the end
  const HOLVA_VEC3 over{350, -400, 500}, over_end{750, -400, 500};
  EXPECT_EQ(HOLVA_RaycastBackground(&over, &over_end, &hit, nullptr, 1), 0);  // above the wall
  EXPECT_NEAR(hit.x, 750, 1.6f);
  // Without the search at every step a tile is searched once on entry: the wall in the
  // middle of tile 5 is not met.
  EXPECT_EQ(HOLVA_RaycastBackground(&s, &e, &hit, nullptr, 0), 0);
}

TEST_F(Rays, RaycastEndsWithinTheFirstStepOrWhereTheLevelStops) {
  const HOLVA_VEC3 s{350, -100, 200}, near{351, -100, 200};
  HOLVA_VEC3 hit{};
  EXPECT_EQ(HOLVA_RaycastBackground(&s, &near, &hit, nullptr, 0), 0);
  EXPECT_FLOAT_EQ(hit.x, 351.5f);  // one step beyond the start
  const HOLVA_VEC3 out{1400, -100, 200};
  EXPECT_EQ(HOLVA_RaycastBackground(&s, &out, &hit, nullptr, 0), 1);  // tile 9 stores nothing
  EXPECT_GE(hit.x, 900);
  EXPECT_LT(hit.x, 901.6f);
  const HOLVA_VEC3 off{350, -100, -500};
  EXPECT_EQ(HOLVA_RaycastBackground(&s, &off, &hit, nullptr, 0), -1);  // leaves the grid
}

TEST_F(Rays, LineOfSightIsBlockedByTheWallUnlessIgnored) {
  const HOLVA_VEC3 s{350, -100, 500}, e{750, -100, 520};
  HOLVA_VEC3 hit{};
  EXPECT_EQ(HOLVA_LineOfSight(&s, &e, nullptr, &hit), 0);
  EXPECT_NEAR(hit.x, 550, 1e-2f);
  EXPECT_NEAR(hit.z, 510, 1e-2f);
  EXPECT_EQ(HOLVA_LineOfSight(&s, &e, wall_, &hit), 1);
  const HOLVA_VEC3 a{350, -100, 200}, b{450, -100, 250};
  EXPECT_EQ(HOLVA_LineOfSight(&a, &b, nullptr, &hit), 1);
  EXPECT_EQ(HOLVA_LineOfSight(&a, &a, nullptr, &hit), 1);  // nothing sampled
  // A wall between points 20 units apart is still met (steps of about 10).
  const HOLVA_VEC3 c{541, -100, 500}, d{561, -100, 500};
  EXPECT_EQ(HOLVA_LineOfSight(&c, &d, nullptr, &hit), 0);
  EXPECT_NEAR(hit.x, 550, 1e-2f);
}

// Each ray test aims its own camera: an answer never depends on the test before it (a ray of
// no length used to look wherever the previous ray had looked).
TEST_F(Rays, RayTestsDoNotDependOnTheOneBefore) {
  const HOLVA_VEC3 s{350, -100, 500}, towards{750, -100, 500}, aside{350, -100, 900}, front{500, -100, 510};
  EXPECT_EQ(HOLVA_RayHitsPoly(&s, &towards, wall_), 1);
  const s32 after_towards = HOLVA_RayHitsPoly(&front, &front, wall_);
  EXPECT_EQ(HOLVA_RayHitsPoly(&s, &aside, wall_), 0);
  EXPECT_EQ(HOLVA_RayHitsPoly(&front, &front, wall_), after_towards);
}

TEST_F(Rays, SegmentHitsOnlyThroughThePolygon) {
  const HOLVA_VEC3 s{350, -100, 500}, through{750, -100, 500}, past{750, -100, 900};
  HOLVA_VEC3 at{};
  EXPECT_EQ(HOLVA_SegmentHitsPoly(&s, &through, wall_, &at), 1);
  EXPECT_NEAR(at.x, 550, 1e-3f);
  EXPECT_EQ(HOLVA_SegmentHitsPoly(&s, &past, wall_, &at), 0);  // crosses the plane beside it
  const HOLVA_VEC3 along{350, -100, 900};
  EXPECT_EQ(HOLVA_LinePlaneIntersect(&s, &along, wall_, &at), 0);  // parallel
}

}  // namespace
