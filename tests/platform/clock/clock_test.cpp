#include "platform/clock/clock.h"

#include <gtest/gtest.h>

namespace clk = platform::clock;

TEST(Clock, CountsFromTheProcessFirstReadingAndNeverGoesBack) {
  // The process is young: readings lie far below any machine uptime.
  EXPECT_LT(clk::NowMsDouble(), 60'000.0);
  EXPECT_EQ(clk::CounterFrequency(), 1'000'000'000u);
  u64 last = clk::Counter();
  for (int i = 0; i < 1000; ++i) {
    const u64 now = clk::Counter();
    ASSERT_GE(now, last);
    last = now;
  }
}

TEST(Clock, SleepWaitsAtLeastItsTime) {
  const double before = clk::NowMsDouble();
  clk::Sleep(15);
  EXPECT_GE(clk::NowMsDouble() - before, 15.0);
  clk::Sleep(0);  // only yields
}

TEST(Clock, ManualTimeMovesOnlyWhenAdvancedAndContinuesAfterwards) {
  clk::SetManualTime(true);
  EXPECT_TRUE(clk::IsManualTime());
  const double start = clk::NowMsDouble();
  // A whole millisecond: float times stepped from it round the same way in every run.
  EXPECT_EQ(clk::Counter() % 1'000'000u, 0u);
  clk::Sleep(5);
  EXPECT_EQ(clk::NowMsDouble(), start);
  clk::AdvanceManualTime(5000.0);
  EXPECT_DOUBLE_EQ(clk::NowMsDouble() - start, 5000.0);
  clk::AdvanceManualTime(-3.0);  // ignored: time never runs back
  const u64 manual_end = clk::Counter();
  clk::SetManualTime(false);
  EXPECT_FALSE(clk::IsManualTime());
  EXPECT_GE(clk::Counter(), manual_end);  // continues from the manual reading, never back
}
