// What the speech's two files share (slots in speech.cpp, lines and subtitles in
// speech_lines.cpp).
#pragma once

#include "app/sound/sound_hooks.h"

// True when the object is one of the running conversation's actors.
bool ORV_SPEECH_IsConversationActor(IO_RECORD* io);
// Draws and scrolls the subtitles of the spoken speeches (the frame update's second pass).
void ORV_SPEECH_DrawSubtitles();
