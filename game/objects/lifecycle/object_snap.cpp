// Putting an object down on the floor: a stand-in, the object stays put
// (waits for subsystem 4).
#include "game/objects/lifecycle/object_snap.h"

bool ORV_INTERACTIVE_SnapToFloor(IO_RECORD* io) { return io != nullptr; }
