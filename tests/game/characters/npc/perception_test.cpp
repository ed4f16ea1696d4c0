// What characters notice: the player seen or not (behind, ahead in light or dark, behind a
// wall, close by, invisible, from another room), noises heard straight or through the rooms
// by their makers and divisors, and the nearest character in sight.
#include <gtest/gtest.h>

#include <functional>
#include <memory>

#include "app/base/frame_times.h"
#include "app/base/player_record.h"
#include "app/math/camera.h"
#include "engine/background/rooms.h"
#include "engine/render/portal_visibility.h"
#include "game/characters/character_services.h"
#include "game/characters/npc/npc.h"
#include "game/characters/npc/perception.h"
#include "game/characters/player/player.h"
#include "game/characters/player/torch.h"
#include "game/objects/table/objects.h"
#include "tests/game/characters/collision/collision_fixture.h"

namespace {

using floor_fixture::Quad;
using floor_fixture::V;

class Perception : public CollisionWorld {
 protected:
  void SetUp() override {
    CollisionWorld::SetUp();
    hero_ = ORV_INTERACTIVE_AllocIO(0);
    hero_->object_flags |= IO_NPC;
    hero_->kind_data = new NPC_DATA{};
    hero_->presence = IO_IN_SCENE;
    hero_->state_flags |= IO_STATE_IN_ZONE;
    player_dead = false;
    player.light = 100;
    torch_lit = false;
    ORV_NPC_ForgetPlayerRoom();
    ORV_NPC_RestartPerceptionRound();
  }
  void TearDown() override {
    torch_lit = false;
    ORV_NPC_ForgetPlayerRoom();
    HOLVA_FreeRoomDistances();
    CollisionWorld::TearDown();
  }
  // The player standing with its feet at the point.
  void PlayerAt(float x, float z, float y = 0) {
    player.pos[0] = x, player.pos[1] = y - 170, player.pos[2] = z;
    hero_->position = {x, y, z};
  }
  // A wall across z = 800 from x = 500 to 1100, 300 high.
  static void Wall() {
    for (float x = 500; x < 1100; x += 100)
      for (float y = 0; y > -300; y -= 100) Quad(V(x, y, 800), V(x + 100, y, 800), V(x, y - 100, 800), V(x + 100, y - 100, 800));
    HOLVA_ComputeTilePolyLists();
  }
  // The detection events the character received, as "event" numbers.
  std::vector<std::string> SightEvents(const IO_RECORD* io) {
    std::vector<std::string> out;
    for (const std::string& e : Events())
      if (e.rfind(std::to_string(Index(io)) + "<-", 0) == 0) out.push_back(e.substr(e.find(':') + 1));
    return out;
  }

  IO_RECORD* hero_ = nullptr;
};

TEST_F(Perception, ThePlayerBehindIsUnseenUnlessTouching) {
  IO_RECORD* io = Character(800, 800);  // facing +z
  PlayerAt(800, 650);                   // 150 straight behind
  ORV_NPC_CheckPlayerDetection(io);
  EXPECT_EQ(IO_Npc(io)->detected, 0);
  PlayerAt(800, 720);  // 80 behind: closer than the two radii + 15
  ORV_NPC_CheckPlayerDetection(io);
  EXPECT_EQ(IO_Npc(io)->detected, 1);
  EXPECT_EQ(SightEvents(io), (std::vector<std::string>{"22:"}));
}

TEST_F(Perception, ThePlayerAheadInTheLightIsSeenOnceAndLostOnceBehindAWall) {
  IO_RECORD* io = Character(800, 300);
  PlayerAt(800, 1300);  // 1000 ahead
  ORV_NPC_CheckPlayerDetection(io);
  ORV_NPC_CheckPlayerDetection(io);
  EXPECT_EQ(SightEvents(io), (std::vector<std::string>{"22:"}));
  Wall();
  ORV_NPC_CheckPlayerDetection(io);
  ORV_NPC_CheckPlayerDetection(io);
  EXPECT_EQ(SightEvents(io), (std::vector<std::string>{"22:", "23:"}));
  EXPECT_EQ(IO_Npc(io)->detected, 0);
}

TEST_F(Perception, LightStealthAndInvisibilityDecideSight) {
  struct Case {
    const char* what;
    std::function<void()> set;
    bool seen;
  } cases[] = {
      {"light above the stealth factor", [] {}, true},
      {"dark", [] { player.light = 10; }, false},
      {"dark, a lit torch", [] { player.light = 10, torch_lit = true; }, true},
      {"light below a stealthy player's factor",
       [] { player.full.skills[PLAYER_SKILL_STEALTH] = 900; }, false},
      {"invisible", [this] { hero_->invisibility = 0.5f; }, false},
      {"dead", [] { player.life = 0; }, false},
      {"beyond 2000", [this] { PlayerAt(800, 2350); }, false},
      {"dark, 150 ahead", [this] { player.light = 10, PlayerAt(800, 450); }, true},
  };
  for (const Case& c : cases) {
    player = PLAYER_STATE{};
    player.light = 100;
    torch_lit = false;
    hero_->invisibility = 0;
    IO_RECORD* io = Character(800, 300);
    PlayerAt(800, 1300);
    c.set();
    ORV_NPC_CheckPlayerDetection(io);
    EXPECT_EQ(IO_Npc(io)->detected, c.seen ? 1 : 0) << c.what;
    HOLVA_FreeObject(io->mesh);
    io->mesh = nullptr;
    ORV_INTERACTIVE_ReleaseIO(io);
  }
}

// Two rooms side by side: R_1 over x 0..400, R_2 over x 400..800, the whole depth.
class Hearing : public Perception {
 protected:
  void SetUp() override {
    Perception::SetUp();
    holva_rooms_enabled = true;
    floor_fixture::Floor(0, 0, 3, 15, 0, 0, "R_1");
    floor_fixture::Floor(4, 0, 7, 15, 0, 0, "R_2");
    HOLVA_ComputeTilePolyLists();
    HOLVA_PreparePortals();
    HOLVA_AllocRoomDistances(3);
  }
  // A listener 512 from the point (an exact fast distance), in R_2.
  IO_RECORD* Listener() {
    IO_RECORD* io = Character(612, 500, 25, -165, -10);
    io->room = 2, io->room_update = 0;
    return io;
  }
  // What the listener heard, as the ON HEAR parameters.
  std::vector<std::string> Heard(const IO_RECORD* io) {
    std::vector<std::string> out;
    for (const std::string& e : SightEvents(io)) out.push_back(e.substr(3));
    return out;
  }
  const HOLVA_VEC3 point_{100, -10, 500};
};

// An object's room is the one of the floor under the point 60 above it: beneath a storey of
// R_2 50 over R_1's floor, an object on R_1's floor is taken for R_2, one 15 lower for R_1.
TEST_F(Hearing, AnObjectsRoomIsLookedUpFrom60AboveIt) {
  HOLVA_ReleasePortals();
  floor_fixture::Floor(0, 3, 3, 7, -50, 0, "R_2");
  HOLVA_ComputeTilePolyLists();
  HOLVA_PreparePortals();
  const struct {
    float y;
    s16 room;
  } kCases[] = {{0, 2}, {15, 1}};
  for (const auto& c : kCases) {
    auto io = std::make_unique<IO_RECORD>();
    io->position = {100, c.y, 500};
    io->room = 9, io->room_update = 1;
    HOLVA_UpdateObjectRoom(io.get());
    EXPECT_EQ(io->room, c.room) << c.y;
    EXPECT_EQ(io->room_update, 0) << c.y;
  }
}

TEST_F(Hearing, ANoiseCarriesByItsMakerItsDivisorsAndTheRooms) {
  ASSERT_EQ(HOLVA_PortalGetRoomAt(&point_, 2), 1);
  struct Case {
    const char* what;
    bool item;          // made by an item, else by the player
    float factor, divisor;
    float through;      // the rooms' distance; 0: the listener's room unknown
    std::vector<std::string> heard;
  } cases[] = {
      {"through the rooms within 1.5 x 600", false, 1, 1, 850, {"850"}},
      {"through the rooms beyond 1.5 x 600", false, 1, 1, 950, {}},
      {"a room unknown: straight", false, 1, 1, 0, {"512"}},
      {"a stealthy step: divisor 2", false, 2, 1, 0, {}},
      {"a sample of presence 2 carries back", false, 2, 2, 0, {"512"}},
      {"a divisor of 0 makes no noise", false, 0, 1, 0, {}},
      {"an item: base 800", true, 1, 1, 1150, {"1150"}},
  };
  for (const Case& c : cases) {
    collision_trace = COLLISION_TRACE{};
    IO_RECORD* listener = Listener();
    if (c.through == 0) listener->room = -1;
    else HOLVA_SetRoomDistance(2, 1, c.through, &listener->position, &point_);
    IO_RECORD* maker = c.item ? Make(IO_ITEM, point_) : hero_;
    ORV_NPC_EmitAudibleSound(&point_, maker, c.factor, c.divisor);
    EXPECT_EQ(Heard(listener), c.heard) << c.what;
    HOLVA_FreeObject(listener->mesh);
    listener->mesh = nullptr;
    ORV_INTERACTIVE_ReleaseIO(listener);
    if (c.item) ORV_INTERACTIVE_ReleaseIO(maker);
  }
}

TEST_F(Hearing, OnlyLivingCharactersInTheZoneHearAndCharactersMakeNoNoise) {
  IO_RECORD* listener = Listener();
  listener->room = -1;
  IO_RECORD* other = Character(100, 628, 25, -165, -10);  // 128 from the point
  ORV_NPC_EmitAudibleSound(&point_, other, 1, 1);  // a character's noise: nobody hears it
  EXPECT_EQ(Heard(listener), std::vector<std::string>{});
  listener->state_flags &= static_cast<u16>(~IO_STATE_IN_ZONE);
  ORV_NPC_EmitAudibleSound(&point_, hero_, 1, 1);
  listener->state_flags |= IO_STATE_IN_ZONE;
  IO_Npc(listener)->life = 0;
  ORV_NPC_EmitAudibleSound(&point_, hero_, 1, 1);
  EXPECT_EQ(Heard(listener), std::vector<std::string>{});
  IO_Npc(listener)->life = 10;
  listener->presence = IO_HIDDEN;  // hidden by a script, still listening
  ORV_NPC_EmitAudibleSound(&point_, hero_, 1, 1);
  EXPECT_EQ(Heard(listener), std::vector<std::string>{"512"});
  EXPECT_EQ(Heard(other), (std::vector<std::string>{"128", "128", "128"}));  // every noise of the player
}

TEST_F(Hearing, ThePlayersRoomFollowsThePlayer) {
  // The character in R_2 and the player 600 ahead of it; the rooms' table puts R_1 3000
  // from R_2. Once the player has walked into R_2 the old room no longer counts.
  IO_RECORD* io = Character(700, 300);
  io->room = 2, io->room_update = 0;
  HOLVA_SetRoomDistance(2, 1, 3000, nullptr, nullptr);
  HOLVA_SetRoomDistance(1, 2, 3000, nullptr, nullptr);
  PlayerAt(300, 900);  // in R_1
  ORV_NPC_CheckPlayerDetection(io);
  EXPECT_EQ(IO_Npc(io)->detected, 0);
  PlayerAt(700, 900);  // in R_2
  ORV_NPC_CheckPlayerDetection(io);
  EXPECT_EQ(IO_Npc(io)->detected, 1);
}

TEST_F(Perception, TheNearestCharacterInSight) {
  CAMERA_STATE camera{};
  camera.transform.pos = {800, -100, 800};
  CAMERA_STATE* saved = active_camera;
  active_camera = &camera;
  IO_RECORD* looker = Character(800, 300);  // facing +z
  IO_RECORD* ahead = Character(800, 900);
  IO_RECORD* behind = Character(800, 200);  // within 130: at once
  PlayerAt(1400, 0);  // behind to the side: out of view
  EXPECT_EQ(ORV_NPC_GetNearestNPCInSight(looker), behind);
  behind->position.z = 0;  // 300 behind: out of view
  EXPECT_EQ(ORV_NPC_GetNearestNPCInSight(looker), ahead);
  Wall();
  ahead->position.z = 1000;
  EXPECT_EQ(ORV_NPC_GetNearestNPCInSight(looker), nullptr);  // beyond 200 the line must be free
  camera.transform.pos = {800, -100, 3000};
  EXPECT_EQ(ORV_NPC_GetNearestNPCInSight(looker), nullptr);
  active_camera = saved;
}

}  // namespace

namespace {

TEST_F(Perception, CharactersTurnToTheirTargetAndLookForThePlayerInTurn) {
  const float saved_delta = FrameDelta;
  FrameDelta = 100;  // 33 degrees a frame
  ORV_TREATZONE_AddIO(hero_, 0, false);  // the player's entry first, as in the game
  IO_RECORD* io = Character(800, 300);  // facing +z
  io->target = 0;
  IO_Npc(io)->behavior = BEHAVIOUR_MOVE_TO | BEHAVIOUR_SNEAK;  // turns to its target, asks no path
  IO_RECORD* idle = Character(300, 300);
  PlayerAt(1300, 300);  // along +x: heading 270
  for (const float yaw : {327.0f, 294.0f, 270.0f, 270.0f}) {
    ORV_NPC_ManageAll();
    EXPECT_NEAR(io->angles.y, yaw, 1e-3);
  }
  EXPECT_EQ(idle->angles.y, 0);          // idle: it keeps its heading
  // Both had their turn to look: the player is within 110 degrees of either heading.
  EXPECT_EQ(IO_Npc(io)->detected, 1);
  EXPECT_EQ(IO_Npc(idle)->detected, 1);
  FrameDelta = saved_delta;
}

// The round of looks restarts with a level's entry: its first frame tests the first character
// again, wherever the round of the level before had got to.
TEST_F(Perception, ARestartedRoundBeginsWithTheFirstCharacter) {
  ORV_TREATZONE_AddIO(hero_, 0, false);
  IO_RECORD* first = Character(800, 300);
  IO_RECORD* second = Character(300, 300);
  PlayerAt(1300, 300);  // within sight of both
  ORV_NPC_ManageAll();
  EXPECT_EQ(IO_Npc(first)->detected, 1) << "the round's first frame";
  EXPECT_EQ(IO_Npc(second)->detected, 0);
  IO_Npc(first)->detected = 0;
  ORV_NPC_RestartPerceptionRound();
  ORV_NPC_ManageAll();
  EXPECT_EQ(IO_Npc(first)->detected, 1) << "the first character looks first again";
  EXPECT_EQ(IO_Npc(second)->detected, 0);
}

}  // namespace
