// The engine switches: program-wide switches of the display and the engine, set at start-up
// and by the editor's dialogs, read by the display framework and the renderers.
// Main thread only.
#pragma once

#include "platform/base/types.h"

struct ENGINE_SWITCHES {
  s32 display_depth = 16;          // bits per pixel asked for the full-screen display
  u8 vsync = 1;                    // presentation flips (full screen) only while on
  u8 mouse_interpolation = 1;
  u8 sound_start = 1;
  s32 level_folder = 0;
  float torch_colour[3] = {1.0f, 0.8f, 0.66666f};  // the held torch's light
  u8 first_person = 1;  // the editor's "1st Person" option: the player's own body drawn in first-person depth
};
extern ENGINE_SWITCHES EngineSwitches;

// The editor's display options read by the renderers; set by the editor's dialogs, all off
// in the game configuration.
struct EDITOR_VIEW_SWITCHES {
  bool textures_off = false;  // background drawn without textures
};
extern EDITOR_VIEW_SWITCHES editor_view;
