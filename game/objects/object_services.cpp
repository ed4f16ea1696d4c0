// Stand-ins of the per-frame object code, the senders, timers and posted events until they
// land.
#include "game/objects/object_services.h"

SCRIPT_REQUESTS script_requests;

void ORV_INTERACTIVE_UpdateAll() {}
IO_RECORD* ORV_INTERACTIVE_GetIOUnderCursor(const POINT&, int) { return nullptr; }
IO_RECORD* ORV_INTERACTIVE_FindIOAtScreenPos(const POINT&, int) { return nullptr; }
void ORV_INTERACTIVE_Hide1stSelection(IO_RECORD*, int) {}
void ORV_SCRIPT_FreeObjectVariables() {}
void ORV_TREATZONE_Update(int) {}
void ORV_TIMER_InitTable(s32) {}
void ORV_TIMER_ClearAll() {}
int ORV_SCRIPT_SendEventToAll(int, const char*) { return 1; }
void ORV_SCRIPT_SendMainEvents() {}
void ORV_SCRIPT_ClearEventQueue() {}
void ORV_SCRIPT_DeliverQueuedEvents() {}
void ORV_SCRIPT_RunTimers() {}
