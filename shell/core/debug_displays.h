// Development information drawn over the picture: the debug overlay, the frame statistics,
// the selected object's details and the eight profiler bars. The switches that show them
// are off in the game configuration. Text goes through the display's debug text (yellow,
// transparent background), bars are untextured rectangles. Main thread only.
#pragma once

#include "platform/base/types.h"

// The frame-rate range of the statistics: refreshed every 50 frames from the last two rates.
struct FRAME_RATE_RANGE {
  s32 counter = 0;
  float previous = 0;
  float shown_low = 0, shown_high = 0;
};
extern FRAME_RATE_RANGE frame_rate_range;
extern s32 ProfilerBarRow;
extern char LastFailedSequence[256];  // the script engine's text, "None" at start
extern bool FrameStatisticsShown;
extern bool DevelopersSwitch;
extern bool ObjectDebugTextHidden;
extern u32 DebugInfoFlags;  // bit 4: object details

void KREPA_DrawDebugOverlay();
void KREPA_DrawFrameStatistics();
void KREPA_DrawObjectDebugInfo(int ignored);
// The bar of row ProfilerBarRow + 1: width measured x 0.002 pixels (at least one pixel when
// measured is above 0), height 8, the row's colour, the label at its end. displayed :=
// measured.
void KREPA_DrawProfilerBar(s32* displayed, s32 measured, const char* label);
// The colour of a bar row (1 to 8; grey otherwise), as 0xAARRGGBB.
u32 KREPA_ProfilerBarColour(s32 row);
// Step 1 of the statistics: the rate of this frame into the range.
void KREPA_UpdateFrameRateRange(float unclamped_delta_ms);
