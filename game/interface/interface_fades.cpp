// The interface's fades put back for a level load or a full reset: the heads-up display
// shown and still, the cinemascope borders gone, the player's controls given back.
#include "game/interface/hud_slide.h"
#include "game/interface/interface_fades.h"
#include "game/interface/interface_services.h"
#include "game/objects/object_services.h"

void ORV_INTERFACE_ResetFades() {
  hud_slide.offset = 0;
  hud_slide.direction = 0;
  hud_slide.hidden = false;
  cinemascope = false;
  cinemascope_opening = 0;
  cinemascope_direction = 0;
  script_requests.player_controls_off = false;
}
