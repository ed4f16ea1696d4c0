// Frame pacing of the presentation: a display that waits for its vertical refresh paces
// the frames by itself; otherwise (no vertical sync offered, as on a virtual X server, or
// asked off) the presenter sleeps to the next frame deadline at the display mode's refresh
// rate, so an idle game does not spin. Headless presentation is never paced.
//
// The pacer only computes: it is told the time after each presentation and answers how long
// to sleep. Main thread only.
#pragma once

#include "platform/base/types.h"

namespace platform::ddraw {

class FramePacer {
 public:
  // After a presentation that ended at now_ms and itself took present_ms. period_ms is the
  // refresh period of the display mode; waits_for_refresh says the presentation was made
  // to wait for the vertical refresh. Answers the milliseconds to sleep before the next
  // frame (0 when the presentation already waited, or the frame is late). A frame more than
  // two periods late starts the schedule again from now (no burst of catch-up frames).
  double AfterPresent(double now_ms, double period_ms, bool waits_for_refresh, double present_ms);
  void Reset() { next_deadline_ms_ = -1; }

 private:
  double next_deadline_ms_ = -1;
};

// The period of a refresh rate in hertz (0 or implausible rates count as 60 Hz).
double RefreshPeriodMs(u32 refresh_hz);

// Whether presentation asks the display to wait for its vertical refresh (the engine's
// V-sync switch; on by default). Takes effect at the next presentation.
void SetPresentVerticalSync(bool on);
bool PresentVerticalSync();

}  // namespace platform::ddraw
