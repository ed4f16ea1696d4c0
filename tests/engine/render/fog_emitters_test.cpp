// Fog emitters: the table, the emission budget, the chance of each attempt and the puffs.
#include "engine/render/fog_emitters.h"

#include <gtest/gtest.h>

#include <vector>

#include "app/base/config_values.h"
#include "app/base/frame_times.h"
#include "app/base/game_clock.h"
#include "platform/random/random.h"

namespace {

// Runs the fog emitters against a fake particle pool and checks what comes out. The fixture's
// hooks route requests for a particle to GetFree and finished puffs to Spawn, which copies them
// into puffs; a test then runs an update and reads puffs and asked. SetUp fixes the config, frame
// step, clock and random seed, so that results repeat.
std::vector<FOG_PUFF> puffs;
s32 free_slots = 0;  // particles the fake pool still hands out
s32 asked = 0;

// Counts the request before looking at the stock, so asked includes refused ones. The comma
// expression takes one slot and yields 7, the number Spawn checks for; -1 means none is free.
s32 GetFree() {
  ++asked;
  return free_slots > 0 ? --free_slots, 7 : -1;
}
void Spawn(s32 slot, const FOG_PUFF* p) {
  EXPECT_EQ(slot, 7);
  puffs.push_back(*p);
}

class Fog : public ::testing::Test {
 protected:
  void SetUp() override {
    saved_config_ = g_config;
    // frame_ms_ is a reference to FrameDelta, so the old value must be saved before the 40 below
    // overwrites it.
    saved_frame_ms_ = FrameDelta;
    FOG_HOOKS& hooks = ORV_FOG_Hooks();
    hooks = FOG_HOOKS{};
    hooks.get_free_particle = &GetFree;
    hooks.spawn_particle = &Spawn;
    frame_ms_ = 40;
    puffs.clear();
    asked = 0;
    free_slots = 1000;
    config_.other_details = 2;
    g_config = &config_;
    ORV_FOG_SetDefault();
    ORV_TIME_SetTo(5000);
    platform::random::Seed(3);
  }
  void TearDown() override {
    ORV_FOG_Clear();
    ORV_FOG_Hooks() = FOG_HOOKS{};
    FrameDelta = saved_frame_ms_;
    g_config = saved_config_;
    ORV_TIME_Resume();
  }
  // Needs a free slot, since the index goes straight into fog_emitters. Fields not set here come
  // from fog_default, which SetUp has filled.
  FOG_EMITTER* Add(float frequency) {
    const s32 i = ORV_FOG_GetFree();
    fog_emitters[i] = fog_default;
    fog_emitters[i].exists = 1;
    fog_emitters[i].frequency = frequency;
    fog_emitters[i].pos = {1000, -100, 2000};
    return &fog_emitters[i];
  }
  CONFIG_VALUES* saved_config_ = nullptr;
  CONFIG_VALUES config_;
  float& frame_ms_ = FrameDelta;  // the frame step's record the emitters read
  float saved_frame_ms_ = 0;
};

TEST_F(Fog, AttemptsFollowTheFrameTimeAndTheDetailSetting) {
  // The expected counts fit one attempt per 4 ms: 40 ms gives 10, detail 1 halves that to 5,
  // detail 0 quarters it to 2.5, cut to 2. A zero frame time still gives 1, and no config counts
  // as detail 2.
  struct Case {
    bool config;
    s32 detail;
    float ms;
    s32 attempts;
  } cases[] = {{true, 2, 40, 10}, {true, 1, 40, 5},   {true, 0, 40, 2},
               {true, 0, 5, 1},   {false, 0, 40, 10}, {true, 2, 0, 1}};
  for (const Case& c : cases) {
    config_.other_details = c.detail;
    g_config = c.config ? &config_ : nullptr;
    frame_ms_ = c.ms;
    EXPECT_EQ(ORV_FOG_Attempts(), c.attempts) << c.detail << " " << c.ms;
  }
}

TEST_F(Fog, EmittersEmitByTheirChanceAndStopWhenTheClockIsHeld) {
  Add(0);
  ORV_FOG_Update();
  EXPECT_EQ(asked, 10);  // a free particle is taken for every attempt
  EXPECT_TRUE(puffs.empty());
  // Removes the emitter with no chance, so that the 10 puffs expected next come from a single
  // emitter.
  ORV_FOG_Clear();

  FOG_EMITTER* f = Add(2000);
  ORV_FOG_Update();
  ASSERT_EQ(puffs.size(), 10u);
  EXPECT_EQ(f->last_emission, 5000);
  const FOG_PUFF& p = puffs[0];
  EXPECT_EQ(p.special_flags, FOG_PARTICLE_FLAGS);
  EXPECT_EQ(p.creation_time, 5000u);
  EXPECT_FLOAT_EQ(p.scale.y, 8);
  EXPECT_FLOAT_EQ(p.b, 0.5f);
  EXPECT_GE(p.start.x, 900);
  EXPECT_LE(p.start.x, 1100);
  EXPECT_GE(p.duration, 4500u);
  EXPECT_LE(p.duration, 9000u);
  EXPECT_GE(p.size, 80.f / 3);
  EXPECT_LE(p.size, 80.f);

  // A jet starts at its position and moves along its direction.
  f->flags = FOG_DIRECTIONAL;
  f->direction = {0, -1, 0};
  f->speed = 5;
  puffs.clear();
  ORV_FOG_Update();
  ASSERT_FALSE(puffs.empty());
  EXPECT_FLOAT_EQ(puffs[0].start.x, 1000);
  // direction.y -1 times speed 5 is -5, and the puff carries a tenth of it.
  EXPECT_FLOAT_EQ(puffs[0].velocity.y, -0.5f);

  puffs.clear();
  ORV_TIME_Hold();
  ORV_FOG_Update();
  ORV_FOG_EmitAt(&f->pos, 2000);
  EXPECT_TRUE(puffs.empty());
  ORV_TIME_Resume();
}

TEST_F(Fog, AFullPoolSkipsTheAttempts) {
  Add(2000);
  free_slots = 3;
  ORV_FOG_Update();
  EXPECT_EQ(puffs.size(), 3u);
  // The 7 refusals must not end the loop: all 10 attempts still ask.
  EXPECT_EQ(asked, 10);
}

TEST_F(Fog, BurstAtAPoint) {
  const HOLVA_VEC3 at{0, 0, 0};
  ORV_FOG_EmitAt(&at, 2000);
  ASSERT_EQ(puffs.size(), 10u);
  EXPECT_FLOAT_EQ(puffs[0].scale.z, 10);
  EXPECT_FLOAT_EQ(puffs[0].g, 1);
  EXPECT_FLOAT_EQ(puffs[0].rotation, 0.001f);
  // Every axis and every term draws its own value: no puff moves along one fixed diagonal.
  for (const FOG_PUFF& p : puffs) {
    EXPECT_NE(p.velocity.x, p.velocity.z);
    EXPECT_NE(p.start.x, p.start.z);
  }
  bool sizes_differ = false;
  for (const FOG_PUFF& p : puffs) sizes_differ |= p.size != puffs[0].size;
  EXPECT_TRUE(sizes_differ);
}

TEST_F(Fog, TableOperationsAndBounds) {
  EXPECT_FLOAT_EQ(fog_default.frequency, 17);
  EXPECT_EQ(fog_default.lifetime, 4500);
  for (s32 i = 0; i < MAX_FOG_EMITTERS; ++i) Add(1);
  EXPECT_EQ(ORV_FOG_GetFree(), -1);
  EXPECT_EQ(ORV_FOG_Count(), MAX_FOG_EMITTERS);
  ORV_FOG_Free(100);
  ORV_FOG_Free(-1);
  ORV_FOG_ToggleSelect(100);
  ORV_FOG_ToggleSelect(-5);
  EXPECT_EQ(ORV_FOG_Count(), MAX_FOG_EMITTERS);
  ORV_FOG_ToggleSelect(4);
  ORV_FOG_ToggleSelect(9);
  // The second toggle deselects 9 again, so the move takes only emitter 4 from -100 to -90.
  ORV_FOG_ToggleSelect(9);
  const HOLVA_VEC3 by{0, 10, 0};
  ORV_FOG_TranslateSelected(&by);
  EXPECT_FLOAT_EQ(fog_emitters[4].pos.y, -90);
  EXPECT_FLOAT_EQ(fog_emitters[9].pos.y, -100);
  ORV_FOG_FreeSelected();
  EXPECT_EQ(ORV_FOG_GetFree(), 4);
  ORV_FOG_Free(5);
  // Slots 4 and 5 are both empty here: asking for a free slot does not claim it.
  EXPECT_EQ(ORV_FOG_Count(), MAX_FOG_EMITTERS - 2);
  ORV_FOG_ToggleSelect(6);
  ORV_FOG_UnselectAll();
  EXPECT_EQ(fog_emitters[6].selected, 0);
}

}  // namespace
