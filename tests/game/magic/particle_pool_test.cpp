// The particle pool: the free-slot search, the marker spawner, and the frame pass over a small
// lit floor on the software device (what dies, what waits, what turns to smoke, what is drawn).
#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "app/base/game_clock.h"
#include "app/draw/draw.h"
#include "app/math/camera.h"
#include "app/math/transform.h"
#include "game/magic/combat_effects.h"
#include "game/magic/particle_pool.h"
#include "platform/clock/clock.h"
#include "platform/random/random.h"
#include "tests/engine/lights/light_fixture.h"
#include "tests/platform/d3d/scene.h"

namespace {

TEST(ParticlePool, TheFreeSlotIsResetButNotLiveAndAFullPoolAnswersMinusOne) {
  ORV_PARTICLES_ClearAll();
  particles[0].exist = 1;
  particles[1].special = PARTICLE_GRAVITY, particles[1].r = 0.2f, particles[1].delay = 9, particles[1].size = 7;
  EXPECT_EQ(ORV_PARTICLES_GetFreeSlot(), 1);
  EXPECT_EQ(particles[1].special, 0u);
  EXPECT_FLOAT_EQ(particles[1].r, 1);
  EXPECT_EQ(particles[1].delay, 0);
  EXPECT_FLOAT_EQ(particles[1].size, 7) << "fields the search does not reset keep their value";
  EXPECT_EQ(particles[1].exist, 0);
  for (PARTICLE_SLOT& p : particles) p.exist = 1;
  EXPECT_EQ(ORV_PARTICLES_GetFreeSlot(), -1);
  ORV_PARTICLES_ClearAll();
}

TEST(ParticlePool, AMarkerIsAStillPointInItsColourUnlessTheClockIsHeld) {
  ORV_PARTICLES_ClearAll();
  ORV_TIME_SetTo(2500);
  ORV_PARTICLES_SpawnMarker(1, 2, 3, 0.6f, 40, 0xFF8000);
  ASSERT_EQ(live_particles, 1);
  const PARTICLE_SLOT& p = particles[0];
  EXPECT_EQ(p.exist, 1);
  EXPECT_EQ(std::make_tuple(p.start.x, p.start.y, p.start.z), std::make_tuple(1.0f, 2.0f, 3.0f));
  EXPECT_EQ(std::make_tuple(p.velocity.x, p.scale.x), std::make_tuple(0.0f, 0.0f));
  EXPECT_FLOAT_EQ(p.size, 0.6f);
  EXPECT_EQ(p.duration, 40u);
  EXPECT_GE(p.created, 2500);
  EXPECT_EQ(std::make_tuple(p.r, p.g, p.b), std::make_tuple(1.0f, 128.0f / 255, 0.0f));
  ORV_TIME_Hold();
  ORV_PARTICLES_SpawnMarker(1, 2, 3, 0.6f, 40, 0xFFFFFF);
  EXPECT_EQ(live_particles, 1);
  ORV_TIME_Resume();
  ORV_PARTICLES_ClearAll();
}

// A blow's burst of blood: its damage is held to the range that changes the count before it
// becomes one, so a damage no count can hold bursts the most drops and NaN the fewest.
TEST(ParticlePool, ABlowsBloodIsCountedFromItsDamageHeldToItsRange) {
  const HOLVA_VEC3 at{0, 0, 0};
  const struct {
    float damage;
    s32 drops;
  } cases[] = {{4, 4}, {19.9f, 11}, {1e30f, 12}, {INFINITY, 12}, {-1e30f, 2}, {NAN, 2}};
  for (const auto& c : cases) {
    ORV_PARTICLES_ClearAll();
    ORV_PARTICLES_BloodBurst(&at, c.damage, 0xFF0000, -1, nullptr);
    EXPECT_EQ(live_particles, c.drops) << c.damage;
  }
  ORV_PARTICLES_ClearAll();
}

class ParticlePass : public ::testing::Test {
 protected:
  void SetUp() override {
    saved_background_ = active_background;
    saved_camera_ = active_camera;
    grid_ = lighttest::MakeFloor(20, 0xFFFFFFFF);
    active_background = grid_.get();
    for (int x = 0; x < 20; ++x)
      for (int z = 0; z < 20; ++z) grid_->cells[x][z].treat = 1;
    cam_ = HOLVA_DefaultCamera();
    cam_.transform.pos = {1000, -100, 200};
    cam_.angle = {0, 0, 0};  // along +z
    cam_.clip_depth = 4000;
    HOLVA_SetActiveCamera(&cam_);
    HOLVA_PrepareCamera(&cam_);
    HOLVA_SetCurrentDevice(scene_.dev, scene_.target, 32);
    platform::clock::SetManualTime(true);
    ORV_TIME_SetTo(10000);
    ORV_PARTICLES_ClearAll();
  }
  void TearDown() override {
    ORV_PARTICLES_ClearAll();
    HOLVA_SetCurrentDevice(nullptr, nullptr, 16);
    platform::clock::SetManualTime(false);
    HOLVA_FreeBackground(grid_.get());
    active_background = saved_background_;
    active_camera = saved_camera_;
  }
  // A live world particle at the point, made at the game time, of the duration.
  static PARTICLE_SLOT& Add(HOLVA_VEC3 at, u32 duration, u32 special = 0) {
    const s32 i = ORV_PARTICLES_GetFreeSlot();
    PARTICLE_SLOT& p = particles[i];
    p.exist = 1;
    ++live_particles;
    p.start = at;
    p.velocity = p.scale = {0, 0, 0};
    p.size = 20;
    p.created = static_cast<s32>(ORV_TIME_GetUInt());
    p.duration = duration;
    p.special = special;
    return p;
  }
  s32 Pass() {
    const u32 before = holva_draw_count;
    scene_.dev->BeginScene();
    ORV_PARTICLES_UpdateAndDraw();
    scene_.dev->EndScene();
    return static_cast<s32>(holva_draw_count - before);
  }
  static void After(float ms) {
    ORV_TIME_SetTo(ORV_TIME_Get(true) + ms);
    ORV_TIME_Get(true);
  }
  std::unique_ptr<BKG_GRID> grid_;
  BKG_GRID* saved_background_ = nullptr;
  CAMERA_STATE cam_;
  CAMERA_STATE* saved_camera_ = nullptr;
  scene::Scene scene_{64, 64};
};

TEST_F(ParticlePass, VisibleSpritesAreDrawnOthersWaitOrDie) {
  Add({1000, -100, 700}, 1000);                     // ahead: drawn
  Add({1000, -100, 100}, 1000);                     // behind the camera: kept, not drawn
  PARTICLE_SLOT& untreated = Add({1550, -100, 1550}, 1000);
  grid_->cells[16][16].treat = 0;                   // its cell is not treated: it dies
  PARTICLE_SLOT& waiting = Add({1000, -100, 800}, 1000);
  waiting.delay = 500;
  EXPECT_EQ(Pass(), 1);
  EXPECT_EQ(untreated.exist, 0);
  EXPECT_EQ(live_particles, 3);
  EXPECT_EQ(waiting.delay, 500) << "still waiting";
  After(600);
  EXPECT_EQ(Pass(), 1) << "the waiting one is re-timed, not drawn, this frame";
  EXPECT_EQ(waiting.delay, 0);
  EXPECT_EQ(Pass(), 2);
  After(500);  // the first two are 1100 ms old, the waiting one 600 ms since its delay ended
  Pass();
  EXPECT_EQ(live_particles, 1) << "the first two reached the end of their life";
  EXPECT_EQ(waiting.exist, 1);
}

TEST_F(ParticlePass, FireTurnsToSmokeWhenItsDrawIsAboveSevenTenthsAndASmokeTrailLeavesOnePuff) {
  // A seed whose first draw is above 0.7: the fire goes on as smoke.
  u32 seed = 1;
  for (;; ++seed) {
    platform::random::Seed(seed);
    if (platform::random::RandUnit() > 0.7f) break;
  }
  platform::random::Seed(seed);
  PARTICLE_SLOT& fire = Add({1000, -100, 700}, 1000, PARTICLE_FIRE_TO_SMOKE);
  fire.velocity = {2, 0, 0};
  fire.scale = {-1, 2, 3};
  fire.size = 30;
  After(1001);
  Pass();
  ASSERT_EQ(fire.exist, 1);
  EXPECT_EQ(fire.special & PARTICLE_FIRE_TO_SMOKE, 0u);
  EXPECT_EQ(fire.duration, 1375u);
  EXPECT_FLOAT_EQ(fire.start.x, 1002);
  EXPECT_FLOAT_EQ(fire.scale.x, 2.4f);
  EXPECT_FLOAT_EQ(fire.r, 0.45f);
  EXPECT_FLOAT_EQ(fire.size, 10);
  // Three quarters into its life a smoke-trail particle leaves one subtractive puff.
  ORV_PARTICLES_ClearAll();
  PARTICLE_SLOT& trail = Add({1000, -100, 700}, 1000, PARTICLE_SMOKE_TRAIL);
  Pass();  // drawn once: where the puff will start
  After(800);
  Pass();
  After(10);
  Pass();
  EXPECT_EQ(live_particles, 2);
  EXPECT_EQ(trail.special & PARTICLE_SMOKE_TRAIL, 0u);
  EXPECT_TRUE(particles[1].special & PARTICLE_SUBTRACTIVE);
}

TEST_F(ParticlePass, TheDepthTestIsOnAgainAfterThePass) {
  Add({1000, -100, 700}, 1000, PARTICLE_NO_DEPTH_TEST);
  EXPECT_EQ(Pass(), 1);
  DWORD z = 0;
  scene_.dev->GetRenderState(platform::d3d::D3DRENDERSTATE_ZENABLE, &z);
  EXPECT_EQ(z, 1u);
}

}  // namespace
