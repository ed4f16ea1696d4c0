// Thrown objects over the collision tests' small grid: the table and its reuse, flight with
// its drop, what out of view means, the hits on walls and characters, water, the trails and
// freeing.
#include "game/characters/physics/thrown_objects.h"

#include <gtest/gtest.h>

#include <cmath>

#include "app/math/camera.h"
#include "app/math/quat.h"
#include "game/objects/lifecycle/object_creation.h"
#include "game/objects/scripts/script_events.h"
#include "platform/random/random.h"
#include "tests/game/characters/collision/collision_fixture.h"

namespace {

// Gives each test an empty projectile table, a camera and arrow model of its own, and cells marked
// for treatment over the collision grid. Tests throw with Throw, move time on by calling
// ORV_PROJECTILE_ManageAll with a number of milliseconds, then read the slots in projectiles. The
// camera and model are reached through globals, so SetUp saves the old pointers and TearDown puts
// them back.
class Thrown : public CollisionWorld {
 protected:
  void SetUp() override {
    CollisionWorld::SetUp();
    ORV_PROJECTILE_ClearAll();
    saved_camera_ = active_camera;
    camera_ = HOLVA_DefaultCamera();
    // The camera stands mid-grid. Half its clip depth is 5000, more than the distance to any
    // corner of the 1600-unit grid, so by default no arrow is held back as out of view.
    camera_.transform.pos = {800, 0, 800};
    camera_.clip_depth = 10000;
    active_camera = &camera_;
    // The arrow: one vertex at its tip carrying the action point HIT_10.
    arrow_ = HOLVA_NewObject();
    OBJ_VERTEX v;
    arrow_->vertexlist.push_back(v);
    arrow_->vertexlist3.push_back(v);
    OBJ_ACTION_POINT hit;
    std::snprintf(hit.name, sizeof hit.name, "HIT_10");
    hit.vertex = 0;
    arrow_->actionlist.push_back(hit);
    saved_arrow_ = shared_object_models.arrow;
    shared_object_models.arrow = arrow_;
    TreatAll(1);
    // Trail lengths depend on the random generator, so a fixed seed makes each run repeat.
    platform::random::Seed(7);
  }
  void TearDown() override {
    ORV_PROJECTILE_ClearAll();
    // The shared pointer is restored before the model is freed, so the global table does not keep
    // a pointer to freed memory. The camera pointer must go back too, because camera_ dies with
    // the fixture.
    shared_object_models.arrow = saved_arrow_;
    HOLVA_FreeObject(arrow_);
    active_camera = saved_camera_;
    CollisionWorld::TearDown();
  }
  // An arrow moves only while its cell is marked. Rebuilding the tile polygon lists overwrites
  // these marks, so a test that rebuilds them must call this again afterwards.
  void TreatAll(u8 treat) {
    for (int x = 0; x < 16; ++x)
      for (int z = 0; z < 16; ++z) grid_->cells[x][z].treat = treat;
  }
  // Launches one arrow and returns its slot, or -1 when none was launched. Speed is in units per
  // millisecond: speed 1 over a 10 ms update moves it 10 units. Source 0 is the player.
  static s32 Throw(const HOLVA_VEC3& at, const HOLVA_VEC3& dir, float speed, s32 source = 0, float damage = 10) {
    const HOLVA_VEC3 up{0, -1, 0};
    const HOLVA_QUAT q{0, 0, 0, 1};
    return ORV_PROJECTILE_Throw(PROJECTILE_KIND_ARROW, source, &at, &dir, &up, &q, speed, damage, 0);
  }
  CAMERA_STATE camera_{};
  CAMERA_STATE* saved_camera_ = nullptr;
  HV3DOBJ* arrow_ = nullptr;
  HV3DOBJ* saved_arrow_ = nullptr;
};

TEST_F(Thrown, TheHundredAndFirstThrowReusesTheSlotLaunchedFirst) {
  for (int i = 0; i < MAX_PROJECTILES; ++i) {
    // The launch times are rotated against the slot numbers, so the oldest arrow is not in slot 0.
    // Slot 63 gets (63 + 37) % 100 = 0, hence time 1000, while slot 0 gets 1037. A search that
    // simply took the first slot would fail here.
    GameClock.game_time = 1000.0f + static_cast<float>((i + 37) % MAX_PROJECTILES);
    ASSERT_EQ(Throw({800, -50, 800}, {1, 0, 0}, 1), i);
  }
  GameClock.game_time = 5000;
  EXPECT_EQ(Throw({800, -50, 800}, {0, 0, 1}, 1), 63);  // created at 1000
  EXPECT_EQ(active_projectiles, MAX_PROJECTILES);
  EXPECT_EQ(projectiles[63].created, 5000);
  EXPECT_FLOAT_EQ(projectiles[63].direction.z, 1);
  // With every slot launched at the current time there is none to take.
  GameClock.game_time = 1000;
  for (int i = 0; i < MAX_PROJECTILES; ++i) projectiles[i].created = 1000;
  EXPECT_EQ(Throw({800, -50, 800}, {1, 0, 0}, 1), -1);
  EXPECT_EQ(active_projectiles, MAX_PROJECTILES);
}

// Below speed 1 an arrow also sinks by (1 - speed) units per millisecond. At 0.9 over 10 ms it
// goes 9 forward and 1 down (y grows downwards); at 1.2 the shortfall is negative and it must not
// rise.
TEST_F(Thrown, ArrowsDropByWhatTheirSpeedLacks) {
  struct Case {
    float speed, dx, dy;
  } cases[] = {{0.9f, 9, 1}, {1.0f, 10, 0}, {1.2f, 12, 0}, {0.5f, 5, 5}};
  for (const Case& c : cases) {
    ORV_PROJECTILE_ClearAll();
    const s32 n = Throw({800, -50, 800}, {1, 0, 0}, c.speed);
    ORV_PROJECTILE_ManageAll(nullptr, 10);
    EXPECT_NEAR(projectiles[n].position.x, 800 + c.dx, 1e-3) << c.speed;
    EXPECT_NEAR(projectiles[n].position.y, -50 + c.dy, 1e-3) << c.speed;
  }
}

TEST_F(Thrown, AnArrowOutOfViewHangsInTheAirUntilSeenAgain) {
  const s32 n = Throw({800, -50, 800}, {1, 0, 0}, 1);
  TreatAll(0);
  ORV_PROJECTILE_ManageAll(nullptr, 10);
  EXPECT_FLOAT_EQ(projectiles[n].position.x, 800);
  // The marks come back before the camera moves away, so each of the two conditions is shown to
  // stop the arrow by itself.
  TreatAll(1);
  camera_.transform.pos = {800, 0, 800 + 6000};  // beyond half the clip depth
  ORV_PROJECTILE_ManageAll(nullptr, 10);
  EXPECT_FLOAT_EQ(projectiles[n].position.x, 800);
  camera_.transform.pos = {800, 0, 800};
  ORV_PROJECTILE_ManageAll(nullptr, 10);
  EXPECT_FLOAT_EQ(projectiles[n].position.x, 810);
  EXPECT_NE(projectiles[n].flags & PROJECTILE_MOVING, 0);
}

TEST_F(Thrown, AnArrowSticksInAWallWhereItWasTheFrameBefore) {
  // A wall across x = 900 from y -200 to 0, over z 700..900.
  using floor_fixture::V;
  floor_fixture::Quad(V(900, -200, 700), V(900, -200, 900), V(900, 0, 700), V(900, 0, 900));
  HOLVA_ComputeTilePolyLists();
  TreatAll(1);  // the lists' rebuild copies the tiles' marks into the cells
  const s32 n = Throw({700, -100, 800}, {1, 0, 0}, 1);
  // Each frame tests the segment from 25 behind to 95 ahead of the position it started from:
  // from 800 it ends at 895, short of the wall; from 810 it reaches it.
  for (int i = 0; i < 11; ++i) {
    ORV_PROJECTILE_ManageAll(nullptr, 10);
    ASSERT_NE(projectiles[n].flags & PROJECTILE_MOVING, 0) << i;
  }
  EXPECT_FLOAT_EQ(projectiles[n].position.x, 810);
  // The twelfth frame starts at 810 and tests 785 to 905, which crosses the wall at 900. The arrow
  // keeps its place from before this frame, not the point of contact.
  ORV_PROJECTILE_ManageAll(nullptr, 10);
  EXPECT_EQ(projectiles[n].flags & PROJECTILE_MOVING, 0);
  EXPECT_NE(projectiles[n].flags & PROJECTILE_IN_USE, 0);  // it stays, stuck
  EXPECT_FLOAT_EQ(projectiles[n].position.x, 810);
  EXPECT_FLOAT_EQ(projectiles[n].speed, 0);
  ORV_PROJECTILE_ManageAll(nullptr, 10);
  EXPECT_FLOAT_EQ(projectiles[n].position.x, 810);
  EXPECT_EQ(active_projectiles, 1);
}

TEST_F(Thrown, APlayersArrowHurtsACharacterAndIsRemoved) {
  ORV_INTERACTIVE_AllocIO(0);  // the player, the shooter
  IO_RECORD* npc = Character(830, 800);
  IO_Npc(npc)->life = 100;
  IO_Npc(npc)->blood_step = 7;  // an old trail
  // The first update tests from 765 to 885, so it already reaches the character at 830.
  const s32 n = Throw({790, -100, 800}, {1, 0, 0}, 1, 0, 10);
  ORV_PROJECTILE_ManageAll(nullptr, 10);
  EXPECT_EQ(projectiles[n].flags, 0);
  EXPECT_EQ(active_projectiles, 0);
  EXPECT_LT(IO_Npc(npc)->life, 100);
  EXPECT_EQ(IO_Npc(npc)->blood_step, 0) << "the wound starts a fresh blood trail";
}

TEST_F(Thrown, AnotherShootersArrowStopsOnACharacterWithoutHarm) {
  IO_RECORD* shooter = Character(300, 300);
  IO_RECORD* npc = Character(830, 800);
  IO_Npc(npc)->life = 100;
  // Only the source differs from a player's shot: the arrow is still used up, but the character's
  // life must stay exactly the same.
  const s32 n = Throw({790, -100, 800}, {1, 0, 0}, 1, Index(shooter), 10);
  ORV_PROJECTILE_ManageAll(nullptr, 10);
  EXPECT_EQ(projectiles[n].flags, 0);
  EXPECT_FLOAT_EQ(IO_Npc(npc)->life, 100);
}

// Damage is scaled by flight / 1000, held between 0.5 and 2. A flight of 300 would give 0.3 but
// counts as 0.5, so 10 becomes 5; 2500 counts as 2 and gives 20. Absorption is a percentage taken
// off: 50 leaves 5 of 10.
TEST_F(Thrown, HitOnACharacterFollowsDistanceArmourAbsorptionAndBonuses) {
  IO_RECORD* self = ORV_INTERACTIVE_AllocIO(0);
  ASSERT_NE(self, nullptr);
  IO_RECORD* npc = Character(1000, 1000);
  struct Case {
    const char* name;
    float flight, damage, armour, absorb, dexterity, stealth;
    s32 source, backstab_flags;
    float expected;
  } cases[] = {
      {"short flight: factor 0.5", 300, 10, 0, 0, 0, 0, 0, 0, 5},
      {"1500 units: factor 1.5", 1500, 10, 0, 0, 0, 0, 0, 0, 15},
      {"2500 units: factor 2", 2500, 10, 0, 0, 0, 0, 0, 0, 20},
      {"absorption takes its share", 1000, 10, 0, 50, 0, 0, 0, 0, 5},
      {"armour far above the damage misses", 1000, 10, 300, 0, 0, 0, 0, 0, 0},
      {"critical x1.5", 1000, 10, 0, 0, 100, 0, 0, 0, 15},
      {"backstab x1.5", 1000, 10, 0, 0, 0, 100, 0, 1, 15},
      {"backstab needs the character's bit", 1000, 10, 0, 0, 0, 100, 0, 0, 10},
      {"not the player's shot: nothing", 1000, 10, 0, 0, 0, 0, 1, 0, 0},
      {"full absorption: nothing", 1000, 10, 0, 100, 0, 0, 0, 0, 0},
  };
  for (const Case& c : cases) {
    ORV_PROJECTILE_ClearAll();
    const s32 n = Throw({0, 0, 0}, {1, 0, 0}, 1, 0, c.damage);
    // The arrow was launched from the origin, so moving it here sets the length of its flight
    // without running any updates.
    projectiles[n].position = {c.flight, 0, 0};
    IO_Npc(npc)->armor_class = c.armour;
    IO_Npc(npc)->absorb = c.absorb;
    IO_Npc(npc)->backstab_flags = c.backstab_flags;
    player.full.dexterity = c.dexterity;
    player.full.skills[PLAYER_SKILL_STEALTH] = c.stealth;
    player.full.skills[PLAYER_SKILL_PROJECTILE] = 0;
    // The flight is measured by the fast distance: within a few percent.
    EXPECT_NEAR(ORV_PROJECTILE_HitNPC(n, c.source, Index(npc)), c.expected, c.expected * 0.05f + 1e-4f) << c.name;
  }
}

// The limit is drawn at random for each throw, so several seeds are tried. Each update adds one
// point until the limit is reached; 40 updates are well past the largest limit of 16, so old
// points must be dropped.
TEST_F(Thrown, ATrailNeverHoldsMoreThanItsSegmentsLimit) {
  for (u32 seed = 1; seed < 6; ++seed) {
    platform::random::Seed(seed);
    ORV_PROJECTILE_ClearAll();
    const s32 n = Throw({800, -50, 800}, {1, 0, 0}, 1);
    PROJECTILE_TRAIL* t = projectiles[n].trail;
    ASSERT_NE(t, nullptr);
    ASSERT_EQ(t->segment_count, 1);
    const s32 limit = t->segments[0].point_limit;
    EXPECT_GE(limit, 8);
    EXPECT_LE(limit, 16);
    for (int i = 0; i < 40; ++i) {
      ORV_PROJECTILE_ManageAll(nullptr, 1);
      EXPECT_EQ(ORV_PROJECTILE_TrailLength(t, 0), std::min(i + 1, limit));
    }
    s32 used = 0;
    for (const PROJECTILE_TRAIL_POINT& p : t->points) used += p.used;
    EXPECT_EQ(used, limit);  // the cut points went back to the pool
  }
}

TEST_F(Thrown, EnteringAndLeavingWaterEachSplashOnce) {
  // Water at y = 0 over x 300..500.
  floor_fixture::Floor(3, 7, 4, 8, 0, BKG_WATER);
  HOLVA_ComputeTilePolyLists();
  TreatAll(1);  // the lists' rebuild copies the tiles' marks into the cells
  const s32 n = Throw({240, -10, 800}, {1, 0, 0}, 1);
  int changes = 0;
  bool was = false;
  // Forty updates of 10 units carry the arrow from 240 to 640, right across the water. The check
  // inside the loop leaves out the exact edges at 300 and 500, and the count of changes catches
  // any flicker there.
  for (int i = 0; i < 40; ++i) {
    ORV_PROJECTILE_ManageAll(nullptr, 10);
    const bool in = (projectiles[n].flags & PROJECTILE_IN_WATER) != 0;
    if (in != was) ++changes, was = in;
    if (projectiles[n].position.x > 300 && projectiles[n].position.x < 500) {
      EXPECT_TRUE(in) << projectiles[n].position.x;
    }
  }
  EXPECT_EQ(changes, 2);
  EXPECT_FALSE(was);
}

TEST_F(Thrown, FreeingTwiceThenClearingKeepsTheCountAndTheTrails) {
  const s32 a = Throw({800, -50, 800}, {1, 0, 0}, 1), b = Throw({800, -50, 800}, {1, 0, 0}, 1);
  ASSERT_EQ(active_projectiles, 2);
  ORV_PROJECTILE_Free(a);
  EXPECT_EQ(projectiles[a].trail, nullptr);
  // Freeing an unused slot, or an index just outside the table on either side, must not lower the
  // count again or touch the other arrow's trail.
  ORV_PROJECTILE_Free(a);  // not in use: nothing
  ORV_PROJECTILE_Free(-1);
  ORV_PROJECTILE_Free(MAX_PROJECTILES);
  EXPECT_EQ(active_projectiles, 1);
  EXPECT_NE(projectiles[b].trail, nullptr);
  ORV_PROJECTILE_ClearAll();
  EXPECT_EQ(active_projectiles, 0);
  ORV_PROJECTILE_ClearAll();
  EXPECT_EQ(active_projectiles, 0);
}

// A throw that fails for lack of a model must leave slot 0, the first one a cleared table hands
// out, as if never taken: no trail, no flags and no change to the count.
TEST_F(Thrown, AThrowWithoutAnObjectKeepsNoTrail) {
  shared_object_models.arrow = nullptr;
  EXPECT_EQ(Throw({800, -50, 800}, {1, 0, 0}, 1), -1);
  EXPECT_EQ(active_projectiles, 0);
  EXPECT_EQ(projectiles[0].trail, nullptr);
  EXPECT_EQ(projectiles[0].flags, 0);
}

}  // namespace
