// Screen metrics: the drawing size and its scales against the 640 x 480 layout that every 2D
// position is authored for. Written by the frame step when the display's mode changes and read
// by the drawing, text, input and camera code. Main thread only.
#pragma once

#include "platform/base/types.h"

struct SCREEN_METRICS {
  s32 width = 640;
  s32 height = 480;
  s32 half_width = 320;
  s32 half_height = 240;
  float scale_x = 1.0f;  // width × 0.0015625, exactly 1 at 640: the screen-width factor
  float scale_y = 1.0f;  // height × 0.0020833334, exactly 1 at 480
};

extern SCREEN_METRICS screen_metrics;

// Sets the size and recomputes the halves and the two scales.
void KREPA_SetScreenMetrics(s32 width, s32 height);
