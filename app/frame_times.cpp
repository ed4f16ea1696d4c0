/*
 * Defines the shared frame times, all zero at start except the average.
 */
#include "app/frame_times.h"

float FrameTime = 0.0f;
float LastFrameTime = 0.0f;
float FrameDelta = 0.0f;
float RawFrameDelta = 0.0f;
float RealFrameDelta = 0.0f;
float FrameDeltaAverage = 150.0f;
