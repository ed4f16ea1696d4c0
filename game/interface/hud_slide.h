// The heads-up display's slide: offset 0 shown to 100 hidden, its second value and
// direction, the hidden switch and the game time of the player's last activity (the idle
// timer the slide-out waits on). The frame input moves the slide in its direction; nothing
// sets a direction or slides it out when idle yet (waits for subsystem 7). Main thread only.
#pragma once

#include "platform/base/types.h"

struct HUD_SLIDE {
  float offset = 0;
  float second = 0;
  s32 direction = 0;
  bool hidden = false;
  float last_activity = 0;
};
extern HUD_SLIDE hud_slide;
// The hurt player: the gauges' flag set, the display shown at once and the idle timer
// restarted at the game time.
void ORV_INTERFACE_ResetSlideTimer();
