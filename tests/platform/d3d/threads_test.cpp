// The device's thread count fitted to a frame's work: as few threads as render the frame's
// tiles within the budget, learnt from the tiles' own processor time.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>

#include "platform/d3d/d3d.h"
#include "platform/d3d/soft_device.h"
#include "tests/platform/d3d/scene.h"

namespace {

using platform::d3d::RasterThreadCount;
using platform::d3d::SetRasterThreadCount;
using platform::d3d::TakeRasterThreadsUsed;
using namespace platform::d3d::soft;

// Teaches the fitting that frames of `area` pixel boxes take busyMs of processor time.
void Learn(u64 area, double busyMs) {
  for (int i = 0; i < 60; ++i) RenderedIn(area, busyMs);
}

TEST(RasterThreads, AFrameOneThreadRendersInTimeStaysOnOne) {
  SetRasterThreadCount(0);
  const int most = EffectiveThreads();
  struct CASE {
    double busyMs;
    int threads;
  };
  // 12 ms of tiles is what one thread may take; every further 12 ms asks for one more.
  for (const CASE& c : {CASE{2.0, 1}, CASE{10.0, 1}, CASE{11.9, 1}, CASE{13.0, 2}, CASE{40.0, 4}, CASE{500.0, 64}}) {
    Learn(1000000, c.busyMs);
    EXPECT_EQ(ThreadsFor(1000000), std::min(c.threads, most)) << c.busyMs << " ms";
  }
  // The rate is per pixel: the same rate over four times the pixels asks for four times the
  // threads.
  Learn(1000000, 10.0);
  EXPECT_EQ(ThreadsFor(4000000), std::min(4, most));
}

TEST(RasterThreads, SmallFramesTeachNothingAndAnAskedCountHolds) {
  SetRasterThreadCount(0);
  Learn(1000000, 5.0);
  Learn(1000, 1000.0);  // mostly overhead: not learnt
  Learn(1000000, 0.0);  // no time measured: not learnt
  EXPECT_EQ(ThreadsFor(1000000), 1);
  SetRasterThreadCount(3);
  EXPECT_EQ(ThreadsFor(1000000), 3);
  SetRasterThreadCount(0);
}

// The pool runs every index once, on one thread or several, and keeps the processor time of
// the calls of the job finished last (never negative; nothing is timed here).
TEST(RasterThreads, ThePoolRunsEveryIndexOnce) {
  for (int threads : {1, 2, 4}) {
    std::atomic<int> seen[64] = {};
    ParallelFor(64, threads, [](void* ctx, int i) { static_cast<std::atomic<int>*>(ctx)[i]++; }, seen);
    for (int i = 0; i < 64; ++i) EXPECT_EQ(seen[i].load(), 1) << threads << " threads, index " << i;
    EXPECT_GE(LastJobBusyMs(), 0.0);
    const u64 ticket = ParallelStart(64, threads, [](void* ctx, int i) { static_cast<std::atomic<int>*>(ctx)[i]++; }, seen);
    ParallelFinish(ticket);
    for (int i = 0; i < 64; ++i) EXPECT_EQ(seen[i].load(), 2) << threads << " threads, index " << i;
  }
}

// What a frame was rendered on is reported once: the count asked for, or the one fitted to the
// frame, which for a frame learnt to be cheap is one thread whatever the most is.
TEST(RasterThreads, TheThreadsAFrameRenderedOnAreReportedOnce) {
  auto frame = [] {
    scene::Scene s(256, 256);
    s.Begin();
    for (int i = 0; i < 8; ++i) s.Quad(0, 0, 256, 256, 0.5f, 0xFF204080u);
    s.End();
  };
  for (int threads : {1, 3}) {
    SetRasterThreadCount(threads);
    TakeRasterThreadsUsed();
    frame();
    EXPECT_EQ(TakeRasterThreadsUsed(), threads);
    EXPECT_EQ(TakeRasterThreadsUsed(), 0);
  }
  SetRasterThreadCount(0);
  Learn(1000000, 0.001);
  TakeRasterThreadsUsed();
  frame();
  EXPECT_EQ(TakeRasterThreadsUsed(), 1) << "of at most " << RasterThreadCount();
}

}  // namespace
