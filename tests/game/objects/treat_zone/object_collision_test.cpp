// The object at a point, physics boxes against characters and doors, and free places.
#include <gtest/gtest.h>

#include <memory>

#include "engine/objects/physics_records.h"
#include "game/objects/treat_zone/object_collision.h"
#include "tests/game/characters/collision/collision_fixture.h"

namespace {

using floor_fixture::Floor;

class ObjectCollision : public CollisionWorld {
 protected:
  void TearDown() override {
    point_test_excluded = -1;
    HOLVA_FreeObject(thrown_);
    CollisionWorld::TearDown();
  }
  // A thrown object's mesh whose 15 box points all stand at a point.
  HV3DOBJ* Thrown(const HOLVA_VEC3& at, float radius = 5) {
    if (!thrown_) thrown_ = HOLVA_NewObject();
    thrown_->pbox = std::make_unique<PHYS_BOX>();
    thrown_->pbox->points.assign(PHYS_BOX_POINTS, PHYS_POINT{});
    for (PHYS_POINT& p : thrown_->pbox->points) p.pos = at;
    thrown_->pbox->radius = radius;
    return thrown_;
  }
  HV3DOBJ* thrown_ = nullptr;
};

TEST_F(ObjectCollision, TheObjectAtAPointIsALivingCharacterOrAFixedObject) {
  IO_RECORD* dead = Character(700, 700);
  IO_Npc(dead)->life = 0;
  IO_RECORD* crate = Make(IO_FIX, {1000, 0, 700});
  BoxMesh(crate, {990, -20, 690}, {1010, 0, 710});
  IO_RECORD* item = Make(IO_ITEM, {1300, 0, 700});
  BoxMesh(item, {1290, -20, 690}, {1310, 0, 710});
  EXPECT_EQ(ORV_INTERACTIVE_FindIOAtPoint(700, -160, 700, nullptr), -1);  // dead: never
  IO_Npc(dead)->life = 5;
  EXPECT_EQ(ORV_INTERACTIVE_FindIOAtPoint(700, -160, 700, nullptr), Index(dead));
  EXPECT_EQ(ORV_INTERACTIVE_FindIOAtPoint(1000, -10, 700, nullptr), Index(crate));
  EXPECT_EQ(ORV_INTERACTIVE_FindIOAtPoint(1300, -10, 700, nullptr), -1);  // items are not hit
  const HOLVA_VEC3 raise{0, 150, 0};  // the point raised by the offset's y meets the crate
  EXPECT_EQ(ORV_INTERACTIVE_FindIOAtPoint(1000, -160, 700, &raise), Index(crate));
  point_test_excluded = Index(crate);
  EXPECT_EQ(ORV_INTERACTIVE_FindIOAtPoint(1000, -10, 700, nullptr), -1);
}

// A thrown object against a door: ON COLLIDE_DOOR once per 500 ms to each side, the hit
// reported every time; a dead character never stops a box.
TEST_F(ObjectCollision, PhysicsBoxesHitCharactersAndTellDoorsOncePer500Ms) {
  IO_RECORD* door = Make(IO_FIX, {700, 0, 700});
  door->state_flags |= IO_STATE_DOOR;
  BoxMesh(door, {690, -200, 650}, {710, 0, 750});
  IO_RECORD* stone = Make(IO_ITEM, {690, -200, 650});
  const s32 d = Index(door), s = Index(stone);
  HV3DOBJ* mesh = Thrown({690, -200, 650});  // at a corner vertex of the door
  for (const float t : {10000.0f, 10300.0f, 10600.0f}) {
    GameClock.game_time = t;
    EXPECT_TRUE(ORV_INTERACTIVE_PhysicsVertexHitsIO(mesh, 3, s));
    EXPECT_TRUE(ORV_INTERACTIVE_PhysicsBoxHitsIO(mesh, s));
  }
  const std::string to_door = std::to_string(d) + "<-" + std::to_string(s) + ":44:";
  const std::string to_stone = std::to_string(s) + "<-" + std::to_string(d) + ":44:";
  EXPECT_EQ(Events(), (std::vector<std::string>{to_door, to_stone, to_door, to_stone}));
  mesh = Thrown({900, -100, 900});
  EXPECT_FALSE(ORV_INTERACTIVE_PhysicsBoxHitsIO(mesh, s));

  IO_RECORD* guard = Character(1200, 700);
  mesh = Thrown({1200, -100, 700});
  EXPECT_TRUE(ORV_INTERACTIVE_PhysicsBoxHitsIO(mesh, s));
  EXPECT_TRUE(ORV_INTERACTIVE_PhysicsVertexHitsIO(mesh, 0, s));
  IO_Npc(guard)->life = 0;
  EXPECT_FALSE(ORV_INTERACTIVE_PhysicsBoxHitsIO(mesh, s));
  EXPECT_FALSE(ORV_INTERACTIVE_PhysicsVertexHitsIO(mesh, 0, s));
}

TEST_F(ObjectCollision, AFreePlaceAtKZeroIsThePointOnTheFloorAndAFailureKeepsThePoint) {
  Floor(0, 0, 15, 15, 0);
  Floor(7, 7, 7, 7, -30);  // a low block under the point
  HOLVA_ComputeTilePolyLists();
  HOLVA_VEC3 p{750, -10, 750};
  EXPECT_TRUE(ORV_INTERACTIVE_FindFreePlace(nullptr, &p));
  EXPECT_FLOAT_EQ(p.x, 750);
  EXPECT_FLOAT_EQ(p.z, 750);
  EXPECT_FLOAT_EQ(p.y, -30);  // lifted onto the block
  HOLVA_VEC3 q{400, -60, 400};
  EXPECT_TRUE(ORV_INTERACTIVE_FindFreePlace(nullptr, &q));
  EXPECT_FLOAT_EQ(q.y, 0);  // dropped onto the floor
  // Over the void every try fails: the point stays.
  HOLVA_FreeBackground(grid_.get());
  ASSERT_EQ(HOLVA_InitBackground(grid_.get(), 16, 16, 100, 100), 1);
  Floor(2, 2, 3, 3, 0);
  HOLVA_ComputeTilePolyLists();
  HOLVA_VEC3 r{1200, -10, 1200};
  EXPECT_FALSE(ORV_INTERACTIVE_FindFreePlace(nullptr, &r));
  EXPECT_FLOAT_EQ(r.x, 1200);
  EXPECT_FLOAT_EQ(r.y, -10);
  EXPECT_FLOAT_EQ(r.z, 1200);
}

}  // namespace
