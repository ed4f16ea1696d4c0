/*
 * Checks the process-wide random generator through Seed, Rand and RandUnit. Equal seeds must give
 * equal sequences, and seed 42 must keep its recorded values. Draws must also fill 0 to kRandMax
 * evenly, and two threads must draw from one sequence. Each test seeds first, because the state is
 * shared and would otherwise depend on earlier draws.
 */
#include "platform/random/random.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <set>
#include <vector>

#include "platform/thread/thread.h"

namespace rnd = platform::random;

TEST(Random, SameSeedSameSequenceOtherSeedOtherSequence) {
  rnd::Seed(1234);
  std::vector<s32> a, b, c;
  for (int i = 0; i < 100; ++i) a.push_back(rnd::Rand());
  rnd::Seed(1234);
  for (int i = 0; i < 100; ++i) b.push_back(rnd::Rand());
  rnd::Seed(1235);
  for (int i = 0; i < 100; ++i) c.push_back(rnd::Rand());
  EXPECT_EQ(a, b);
  EXPECT_NE(a, c);
}

TEST(Random, FixedSequenceForASeed) {
  // Pinned so that a run recorded with one build draws the same with every other.
  rnd::Seed(42);
  const s32 v0 = rnd::Rand(), v1 = rnd::Rand();
  EXPECT_EQ(v0, 24954);
  EXPECT_EQ(v1, 13699);
}

TEST(Random, CoversTheWholeRangeEvenly) {
  rnd::Seed(7);
  std::array<int, 8> buckets{};
  s32 lo = rnd::kRandMax, hi = 0;
  constexpr int kDraws = 80000;
  for (int i = 0; i < kDraws; ++i) {
    const s32 v = rnd::Rand();
    ASSERT_GE(v, 0);
    ASSERT_LE(v, rnd::kRandMax);
    lo = std::min(lo, v);
    hi = std::max(hi, v);
    // Values are sorted by their top bits: 24954 >> 12 is 6. The index stays within 0 to 7 only
    // while kRandMax is below 32768.
    ++buckets[v >> 12];
  }
  EXPECT_EQ(lo, 0);
  EXPECT_EQ(hi, rnd::kRandMax);
  for (int n : buckets) EXPECT_NEAR(n, kDraws / 8, kDraws / 80);
  const float u = rnd::RandUnit();
  EXPECT_GE(u, 0.0f);
  EXPECT_LE(u, 1.0f);
}

TEST(Random, ConcurrentDrawsShareOneSequence) {
  // Two threads together draw exactly the values one thread would have drawn.
  constexpr int kPerThread = 5000;
  rnd::Seed(99);
  std::multiset<s32> expected;
  for (int i = 0; i < 2 * kPerThread; ++i) expected.insert(rnd::Rand());
  rnd::Seed(99);
  std::vector<s32> got_a, got_b;
  platform::thread::Thread a, b;
  ASSERT_TRUE(a.Start([&] {
    for (int i = 0; i < kPerThread; ++i) got_a.push_back(rnd::Rand());
  }));
  ASSERT_TRUE(b.Start([&] {
    for (int i = 0; i < kPerThread; ++i) got_b.push_back(rnd::Rand());
  }));
  a.Join();
  b.Join();
  // How the threads interleave is not fixed, so only the collection of values is compared, with
  // repeats counted.
  std::multiset<s32> got(got_a.begin(), got_a.end());
  got.insert(got_b.begin(), got_b.end());
  EXPECT_EQ(got, expected);
}
