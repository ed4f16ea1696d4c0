/*
 * Derives game time as the current reading minus a movable start, so resuming and setting the time
 * shift that start. The ORV_TIME operations that take a reading go through EnsureStarted, whose
 * first call resets the clock. ORV_TIME_Get stores its result, and ORV_TIME_GetUInt converts that
 * stored value without a new reading.
 */
#include "app/base/game_clock.h"

#include "app/base/frame_times.h"
#include "platform/clock/clock.h"

GAME_CLOCK GameClock;
float FrameTime = 0.0f;
float LastFrameTime = 0.0f;
float FrameDelta = 0.0f;
float RawFrameDelta = 0.0f;
float RealFrameDelta = 0.0f;
float FrameDeltaAverage = 150.0f;
u32 FrameTimeInt = 0;
bool ProfilingTimersEnabled = false;

namespace {

u64 g_profile_counter = 0;

// Every operation that reads the clock starts here: the first one resets it.
void EnsureStarted() {
  if (GameClock.frequency_read) return;
  GameClock.frequency = platform::clock::CounterFrequency();
  // Set before the reset, which calls back into this function and would otherwise recurse without
  // end.
  GameClock.frequency_read = true;
  ORV_TIME_Reset();
}

float ReadingMs() { return platform::clock::NowMs(); }

}  // namespace

float ORV_TIME_NowMs() {
  EnsureStarted();
  return ReadingMs();
}

void ORV_TIME_Reset() {
  EnsureStarted();
  GameClock.start = ReadingMs();
  GameClock.game_time = 0.0f;
  GameClock.hold_start = 0.0f;
  GameClock.held = 0;
  FrameTime = 0.0f;
  LastFrameTime = 0.0f;
}

void ORV_TIME_Hold() {
  EnsureStarted();
  if (GameClock.held) return;
  GameClock.hold_start = ReadingMs();
  GameClock.held = 1;
}

void ORV_TIME_Resume() {
  EnsureStarted();
  if (!GameClock.held) return;
  // Skips the held span: start 1000, held at 5000 and resumed at 7000 gives start 3000, so game
  // time goes on from 4000.
  GameClock.start += ReadingMs() - GameClock.hold_start;
  GameClock.hold_start = 0.0f;
  GameClock.held = 0;
}

void ORV_TIME_SetTo(float t) {
  EnsureStarted();
  GameClock.held = 0;
  GameClock.start = ReadingMs() - t;
  GameClock.game_time = t;
  GameClock.hold_start = 0.0f;
}

void ORV_TIME_Init() { EnsureStarted(); }

float ORV_TIME_Get(bool respect_hold) {
  EnsureStarted();
  const float now = ReadingMs();
  GameClock.game_time = (GameClock.held && respect_hold) ? GameClock.hold_start - GameClock.start : now - GameClock.start;
  return GameClock.game_time;
}

u32 ORV_TIME_GetUInt() {
  // A float outside u32's range has no defined conversion.
  const float t = GameClock.game_time;
  // Written as a negation so that NaN also gives 0.
  if (!(t > 0.0f)) return 0;
  if (t >= 4294967295.0f) return 0xFFFFFFFFu;
  return static_cast<u32>(t);
}

u64 GetPerformanceCounter() {
  if (!ProfilingTimersEnabled) return 0;
  g_profile_counter = platform::clock::Counter();
  return g_profile_counter;
}

s32 GetCounterElapsed() {
  if (!ProfilingTimersEnabled) return 0;
  const u32 now = static_cast<u32>(platform::clock::Counter());
  // Unsigned subtraction survives a wrap of the low 32 bits: from 0xFFFFFFF0 to 0x10 is 32 ticks.
  return static_cast<s32>(now - static_cast<u32>(g_profile_counter));
}
