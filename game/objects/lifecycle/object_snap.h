// Putting an object down on the floor under it. Main thread only.
#pragma once

struct IO_RECORD;

// The object's feet on the floor under it; false when it cannot stand there. A stand-in: the
// object stays where it is and always can (waits for subsystem 4).
bool ORV_INTERACTIVE_SnapToFloor(IO_RECORD* io);
