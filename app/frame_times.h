// The frame times, program-wide floats in milliseconds. The frame step sets them once per
// frame; nearly every subsystem reads them. Main thread only.
#pragma once

extern float FrameTime;          // game time of the current frame
extern float LastFrameTime;      // game time of the previous frame
extern float FrameDelta;         // this frame's step, limited to 10 x FrameDeltaAverage
extern float RawFrameDelta;      // this frame's step before the limit
extern float RealFrameDelta;     // real time between the two frames
extern float FrameDeltaAverage;  // running average of the step; 150 at start
