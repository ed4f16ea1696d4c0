// The game clock: milliseconds of game time since the last reset, which can be held (while
// menus, message boxes and loading screens run) and set (when a game is loaded), and the
// two counter timers of the profiler.
//
// Every reading is a float of milliseconds from the process's first reading of the
// performance counter, so it keeps its resolution however long the machine has been up;
// game time is the difference of two readings. The first use of any operation here
// resets the clock, so a fresh process starts at game time 0.
//
// Holding nests one level only; the application's pause counter (CD3DApplication::Pause)
// keeps the nesting across callers and holds and resumes this clock itself.
//
// Main thread only. The state is public, and written from more places than this file: the
// frame clock (shell/core/frame_clock.cpp) moves the start and the game time every frame for
// the editor's time factor and the spells' slowdown; the application's frame-rate count
// (app/display) and the input's poll (app/input) bring the game time up to date while the
// clock runs; the frame step and the level entry hold, resume, reset and set it through the
// operations below. The renderers read the game time and the held switch directly.
#pragma once

#include "platform/base/types.h"

struct GAME_CLOCK {
  u64 frequency = 0;          // counter ticks per second
  bool frequency_read = false;
  float start = 0.0f;         // the reading at which game time 0 lies
  float game_time = 0.0f;     // the last value of ORV_TIME_Get or ORV_TIME_SetTo
  u8 held = 0;
  float hold_start = 0.0f;    // the reading when the clock was held; 0 when not held
};
extern GAME_CLOCK GameClock;

// The raw reading in milliseconds; not affected by holding.
float ORV_TIME_NowMs();
// Game time 0 now, not held; also zeroes the frame times FrameTime and LastFrameTime.
void ORV_TIME_Reset();
// Holds the game time where it is; holding twice changes nothing.
void ORV_TIME_Hold();
// Lets the game time continue from where it was held; nothing when not held.
void ORV_TIME_Resume();
// Game time := t now, not held.
void ORV_TIME_SetTo(float t);
// Reads the counter frequency and resets the clock the first time; nothing afterwards.
void ORV_TIME_Init();
// Computes, stores and returns the game time: frozen at the hold when held and
// respect_hold is set, else running on.
float ORV_TIME_Get(bool respect_hold);
// The stored game time in whole milliseconds (truncated, 0 for negative times), without
// updating it.
u32 ORV_TIME_GetUInt();

// Profiler timers, off unless enabled. GetPerformanceCounter stores the counter and answers
// it (0 when off); GetCounterElapsed answers the low 32 bits of the counter minus those of
// the stored one, in raw ticks (0 when off).
extern bool ProfilingTimersEnabled;
u64 GetPerformanceCounter();
s32 GetCounterElapsed();
