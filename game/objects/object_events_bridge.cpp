// The object lifecycle's calls into the scripts. The senders, the posted-event queue and the
// timers are being built beside this code: until they are in, an event is handled by nobody
// (answer 1) and an object owns no timer and no waiting event, so these do nothing more.
#include "game/objects/object_events_bridge.h"

#include "game/objects/io_record.h"

s32 IO_SendEvent(IO_RECORD* io, s32, const char*) { return io ? 1 : -1; }

s32 IO_SendScriptEvent(IO_RECORD* io, SCRIPT_RECORD*, s32, const char*) { return io ? 1 : -1; }

void IO_FreeTimers(IO_RECORD*) {}

void IO_ForgetInScripts(IO_RECORD*) {}
