// Default display hooks.
#include "app/display/frame_display.h"

namespace {
// Fills a table of plain hooks in which each entry is callable, so users of the display need no
// null checks before real hooks are installed.
FRAME_DISPLAY Defaults() {
  FRAME_DISPLAY d;
  d.begin_scene = [] { return true; };
  d.end_scene = [] {};
  d.clear = [](u32, u32, float, const RECT*) {};
  d.set_render_state = [](u32, u32) {};
  d.display_size = [](s32* w, s32* h) {
    *w = 640;
    *h = 480;
  };
  d.display_changed = [] { return false; };
  d.draw_debug_text = [](s32, s32, const char*) {};
  d.draw_rect = [](float, float, float, float, float, u32) {};
  d.update_frame_rate = [](bool) {};
  d.frames_per_second = [] { return 0.0f; };
  return d;
}
FRAME_DISPLAY g_display = Defaults();
}  // namespace

FRAME_DISPLAY& KREPA_FrameDisplay() { return g_display; }
// Assigns into the same object, so references handed out earlier stay valid.
void KREPA_ResetFrameDisplay() { g_display = Defaults(); }
