// The attractor table: setting, replacing, removing, the seventeenth refused, and the pull
// (its strength at half the radius, the later entry winning, touching, repelling).
#include <gtest/gtest.h>

#include "game/characters/player/attractors.h"
#include "tests/game/characters/collision/collision_fixture.h"

namespace {

class Attractors : public CollisionWorld {
 protected:
  void SetUp() override {
    CollisionWorld::SetUp();
    ORV_ATTRACTOR_ClearAll();
    pulled_ = Make(IO_NPC, {0, 0, 0});  // cylinder radius 25 (clamped)
  }
  void TearDown() override {
    ORV_ATTRACTOR_ClearAll();
    CollisionWorld::TearDown();
  }
  static IO_RECORD* Attractor(float x) { return Make(IO_FIX, {x, 0, 0}); }
  HOLVA_VEC3 Pull() const {
    HOLVA_VEC3 out{9, 9, 9};
    ORV_ATTRACTOR_ComputePull(pulled_, &out);
    return out;
  }
  IO_RECORD* pulled_ = nullptr;
};

TEST_F(Attractors, PullAtHalfTheRadiusTowardsTheAttractor) {
  IO_RECORD* a = Attractor(250);
  EXPECT_TRUE(ORV_ATTRACTOR_Set(Index(a), 100, 500));
  EXPECT_NEAR(Pull().x, 0.5, 0.04);  // the fast root's direction
  EXPECT_FLOAT_EQ(Pull().y, 0);
  EXPECT_FALSE(ORV_ATTRACTOR_Set(Index(a), 100, 100));  // replaced: now out of reach
  EXPECT_FLOAT_EQ(Pull().x, 0);
  a->state_flags &= ~IO_STATE_IN_ZONE;  // out of the treat zone: kept, ignored
  EXPECT_FALSE(ORV_ATTRACTOR_Set(Index(a), 100, 500));
  EXPECT_FLOAT_EQ(Pull().x, 0);
  a->state_flags |= IO_STATE_IN_ZONE;
  EXPECT_FALSE(ORV_ATTRACTOR_Set(Index(a), 0, 500));  // power 0 removes it
  EXPECT_FLOAT_EQ(Pull().x, 0);
  EXPECT_EQ(attractors[0].object, -1);
}

TEST_F(Attractors, TheLaterEntryWinsAndTheSeventeenthIsRefused) {
  IO_RECORD* right = Attractor(250);
  IO_RECORD* left = Attractor(-250);
  ORV_ATTRACTOR_Set(Index(right), 100, 500);
  ORV_ATTRACTOR_Set(Index(left), 100, 500);
  EXPECT_LT(Pull().x, 0);
  ORV_ATTRACTOR_Remove(Index(right));
  EXPECT_TRUE(ORV_ATTRACTOR_Set(Index(right), 100, 500));  // the freed first entry
  EXPECT_LT(Pull().x, 0);
  for (s32 i = 0; i < ATTRACTOR_COUNT - 2; ++i) EXPECT_TRUE(ORV_ATTRACTOR_Set(100 + i, 1, 1));
  EXPECT_FALSE(ORV_ATTRACTOR_Set(200, 1, 1));
  for (const ATTRACTOR_ENTRY& e : attractors) EXPECT_NE(e.object, 200);
}

TEST_F(Attractors, TouchingStopsAPullButNotAPush) {
  IO_RECORD* a = Attractor(55);  // radii 25 + 25 + 10 = 60: touching
  ORV_ATTRACTOR_Set(Index(a), 100, 500);
  EXPECT_FLOAT_EQ(Pull().x, 0);
  ORV_ATTRACTOR_Set(Index(a), -100, 500);
  EXPECT_LT(Pull().x, 0);  // pushed away
}

}  // namespace
