// Debug overlay, frame statistics, object details and profiler bars.
#include "shell/core/debug_displays.h"

#include <algorithm>
#include <cstdio>

#include "app/base/player_record.h"
#include "app/draw/frame_display.h"
#include "shell/core/frame_step.h"
#include "app/base/screen_metrics.h"

// Formats development values into text lines and draws them over the picture at fixed pixel
// positions, together with one coloured bar per profiler slot. Text passes through one small
// helper to the display layer's debug text, and bars go out as rectangles. Two globals carry state
// from call to call: the frame-rate range, which the statistics advance and the object details
// only read, and the bar row, which rises with every bar drawn.
FRAME_RATE_RANGE frame_rate_range;
// Row of the bar drawn last. Drawing only counts it up, so a pass starts at the top row only if
// this is 0 beforehand.
s32 ProfilerBarRow = 0;
char LastFailedSequence[256] = "None";
bool FrameStatisticsShown = false;
bool DevelopersSwitch = false;
bool ObjectDebugTextHidden = true;
u32 DebugInfoFlags = 0;

namespace {
void Text(s32 x, s32 y, const char* text) { KREPA_FrameDebugText(x, y, text); }
}  // namespace

void KREPA_DrawDebugOverlay() {
  char line[320];  // room for the longest label with a 255-character sequence name
  std::snprintf(line, sizeof(line), "Version : Final 1.00 - Build n%02.3f", 1.864);
  Text(0, 16, line);
  std::snprintf(line, sizeof(line), "Level : %s", "NONE");
  Text(0, 32, line);
  std::snprintf(line, sizeof(line), "Position : %5.0f %5.0f %5.0f", player.pos[0], player.pos[1], player.pos[2]);
  Text(0, 48, line);
  std::snprintf(line, sizeof(line), "Last Failed Sequence : %s", LastFailedSequence);
  Text(0, 64, line);
}

void KREPA_UpdateFrameRateRange(float unclamped_delta_ms) {
  // A delta of 16 ms gives 62.5 frames per second; a delta of 0 or less counts as rate 0 and
  // avoids the division.
  const float r = unclamped_delta_ms > 0 ? 1000.0f / unclamped_delta_ms : 0.0f;
  const float p = frame_rate_range.previous;
  const float high = std::max(p, r), low = std::min(p, r);
  ++frame_rate_range.counter;
  // Calls 1 to 49 only remember their rate. Call 50 publishes the lower and higher of rates 49 and
  // 50 (60 then 40 shows 40 - 60) and starts over, so the figures stay readable between refreshes.
  if (frame_rate_range.counter < 50) {
    frame_rate_range.previous = r;
  } else {
    frame_rate_range.counter = 0;
    frame_rate_range.previous = 0;
    frame_rate_range.shown_high = high;
    frame_rate_range.shown_low = low;
  }
}

void KREPA_DrawFrameStatistics() {
  // Must run once per drawn frame, before the text is formatted, so that a fresh range appears in
  // the same frame.
  KREPA_UpdateFrameRateRange(RawFrameDelta);
  char line[320];
  std::snprintf(line, sizeof(line), "%d Prims %4.02f fps ( %3.02f - %3.02f ) [%3.0fms] INTER:%d/%d INTREAT:%d", 0,
                KREPA_FramesPerSecond(), frame_rate_range.shown_low, frame_rate_range.shown_high,
                FrameDelta, 0, 0, 0);
  Text(70, screen_metrics.height - 68, line);
  std::snprintf(line, sizeof(line), "%4.0f MCache %d[%d] NOT %d FP %3.0f %3.0f Llights %d/%d TOTIOPDL %d TOTPDL %d",
                player.pos[1], 0, 0, 0, RealFrameDelta, RawFrameDelta, 0, 18, 0, 0);
  Text(70, screen_metrics.height - 314, line);
  std::snprintf(line, sizeof(line), "Pos %10.3f Screen %10.3f", 0.0, 0.0);
  Text(320, 200, line);
}

void KREPA_DrawObjectDebugInfo(int) {
  char line[320];
  std::snprintf(line, sizeof(line), "%d Prims %4.02f fps ( %3.02f - %3.02f ) [%3.0fms] INTER:%d/%d MIPMESH %d [%3.06f",
                0, KREPA_FramesPerSecond(), frame_rate_range.shown_low, frame_rate_range.shown_high,
                FrameDelta, 0, 0, 0, 0.0);
  Text(70, 32, line);
  std::snprintf(line, sizeof(line), "Position  x:%7.0f y:%7.0f [%7.0f] z:%6.0f a%3.0f b%3.0f FOK %3.0f", player.pos[0],
                player.pos[1], 0.0, player.pos[2], player.yaw, player.pitch, 0.0);
  Text(70, 48, line);
  std::snprintf(line, sizeof(line), "Jump %f cinema %f %d %d - Pathfind %d(%s)", 0.0, 0.0, 0, 0, 0, "Idled");
  Text(70, 80, line);
  std::snprintf(line, sizeof(line), "Events %d (IOmax N/A) Timers %d", 0, 0);
  Text(70, 94, line);
}

u32 KREPA_ProfilerBarColour(s32 row) {
  switch (row) {
    case 1: return 0xFF00FF00;
    case 2: return 0xFF0000FF;
    case 3: return 0xFFFFFF00;
    case 4: return 0xFFFF00FF;
    case 5: return 0xFF00FFFF;
    case 6: return 0xFFFFFFFF;
    case 7: return 0xFFFF8080;
    case 8: return 0xFF8080FF;
    default: return 0xFF808080;
  }
}

// The row is raised before use: the first bar after 0 is row 1, at y 16 with its label at y 14. A
// measurement of 1000 gives a bar 2 pixels wide.
void KREPA_DrawProfilerBar(s32* displayed, s32 measured, const char* label) {
  ++ProfilerBarRow;
  *displayed = measured;
  // A slot that took any time at all shows at least one pixel (an idle frame's slots take
  // a few hundred counter ticks, well under a pixel at this scale).
  float width = static_cast<float>(*displayed) * 0.002f;
  if (*displayed > 0 && width < 1.0f) width = 1.0f;
  const float y = static_cast<float>(ProfilerBarRow * 16);
  KREPA_FrameDrawRect(0, y, width, 8, 0.000091f, KREPA_ProfilerBarColour(ProfilerBarRow));
  Text(static_cast<s32>(width), ProfilerBarRow * 16 - 2, label);
}
