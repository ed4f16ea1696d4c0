#include "platform/clock/clock.h"

#include <atomic>
#include <chrono>
#include <mutex>
#include <thread>

namespace platform::clock {
namespace {

using SteadyClock = std::chrono::steady_clock;
constexpr u64 kTicksPerSecond = 1'000'000'000;  // nanoseconds

// The real reading at the process's first call; constructed thread-safely.
u64 RealTicks() {
  static const SteadyClock::time_point origin = SteadyClock::now();
  return static_cast<u64>(std::chrono::duration_cast<std::chrono::nanoseconds>(SteadyClock::now() - origin).count());
}

// Manual time and the offset that keeps the counter continuous across switches. The
// mutex orders switches; readings only load the atomics.
std::mutex g_switch_mutex;
std::atomic<bool> g_manual{false};
std::atomic<u64> g_manual_ticks{0};
std::atomic<s64> g_offset{0};  // added to real readings once manual time has ended

}  // namespace

u64 CounterFrequency() { return kTicksPerSecond; }

u64 Counter() {
  if (g_manual.load(std::memory_order_acquire)) return g_manual_ticks.load(std::memory_order_acquire);
  return static_cast<u64>(static_cast<s64>(RealTicks()) + g_offset.load(std::memory_order_acquire));
}

double NowMsDouble() { return static_cast<double>(Counter()) * (1000.0 / static_cast<double>(kTicksPerSecond)); }

float NowMs() { return static_cast<float>(NowMsDouble()); }

void Sleep(u32 ms) {
  if (ms == 0) {
    std::this_thread::yield();
    return;
  }
  std::this_thread::sleep_for(std::chrono::milliseconds(ms));
}

void SetManualTime(bool on) {
  std::lock_guard<std::mutex> lock(g_switch_mutex);
  if (on == g_manual.load()) return;
  if (on) {
    // From the next whole millisecond: the game keeps its times as float milliseconds, and a
    // start with a fraction of a millisecond rounds the same steps differently from run to
    // run (a 40 ms step read as 39.999996), so a stepped run would not repeat itself.
    constexpr u64 kTicksPerMs = kTicksPerSecond / 1000;
    g_manual_ticks.store((Counter() + kTicksPerMs - 1) / kTicksPerMs * kTicksPerMs, std::memory_order_release);
    g_manual.store(true, std::memory_order_release);
  } else {
    // Continue exactly from the manual reading.
    g_offset.store(static_cast<s64>(g_manual_ticks.load()) - static_cast<s64>(RealTicks()), std::memory_order_release);
    g_manual.store(false, std::memory_order_release);
  }
}

bool IsManualTime() { return g_manual.load(std::memory_order_acquire); }

void AdvanceManualTime(double ms) {
  if (ms <= 0.0) return;
  const u64 ticks = static_cast<u64>(ms * (static_cast<double>(kTicksPerSecond) / 1000.0) + 0.5);
  g_manual_ticks.fetch_add(ticks, std::memory_order_acq_rel);
}

}  // namespace platform::clock
