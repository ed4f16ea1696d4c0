#include "app/d3d_application.h"

#include "app/game_clock.h"

CD3DApplication* ApplicationObject = nullptr;
s32 PauseCount = 0;

CD3DApplication::CD3DApplication() = default;

void CD3DApplication::Pause(bool pause) {
  // Kept at zero: a stray resume (a power resume notice without its suspend notice) must
  // not leave rendering stopped for good.
  if (!pause && PauseCount <= 0) return;
  PauseCount += pause ? 1 : -1;
  if (pause && PauseCount == 1) {
    ready_before_pause_ = ready;
    ORV_TIME_Hold();
    ORV_TIME_Get(true);  // the game time variable shows the held time while paused
  } else if (!pause && PauseCount == 0) {
    ORV_TIME_Resume();
  }
  ready = (PauseCount == 0) ? ready_before_pause_ : 0;
}
