// The audio update thread: calls the audio library's update every 100 ms so that sound
// keeps flowing while the main thread renders, loads or shows boxes, and measures how long
// each update takes for the profiler.
//
// Start and stop from the main thread only. The measured time may be read from any thread.
#pragma once

#include "platform/base/types.h"

void ORV_SOUND_StartUpdateThread();  // a second call while one runs does nothing
void ORV_SOUND_UpdateThreadMain();   // the thread's body
// Stops the thread and returns only once it has ended (a stop that takes longer than
// 5000 ms shows "Failed while killing audio thread" and then still waits).
void ORV_SOUND_StopUpdateThread();
bool ORV_SOUND_UpdateThreadRunning();
