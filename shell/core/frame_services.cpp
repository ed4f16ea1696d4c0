// The cinematic frame (a stand-in) and the object under the cursor.
#include "shell/core/frame_services.h"

#include "game/characters/inventory/inventory.h"
#include "game/objects/treat_zone/object_picking.h"

void KREPA_PlayCinematicFrame() {}

IO_RECORD* KREPA_GetObjectUnderCursor(const POINT& position, int flags) {
  if (IO_RECORD* shown = ORV_INVENTORY_GetIOAtPos(position)) return shown;
  if (ORV_INVENTORY_IsMouseOverInventory(position)) return nullptr;
  return ORV_INTERACTIVE_GetIOUnderCursor(position, flags);
}
