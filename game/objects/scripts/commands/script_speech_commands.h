// What the speech commands leave to run later. Main thread only.
#pragma once

#include "platform/base/types.h"

struct IO_RECORD;
struct SPEECH_CAMERA;

// The rest of a script line that waited for a speech's end (SPEAK on one line with more
// words), run for its object when the object is still in the table.
void ORV_SCRIPT_ResumeAfterSpeech(IO_RECORD* io, void* script, s32 position);

// The conversation camera's two focus points: the talker's head into the first and, for a
// valid listener index, the listener's into the second. A head is the mesh's "View_attach"
// point as last posed, else the top of the collision cylinder.
void ORV_SPEECH_SetCameraTargets(SPEECH_CAMERA* camera, const IO_RECORD* talker, s32 listener);
