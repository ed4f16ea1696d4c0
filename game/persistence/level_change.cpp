// The stand-in of the level change: pushing the level left into the working save and popping
// the one entered do nothing yet (waits for subsystem 9).
#include "game/persistence/level_change.h"

void ORV_CHANGELEVEL_Change(const char*, const char*, float, int) {}
