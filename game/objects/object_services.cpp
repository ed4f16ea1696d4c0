// Stand-ins of the per-frame object code, and of the wandering timer's firing, until they
// land.
#include "game/objects/object_services.h"

#include "game/objects/script_timers.h"

SCRIPT_REQUESTS script_requests;

void ORV_INTERACTIVE_Hide1stSelection(IO_RECORD*, int) {}
// Until the wandering lands no hidden character is made to wander: a wandering timer ends
// at its first firing.
bool ORV_TIMER_RandomWander(SCRIPT_TIMER*) { return true; }
