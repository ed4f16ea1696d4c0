// The application's other frame services (frame_services.cpp): the cinematic frame and the
// object under the cursor. Main thread only.
#pragma once

#include "platform/base/types.h"

struct IO_RECORD;

// One frame of the running cinematic: a stand-in that draws nothing (waits for subsystem 10).
void KREPA_PlayCinematicFrame();
// An object shown in an inventory at the position, else null over an inventory, else the
// object under the cursor in the world. Flag bit 0 asks for the depth-tested search.
IO_RECORD* KREPA_GetObjectUnderCursor(const POINT& position, int flags);
