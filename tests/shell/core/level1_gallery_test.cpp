// Level1's gallery played through the real frame step on a fixed clock, with keys injected
// as a player presses them: the player climbs the step, falls into the gap when walking on,
// clears it with a jump, and passes the low beam only crouched (standing, it stops him; a
// crouch under it is kept while there is no room to stand).
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "app/base/player_record.h"
#include "game/characters/player/player_movement.h"
#include "game/persistence/level_content.h"
#include "platform/dinput/input_feed.h"
#include "shell/core/frame_step.h"
#include "shell/core/level_entry.h"
#include "shell/core/startup_videos.h"
#include "tests/app/input/input_fixture.h"
#include "tests/shell/core/level1_game_fixture.h"
#include "tools/make-sample-game/sample_gallery.h"

namespace {

// The default bindings' keys.
constexpr u8 kForward = 0x11, kJump = 0x39, kCrouch = 0x2D;
constexpr int kFrameMs = 40;

class Level1Gallery : public Level1Game {
 protected:
  void SetUp() override {
    Level1Game::SetUp();
    if (HasFatalFailure()) return;
    inputtest::StartInput();
    saved_edit_mode_ = frame_step.edit_mode;
    frame_step.edit_mode = false;  // the game's play mode
    startup_movie_state = 0;
    ASSERT_EQ(KREPA_StartNewGame(), 1);
    KREPA_FirstFrame();
    first_frame_pending = false;
  }
  void TearDown() override {
    for (u8 k : {kForward, kJump, kCrouch}) platform::dinput::InjectKey(k, false, Now());
    frame_step.edit_mode = saved_edit_mode_;
    inputtest::StopInput();
    Level1Game::TearDown();
  }
  static u32 Now() { return static_cast<u32>(platform::clock::NowMs()); }

  // Puts the player's feet at a point of the gallery (scene coordinates), looking along +z
  // (yaw 0) or -z (yaw 180).
  void Place(float x, float floor_y, float z, float yaw) {
    const float* a = level_content.anchor;
    player.pos[0] = x + a[0], player.pos[1] = floor_y + a[1] - 170.0f, player.pos[2] = z + a[2];
    player.yaw = player.desired_yaw = yaw;
    player.pitch = player.desired_pitch = 0;
    player_move.target = {player.pos[0], player.pos[1], player.pos[2]};
    player_physics.block.velocity = {0, 0, 0};
    player_physics.forces = {0, 0, 0};
    Frames(2);
  }
  // The player's feet in scene coordinates.
  float FeetY() const { return player.pos[1] + 170.0f - level_content.anchor[1]; }
  float Z() const { return player.pos[2] - level_content.anchor[2]; }

  void Press(u8 key) { platform::dinput::InjectKey(key, true, Now()); }
  void Release(u8 key) { platform::dinput::InjectKey(key, false, Now()); }
  // Frames of the real frame step, each 40 ms of the clock.
  void Frames(int n) {
    for (int i = 0; i < n; ++i) {
      platform::clock::AdvanceManualTime(kFrameMs);
      ASSERT_EQ(KREPA_FrameStep(), 0);
    }
  }

 private:
  bool saved_edit_mode_ = true;
};

TEST_F(Level1Gallery, ThePlayerClimbsTheStepAndWalkingOnFallsIntoTheGap) {
  Place(-95, 0, 550, 180);
  EXPECT_NEAR(FeetY(), 0, 1) << "on the floor by the opening";
  Press(kForward);
  int frames = 0;
  for (; frames < 200 && Z() > SAMPLE_STEP_Z - 60; ++frames) Frames(1);
  EXPECT_LE(Z(), SAMPLE_STEP_Z - 60) << "walked over the step in " << frames << " frames";
  EXPECT_NEAR(FeetY(), SAMPLE_STEP_TOP, 2) << "up on the raised floor";
  // Walking on over the gap's edge: down into it.
  for (frames = 0; frames < 200 && !(FeetY() > SAMPLE_GAP_FLOOR - 2); ++frames) Frames(1);
  EXPECT_NEAR(FeetY(), SAMPLE_GAP_FLOOR, 2) << "in the gap after " << frames << " frames";
  EXPECT_GT(Z(), SAMPLE_GAP_Z0) << "between its sides";
  EXPECT_LT(Z(), SAMPLE_GAP_Z1);
  Release(kForward);
}

TEST_F(Level1Gallery, AJumpClearsTheGap) {
  // A run-up on the raised floor, then the jump at the edge.
  Place(-95, SAMPLE_STEP_TOP, SAMPLE_STEP_Z - 10, 180);
  Press(kForward);
  for (int frames = 0; frames < 100 && Z() > SAMPLE_GAP_Z1 - 15; ++frames) Frames(1);
  Press(kJump);
  Frames(1);
  Release(kJump);
  bool left_the_ground = false;
  for (int frames = 0; frames < 100 && !(left_the_ground && player.jump_state == 0); ++frames) {
    Frames(1);
    left_the_ground |= player.jump_state != 0;
  }
  Release(kForward);
  Frames(5);
  EXPECT_TRUE(left_the_ground);
  EXPECT_LT(Z(), SAMPLE_GAP_Z0) << "landed beyond the gap";
  EXPECT_NEAR(FeetY(), SAMPLE_STEP_TOP, 2) << "on the raised floor";
}

TEST_F(Level1Gallery, TheLowBeamStopsAStandingPlayerAndLetsACrouchedOnePass) {
  // On the raised floor between the gap and the beam, facing the beam.
  Place(-95, SAMPLE_STEP_TOP, SAMPLE_GAP_Z0 - 10, 180);
  Press(kForward);
  Frames(40);
  EXPECT_GT(Z(), SAMPLE_BEAM_Z1 + 40) << "standing, the beam stops him";
  EXPECT_FLOAT_EQ(player.cylinder_height, PLAYER_STANDING_HEIGHT);
  Press(kCrouch);
  for (int frames = 0; frames < 150 && Z() > SAMPLE_BEAM_Z1 - 15; ++frames) Frames(1);
  EXPECT_LT(Z(), SAMPLE_BEAM_Z1 - 15) << "crouched, he passes under it";
  EXPECT_FLOAT_EQ(player.cylinder_height, PLAYER_CROUCHED_HEIGHT);
  // Letting go of the crouch under the beam keeps him crouched; past it, he stands up.
  Release(kForward);
  Release(kCrouch);
  Frames(5);
  EXPECT_FLOAT_EQ(player.cylinder_height, PLAYER_CROUCHED_HEIGHT) << "no room to stand";
  Press(kCrouch);
  Press(kForward);
  for (int frames = 0; frames < 150 && Z() > SAMPLE_BEAM_Z0 - 60; ++frames) Frames(1);
  Release(kCrouch);
  Release(kForward);
  Frames(5);
  EXPECT_LT(Z(), SAMPLE_BEAM_Z0 - 52);
  EXPECT_FLOAT_EQ(player.cylinder_height, PLAYER_STANDING_HEIGHT) << "past the beam he stands";
  EXPECT_NEAR(FeetY(), SAMPLE_STEP_TOP, 2);
}

}  // namespace
