// The table of interactive objects: a growable array of object pointers with its count.
// Entries may be null; slot 0 is the player. Owned by the object code (game/objects) for the
// life of the process; the sound layer, the animations, the drawing and the scene core read
// it here, and each object's engine part (io_engine_part.h). Main thread only (the
// pathfinder reads characters through its own requests).
#pragma once

#include "platform/base/types.h"

struct IO_RECORD;  // one interactive object, defined by the object code

struct INTERACTIVE_TABLE {
  s32 count = 0;
  IO_RECORD** io = nullptr;
};

extern INTERACTIVE_TABLE interactive_table;

// The index of the object in the table, searched from slot 0; -1 for a null pointer, an empty
// table or an object not in the table.
s32 ORV_INTERACTIVE_GetIndex(const IO_RECORD* io);

// The object is the player: the one in slot 0 (false for null).
inline bool ORV_INTERACTIVE_IsPlayer(const IO_RECORD* io) {
  return io && interactive_table.io && interactive_table.count > 0 && interactive_table.io[0] == io;
}
