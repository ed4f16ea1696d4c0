// Level1's characters played through the frame step on the fixed clock: put above the hall's
// floor a character comes down onto it, and the guard pushed off the gallery's step falls to
// the floor below.
#include <gtest/gtest.h>

#include "game/objects/table/io_record.h"
#include "game/persistence/level_content.h"
#include "tests/shell/core/level1_melee_fixture.h"
#include "tools/make-sample-game/sample_gallery.h"

namespace {

using namespace level1_melee;

using Level1Characters = Level1Play;

// Ends the class script's looped wait that holds the character still, as its scripts'
// "PLAYANIM NONE" does when a fight or a follow starts.
void EndTheHeldWait(IO_RECORD* io) { io->layers[0].cur_anim = io->layers[0].next_anim = nullptr; }

// The companion (standing friendly on the hall's floor) put 30, then 100 above it: it is down
// within a second of 25 frames.
TEST_F(Level1Characters, ACharacterPutAboveTheFloorLandsWithinASecond) {
  IO_RECORD* companion = Named("human_base_0001");
  ASSERT_NE(companion, nullptr);
  EndTheHeldWait(companion);
  const float floor = companion->position.y;
  for (const float above : {30.0f, 100.0f}) {
    SCOPED_TRACE(above);
    companion->position.y = floor - above;
    int frames = 0;
    for (; frames < 25 && companion->position.y < floor - 0.5f; ++frames) Frame();
    EXPECT_NEAR(companion->position.y, floor, 0.5f) << "after " << frames << " frames";
    Frames(5);
    EXPECT_NEAR(companion->position.y, floor, 0.5f) << "it stays on the floor";
  }
}

// The guard on the gallery's raised floor, its back to the player in the hall, pushed
// northwards over the step's edge: it comes down onto the gallery's floor 40 below.
TEST_F(Level1Characters, TheGuardPushedOffTheGallerysStepFalls) {
  IO_RECORD* guard = Named("human_base_0002");
  ASSERT_NE(guard, nullptr);
  EndTheHeldWait(guard);
  const float* a = level_content.anchor;
  const HOLVA_VEC3 at{-95 + a[0], SAMPLE_STEP_TOP + a[1], SAMPLE_STEP_Z - 40 + a[2]};
  ORV_INTERACTIVE_Teleport(guard, at, false);
  guard->position = guard->previous_position = at;
  guard->angles.y = 180;  // looking south, along the raised floor
  StandFacing(200, 550, at);
  Frames(2);
  ASSERT_NEAR(guard->position.y, at.y, 0.5f) << "it stands on the raised floor";
  guard->push_vector = {0, 0, 160};
  bool left = false;
  int frames = 0;
  for (; frames < 100 && !(left && guard->position.y > a[1] - 0.5f); ++frames) {
    Frame();
    left |= guard->position.z - a[2] > SAMPLE_STEP_Z + 60;
  }
  EXPECT_TRUE(left) << "pushed off the step";
  EXPECT_NEAR(guard->position.y, a[1], 0.5f) << "on the gallery's floor after " << frames << " frames";
}

}  // namespace
