/*
 * Runs the interface's share of one frame in a fixed order. The hotspot is cleared and both slides
 * move by the frame's time before the note test may set the hotspot again. World clicks come last.
 */
#include "game/interface/frame_input.h"

#include "app/base/frame_times.h"
#include "game/interface/hud_slide.h"
#include "game/interface/interface_services.h"
#include "game/interface/notes.h"
#include "game/interface/world_clicks.h"

s32 hud_hotspot = 0;
s32 cursor_kind = 0;

void ORV_INTERFACE_StepSlide(float* offset, s32* direction, float frame_ms) {
  if (*direction == 0) return;
  *offset += static_cast<float>(*direction) * frame_ms * 0.1f;
  // At 30 ms a step is 3 units: a slide at 98 going up reaches 101, is cut to 100 and stops.
  if (*offset > 100) *offset = 100, *direction = 0;
  else if (*offset < 0) *offset = 0, *direction = 0;
}

int ORV_INTERFACE_ProcessFrameInput() {
  hud_hotspot = 0;
  ORV_INTERFACE_StepSlide(&hud_slide.offset, &hud_slide.direction, FrameDelta);
  ORV_INTERFACE_StepSlide(&cinemascope_opening, &cinemascope_direction, FrameDelta);
  if (ORV_INTERFACE_MouseOverNote()) hud_hotspot = HUD_HOTSPOT_NOTE;  // the note counts as the display's
  ORV_INTERFACE_ClickWorldObject();
  return 0;
}
