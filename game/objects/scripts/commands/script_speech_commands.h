// What the speech commands leave to run later. Main thread only.
#pragma once

#include "platform/base/types.h"

struct IO_RECORD;

// The rest of a script line that waited for a speech's end (SPEAK on one line with more
// words), run for its object when the object is still in the table.
void ORV_SCRIPT_ResumeAfterSpeech(IO_RECORD* io, void* script, s32 position);
