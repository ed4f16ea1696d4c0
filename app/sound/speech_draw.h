// The default drawing of the speech (its services' draw hooks): subtitles and speech lines
// in the general font on the current device's back buffer. Each answers the drawn text's
// height in pixels, 0 without a font or a back buffer. Main thread only.
#pragma once

#include <string>

#include "app/sound/speech_services.h"

int ORV_SPEECH_TextLineHeight(const std::u16string& text);
int ORV_SPEECH_LetterPHeight();  // 0 when the back buffer cannot be measured
int ORV_SPEECH_DrawSubtitleText(const SPEECH_SUBTITLE_DRAW& d);
int ORV_SPEECH_DrawLineText(const SPEECH_LINE_DRAW& d);
