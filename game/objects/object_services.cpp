// Stand-ins of the per-frame object code, the senders, timers and posted events until they
// land.
#include "game/objects/object_services.h"

#include <cstdlib>

#include "game/objects/treat_zone.h"

SCRIPT_REQUESTS script_requests;

namespace {

void FreeKindData(IO_RECORD* io) {
  if (io->object_flags & IO_ITEM) delete static_cast<ITEM_DATA*>(io->kind_data);
  else if (io->object_flags & IO_NPC) delete static_cast<NPC_DATA*>(io->kind_data);
  else if (io->object_flags & IO_FIX) delete static_cast<FIX_DATA*>(io->kind_data);
  else if (io->object_flags & IO_CAMERA) delete static_cast<CAMERA_DATA*>(io->kind_data);
  io->kind_data = nullptr;
}

}  // namespace

// Until the object release lands: the record, its kind data, scripts, groups, spell list and
// texts are freed and its slot emptied (objects have no mesh, animation or inventory yet).
void ORV_INTERACTIVE_ReleaseIO(IO_RECORD* io) {
  if (!io) return;
  const s32 index = ORV_INTERACTIVE_GetIndex(io);
  if (index >= 0) interactive_table.io[index] = nullptr;
  if (dragged_object == io) dragged_object = nullptr;
  if (event_sender == io) event_sender = nullptr;
  if (running_object == io) running_object = nullptr;
  if (last_spawned_object == io) last_spawned_object = nullptr;
  ORV_TREATZONE_RemoveIO(io);
  ORV_SCRIPT_Release(&io->instance_script);
  ORV_SCRIPT_Release(&io->class_script);
  FreeKindData(io);
  std::free(io->groups);
  std::free(io->spells);
  for (char* text : {io->mesh_override_path, io->step_material, io->armor_material, io->weapon_material,
                     io->strike_speech, io->shop_category, io->inventory_skin})
    std::free(text);
  delete io->tweak_skin;
  delete io;
  ORV_INTERACTIVE_NamesChanged();
}

void ORV_INTERACTIVE_UpdateAll() {}
IO_RECORD* ORV_INTERACTIVE_GetIOUnderCursor(const POINT&, int) { return nullptr; }
void ORV_INTERACTIVE_Hide1stSelection(IO_RECORD*, int) {}
void ORV_INTERACTIVE_ClearScriptLoaded() {}
void ORV_INTERACTIVE_ResetAll() {}
void ORV_INTERACTIVE_FreeMeshes() {}
void ORV_SCRIPT_FreeObjectVariables() {}
void ORV_TREATZONE_Update(int) {}
void ORV_NODES_Init(s32) {}
void ORV_NODES_Release() {}
void ORV_TIMER_InitTable(s32) {}
void ORV_TIMER_ClearAll() {}
int ORV_SCRIPT_SendEventToAll(int, const char*) { return 1; }
void ORV_SCRIPT_SendMainEvents() {}
void ORV_SCRIPT_ClearEventQueue() {}
void ORV_SCRIPT_DeliverQueuedEvents() {}
void ORV_SCRIPT_RunTimers() {}
