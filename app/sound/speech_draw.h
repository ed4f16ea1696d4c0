// The speech's drawing: subtitles and speech lines in the general font on the current
// device's back buffer. Each answers the drawn text's height in pixels, 0 without a font or
// a back buffer. Main thread only.
#pragma once

#include <string>

#include "platform/base/types.h"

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

int ORV_SPEECH_TextLineHeight(const std::u16string& text);
int ORV_SPEECH_LetterPHeight();  // 0 when the back buffer cannot be measured
int ORV_SPEECH_DrawSubtitleText(const SPEECH_SUBTITLE_DRAW& d);
int ORV_SPEECH_DrawLineText(const SPEECH_LINE_DRAW& d);
