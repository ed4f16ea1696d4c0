// Missiles: the flight's speed and trail, what ends a flight, the owner, the collision
// switch, the full table, a target at the start and the light's fade.
#include <gtest/gtest.h>

#include <cmath>

#include "app/base/player_record.h"
#include "engine/lights/lights.h"
#include "game/characters/physics/missiles.h"
#include "game/magic/particle_pool.h"
#include "tests/game/characters/collision/collision_fixture.h"

namespace {

using floor_fixture::V;

constexpr float kFlightY = -20;  // low enough for the missile to pass a character's mesh

class Missiles : public CollisionWorld {
 protected:
  void SetUp() override {
    CollisionWorld::SetUp();
    Build();
    HOLVA_ComputeTilePolyLists();
    ORV_MISSILE_ClearAll();
    HOLVA_ResetDynLights();
    ORV_PARTICLES_ClearAll();
    missile_collisions = true;
    SetPlayer({200, kFlightY, 1500});
  }
  void TearDown() override {
    ORV_MISSILE_ClearAll();
    HOLVA_ResetDynLights();
    ORV_PARTICLES_ClearAll();
    missile_collisions = true;
    CollisionWorld::TearDown();
  }
  virtual void Build() {
    floor_fixture::Floor(0, 0, 15, 15, 0);
    floor_fixture::Floor(0, 0, 15, 15, -300);  // a ceiling
  }
  static void SetPlayer(const HOLVA_VEC3& at) { player.pos[0] = at.x, player.pos[1] = at.y, player.pos[2] = at.z; }
  // A fireball from (x0, flight height, 300) towards (x1, ..., 300), launched now.
  static s32 Fireball(float x0, float x1, IO_RECORD* owner = nullptr) {
    const s32 type = MISSILE_FIREBALL;
    const HOLVA_VEC3 a{x0, kFlightY, 300}, b{x1, kFlightY, 300};
    return ORV_MISSILE_Launch(owner, &type, &a, &b);
  }
  // Moves the game time on by ms and runs one update.
  static void After(float ms) {
    GameClock.game_time += ms;
    ORV_MISSILE_UpdateAll();
  }
  // A wall across the corridor at x, over the whole grid's depth.
  static void Wall(float x) {
    for (int z = 0; z < 16; ++z)
      floor_fixture::Quad(V(x, -300, z * 100.0f), V(x, -300, z * 100.0f + 100), V(x, 0, z * 100.0f),
                          V(x, 0, z * 100.0f + 100));
    HOLVA_ComputeTilePolyLists();
  }
};

TEST_F(Missiles, AFireballCoversAThousandUnitsIn1250MsWithItsLightAndTrail) {
  const s32 s = Fireball(200, 1200);
  ASSERT_EQ(s, 0);
  const MISSILE_SLOT& m = missiles[s];
  EXPECT_EQ(m.lifetime, 6000);
  ASSERT_GT(m.light, 0);
  EXPECT_FLOAT_EQ(dynamic_lights[m.light].intensity, 1.3f);
  EXPECT_FLOAT_EQ(dynamic_lights[m.light].fall_end, 420);
  After(1250);
  ASSERT_EQ(m.type, MISSILE_FIREBALL);
  EXPECT_NEAR(m.position.x, 1200, 1.0f);  // the fast distance is within a unit of 1000 here
  EXPECT_FLOAT_EQ(m.position.y, kFlightY);
  EXPECT_FLOAT_EQ(dynamic_lights[m.light].pos.x, m.position.x);
  EXPECT_EQ(live_particles, 1);
  EXPECT_EQ(m.updated, 11250);
}

// Each case launches at x = 200 towards x = 1400 and looks at the flight after 400 ms
// (x = 520) and 800 ms (x = 840).
TEST_F(Missiles, WhatEndsAFlight) {
  struct Case {
    const char* name;
    void (*setup)(Missiles*);
    bool alive_at_400, alive_at_800;
  };
  const Case cases[] = {
      {"nothing in the way", [](Missiles*) {}, true, true},
      {"a wall at x 700", [](Missiles*) { Wall(700); }, true, false},
      {"the player at x 600", [](Missiles*) { SetPlayer({600, kFlightY, 300}); }, false, false},
      {"the player at x 900", [](Missiles*) { SetPlayer({900, kFlightY, 300}); }, true, false},
      {"a character at x 830", [](Missiles*) { Character(830, 300); }, true, false},
      {"water at x 800",
       [](Missiles*) {
         floor_fixture::Floor(8, 3, 8, 3, -30, BKG_WATER);
         HOLVA_ComputeTilePolyLists();
       },
       true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TearDown();
    SetUp();
    c.setup(this);
    const s32 s = Fireball(200, 1400);
    ASSERT_GE(s, 0);
    After(400);
    EXPECT_EQ(missiles[s].type != 0, c.alive_at_400);
    After(400);
    EXPECT_EQ(missiles[s].type != 0, c.alive_at_800);
  }
}

class MissilesOverAPit : public Missiles {
 protected:
  void Build() override { floor_fixture::Floor(0, 0, 5, 15, 0); }  // the floor ends at x = 600
};

TEST_F(MissilesOverAPit, AFireballOverAPitExplodes) {
  const s32 s = Fireball(200, 1400);
  After(400);
  EXPECT_EQ(missiles[s].type, MISSILE_FIREBALL);
  After(200);  // x = 680
  EXPECT_EQ(missiles[s].type, 0);
}

TEST_F(Missiles, AFireballLaunchedNearThePlayerExplodesOnItsFirstUpdate) {
  SetPlayer({250, kFlightY, 350});
  const s32 s = Fireball(200, 1400);
  After(1);
  EXPECT_EQ(missiles[s].type, 0);
}

TEST_F(Missiles, TheOwnerNeverStopsItsOwnFireball) {
  IO_RECORD* owner = Character(200, 300);
  const s32 s = Fireball(200, 1400, owner);
  EXPECT_EQ(missiles[s].owner, Index(owner));
  After(10);
  EXPECT_EQ(missiles[s].type, MISSILE_FIREBALL);
  // Another character standing with the owner does stop it.
  Character(200, 300);
  After(10);
  EXPECT_EQ(missiles[s].type, 0);
}

TEST_F(Missiles, WithCollisionsOffAFireballFliesThroughEverythingUntilItsTimeEnds) {
  Wall(700);
  SetPlayer({900, kFlightY, 300});
  missile_collisions = false;
  const s32 s = Fireball(200, 1400);
  After(1000);
  EXPECT_EQ(missiles[s].type, MISSILE_FIREBALL);
  EXPECT_NEAR(missiles[s].position.x, 1000, 15.0f);  // the direction's fast length is about 1
  After(5000);  // 6000 ms: not yet past its end
  EXPECT_EQ(missiles[s].type, MISSILE_FIREBALL);
  After(1);
  EXPECT_EQ(missiles[s].type, 0);
}

TEST_F(Missiles, TheHundredAndFirstLaunchIsDropped) {
  for (s32 i = 0; i < MAX_MISSILES; ++i) ASSERT_EQ(Fireball(200, 1400), i);
  EXPECT_EQ(Fireball(200, 1400), -1);
  ORV_MISSILE_Kill(42);
  EXPECT_EQ(Fireball(200, 1400), 42);
}

// A target at the start has no direction: the fireball bursts at once and keeps no slot,
// instead of flying with a velocity of 0 / 0.
TEST_F(Missiles, ATargetAtTheStartExplodesAtOnce) {
  const s32 type = MISSILE_FIREBALL;
  const HOLVA_VEC3 at{500, kFlightY, 300};
  EXPECT_EQ(ORV_MISSILE_Launch(nullptr, &type, &at, &at), -1);
  for (const MISSILE_SLOT& m : missiles) EXPECT_EQ(m.type, 0);
}

// The light fades over the 150 ms after the missile's end, however long it flew.
TEST_F(Missiles, TheLightFadesFromTheKill) {
  Wall(700);
  const s32 s = Fireball(200, 1400);
  const s32 light = missiles[s].light;
  After(400);
  After(400);
  ASSERT_EQ(missiles[s].type, 0);
  EXPECT_EQ(missiles[s].light, -1);
  EXPECT_EQ(dynamic_lights[light].duration, MISSILE_LIGHT_FADE_MS);
  EXPECT_EQ(dynamic_lights[light].creation_time, 10800);
}

TEST_F(Missiles, OtherTypesStayWhereTheyAreUntilTheyExpire) {
  const s32 type = 2;
  const HOLVA_VEC3 a{200, kFlightY, 300}, b{1200, kFlightY, 300};
  ASSERT_EQ(ORV_MISSILE_Launch(nullptr, &type, &a, &b), 0);
  missiles[0].lifetime = 300;
  After(300);
  EXPECT_EQ(missiles[0].type, 2);
  EXPECT_FLOAT_EQ(missiles[0].position.x, 200);
  EXPECT_EQ(missiles[0].light, -1);
  After(1);
  EXPECT_EQ(missiles[0].type, 0);
  EXPECT_EQ(live_particles, 0);
}

}  // namespace
