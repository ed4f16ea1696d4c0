// The table of interactive objects: a growable array of object pointers with its count.
// Entries may be null; slot 0 is the player. Owned by the object code (game/objects) for the
// life of the process; the sound layer and the scene core read it here. Main thread only
// (the pathfinder reads characters through its own requests).
#pragma once

#include "platform/base/types.h"

struct IO_RECORD;  // one interactive object, defined by the object code

struct INTERACTIVE_TABLE {
  s32 count = 0;
  IO_RECORD** io = nullptr;
};

extern INTERACTIVE_TABLE interactive_table;
