// The program's time base: a monotonic performance counter and Sleep.
//
// Readings count from the process's first reading of the counter (the first call of any
// reading function answers about 0), so millisecond floats taken from them keep their
// resolution however long the machine has been up. Monotonic; never goes backwards.
//
// The counter can be switched to manual time, where it moves only when told to: tests and
// deterministic replays use it to step time exactly. Manual time is process-wide.
//
// Thread-safe: every function may be called from any thread.
#pragma once

#include "platform/base/types.h"

namespace platform::clock {

// Ticks per second of Counter (constant for the process).
u64 CounterFrequency();

// Ticks since the process's first reading.
u64 Counter();

// Counter in milliseconds.
double NowMsDouble();
float NowMs();

// Suspends the calling thread for at least ms milliseconds; 0 only yields the processor.
// In manual time Sleep still waits in real time (threads must still be able to progress).
void Sleep(u32 ms);

// Manual time: while on, Counter holds still except for AdvanceManualTime. Switching it
// on starts from the current reading rounded up to a whole millisecond; switching it off
// continues from the manual reading (the counter never steps back).
void SetManualTime(bool on);
bool IsManualTime();
void AdvanceManualTime(double ms);

}  // namespace platform::clock
