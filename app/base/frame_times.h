// The frame times: program-wide floats in milliseconds of the game clock. The frame step
// (shell/core) advances them once per frame; the clock's reset zeroes FrameTime and
// LastFrameTime; every layer may read them. They are defined with the clock (game_clock.cpp).
// Main thread only.
#pragma once

#include "platform/base/types.h"

extern float FrameTime;          // game time of the current frame
extern float LastFrameTime;      // game time at the end of the previous frame
extern float FrameDelta;         // this frame's step, limited to 10 x FrameDeltaAverage
extern float RawFrameDelta;      // this frame's step before the limit
extern float RealFrameDelta;     // real time between the two frames (editor time factor only)
extern float FrameDeltaAverage;  // running average of the step; 150 at start
extern u32 FrameTimeInt;         // the game time truncated
