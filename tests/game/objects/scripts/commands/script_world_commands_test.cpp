// The world commands through the interpreter (TELEPORT, COLLISION, PHYSICAL, ANCHORBLOCK,
// VIEWBLOCK, ATTRACTOR, USEPATH, UNSETCONTROLLEDZONE) and the random wander TELEPORT behind
// starts: its timer's firing, and its retries at halved intervals down to 100 ms.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>

#include "app/base/player_record.h"
#include "game/characters/player/attractors.h"
#include "game/characters/paths/paths.h"
#include "game/characters/player/player_avatar.h"
#include "game/objects/object_hooks.h"
#include "game/objects/object_services.h"
#include "game/objects/scripts/commands/script_world_commands.h"
#include "game/objects/scripts/script.h"
#include "game/objects/scripts/script_events.h"
#include "game/objects/scripts/script_run.h"
#include "game/objects/scripts/script_timers.h"
#include "game/objects/scripts/script_wander.h"
#include "tests/game/characters/collision/collision_fixture.h"

namespace {

using floor_fixture::Floor;
using floor_fixture::Quad;
using floor_fixture::V;

class WorldCommands : public CollisionWorld {
 protected:
  void SetUp() override {
    CollisionWorld::SetUp();
    ORV_TIMER_InitTable(100);
    ORV_SCRIPT_ClearEventQueue();
    ORV_ATTRACTOR_ClearAll();
    event_sender = nullptr;
    script_requests = SCRIPT_REQUESTS{};
  }
  void TearDown() override {
    ORV_SCRIPT_FreeEventQueue();
    ORV_TIMER_ClearAll();
    ORV_ATTRACTOR_ClearAll();
    script_requests = SCRIPT_REQUESTS{};
    for (s32 i = 0; i < interactive_table.count; ++i)
      if (IO_RECORD* io = interactive_table.io[i]) io->use_path = nullptr;
    CollisionWorld::TearDown();
  }
  // Runs the lines as the object's ON CHAT.
  static s32 Run(IO_RECORD* io, const std::string& lines) {
    const std::string text = "ON CHAT {\n" + lines + "\n ACCEPT\n}\n";
    ORV_SCRIPT_FromBytes(&io->class_script, text.data(), static_cast<s32>(text.size()));
    return ORV_SCRIPT_RunEvent(&io->class_script, SM_CHAT, "", io, nullptr, 0);
  }
  // The queued events as "receiver<-sender:event" with table indices (-1 for none).
  static std::vector<std::string> Queued() {
    std::vector<std::string> out;
    for (const EVENT_QUEUE_ENTRY& e : event_queue)
      if (e.used)
        out.push_back(std::to_string(Index(e.target)) + "<-" + std::to_string(e.sender ? Index(e.sender) : -1) +
                      ":" + std::to_string(e.event));
    return out;
  }
  static void Named(IO_RECORD* io, const char* path, s32 ident) {
    ORV_INTERACTIVE_SetModelPath(io, path);
    ORV_INTERACTIVE_SetIdent(io, ident);
  }
};

TEST_F(WorldCommands, PhysicalSwitchesAndClampsTheCylinder) {
  IO_RECORD* io = Make(IO_NPC, {100, 0, 100});
  io->scale = 2.0f;
  const struct {
    const char* line;
    float height, radius;  // of the object; its physics cylinder has them times the scale
  } cases[] = {{"PHYSICAL HEIGHT 500", -165, 0}, {"PHYSICAL HEIGHT 10", -30, 0},   {"PHYSICAL HEIGHT 80", -80, 0},
               {"PHYSICAL RADIUS 5", -80, 10},   {"PHYSICAL RADIUS 100", -80, 40}, {"PHYSICAL RADIUS 25", -80, 25}};
  for (const auto& c : cases) {
    Run(io, c.line);
    EXPECT_EQ(io->cylinder_height, c.height) << c.line;
    EXPECT_EQ(io->cylinder_radius, c.radius) << c.line;
    EXPECT_EQ(io->physics.cyl.height, 2.0f * c.height) << c.line;
    if (c.radius != 0) {
      EXPECT_EQ(io->physics.cyl.radius, 2.0f * c.radius) << c.line;
    }
  }
  Run(io, "PHYSICAL OFF");
  EXPECT_TRUE(io->object_flags & IO_NOT_PHYSICAL);
  Run(io, "PHYSICAL ON");
  EXPECT_FALSE(io->object_flags & IO_NOT_PHYSICAL);
}

TEST_F(WorldCommands, CollisionOnOverTwoCharactersPostsTwoDetailsAndOneError) {
  IO_RECORD* a = Character(500, 500);
  IO_RECORD* b = Character(560, 500);
  Character(900, 900);  // far from the crate
  IO_RECORD* crate = Make(IO_FIX, {530, 0, 500});
  BoxMesh(crate, {490, -50, 490}, {570, 0, 510});
  Run(crate, "COLLISION OFF");
  EXPECT_TRUE(crate->object_flags & IO_NO_COLLISIONS);
  EXPECT_TRUE(Queued().empty());
  Run(crate, "COLLISION ON");
  EXPECT_FALSE(crate->object_flags & IO_NO_COLLISIONS);
  const std::string c = std::to_string(Index(crate));
  EXPECT_EQ(Queued(), (std::vector<std::string>{c + "<-" + std::to_string(Index(a)) + ":58",
                                                 c + "<-" + std::to_string(Index(b)) + ":58", c + "<--1:51"}));
  // Already on: nothing more is told.
  ORV_SCRIPT_FreeEventQueue();
  Run(crate, "COLLISION YES");
  EXPECT_TRUE(Queued().empty());
}

TEST_F(WorldCommands, AnchorBlockAndViewBlockChangeWhatTheObjectStops) {
  Floor(0, 0, 15, 15, 0);
  HOLVA_ComputeTilePolyLists();
  NAV_ANCHOR under;
  under.pos = {700, 0, 700};
  HOLVA_AppendAnchor(grid_.get(), under);
  IO_RECORD* door = Make(IO_FIX, {700, 0, 700});
  BoxMesh(door, {690, -200, 650}, {710, 0, 750});
  Run(door, "ANCHORBLOCK ON");
  EXPECT_TRUE(grid_->anchors[0].flags & NAV_ANCHOR_BLOCKED);
  Run(door, "ANCHORBLOCK NO");
  EXPECT_FALSE(grid_->anchors[0].flags & NAV_ANCHOR_BLOCKED);
  Run(door, "ANCHORBLOCK YES");
  EXPECT_TRUE(grid_->anchors[0].flags & NAV_ANCHOR_BLOCKED);

  const HOLVA_VEC3 from{500, -100, 700}, to{900, -100, 700};
  HOLVA_VEC3 hit;
  EXPECT_EQ(ORV_COLLISION_LineOfSight(&from, &to, nullptr, &hit), 1);
  Run(door, "VIEWBLOCK ON");
  EXPECT_EQ(ORV_COLLISION_LineOfSight(&from, &to, nullptr, &hit), 0);
  EXPECT_LT(hit.x, 700);
  Run(door, "VIEWBLOCK OFF");
  EXPECT_EQ(ORV_COLLISION_LineOfSight(&from, &to, nullptr, &hit), 1);
}

TEST_F(WorldCommands, TeleportMovesTheObjectOrThePlayerOrAsksForALevel) {
  IO_RECORD* hero = ORV_INTERACTIVE_AllocIO(0);  // the player's slot
  ASSERT_EQ(Index(hero), 0);
  hero->object_flags |= IO_NPC;
  hero->kind_data = new NPC_DATA{};
  IO_Npc(hero)->life = 10;
  IO_RECORD* guard = Make(IO_NPC, {100, 0, 100});
  IO_Npc(guard)->life = 10;
  guard->initial_position = {100, 0, 100};
  IO_RECORD* post = Make(IO_MARKER, {600, -20, 400});
  Named(post, "graph\\obj3d\\interactive\\system\\marker\\marker.teo", 3);

  Run(guard, "TELEPORT marker_0003");
  EXPECT_FLOAT_EQ(guard->position.x, 600);
  EXPECT_FLOAT_EQ(guard->position.z, 400);
  Run(guard, "TELEPORT -i");
  EXPECT_FLOAT_EQ(guard->position.x, 100);
  Run(post, "TELEPORT -p SELF");
  EXPECT_FLOAT_EQ(hero->position.x, 600);
  EXPECT_FLOAT_EQ(player.pos[1], -190);  // the eye, 170 above the feet
  Run(guard, "TELEPORT -pi");
  EXPECT_FLOAT_EQ(hero->position.x, 100);
  Run(guard, "TELEPORT -a 90.4 nowhere_0001");  // an unknown name: the heading only
  EXPECT_FLOAT_EQ(player.yaw, 90);
  ORV_PLAYER_PrepareFrame();  // the frame's start copies the desired angles into the view
  EXPECT_FLOAT_EQ(player.yaw, 90);
  EXPECT_FLOAT_EQ(guard->position.x, 100);
  // A dead character stays; one hidden by OBJECTHIDE moves but stays hidden.
  IO_Npc(guard)->life = 0;
  Run(guard, "TELEPORT marker_0003");
  EXPECT_FLOAT_EQ(guard->position.x, 100);
  IO_Npc(guard)->life = 5;
  guard->presence = IO_HIDDEN;
  Run(guard, "TELEPORT marker_0003");
  EXPECT_FLOAT_EQ(guard->position.x, 600);
  EXPECT_EQ(guard->presence, IO_HIDDEN);

  Run(guard, "TELEPORT -al 181.6 level12 gate_0001");
  EXPECT_STREQ(script_requests.level_change_name, "level12");
  EXPECT_STREQ(script_requests.level_change_target, "gate_0001");
  EXPECT_FLOAT_EQ(script_requests.level_change_angle, 182);
  EXPECT_EQ(script_requests.level_change_trigger, 1);
  EXPECT_FLOAT_EQ(player.yaw, 90);  // the angle waits for the new level
  Run(guard, "TELEPORT -ln level3 gate_0002");
  EXPECT_EQ(script_requests.level_change_trigger, 200);
  EXPECT_FLOAT_EQ(script_requests.level_change_angle, 90);  // the player's heading
  EXPECT_FLOAT_EQ(guard->position.x, 600);  // a level change moves nobody
}

// The mesh goes with the teleported character at once: a sphere at its new place touches it
// and one at the old place no longer does, before any drawing poses it again.
TEST_F(WorldCommands, ATeleportedCharactersMeshIsStruckAtItsNewPlace) {
  IO_RECORD* guard = Character(100, 100);
  IO_Npc(guard)->life = 10;
  IO_RECORD* post = Make(IO_MARKER, {400, -20, 100});
  Named(post, "graph\\obj3d\\interactive\\system\\marker\\marker.teo", 3);
  Run(guard, "TELEPORT marker_0003");
  ASSERT_FLOAT_EQ(guard->position.x, 400);
  const HOLVA_SPHERE there{{400, -100, 100}, 20}, before{{100, -80, 100}, 20};
  EXPECT_TRUE(ORV_COLLISION_SphereTouchesIOMesh(&there, Index(guard), 0));
  EXPECT_FALSE(ORV_COLLISION_SphereTouchesIOMesh(&before, Index(guard), 0));
}

// A level change with a fade starts the world's fade to black and waits for it: the trigger
// counts from 1 to 200 over the fade's second; without the fade, or when the start-up mode
// refuses it, the change comes at once and nothing fades.
TEST_F(WorldCommands, ALevelChangeFadesOutFirst) {
  IO_RECORD* guard = Make(IO_NPC, {0, 0, 0});
  static s32 fades, direction;
  fades = 0, direction = 0;
  ORV_OBJECTS_Hooks().start_world_fade = [](s32 d, float, const float*) { ++fades, direction = d; };
  Run(guard, "TELEPORT -l level2 gate_0001");
  EXPECT_EQ(script_requests.level_change_trigger, 1);
  EXPECT_EQ(fades, 1);
  EXPECT_EQ(direction, -1);
  const struct {
    s32 trigger;
    float ms;
    s32 after;
  } steps[] = {{1, 16, 4}, {1, 500, 100}, {1, 1000, 200}, {150, 5000, 200}, {1, 0, 2},
               {200, 16, 200}, {-1, 16, -1}, {0, 16, 0}};
  for (const auto& c : steps) EXPECT_EQ(ORV_SCRIPT_AdvanceLevelChangeTrigger(c.trigger, c.ms), c.after) << c.trigger << " " << c.ms;
  Run(guard, "TELEPORT -ln level2 gate_0001");
  EXPECT_EQ(script_requests.level_change_trigger, 200);
  script_requests.level_change_fade_allowed = false;
  Run(guard, "TELEPORT -l level2 gate_0001");
  EXPECT_EQ(script_requests.level_change_trigger, 200);
  EXPECT_EQ(fades, 1);
  script_requests = SCRIPT_REQUESTS{};
  ORV_OBJECTS_Hooks().start_world_fade = OBJECTS_HOOKS{}.start_world_fade;
}

TEST_F(WorldCommands, AttractorUsePathAndControlledZone) {
  IO_RECORD* pool = Make(IO_FIX, {500, 0, 500});
  Named(pool, "graph\\obj3d\\interactive\\fix_inter\\pool\\pool.teo", 1);
  IO_RECORD* other = Make(IO_FIX, {0, 0, 0});
  Run(other, "ATTRACTOR pool_0001 0.5 300");
  EXPECT_EQ(attractors[0].object, Index(pool));
  EXPECT_FLOAT_EQ(attractors[0].power, 0.5f);
  EXPECT_FLOAT_EQ(attractors[0].radius, 300);
  Run(other, "ATTRACTOR pool_0001 OFF\n SET #after 1");
  EXPECT_EQ(attractors[0].object, -1);
  Run(other, "ATTRACTOR nobody_0001 1 100");
  EXPECT_EQ(attractors[0].object, -1);

  USE_PATH path;
  Run(pool, "USEPATH -f");  // no path: nothing
  pool->use_path = &path;
  const struct {
    const char* line;
    s32 before, after;
  } cases[] = {{"USEPATH -b", 0x28 | 0x1, 0x10 | 0x1}, {"USEPATH -f", 0x30, 0x8},   {"USEPATH -p", 0x18, 0x20},
               {"USEPATH -fb", 0, 0x8},               {"USEPATH -PBF", 0, 0x20}, {"USEPATH x", 0x8, 0x8}};
  for (const auto& c : cases) {
    path.flags = c.before;
    Run(pool, c.line);
    EXPECT_EQ(path.flags, c.after) << c.line;
  }

  PATH_ZONE hall;
  std::strcpy(hall.name, "HALL");
  std::strcpy(hall.controller, "pool_0001");
  PATH_ZONE* list[1] = {&hall};
  path_list = list;
  path_count = 1;
  // SETPATH: a use path of the named path from the object's placement, started now; the
  // options W and F give its flags; an unknown path changes nothing; NONE frees it.
  pool->use_path = nullptr;
  pool->initial_position = {7, 8, 9};
  const struct {
    const char* line;
    s32 flags;
  } set_cases[] = {{"SETPATH hall", 0x8}, {"SETPATH -w hall", 0x4A}, {"SETPATH -WF hall", 0x4E}, {"SETPATH -f hall", 0xC}};
  for (const auto& c : set_cases) {
    Run(pool, c.line);
    ASSERT_NE(pool->use_path, nullptr) << c.line;
    EXPECT_EQ(pool->use_path->path, &hall) << c.line;
    EXPECT_EQ(pool->use_path->flags, c.flags) << c.line;
    EXPECT_EQ(pool->use_path->last_waypoint, -1) << c.line;
    EXPECT_FLOAT_EQ(pool->use_path->origin[2], 9) << c.line;
    EXPECT_FLOAT_EQ(pool->use_path->start_time, pool->use_path->current_time) << c.line;
  }
  USE_PATH* kept = pool->use_path;
  Run(pool, "SETPATH cellar");
  EXPECT_EQ(pool->use_path, kept);
  Run(pool, "SETPATH none");
  EXPECT_EQ(pool->use_path, nullptr);
  Run(pool, "UNSETCONTROLLEDZONE cellar");
  EXPECT_STREQ(hall.controller, "pool_0001");
  Run(pool, "UNSETCONTROLLEDZONE hall");
  EXPECT_STREQ(hall.controller, "");
  path_list = nullptr;
  path_count = 0;
}

// The wanderer aims at a marker 500 away; hidden by TELEPORT behind, it comes back 100 beyond
// the marker, within 30 degrees of the line from it, when its timer fires.
TEST_F(WorldCommands, TheWanderReappearsBeyondItsTarget) {
  Floor(0, 0, 15, 15, 0);
  HOLVA_ComputeTilePolyLists();
  IO_RECORD* goal = Make(IO_MARKER, {800, 0, 800});
  IO_RECORD* io = Character(446.4f, 446.4f);
  IO_Npc(io)->life = 10;
  IO_Npc(io)->behavior = BEHAVIOUR_MOVE_TO;  // heads for its target (one standing still aims at its own place)
  io->target = Index(goal);
  Run(io, "TELEPORT behind");
  EXPECT_EQ(io->presence, IO_HIDDEN_WANDER);
  EXPECT_TRUE(io->state_flags & IO_STATE_INVISIBLE);
  const s32 t = ORV_TIMER_FindForObject(io, TIMER_WANDER_NAME);
  ASSERT_GE(t, 0);
  EXPECT_GE(script_timers[t].interval, 3000);
  EXPECT_LE(script_timers[t].interval, 6000);
  Run(io, "TELEPORT behind");  // already wandering: the same timer
  EXPECT_EQ(ORV_TIMER_FindForObject(io, TIMER_WANDER_NAME), t);
  EXPECT_EQ(timers_active, 1);

  GameClock.game_time += 2999.0f;
  ORV_SCRIPT_RunTimers();
  EXPECT_EQ(io->presence, IO_HIDDEN_WANDER);
  GameClock.game_time += 3002.0f;
  ORV_SCRIPT_RunTimers();
  EXPECT_EQ(io->presence, IO_IN_SCENE);
  EXPECT_FALSE(io->state_flags & IO_STATE_INVISIBLE);
  EXPECT_EQ(timers_active, 0);
  const float dx = io->position.x - 800, dz = io->position.z - 800;
  EXPECT_NEAR(std::sqrt(dx * dx + dz * dz), 100, 0.5);
  EXPECT_GE((dx + dz) / 100 / std::sqrt(2.0f), std::cos(30.5f * 3.14159265f / 180));  // along (1, 0, 1)
  EXPECT_FLOAT_EQ(io->position.y, 0);
}

// Aimed at the player, the wanderer comes back on the floor 100 beyond his feet (170 below his
// eye), not in the air at his eye's height where no free place is ever found.
TEST_F(WorldCommands, TheWanderAimedAtThePlayerComesBackBeyondHisFeet) {
  Floor(0, 0, 15, 15, 0);
  HOLVA_ComputeTilePolyLists();
  const float saved[3] = {player.pos[0], player.pos[1], player.pos[2]};
  player.pos[0] = 800, player.pos[1] = -170, player.pos[2] = 800;
  IO_RECORD* io = Character(446.4f, 446.4f);
  IO_Npc(io)->life = 10;
  IO_Npc(io)->behavior = BEHAVIOUR_MOVE_TO;
  io->target = 0;
  Run(io, "TELEPORT behind");
  GameClock.game_time += 6001.0f;
  ORV_SCRIPT_RunTimers();
  const HOLVA_VEC3 p = io->position;
  player.pos[0] = saved[0], player.pos[1] = saved[1], player.pos[2] = saved[2];
  EXPECT_EQ(io->presence, IO_IN_SCENE);
  EXPECT_NEAR(std::hypot(p.x - 800, p.z - 800), 100, 0.5);
  EXPECT_FLOAT_EQ(p.y, 0);
}

// With no floor anywhere near, each firing halves the interval down to 100 ms and waits (its
// start is kept, so it fires again at once); a floor put back ends it. The wanderer aims at
// its own place: with no direction to take it comes back where it was (the direction is not
// divided by a length of 0).
TEST_F(WorldCommands, AWanderWithoutAFreePlaceRetriesAtHalvedIntervals) {
  IO_RECORD* io = Character(500, 500);
  io->target = -2;
  ORV_INTERACTIVE_StartRandomWander(io);
  const s32 t = ORV_TIMER_FindForObject(io, TIMER_WANDER_NAME);
  ASSERT_GE(t, 0);
  script_timers[t].interval = 3000;
  GameClock.game_time += 6000.0f;
  const s32 expected[] = {1500, 750, 375, 187, 100, 100};
  for (s32 e : expected) {
    ORV_SCRIPT_RunTimers();
    ASSERT_EQ(ORV_TIMER_FindForObject(io, TIMER_WANDER_NAME), t);
    EXPECT_EQ(script_timers[t].interval, e);
    EXPECT_EQ(io->presence, IO_HIDDEN_WANDER);
  }
  Floor(0, 0, 15, 15, 0);
  HOLVA_ComputeTilePolyLists();
  ORV_SCRIPT_RunTimers();
  EXPECT_EQ(io->presence, IO_IN_SCENE);
  EXPECT_EQ(ORV_TIMER_FindForObject(io, TIMER_WANDER_NAME), -1);
  EXPECT_FLOAT_EQ(io->position.x, 500);
  EXPECT_FLOAT_EQ(io->position.z, 500);
}

}  // namespace
