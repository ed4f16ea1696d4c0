// The display operations that the frame step, start-up and the speech's subtitles use: hooks
// that the shell installs over the application object's framework and device when its frame
// first runs (KREPA_FrameDisplay); until then a scene always begins, nothing is drawn and the
// display is 640 x 480. Main thread only.
#pragma once

#include "platform/base/types.h"

struct FRAME_DISPLAY {
  bool (*begin_scene)();  // false when the display refuses
  void (*end_scene)();
  // Clears target (flag 1) and/or z-buffer (flag 2) to colour and z.
  void (*clear)(u32 flags, u32 colour, float z, const RECT* rect);
  void (*set_render_state)(u32 state, u32 value);
  void (*display_size)(s32* width, s32* height);
  bool (*display_changed)();  // the framework's display-changed flag; reading clears it
  void (*draw_debug_text)(s32 x, s32 y, const char* text);
  // An untextured rectangle at depth z.
  void (*draw_rect)(float x, float y, float w, float h, float z, u32 colour);
  void (*update_frame_rate)(bool count);
  float (*frames_per_second)();
};
FRAME_DISPLAY& KREPA_FrameDisplay();
void KREPA_ResetFrameDisplay();

// Render states the frame step sets.
constexpr u32 RS_FOGENABLE = 28;
constexpr u32 RS_SRCBLEND = 19, RS_DESTBLEND = 20;
