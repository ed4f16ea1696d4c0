// Putting an object down on the floor under it. Main thread only.
#pragma once

struct IO_RECORD;

// The object's feet on the floor under it; false when it cannot stand there. For now the
// least of it: the object stays where it is and always can.
bool ORV_INTERACTIVE_SnapToFloor(IO_RECORD* io);
