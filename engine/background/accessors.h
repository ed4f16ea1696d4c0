// Two small global accessors that the scene core offers every subsystem.
#pragma once

#include "platform/base/types.h"

struct IO_RECORD;

// The index of the object in the table of interactive objects, searched from slot 0; −1 for a
// null pointer, an empty table or an object not in the table. Main thread only.
s32 ORV_INTERACTIVE_GetIndex(const IO_RECORD* io);
