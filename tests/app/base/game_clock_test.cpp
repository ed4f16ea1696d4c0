#include "app/base/game_clock.h"

#include <gtest/gtest.h>

#include "shell/core/frame_step.h"
#include "platform/clock/clock.h"

namespace clk = platform::clock;

namespace {

// Steps time by hand for one test.
class GameClockTest : public testing::Test {
 protected:
  void SetUp() override {
    clk::SetManualTime(true);
    ORV_TIME_Reset();
  }
  void TearDown() override { clk::SetManualTime(false); }
  static void Wait(double ms) { clk::AdvanceManualTime(ms); }
};

}  // namespace

TEST_F(GameClockTest, HeldTimeIsLeftOutOfTheGameTime) {
  const float reset_reading = ORV_TIME_NowMs();
  Wait(1000);
  ORV_TIME_Hold();
  Wait(5000);
  EXPECT_FLOAT_EQ(ORV_TIME_Get(true), 1000.0f);   // frozen at the hold
  EXPECT_FLOAT_EQ(ORV_TIME_Get(false), 6000.0f);  // runs on when the hold is not asked for
  ORV_TIME_Hold();                                // twice changes nothing
  ORV_TIME_Resume();
  Wait(500);
  EXPECT_FLOAT_EQ(ORV_TIME_Get(true), 1500.0f);
  EXPECT_FLOAT_EQ(ORV_TIME_NowMs() - reset_reading, 6500.0f);  // raw readings are never held
}

TEST_F(GameClockTest, ResumeWithoutHoldChangesNothing) {
  Wait(250);
  const GAME_CLOCK before = GameClock;
  ORV_TIME_Resume();
  EXPECT_EQ(GameClock.start, before.start);
  EXPECT_EQ(GameClock.held, 0);
  EXPECT_FLOAT_EQ(ORV_TIME_Get(true), 250.0f);
}

TEST_F(GameClockTest, SetToGivesThatTimeAndReleasesAHold) {
  ORV_TIME_Hold();
  ORV_TIME_SetTo(123456.0f);
  EXPECT_EQ(GameClock.held, 0);
  EXPECT_EQ(GameClock.hold_start, 0.0f);
  EXPECT_FLOAT_EQ(ORV_TIME_Get(true), 123456.0f);
  Wait(44);
  EXPECT_FLOAT_EQ(ORV_TIME_Get(true), 123500.0f);
  EXPECT_EQ(ORV_TIME_GetUInt(), 123500u);
}

TEST_F(GameClockTest, ResetStartsAtZeroAndClearsTheFrameTimes) {
  Wait(100);
  ORV_TIME_Hold();
  FrameTime = 50.0f;
  LastFrameTime = 40.0f;
  ORV_TIME_Reset();
  EXPECT_EQ(GameClock.held, 0);
  EXPECT_EQ(GameClock.game_time, 0.0f);
  EXPECT_EQ(FrameTime, 0.0f);
  EXPECT_EQ(LastFrameTime, 0.0f);
  EXPECT_EQ(ORV_TIME_Get(true), 0.0f);
  ORV_TIME_Init();  // already started: changes nothing
  EXPECT_TRUE(GameClock.frequency_read);
  EXPECT_EQ(GameClock.frequency, clk::CounterFrequency());
}

TEST_F(GameClockTest, ReadingsKeepMillisecondResolutionAfterAnHourOfPlay) {
  // Readings count from the process's first one, so after an hour of play a millisecond
  // still shows within a quarter (counted from a machine's start two weeks before, float
  // readings would step by 128 ms).
  Wait(3600.0 * 1000.0);
  const float a = ORV_TIME_Get(true);
  Wait(1.0);
  EXPECT_NEAR(ORV_TIME_Get(true) - a, 1.0f, 0.25f);
}

TEST_F(GameClockTest, GetUIntTruncatesAndNeverWrapsNegatives) {
  ORV_TIME_SetTo(99.9f);
  EXPECT_EQ(ORV_TIME_GetUInt(), 99u);
  ORV_TIME_SetTo(-5.0f);
  EXPECT_EQ(ORV_TIME_GetUInt(), 0u);
}

TEST_F(GameClockTest, ProfilingTimersAnswerZeroWhileOff) {
  ASSERT_FALSE(ProfilingTimersEnabled);
  EXPECT_EQ(GetPerformanceCounter(), 0u);
  Wait(3);
  EXPECT_EQ(GetCounterElapsed(), 0);
  ProfilingTimersEnabled = true;
  GetPerformanceCounter();
  Wait(3);
  EXPECT_EQ(GetCounterElapsed(), 3'000'000);  // raw ticks
  ProfilingTimersEnabled = false;
}
