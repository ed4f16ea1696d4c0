// The few calls the object lifecycle makes into the scripts' senders, posted-event queue and
// timers, gathered in one place (object_events_bridge.cpp). Main thread only.
#pragma once

#include "platform/base/types.h"

struct IO_RECORD;
struct SCRIPT_RECORD;

// One numbered event to the object's scripts (instance first, then class); its answer.
s32 IO_SendEvent(IO_RECORD* io, s32 event, const char* params);
// One numbered event to one of the object's scripts only.
s32 IO_SendScriptEvent(IO_RECORD* io, SCRIPT_RECORD* script, s32 event, const char* params);
// The object's script timers are freed.
void IO_FreeTimers(IO_RECORD* io);
// The object is gone from the scripts' view: its timers and waiting events go, and it stops
// being the sender of events still waiting.
void IO_ForgetInScripts(IO_RECORD* io);
