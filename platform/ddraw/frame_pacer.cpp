// Frame deadlines of the presentation.
#include "platform/ddraw/frame_pacer.h"

namespace platform::ddraw {

namespace {
bool g_vertical_sync = true;
}  // namespace

void SetPresentVerticalSync(bool on) { g_vertical_sync = on; }
bool PresentVerticalSync() { return g_vertical_sync; }

double RefreshPeriodMs(u32 refresh_hz) {
  if (refresh_hz < 20 || refresh_hz > 500) refresh_hz = 60;
  return 1000.0 / refresh_hz;
}

double FramePacer::AfterPresent(double now_ms, double period_ms, bool waits_for_refresh, double present_ms) {
  // A presentation that really waited for the refresh (it blocked for a good part of a
  // period) has paced the frame already; one that came straight back offers no vertical
  // sync, whatever was asked for.
  if (waits_for_refresh && present_ms >= period_ms * 0.25) {
    next_deadline_ms_ = now_ms;
    return 0;
  }
  // The deadline is when the next frame may start: one period after the last one's.
  if (next_deadline_ms_ < 0 || now_ms - next_deadline_ms_ > 2 * period_ms) {
    next_deadline_ms_ = now_ms;  // starting, or far behind: the schedule starts again here
  } else {
    next_deadline_ms_ += period_ms;
  }
  const double wait = next_deadline_ms_ - now_ms;
  return wait > 0 ? wait : 0;
}

}  // namespace platform::ddraw
