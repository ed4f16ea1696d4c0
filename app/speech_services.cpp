// Defaults of the speech's hooks: the game clock, no text, no drawing.
#include "app/speech_services.h"

#include "app/game_clock.h"

namespace {

// Only the game clock is real here; the other hooks answer fixed values or do nothing, so speech
// can run without text or a screen.
SPEECH_SERVICES Defaults() {
  SPEECH_SERVICES s;
  s.game_time = [] { return ORV_TIME_Get(true); };
  s.frame_time = [] { return 0.0f; };
  s.lookup = [](const std::string&, size_t) { return std::u16string(); };
  s.count_values = [](const std::string&) { return 0; };
  s.resume_script = [](IO_RECORD*, void*, s32) {};
  s.object_index = [](IO_RECORD*) { return -1; };
  s.has_animation = [](IO_RECORD*, int) { return false; };
  s.layer_plays = [](IO_RECORD*, int) { return false; };
  s.start_talk = [](IO_RECORD*, int) {};
  s.stop_talk = [](IO_RECORD*) {};
  s.cinemascope_on = [] { return false; };
  s.cinemascope_opening = [] { return 0.0f; };
  s.player_controls_off = [] { return false; };
  s.hide_speech = [] { return false; };
  s.screen_width = [] { return 640; };
  s.screen_height = [] { return 480; };
  // With lines of 16 pixels, a window of three lines is 48 pixels high.
  s.line_height = [](const std::u16string&) { return 16; };
  s.letter_p_height = [] { return 0; };
  // A height of 0 tells the caller that nothing was drawn.
  s.draw_subtitle = [](const SPEECH_SUBTITLE_DRAW&) { return 0; };
  s.draw_line = [](const SPEECH_LINE_DRAW&) { return 0; };
  s.clear_timed_texts = [] {};
  return s;
}

SPEECH_SERVICES g_services = Defaults();

}  // namespace

SPEECH_SERVICES& ORV_SPEECH_Services() { return g_services; }
// Replaces every hook at once, including those installed since start-up; references from
// ORV_SPEECH_Services stay valid.
void ORV_SPEECH_ResetServices() { g_services = Defaults(); }
