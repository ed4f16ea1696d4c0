#include "platform/random/random.h"

#include <atomic>

namespace platform::random {
namespace {

// A 64-bit linear congruential state with a permuted 32-bit output (xorshift, then a
// rotation chosen by the top bits); the value is the output's top 15 bits.
constexpr u64 kMultiplier = 6364136223846793005ull;
constexpr u64 kIncrement = 1442695040888963407ull;

constexpr u64 Step(u64 state) { return state * kMultiplier + kIncrement; }

constexpr u32 Output(u64 state) {
  const u32 xorshifted = static_cast<u32>(((state >> 18) ^ state) >> 27);
  const u32 rot = static_cast<u32>(state >> 59);
  return (xorshifted >> rot) | (xorshifted << ((32 - rot) & 31));
}

constexpr u64 StateForSeed(u32 seed) { return Step(Step(0) + seed); }

std::atomic<u64> g_state{StateForSeed(1)};

}  // namespace

void Seed(u32 seed) { g_state.store(StateForSeed(seed), std::memory_order_relaxed); }

s32 Rand() {
  u64 old_state = g_state.load(std::memory_order_relaxed);
  while (!g_state.compare_exchange_weak(old_state, Step(old_state), std::memory_order_relaxed)) {
  }
  return static_cast<s32>(Output(old_state) >> 17);
}

float RandUnit() { return static_cast<float>(Rand()) * (1.0f / static_cast<float>(kRandMax)); }

}  // namespace platform::random
