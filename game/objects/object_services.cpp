// Stand-ins of the object and script services: no objects, no scripts yet.
#include "game/objects/object_services.h"

#include "engine/scene/background/accessors.h"
#include "app/base/interactive_table.h"

SCRIPT_REQUESTS script_requests;

void ORV_INTERACTIVE_Init(s32 n) {
  const s32 count = n > 10 ? n : 10;
  delete[] interactive_table.io;
  interactive_table.io = new IO_RECORD*[static_cast<size_t>(count)]();
  interactive_table.count = count;
}
void ORV_INTERACTIVE_UpdateAll() {}
int ORV_INTERACTIVE_ValidIONum(s32 index) {
  return interactive_table.io && index >= 0 && index < interactive_table.count && interactive_table.io[index] ? 1 : 0;
}
bool ORV_INTERACTIVE_ValidIOAddress(const IO_RECORD* io) { return ORV_INTERACTIVE_GetIndex(io) >= 0; }
IO_RECORD* ORV_INTERACTIVE_GetIOUnderCursor(const POINT&, int) { return nullptr; }
void ORV_INTERACTIVE_Hide1stSelection(IO_RECORD*, int) {}
void ORV_INTERACTIVE_ReleaseIO(IO_RECORD*) {}
void ORV_INTERACTIVE_ClearScriptLoaded() {}
void ORV_INTERACTIVE_ResetAll() {}
void ORV_INTERACTIVE_FreeMeshes() {}
void ORV_SCRIPT_FreeObjectVariables() {}
void ORV_TREATZONE_Update(int) {}
void ORV_TREATZONE_Clear() {}
void ORV_NODES_Init(s32) {}
void ORV_NODES_Release() {}
void ORV_TIMER_InitTable(s32) {}
void ORV_TIMER_ClearAll() {}
int ORV_SCRIPT_SendEventToAll(int, const char*) { return 1; }
void ORV_SCRIPT_SendMainEvents() {}
void ORV_SCRIPT_ClearEventQueue() {}
void ORV_SCRIPT_DeliverQueuedEvents() {}
void ORV_SCRIPT_RunTimers() {}
void ORV_SCRIPT_FreeGlobalVariables() {}
