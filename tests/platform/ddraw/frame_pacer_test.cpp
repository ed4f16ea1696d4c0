// Frame deadlines of the presentation, on a simulated clock: a frame of `work` ms starts,
// presents, and then waits what the pacer answers.
#include <gtest/gtest.h>

#include <vector>

#include "platform/ddraw/frame_pacer.h"

namespace {

using platform::ddraw::FramePacer;
using platform::ddraw::RefreshPeriodMs;

// Start times of `frames` frames of the given work, presentation time and refresh wait.
std::vector<double> Starts(FramePacer& p, const std::vector<double>& work, double period, bool vsync, double present) {
  std::vector<double> starts;
  double t = 1000;
  for (double w : work) {
    starts.push_back(t);
    t += w + present;
    t += p.AfterPresent(t, period, vsync, present);
  }
  return starts;
}

TEST(FramePacer, WithoutARefreshWaitFramesStartOnePeriodApart) {
  const double period = RefreshPeriodMs(60);
  struct Case {
    const char* what;
    bool vsync;
    double present;
  } cases[] = {{"no vertical sync", false, 0.2}, {"asked for but not given (a virtual server)", true, 0.2}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    FramePacer p;
    const std::vector<double> s = Starts(p, std::vector<double>(20, 2.0), period, c.vsync, c.present);
    for (size_t i = 2; i < s.size(); ++i) EXPECT_NEAR(s[i] - s[i - 1], period, 1e-6) << i;
  }
}

TEST(FramePacer, APresentationThatWaitedForTheRefreshIsNotDelayed) {
  FramePacer p;
  const double period = RefreshPeriodMs(60);
  for (int i = 0; i < 10; ++i) EXPECT_EQ(p.AfterPresent(1000 + i * period, period, true, 14.0), 0.0) << i;
}

TEST(FramePacer, ALateFrameRestartsTheScheduleWithoutABurst) {
  FramePacer p;
  const double period = RefreshPeriodMs(60);
  const std::vector<double> s = Starts(p, {2, 2, 2, 50, 2, 2, 2}, period, false, 0.1);
  // The slow frame is followed at once by the next, then the frames are a period apart
  // again: no run of frames back to back to make up for it.
  EXPECT_NEAR(s[4] - s[3], 50.1, 1e-6);
  EXPECT_NEAR(s[5] - s[4], period, 1e-6);
  EXPECT_NEAR(s[6] - s[5], period, 1e-6);
}

TEST(FramePacer, RefreshPeriods) {
  EXPECT_NEAR(RefreshPeriodMs(60), 1000.0 / 60, 1e-9);
  EXPECT_NEAR(RefreshPeriodMs(75), 1000.0 / 75, 1e-9);
  EXPECT_NEAR(RefreshPeriodMs(144), 1000.0 / 144, 1e-9);
  for (u32 odd : {0u, 1u, 5000u}) EXPECT_NEAR(RefreshPeriodMs(odd), 1000.0 / 60, 1e-9) << odd;
}

}  // namespace
