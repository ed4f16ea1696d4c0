// The water splash: its count rule over many seeds, each drop's values, a pause and a full
// pool; the water check splashing once going in and once coming out.
#include <gtest/gtest.h>

#include <set>

#include "app/base/game_clock.h"
#include "game/characters/npc/npc.h"
#include "game/magic/particle_pool.h"
#include "platform/random/random.h"
#include "tests/game/characters/collision/collision_fixture.h"

namespace {

// Runs the splash on the shared particle pool and reads the drops back from its slots. Both the
// pool and the game clock are globals, so they are reset before and after each test; otherwise
// live_particles would count particles of an earlier test, or a held clock would leak into a later
// one.
class WaterSplash : public CollisionWorld {
 protected:
  void SetUp() override {
    CollisionWorld::SetUp();
    ORV_PARTICLES_ClearAll();
    GameClock.held = false;
  }
  void TearDown() override {
    ORV_PARTICLES_ClearAll();
    GameClock.held = false;
    CollisionWorld::TearDown();
  }
};

TEST_F(WaterSplash, TwentyToThirtyFiveDropsRiseAroundThePoint) {
  const HOLVA_VEC3 at{300, 50, 400};
  constexpr u32 kSpecial = PARTICLE_SMALL_DROP | PARTICLE_GRAVITY | PARTICLE_NEAR_FADE | PARTICLE_OWN_SPIN |
                           PARTICLE_FADE_IN_OUT | PARTICLE_ROTATING;
  std::set<s32> counts;
  for (u32 seed = 1; seed <= 60; ++seed) {
    ORV_PARTICLES_ClearAll();
    // Fixed seeds make a failure repeatable, and its message names the seed. The pool is emptied
    // for each one, so the drops of this call fill the slots from 0 to live_particles - 1, which
    // the loop below relies on.
    platform::random::Seed(seed);
    ORV_PARTICLES_WaterSplash(&at);
    EXPECT_GE(live_particles, 20) << seed;
    EXPECT_LE(live_particles, 35) << seed;
    counts.insert(live_particles);
    for (s32 i = 0; i < live_particles; ++i) {
      const PARTICLE_SLOT& p = particles[i];
      ASSERT_EQ(p.exist, 1);
      EXPECT_TRUE(p.start.x >= 300 && p.start.x <= 330 && p.start.z >= 400 && p.start.z <= 430) << seed;
      EXPECT_TRUE(p.start.y >= 30 && p.start.y <= 50) << "up to 20 above the point";
      // Y grows downwards, so a rising drop has a negative velocity.
      EXPECT_TRUE(p.velocity.y <= 0 && p.velocity.y >= -11.5f) << "thrown upwards";
      EXPECT_TRUE(p.velocity.x >= -6.5f && p.velocity.x <= 6.5f);
      EXPECT_TRUE(p.duration >= 1000 && p.duration <= 1300);
      EXPECT_EQ(p.special, kSpecial);
      EXPECT_EQ(p.on_top, 1);
      EXPECT_FLOAT_EQ(p.size, 0.4f);
      EXPECT_TRUE(p.r == p.g && p.g == p.b) << "grey";
    }
  }
  // The limit is drawn afresh before every drop: the counts spread over the range, not one
  // value per call.
  EXPECT_GE(counts.size(), 5u);
}

TEST_F(WaterSplash, SplashesWhilePausedAndStopsTryingWhenThePoolIsFull) {
  const HOLVA_VEC3 at{0, 0, 0};
  GameClock.held = true;
  ORV_PARTICLES_WaterSplash(&at);
  EXPECT_GE(live_particles, 20) << "a splash goes on through a pause";

  ORV_PARTICLES_ClearAll();
  // Marking slots by hand does not change the counter, so the next line sets it to match: slots 0
  // to 2 are free. A splash wants at least 20 drops and is bound to run out of room.
  for (s32 i = 3; i < MAX_PARTICLES; ++i) particles[i].exist = 1;
  live_particles = MAX_PARTICLES - 3;
  ORV_PARTICLES_WaterSplash(&at);
  EXPECT_EQ(live_particles, MAX_PARTICLES) << "the three free slots taken, the rest dropped";
}

TEST_F(WaterSplash, TheWaterCheckSplashesGoingInAndComingOut) {
  // Tiles are 100 wide, so the water covers 300 to 700 both ways and the character at (450, 450)
  // stands within it.
  floor_fixture::Floor(3, 3, 6, 6, 0, BKG_WATER);
  HOLVA_ComputeTilePolyLists();
  IO_RECORD* io = Character(450, 450, 25, -165, -10);
  const struct {
    const char* what;
    float y;
    bool in_water, splash;
  } kSteps[] = {
      {"dry above the surface", -10, false, false},
      {"going in", 10, true, true},
      {"staying in", 20, true, false},
      {"coming out", -10, false, true},
  };
  // The order of the steps matters: the IO_IN_WATER flag left by one step decides whether the next
  // is a crossing.
  for (const auto& s : kSteps) {
    ORV_PARTICLES_ClearAll();
    io->position.y = s.y;
    ORV_NPC_WaterCheck(io);
    EXPECT_EQ((io->object_flags & IO_IN_WATER) != 0, s.in_water) << s.what;
    EXPECT_EQ(live_particles > 0, s.splash) << s.what;
  }
}

}  // namespace
