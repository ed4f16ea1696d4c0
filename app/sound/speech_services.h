// What the speech needs beside the sound layer's hooks (app/sound/sound_services.h): the game
// clock, the localisation table, the scripts, the objects' animations, the cinemascope
// state and the text drawing. Defaults: the game clock, no text is found, nothing is
// drawn. Main thread only.
#pragma once

#include <string>

#include "app/sound/sound_services.h"

// A subtitle to draw (screen pixels): the window, the text's first line, the fading strips.
struct SPEECH_SUBTITLE_DRAW {
  const std::u16string* text;
  int window_top, window_bottom;
  int left, right;  // word-wrap margins
  float first_line_y;
  int strip_height;  // 3 x L / 4
};
// One on-screen line to draw: icon square and the text's rectangle (bottom at `bottom`).
struct SPEECH_LINE_DRAW {
  std::u16string text;  // "name > text" or " text"
  u32 colour;
  int icon_x, icon_y, icon_side;
  int left, top, right, bottom;
};

struct SPEECH_SERVICES {
  float (*game_time)();       // ms, brought up to date with the hold respected
  float (*frame_time)();      // the last frame's duration, ms
  std::u16string (*lookup)(const std::string& section, size_t max_chars);  // "" when missing
  int (*count_values)(const std::string& section);
  // Resumes `script` for `io` at `position` (event 255, empty parameter).
  void (*resume_script)(IO_RECORD* io, void* script, s32 position);
  int (*object_index)(IO_RECORD* io);  // in the object table, -1 when not there

  // The talk animation on the fourth layer.
  bool (*has_animation)(IO_RECORD* io, int index);
  bool (*layer_plays)(IO_RECORD* io, int index);  // playing it (and not with layer flag 8)
  void (*start_talk)(IO_RECORD* io, int index);   // stamps the times, sets the layer
  void (*stop_talk)(IO_RECORD* io);               // when the layer has one: stamp and clear

  bool (*cinemascope_on)();
  float (*cinemascope_opening)();  // 0..100
  bool (*player_controls_off)();
  bool (*hide_speech)();

  // Drawing. Sizes come from the speech font; each draw answers the drawn text's height.
  int (*screen_width)();
  int (*screen_height)();
  int (*line_height)(const std::u16string& text);  // one line of the subtitle
  int (*letter_p_height)();                      // 0 when the back buffer cannot be measured
  int (*draw_subtitle)(const SPEECH_SUBTITLE_DRAW& d);
  int (*draw_line)(const SPEECH_LINE_DRAW& d);
  void (*clear_timed_texts)();
};

SPEECH_SERVICES& ORV_SPEECH_Services();
void ORV_SPEECH_ResetServices();
