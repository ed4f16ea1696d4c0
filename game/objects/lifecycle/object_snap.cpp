// Putting an object down on the floor: for now the least of it (the object stays put).
#include "game/objects/lifecycle/object_snap.h"

bool ORV_INTERACTIVE_SnapToFloor(IO_RECORD* io) { return io != nullptr; }
