// The cylinder mover and its fit onto the floor on small floors and objects: the move table
// (zero, too short, the 100-sub-step bound, a blocked vertical move), the slides, the step
// rules, the lift bound, force fields, the collision events and damage between characters,
// the path ending at the mover, the grid-edge rule and the elevators.
#include <gtest/gtest.h>

#include <cmath>

#include "game/characters/player/player_movement.h"
#include "tests/game/characters/collision/collision_fixture.h"

namespace {

using floor_fixture::Floor;

class Cylinders : public CollisionWorld {
 protected:
  static COLLISION_CYLINDER Cyl(float x, float y, float z, float radius = 50, float height = -165) {
    return {{x, y, z}, radius, height};
  }
  static IO_PHYSICS_BLOCK Block(const COLLISION_CYLINDER& c, const HOLVA_VEC3& target) {
    IO_PHYSICS_BLOCK b;
    b.cyl = c;
    b.start = c.origin;
    b.target = target;
    b.velocity = {1, 2, 3};
    return b;
  }
};

TEST_F(Cylinders, MoveTable) {
  Floor(0, 0, 15, 15, 0);
  Floor(0, 0, 15, 15, -200);  // a ceiling over the floor
  HOLVA_ComputeTilePolyLists();
  struct Case {
    const char* what;
    HOLVA_VEC3 start, target;
    float step;
    u32 flags;
    s32 answer;
    HOLVA_VEC3 end;
  } cases[] = {
      {"zero move", {700, 0, 700}, {700, 0, 700}, 40, 0, 1, {700, 0, 700}},
      {"a move of 0.05", {700, 0, 700}, {700.05f, 0, 700}, 40, 0, 0, {700, 0, 700}},
      // Off the grid's edge nothing collides: 100 sub-steps of 40 and the move ends well.
      {"5000 units", {700, 0, 700}, {5700, 0, 700}, 40, 0, 1, {4700, 0, 700}},
      // Straight up into the ceiling: refused by the step limit, and no horizontal part to
      // slide along.
      {"blocked vertical", {700, 0, 700}, {700, -100, 700}, 40, COLLIDE_STEP_LIMIT, 1, {700, 0, 700}},
  };
  for (const Case& c : cases) {
    IO_PHYSICS_BLOCK b = Block(Cyl(c.start.x, c.start.y, c.start.z), c.target);
    EXPECT_EQ(ORV_COLLISION_MoveCylinder(&b, nullptr, c.step, c.flags), c.answer) << c.what;
    EXPECT_NEAR(b.cyl.origin.x, c.end.x, 0.01) << c.what;
    EXPECT_NEAR(b.cyl.origin.y, c.end.y, 0.01) << c.what;
    EXPECT_NEAR(b.cyl.origin.z, c.end.z, 0.01) << c.what;
    EXPECT_FALSE(mover_active) << c.what;
  }
  EXPECT_EQ(ORV_COLLISION_MoveCylinder(nullptr, nullptr, 40, 0), 0);
  EXPECT_FALSE(mover_active);
}

// Characters as posts around a small mover (radius 20) walking +x by one sub-step of 40:
// O blocks the straight step only; P blocks +30 and +60, Q blocks -30, so -60 is the first
// free turn.
TEST_F(Cylinders, SlidesTakePlusBeforeMinusAndCostTwice) {
  Floor(0, 0, 15, 15, 0);
  HOLVA_ComputeTilePolyLists();
  Character(785, 700);
  struct Case {
    const char* what;
    u32 flags;
    float end_x, end_z;
  } cases[] = {
      {"+30 when both are free", COLLIDE_STEP_LIMIT, 700 + 40 * std::cos(0.5236f), 700 - 20},
      {"10-degree turns", COLLIDE_STEP_LIMIT | COLLIDE_FINE_SLIDE, 700 + 40 * std::cos(0.17453f),
       700 - 40 * std::sin(0.17453f)},
  };
  for (const Case& c : cases) {
    // A way of 80: the slide costs both sub-steps, so the mover stops after one.
    IO_PHYSICS_BLOCK b = Block(Cyl(700, 0, 700, 20), {780, 0, 700});
    EXPECT_EQ(ORV_COLLISION_MoveCylinder(&b, nullptr, 40, c.flags), 1) << c.what;
    EXPECT_FALSE(moved_straight) << c.what;
    EXPECT_NEAR(b.cyl.origin.x, c.end_x, 0.01) << c.what;
    EXPECT_NEAR(b.cyl.origin.z, c.end_z, 0.01) << c.what;
  }
  Character(740, 650);  // P
  Character(770, 735);  // Q
  IO_PHYSICS_BLOCK b = Block(Cyl(700, 0, 700, 20), {740, 0, 700});
  EXPECT_EQ(ORV_COLLISION_MoveCylinder(&b, nullptr, 40, COLLIDE_STEP_LIMIT), 1);
  EXPECT_NEAR(b.cyl.origin.x, 720, 0.01);
  EXPECT_NEAR(b.cyl.origin.z, 700 + 40 * std::sin(1.0472f), 0.01);
  // Walled in on every side up to 90°: blocked, the velocity cleared.
  Character(700, 740);
  Character(700, 660);
  b = Block(Cyl(700, 0, 700, 20), {740, 0, 700});
  EXPECT_EQ(ORV_COLLISION_MoveCylinder(&b, nullptr, 40, COLLIDE_STEP_LIMIT), 0);
  EXPECT_FLOAT_EQ(b.cyl.origin.x, 700);
  EXPECT_FLOAT_EQ(b.velocity.x, 0);
  EXPECT_FLOAT_EQ(b.velocity.z, 0);
}

TEST_F(Cylinders, StepsOutsideTheMoverUpTo45) {
  for (const float step : {45.0f, 46.0f}) {
    HOLVA_FreeBackground(grid_.get());
    ASSERT_EQ(HOLVA_InitBackground(grid_.get(), 16, 16, 100, 100), 1);
    Floor(0, 0, 15, 15, 0);
    Floor(7, 0, 15, 15, -step);
    HOLVA_ComputeTilePolyLists();
    COLLISION_CYLINDER c = Cyl(690, 0, 720);
    const s32 fits = ORV_COLLISION_FitCylinderToFloor(&c, nullptr, COLLIDE_WRITE_Y);
    EXPECT_EQ(fits, step == 45.0f ? 1 : 0) << step;
    EXPECT_FLOAT_EQ(c.origin.y, step == 45.0f ? -45.0f : 0.0f) << step;
  }
}

// The player climbs a lift of up to 55 outside a jump, the accumulator growing by half the
// lift over the step's length; a higher lift, or any lift in a jump, is refused and fills it.
TEST_F(Cylinders, ThePlayersClimbIsRefusedAbove55AndInAJump) {
  IO_RECORD* walker = Character(300, 300);
  NPC_DATA* npc = IO_Npc(walker);
  const float cap = static_cast<float>(CLIMB_ACCUMULATOR_CAP);
  const struct {
    float lift;
    s32 jump_state;
    bool refused;
    float accumulated;
  } cases[] = {{-50, 0, false, 2.5f}, {-55, 0, false, 2.75f}, {-56, 0, true, cap}, {-10, 2, true, cap}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.lift);
    npc->climb_accumulator = 0;
    player.jump_state = c.jump_state;
    EXPECT_EQ(ORV_COLLISION_ClimbRefuses(walker, c.lift, 10), c.refused);
    EXPECT_FLOAT_EQ(npc->climb_accumulator, c.accumulated);
  }
  player.jump_state = 0;
}

TEST_F(Cylinders, StepLimitOfACharacterGrowsWhenStuckAndHalvesTheHeightAtACharacter) {
  Floor(0, 0, 15, 15, 0);
  Floor(7, 0, 15, 15, -60);  // a 60 step from x = 700
  HOLVA_ComputeTilePolyLists();
  IO_RECORD* walker = Character(300, 300);
  NPC_DATA* npc = IO_Npc(walker);
  mover_active = true;
  COLLISION_CYLINDER c = Cyl(690, 0, 720);
  EXPECT_EQ(ORV_COLLISION_FitCylinderToFloor(&c, walker, COLLIDE_STEP_LIMIT | COLLIDE_SILENT), 0);  // -55
  npc->path_node_count = 3;  // following a path: -65
  EXPECT_EQ(ORV_COLLISION_FitCylinderToFloor(&c, walker, COLLIDE_STEP_LIMIT | COLLIDE_SILENT), 1);
  EXPECT_FLOAT_EQ(c.origin.y, -60);
  npc->path_node_count = -1;
  npc->stuck_counter = 10;  // stuck: -65
  c = Cyl(690, 0, 720);
  EXPECT_EQ(ORV_COLLISION_FitCylinderToFloor(&c, walker, COLLIDE_STEP_LIMIT | COLLIDE_SILENT), 1);
  npc->stuck_counter = 0;
  // At a character 70 high the limit is half the cylinder's height (-82.5).
  Character(320, 380, 25, -70);
  c = Cyl(300, 0, 330);
  EXPECT_EQ(ORV_COLLISION_FitCylinderToFloor(&c, walker, COLLIDE_STEP_LIMIT | COLLIDE_SILENT), 1);
  EXPECT_FLOAT_EQ(c.origin.y, -70);
  // Without an object the limit is 0.
  c = Cyl(690, 0, 720);
  EXPECT_EQ(ORV_COLLISION_FitCylinderToFloor(&c, nullptr, COLLIDE_STEP_LIMIT), 0);
}

TEST_F(Cylinders, AForceFieldIsImpassableAndRefusedByTheStepLimit) {
  Floor(0, 0, 15, 15, 0);
  HOLVA_ComputeTilePolyLists();
  IO_RECORD* field = Make(IO_FIX, {700, 0, 700});
  field->object_flags |= IO_FORCE_FIELD;
  field->state_flags |= IO_STATE_PLATFORM;
  BoxMesh(field, {650, -200, 650}, {750, 0, 750});
  IO_RECORD* walker = Character(300, 300);
  COLLISION_CYLINDER c = Cyl(700, 0, 640);
  EXPECT_FLOAT_EQ(ORV_COLLISION_CylinderCollide(&c, walker, 0), COLLIDE_IMPASSABLE);
  mover_active = true;
  EXPECT_EQ(ORV_COLLISION_FitCylinderToFloor(&c, walker, COLLIDE_STEP_LIMIT), 0);
}

// A column of 90 floors 10 apart under a cylinder 10 high: every lift meets the next floor. The
// lifts stop after their bound and the fit counts as blocked, the cylinder left where it
// was (before, the lifts ran to the top of any column, or for ever).
TEST_F(Cylinders, TheFloorFitsLiftsStopAfterTheirBound) {
  for (float y = 0; y >= -890; y -= 10) Floor(7, 7, 7, 7, y);
  HOLVA_ComputeTilePolyLists();
  mover_active = true;
  COLLISION_CYLINDER c = Cyl(750, 5, 750, 40, -10);
  EXPECT_EQ(ORV_COLLISION_FitCylinderToFloor(&c, nullptr, COLLIDE_WRITE_Y), 0);
  EXPECT_FLOAT_EQ(c.origin.y, 5);
  // A plain step still clears within the bound.
  COLLISION_CYLINDER low = Cyl(750, 5, 750, 40, -45);
  HOLVA_FreeBackground(grid_.get());
  ASSERT_EQ(HOLVA_InitBackground(grid_.get(), 16, 16, 100, 100), 1);
  Floor(0, 0, 15, 15, 0);
  HOLVA_ComputeTilePolyLists();
  EXPECT_EQ(ORV_COLLISION_FitCylinderToFloor(&low, nullptr, COLLIDE_WRITE_Y), 1);
  EXPECT_FLOAT_EQ(low.origin.y, 0);
}

TEST_F(Cylinders, TheGridsEdgeCollidesWithNothing) {
  Floor(0, 0, 15, 15, -20);
  HOLVA_ComputeTilePolyLists();
  COLLISION_CYLINDER inner = Cyl(700, 0, 700), edge = Cyl(250, 0, 700);
  EXPECT_FLOAT_EQ(ORV_COLLISION_CylinderCollide(&inner, nullptr, 0), -20);
  EXPECT_FLOAT_EQ(ORV_COLLISION_CylinderCollide(&edge, nullptr, 0), 0);
}

// Two characters pressing on each other: ON COLLIDE_NPC once per 500 ms each way, "BACK" to
// the one whose back the other touches; the contact damage on every call.
TEST_F(Cylinders, CharactersHearEachOtherOncePer500MsAndDamageEveryCall) {
  Floor(0, 0, 15, 15, 0);
  HOLVA_ComputeTilePolyLists();
  IO_RECORD* front = Character(700, 700, 40);  // facing +z (yaw 0): its back is towards -z
  IO_RECORD* mover = Character(700, 640, 40);
  mover->contact_damage = 3;
  const s32 f = Index(front), m = Index(mover);
  const float life = IO_Npc(front)->life;
  COLLISION_CYLINDER c;
  ORV_COLLISION_GetIOCylinder(mover, &c);
  for (const float t : {10000.0f, 10200.0f, 10499.0f, 10600.0f}) {
    GameClock.game_time = t;
    ORV_COLLISION_CylinderCollide(&c, mover, 0);
    EXPECT_TRUE(npc_contact);
    EXPECT_EQ(last_contact_npc, front);
  }
  const std::string back = std::to_string(f) + "<-" + std::to_string(m) + ":55:BACK";
  const std::string face = std::to_string(m) + "<-" + std::to_string(f) + ":55:";
  EXPECT_EQ(Events(), (std::vector<std::string>{back, face, back, face}));
  EXPECT_FLOAT_EQ(IO_Npc(front)->life, life - 4 * 3);
  // A silent probe sends nothing and deals nothing.
  collision_trace = COLLISION_TRACE{};
  GameClock.game_time = 20000.0f;
  ORV_COLLISION_CylinderCollide(&c, mover, COLLIDE_SILENT);
  EXPECT_EQ(collision_trace.total, 0);
}

// A character walking into a door tells it and hears it, ON COLLIDE_DOOR each way once per
// 500 ms; walking into a force field it hears ON COLLIDE_FIELD on every touch, from nobody.
TEST_F(Cylinders, AWalkingCylinderTellsDoorsAndHearsForceFields) {
  Floor(0, 0, 15, 15, 0);
  HOLVA_ComputeTilePolyLists();
  const struct {
    const char* what;
    u32 object_flags;
    u16 state_flags;
    bool field;
  } cases[] = {{"a door", IO_FIX, IO_STATE_DOOR, false}, {"a force field", IO_FIX | IO_FORCE_FIELD, 0, true}};
  float z = 400;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    z += 300;
    IO_RECORD* walker = Character(700, z, 40);
    IO_RECORD* wall = Make(c.object_flags, {800, 0, z});
    wall->state_flags |= c.state_flags;
    BoxMesh(wall, {780, -170, z - 10}, {820, 0, z + 10});
    const s32 w = Index(walker), d = Index(wall);
    for (const float t : {20000.0f, 20100.0f}) {
      GameClock.game_time = t;
      collision_trace = COLLISION_TRACE{};
      COLLISION_CYLINDER cyl;
      ORV_COLLISION_GetIOCylinder(walker, &cyl);
      IO_PHYSICS_BLOCK b = Block(cyl, {760, 0, z});
      ORV_COLLISION_MoveCylinder(&b, walker, 40, COLLIDE_STEP_LIMIT);
      const std::vector<std::string> events = Events();
      if (c.field || t == 20000.0f) {
        ASSERT_FALSE(events.empty()) << t;
      }
      if (c.field) {
        EXPECT_EQ(events[0], std::to_string(w) + "<--1:72:") << t;
      } else if (t == 20000.0f) {
        EXPECT_EQ(std::vector<std::string>(events.begin(), events.begin() + 2),
                  (std::vector<std::string>{std::to_string(d) + "<-" + std::to_string(w) + ":44:",
                                            std::to_string(w) + "<-" + std::to_string(d) + ":44:"}));
      }
    }
    if (!c.field) {
      EXPECT_TRUE(Events().empty()) << "100 ms later the door hears nothing";
    }
    wall->presence = walker->presence = 0;
  }
}

TEST_F(Cylinders, IsBehindUsesTheBackTriangle) {
  IO_RECORD* a = Character(700, 700);
  IO_RECORD* b = Character(700, 640);
  EXPECT_TRUE(ORV_COLLISION_IsBehind(a, b));
  EXPECT_FALSE(ORV_COLLISION_IsBehind(b, a));
  a->angles.y = 180;  // turned round: b stands before it
  EXPECT_FALSE(ORV_COLLISION_IsBehind(a, b));
}

// The touched character whose target is the mover drops its path and hears
// PATHFINDER_END and ON REACHEDTARGET once; a character whose target is only its place in
// the list keeps its path (the earlier test compared the target with that place).
TEST_F(Cylinders, APathEndsOnlyWhenTheTouchedCharacterTargetsTheMover) {
  Floor(0, 0, 15, 15, 0);
  HOLVA_ComputeTilePolyLists();
  IO_RECORD* walker = Character(700, 700, 40);
  IO_RECORD* mover = Character(700, 640, 40);
  NPC_DATA* npc = IO_Npc(walker);
  const auto give_path = [npc] {
    std::free(npc->path_nodes);
    npc->path_nodes = static_cast<s16*>(std::malloc(4 * sizeof(s16)));
    npc->path_node_count = 4;
    npc->current_node = 2;
  };
  give_path();
  walker->target = 0;  // its entry in the treat zone, not the mover
  COLLISION_CYLINDER c;
  ORV_COLLISION_GetIOCylinder(mover, &c);
  ORV_COLLISION_CylinderCollide(&c, mover, 0);
  EXPECT_EQ(npc->path_node_count, 4);
  EXPECT_NE(npc->path_nodes, nullptr);
  walker->target = Index(mover);
  collision_trace = COLLISION_TRACE{};
  for (int i = 0; i < 2; ++i) ORV_COLLISION_CylinderCollide(&c, mover, 0);
  EXPECT_EQ(npc->path_node_count, -1);
  EXPECT_EQ(npc->current_node, 0);
  EXPECT_EQ(npc->path_nodes, nullptr);
  EXPECT_EQ(npc->reached_target, 1);
  const std::string w = std::to_string(Index(walker)) + "<-" + std::to_string(Index(mover));
  EXPECT_EQ(Events(), (std::vector<std::string>{w + ":0:PATHFINDER_END", w + ":13:"}));
  // One waiting for the pathfinder's answer is told the same (the answer comes later).
  give_path();
  npc->reached_target = 0;
  npc->pathfinder_busy = 1;
  collision_trace = COLLISION_TRACE{};
  ORV_COLLISION_CylinderCollide(&c, mover, 0);
  EXPECT_EQ(npc->path_node_count, -1);
  EXPECT_EQ(npc->reached_target, 1);
  EXPECT_EQ(Events(), (std::vector<std::string>{w + ":0:PATHFINDER_END", w + ":13:"}));
  npc->pathfinder_busy = 0;
}

TEST_F(Cylinders, ElevatorsLiftAndLowerWhatStandsOnThem) {
  Floor(0, 0, 15, 15, 40);  // the floor 40 below the lift
  HOLVA_ComputeTilePolyLists();
  IO_RECORD* lift = Make(IO_FIX, {700, 0, 700});
  lift->state_flags |= IO_STATE_ELEVATOR;
  BoxMesh(lift, {600, 0, 600}, {800, 0, 800});
  IO_RECORD* crate = Make(IO_ITEM, {700, 0, 700});
  BoxMesh(crate, {690, -20, 690}, {710, 0, 710});
  IO_RECORD* aside = Make(IO_ITEM, {1000, 0, 700});
  BoxMesh(aside, {990, -20, 690}, {1010, 0, 710});
  ORV_COLLISION_PushIOsFromMovingObject(lift, -10);  // rising: no test
  EXPECT_FLOAT_EQ(crate->position.y, -10);
  EXPECT_FLOAT_EQ(aside->position.y, 0);
  for (OBJ_VERTEX& v : lift->mesh->vertexlist3) v.pos.y = -10;
  ORV_COLLISION_PushIOsFromMovingObject(lift, 30);  // sinking: the lowered cylinder is free
  EXPECT_FLOAT_EQ(crate->position.y, 20);
  for (OBJ_VERTEX& v : lift->mesh->vertexlist3) v.pos.y = 20;
  ORV_COLLISION_PushIOsFromMovingObject(lift, 30);  // would sink into the floor at 40
  EXPECT_FLOAT_EQ(crate->position.y, 20);
}

// The player rides the lift with the move target his movement walks to: up without a test,
// down when the lowered cylinder is free.
TEST_F(Cylinders, ThePlayerRidesALiftWithHisMoveTarget) {
  Floor(0, 0, 15, 15, 40);
  HOLVA_ComputeTilePolyLists();
  IO_RECORD* lift = Make(IO_FIX, {700, 0, 700});
  lift->state_flags |= IO_STATE_ELEVATOR;
  BoxMesh(lift, {600, 0, 600}, {800, 0, 800});
  IO_RECORD* self = ORV_INTERACTIVE_AllocIO(0);
  self->object_flags |= IO_NPC;
  self->kind_data = new NPC_DATA{};
  self->position = {700, 0, 700};
  self->presence = IO_IN_SCENE;
  BoxMesh(self, {690, -170, 690}, {710, 0, 710});
  player.pos[0] = 700, player.pos[1] = -170, player.pos[2] = 700;  // the eye, 170 above the feet
  player_move.target = {700, -170, 700};
  ORV_COLLISION_PushIOsFromMovingObject(lift, -10);
  EXPECT_FLOAT_EQ(player.pos[1], -180);
  EXPECT_FLOAT_EQ(player_move.target.y, -180);
  for (OBJ_VERTEX& v : lift->mesh->vertexlist3) v.pos.y = -10;
  ORV_COLLISION_PushIOsFromMovingObject(lift, 30);
  EXPECT_FLOAT_EQ(player.pos[1], -150);
  EXPECT_FLOAT_EQ(player_move.target.y, -150);
  player_move = PLAYER_MOVEMENT{};
}

TEST_F(Cylinders, CylindersOfObjectsAreClamped) {
  IO_RECORD* big = Make(IO_NPC, {1, 2, 3});
  big->cylinder_height = -500, big->cylinder_radius = 5;
  COLLISION_CYLINDER c;
  ORV_COLLISION_GetIOCylinder(big, &c);
  EXPECT_FLOAT_EQ(c.height, -165);
  EXPECT_FLOAT_EQ(c.radius, 25);
  EXPECT_FLOAT_EQ(c.origin.z, 3);
  big->scale = 0.5f, big->cylinder_height = -120, big->cylinder_radius = 100;
  EXPECT_FLOAT_EQ(ORV_COLLISION_GetIOCylinderHeight(big), -60);
  EXPECT_FLOAT_EQ(ORV_COLLISION_GetIOCylinderRadius(big), 50);
}

}  // namespace
