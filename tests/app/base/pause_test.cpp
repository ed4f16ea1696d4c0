/*
 * Checks that nested Pause calls are counted in PauseCount, and that rendering and the game clock
 * come back when that count returns to zero. The fixture puts time under manual control and resets
 * the clock, so each reading follows exactly from the Wait calls.
 */
#include <gtest/gtest.h>

#include "app/display/d3d_application.h"
#include "app/base/game_clock.h"
#include "platform/clock/clock.h"

namespace {

class PauseTest : public testing::Test {
 protected:
  void SetUp() override {
    platform::clock::SetManualTime(true);
    ORV_TIME_Reset();
  }
  void TearDown() override { platform::clock::SetManualTime(false); }
  static void Wait(double ms) { platform::clock::AdvanceManualTime(ms); }
  CD3DApplication app_;
};

}  // namespace

TEST_F(PauseTest, NestedPausesHoldRenderingAndTheClockUntilTheLastResume) {
  app_.ready = 1;
  Wait(100);
  app_.Pause(true);
  app_.Pause(true);
  EXPECT_EQ(PauseCount, 2);
  Wait(1000);
  app_.Pause(false);
  EXPECT_EQ(PauseCount, 1);
  EXPECT_EQ(app_.ready, 0);  // one box is still open
  EXPECT_EQ(GameClock.held, 1);
  Wait(1000);
  // The first Pause held the clock at 100 ms; the 1000 ms before and the 1000 ms after the inner
  // resume both fall inside that one hold.
  EXPECT_FLOAT_EQ(ORV_TIME_Get(true), 100.0f);
  app_.Pause(false);
  EXPECT_EQ(PauseCount, 0);
  EXPECT_EQ(app_.ready, 1);
  EXPECT_EQ(GameClock.held, 0);
  Wait(50);
  EXPECT_FLOAT_EQ(ORV_TIME_Get(true), 150.0f);  // the 2 s of boxes are left out
}

TEST_F(PauseTest, StrayResumeIsIgnoredAndClosingABoxNeverStartsRenderingThatWasOff) {
  app_.ready = 1;
  app_.Pause(false);
  EXPECT_EQ(PauseCount, 0);
  EXPECT_EQ(app_.ready, 1);
  app_.Pause(true);
  app_.Pause(false);
  EXPECT_EQ(app_.ready, 1);

  app_.ready = 0;  // no display yet (a box during start-up)
  app_.Pause(true);
  app_.Pause(false);
  EXPECT_EQ(app_.ready, 0);
  EXPECT_EQ(PauseCount, 0);
}
