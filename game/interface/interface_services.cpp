// The interface's shared values and loading bar, and stand-ins of its drawing and of the
// level maps (waits for subsystem 7).
#include "game/interface/interface_services.h"

#include "game/objects/object_hooks.h"

bool cinemascope = false;
float cinemascope_opening = 0;
s32 cinemascope_direction = 0;
float cinemascope_since = CINEMASCOPE_NEVER;
bool mouse_look = false;
s32 interface_state = 0;
IO_RECORD* object_under_cursor = nullptr;
bool inventory_drag_starting = false;
bool bags_close_request = false;
s32 interface_pick_mode = 0;

void ORV_INTERFACE_LoadBitmaps() {}
void ORV_INTERFACE_FreeHaloQueue() {}
void ORV_INTERFACE_DrawHud() {}
void ORV_INTERFACE_DrawHaloQueue() {}
void ORV_INTERFACE_DrawCursor(int) {}
void ORV_INTERFACE_DrawActiveSpellIcons() {}
void ORV_MINIMAP_Init() {}
void ORV_MINIMAP_FreeTextures() {}
void ORV_MINIMAP_FreeAll() {}
void ORV_MINIMAP_CheckPlayerMoved() {}

LOADING_BAR loading_bar;

float ORV_INTERFACE_LoadingFraction() {
  // Negated so that a total that is not a number also gives 0, as does a total of 0 that could not
  // be divided by.
  if (!(loading_bar.total > 0)) return 0;
  const float f = loading_bar.position / loading_bar.total;
  // The position may run past the total: 120 of 108 is about 1.11 and comes back as 1.
  return f < 0 ? 0 : f > 1 ? 1 : f;
}

void ORV_INTERFACE_LoadingScreen(s32 level, float position) {
  // The reset puts back the whole record, total and shown count included, and ignores the
  // position.
  if (level <= -2) {
    loading_bar = LOADING_BAR{};
    return;
  }
  // At -1 the level stays, while the position and the count still change.
  if (level >= 0) loading_bar.level = level;
  loading_bar.position = position;
  ++loading_bar.shown;
}
