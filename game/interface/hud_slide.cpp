// The heads-up display's slide state and its reset when the player is hurt.
#include "app/base/game_clock.h"
#include "app/base/interface_values.h"
#include "app/base/player_record.h"
#include "game/interface/hud_slide.h"

HUD_SLIDE hud_slide;

void ORV_INTERFACE_ResetSlideTimer() {
  player.interface_flags |= INTERFACE_FLAG_GAUGES;
  hud_slide.offset = 0;
  hud_slide.second = 0;
  hud_slide.last_activity = GameClock.game_time;
}
