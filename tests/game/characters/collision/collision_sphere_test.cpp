// Spheres against polygons and meshes, the line of sight, the touched list, SphereCollides'
// flags, the anchors an object blocks, and the fast normalisation.
#include <gtest/gtest.h>

#include <cfenv>
#include <cmath>
#include <cstring>

#include "engine/background/queries.h"
#include "game/characters/damage/strike.h"
#include "tests/game/characters/collision/collision_fixture.h"

namespace {

using floor_fixture::Floor;
using floor_fixture::Quad;
using floor_fixture::Tri;
using floor_fixture::V;

class Spheres : public CollisionWorld {
 protected:
  // A wall across x = 800 from z = 300 to 1200, 300 high, in pieces of 100 x 100.
  static void Wall() {
    for (float z = 300; z < 1200; z += 100)
      for (float y = 0; y > -300; y -= 100) Quad(V(800, y, z), V(800, y - 100, z), V(800, y, z + 100), V(800, y - 100, z + 100));
  }
  // A triangle of the given area with its vertices given, centre and area filled in.
  static BKG_POLY Triangle(float side) {
    BKG_POLY p = Tri(V(0, 0, 0), V(side, 0, 0), V(0, 0, side));
    p.area = side * side * 0.5f;
    p.center = {side / 3.0f, 0, side / 3.0f};
    return p;
  }
};

TEST_F(Spheres, PolygonSamplesFollowTheAreaThresholds) {
  // A polygon below 100 of area is never touched, however large the sphere.
  BKG_POLY small = Triangle(14);  // area 98
  const HOLVA_SPHERE huge{{5, 0, 5}, 1000};
  EXPECT_FALSE(ORV_COLLISION_PolyTouchesSphere(&small, &huge));
  // A sphere reaching only the middle of the long edge (side, 0)-(0, side): touched from an
  // area above 2000 on (edge midpoints are sampled), not below.
  struct Case {
    float area;
    bool touched;
  } cases[] = {{1999, false}, {2001, true}};
  for (const Case& c : cases) {
    BKG_POLY p = Triangle(std::sqrt(2 * c.area));
    const float half = std::sqrt(2 * c.area) * 0.5f;
    const HOLVA_SPHERE s{{half + 4, 0, half + 4}, 8};
    EXPECT_EQ(ORV_COLLISION_PolyTouchesSphere(&p, &s), c.touched) << c.area;
  }
  // The point half-way from the centre to a vertex is sampled above 4000, the point three
  // quarters of the way above 6000.
  for (const float area : {3999.0f, 4001.0f, 5999.0f, 6001.0f}) {
    BKG_POLY p = Triangle(std::sqrt(2 * area));
    const HOLVA_VEC3 v{p.v[1].sx, 0, 0};
    const HOLVA_VEC3 m{(p.center.x + v.x) * 0.5f, 0, p.center.z * 0.5f};
    const HOLVA_SPHERE at_m{{m.x, -3, m.z}, 4}, at_q{{(m.x + v.x) * 0.5f, -3, m.z * 0.5f}, 4};
    EXPECT_EQ(ORV_COLLISION_PolyTouchesSphere(&p, &at_m), area > 4000) << area;
    EXPECT_EQ(ORV_COLLISION_PolyTouchesSphere(&p, &at_q), area > 6000) << area;
  }
}

TEST_F(Spheres, CylinderContactSamplesFollowTheAreaThresholds) {
  // A cylinder over the middle of a floor triangle's long edge, away from its centre and
  // vertices: found from an area above 2000 on; an area below 100 only when thorough.
  for (const float area : {1999.0f, 2001.0f}) {
    BKG_POLY p = Triangle(std::sqrt(2 * area));
    p.max = {p.v[1].sx, 0, p.v[1].sx};
    // Beyond the edge's middle, 31 from it; the centre and the vertices out of reach.
    const float half = p.v[1].sx * 0.5f;
    const COLLISION_CYLINDER c{{half + 22, 0, half + 22}, 32, -165};
    EXPECT_EQ(ORV_COLLISION_PolyContactHeight(&p, &c, 0) == 0.0f, area > 2000) << area;
    EXPECT_EQ(poly_contact, area > 2000) << area;
  }
  BKG_POLY small = Triangle(14);
  const COLLISION_CYLINDER c{{5, 0, 5}, 50, -165};
  EXPECT_EQ(ORV_COLLISION_PolyContactHeight(&small, &c, 0), COLLIDE_NO_CONTACT);
  EXPECT_EQ(ORV_COLLISION_PolyContactHeight(&small, &c, COLLIDE_THOROUGH), 0);
}

TEST_F(Spheres, LineOfSightSkipsTheIgnoredPolygonAndStopsAtAViewBlocker) {
  Floor(0, 0, 15, 15, 0);
  Wall();
  HOLVA_ComputeTilePolyLists();
  const HOLVA_VEC3 from{600, -150, 750}, to{1000, -150, 750};
  HOLVA_VEC3 hit{0, 0, 0};
  EXPECT_EQ(ORV_COLLISION_LineOfSight(&from, &to, nullptr, &hit), 0);
  EXPECT_NEAR(hit.x, 800, 0.5);
  // The wall hit is the only one: ignoring it clears the line.
  const BKG_POLY* wall = nullptr;
  for (s32 t = 0; t < 16 * 16; ++t)
    for (s32 i = 0; i < active_background->tiles[t].poly_count; ++i) {
      const BKG_POLY* p = &active_background->tiles[t].polys[i];
      if (HOLVA_SegmentHitsPoly(&from, &to, p, &hit)) wall = p;
    }
  ASSERT_NE(wall, nullptr);
  EXPECT_EQ(ORV_COLLISION_LineOfSight(&from, &to, wall, &hit), 1);
  // A view-blocking object before the wall ends the walk at the sampled point (steps of 35
  // from one step before the start), not at its surface.
  IO_RECORD* screen = Make(IO_FIX, {760, -150, 750});
  screen->state_flags |= IO_STATE_VIEW_BLOCK;
  BoxMesh(screen, {755, -200, 700}, {765, -100, 800});
  hit = {0, 0, 0};
  EXPECT_EQ(ORV_COLLISION_LineOfSight(&from, &to, wall, &hit), 0);
  const float x = hit.x - from.x;
  EXPECT_NEAR(std::fmod(x, 35.0f), 0.0f, 0.01);
  EXPECT_GT(hit.x, from.x);
  EXPECT_LT(hit.x, 755);
}

// A point to itself is clear and writes nothing, without an invalid operation (the step
// share was 0/0); a line shorter than 1 unit is still walked (the fast root is negative
// there).
TEST_F(Spheres, ShortSightLines) {
  Floor(0, 0, 15, 15, 0);
  Wall();
  HOLVA_ComputeTilePolyLists();
  IO_RECORD* screen = Make(IO_FIX, {700, -100, 700});
  screen->state_flags |= IO_STATE_VIEW_BLOCK;
  BoxMesh(screen, {695, -150, 650}, {705, -50, 750});
  const HOLVA_VEC3 p{700, -100, 700};
  HOLVA_VEC3 hit{1, 2, 3};
  std::feclearexcept(FE_ALL_EXCEPT);
  EXPECT_EQ(ORV_COLLISION_LineOfSight(&p, &p, nullptr, &hit), 1);
  EXPECT_FALSE(std::fetestexcept(FE_INVALID));
  EXPECT_FLOAT_EQ(hit.x, 1);
  const HOLVA_VEC3 a{799.6f, -150, 550}, b{800.4f, -150, 550};
  EXPECT_EQ(ORV_COLLISION_LineOfSight(&a, &b, nullptr, &hit), 0);
}

TEST_F(Spheres, TwentyFiveTouchedGiveTheFirstNineteen) {
  strike_resolved_count = 0;  // whatever a strike before left resolved
  std::vector<s32> made;
  for (int i = 0; i < 25; ++i) {
    IO_RECORD* io = Make(IO_ITEM, {700.0f + i, 0, 700});
    BoxMesh(io, {690.0f + i, -10, 690}, {710.0f + i, 0, 710});
    made.push_back(Index(io));
  }
  const HOLVA_SPHERE s{{700, -5, 700}, 30};
  EXPECT_EQ(ORV_COLLISION_CollectIOsInSphere(&s, -1, -1), 1);
  ASSERT_EQ(touched_count, 19);
  for (int i = 0; i < 19; ++i) EXPECT_EQ(touched_objects[i], made[i]);
  // The excluded object and those the strike already resolved are left out.
  strike_resolved[0] = static_cast<s16>(made[1]);
  strike_resolved_count = 1;
  EXPECT_EQ(ORV_COLLISION_CollectIOsInSphere(&s, made[0], -1), 1);
  EXPECT_EQ(touched_objects[0], made[2]);
  EXPECT_EQ(ORV_COLLISION_CollectIOsInSphere(&s, -1, made[1]), 0);
  strike_resolved_count = 0;
  EXPECT_EQ(ORV_COLLISION_CollectIOsInSphere(&s, -1, made[1]), 1);
  EXPECT_EQ(touched_count, 1);
  const HOLVA_SPHERE far{{1500, -5, 1500}, 30};
  EXPECT_EQ(ORV_COLLISION_CollectIOsInSphere(&far, -1, -1), 0);
  EXPECT_EQ(touched_count, 0);
}

TEST_F(Spheres, SphereCollidesFlags) {
  Floor(0, 0, 15, 15, 0);
  HOLVA_ComputeTilePolyLists();
  IO_RECORD* item = Make(IO_ITEM, {700, -100, 700});
  BoxMesh(item, {690, -110, 690}, {710, -90, 710});
  IO_RECORD* dead = Character(1000, 700);
  IO_Npc(dead)->life = 0;
  IO_RECORD* fixed = Make(IO_FIX, {700, -100, 1000});
  BoxMesh(fixed, {690, -110, 990}, {710, -90, 1010});
  s32 hit = 7;
  const HOLVA_SPHERE on_floor{{400, -5, 400}, 30};
  EXPECT_EQ(ORV_COLLISION_SphereCollides(&on_floor, -1, 0, &hit), 1);
  EXPECT_EQ(hit, -1);  // a background hit names no object
  EXPECT_EQ(ORV_COLLISION_SphereCollides(&on_floor, -1, SPHERE_NO_BACKGROUND, &hit), 0);
  const HOLVA_SPHERE at_item{{700, -100, 700}, 15};
  EXPECT_EQ(ORV_COLLISION_SphereCollides(&at_item, -1, SPHERE_BACKGROUND_ONLY, &hit), 0);
  EXPECT_EQ(ORV_COLLISION_SphereCollides(&at_item, -1, 0, &hit), 1);
  EXPECT_EQ(hit, Index(item));
  EXPECT_EQ(ORV_COLLISION_SphereCollides(&at_item, -1, SPHERE_NOT_ITEMS, &hit), 0);
  EXPECT_EQ(ORV_COLLISION_SphereCollides(&at_item, Index(item), 0, &hit), 0);  // itself
  const HOLVA_SPHERE at_dead{{1000, -150, 700}, 15}, at_fixed{{700, -100, 1000}, 15};
  EXPECT_EQ(ORV_COLLISION_SphereCollides(&at_dead, -1, SPHERE_NO_BACKGROUND, &hit), 1);
  EXPECT_EQ(ORV_COLLISION_SphereCollides(&at_dead, -1, SPHERE_NOT_DEAD | SPHERE_NO_BACKGROUND, &hit), 0);
  EXPECT_EQ(ORV_COLLISION_SphereCollides(&at_fixed, -1, SPHERE_NOT_FIXED, &hit), 0);
  // Objects sharing a group with the given one.
  IO_RECORD* thrower = Make(IO_NPC, {300, 0, 300});
  for (IO_RECORD* io : {thrower, item}) {
    io->groups = static_cast<IO_GROUP*>(std::calloc(1, sizeof(IO_GROUP)));
    std::strcpy(io->groups[0].name, "guards");
    io->group_count = 1;
  }
  EXPECT_EQ(ORV_COLLISION_SphereCollides(&at_item, Index(thrower), SPHERE_NOT_SAME_GROUP, &hit), 0);
  EXPECT_EQ(ORV_COLLISION_SphereCollides(&at_item, Index(thrower), 0, &hit), 1);
}

TEST_F(Spheres, MeshTestsNeedTheTreatZoneAndCountSamples) {
  IO_RECORD* crate = Make(IO_FIX, {700, 0, 700});
  BoxMesh(crate, {680, -40, 680}, {720, 0, 720});
  const HOLVA_SPHERE inside{{700, -20, 700}, 10}, away{{900, -20, 700}, 10};
  EXPECT_TRUE(ORV_COLLISION_SphereTouchesIOMesh(&inside, Index(crate), 0));
  EXPECT_FALSE(ORV_COLLISION_SphereTouchesIOMesh(&away, Index(crate), 0));
  crate->object_flags |= IO_NO_COLLISIONS;
  EXPECT_FALSE(ORV_COLLISION_SphereTouchesIOMesh(&inside, Index(crate), 0));
  EXPECT_TRUE(ORV_COLLISION_SphereTouchesIOMesh(&inside, Index(crate), SPHERE_NO_COLLISION_TOO));
  crate->state_flags &= ~IO_STATE_IN_ZONE;
  EXPECT_FALSE(ORV_COLLISION_SphereTouchesIOMesh(&inside, Index(crate), SPHERE_NO_COLLISION_TOO));
}

TEST_F(Spheres, AnchorsUnderAnObjectAreBlockedAndCleared) {
  NAV_ANCHOR under, beside;
  under.pos = {700, 0, 700};
  beside.pos = {1000, 0, 700};
  HOLVA_AppendAnchor(grid_.get(), under);
  HOLVA_AppendAnchor(grid_.get(), beside);
  IO_RECORD* door = Make(IO_FIX, {700, 0, 700});
  BoxMesh(door, {690, -200, 650}, {710, 0, 750});
  ORV_COLLISION_BlockNearbyAnchors(door, true);
  EXPECT_TRUE(grid_->anchors[0].flags & NAV_ANCHOR_BLOCKED);
  EXPECT_FALSE(grid_->anchors[1].flags & NAV_ANCHOR_BLOCKED);
  ORV_COLLISION_BlockNearbyAnchors(door, false);
  EXPECT_FALSE(grid_->anchors[0].flags & NAV_ANCHOR_BLOCKED);
  ORV_COLLISION_BlockNearbyAnchors(door, true);
  grid_->anchors[1].flags |= NAV_ANCHOR_BLOCKED;
  ORV_COLLISION_ClearAnchorBlocks();
  EXPECT_FALSE(grid_->anchors[0].flags & NAV_ANCHOR_BLOCKED);
  EXPECT_FALSE(grid_->anchors[1].flags & NAV_ANCHOR_BLOCKED);
}

}  // namespace
