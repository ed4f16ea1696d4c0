// Stand-ins of the application's other frame services.
#include "shell/core/frame_services.h"

#include "game/characters/character_services.h"
#include "game/objects/object_services.h"

s32 startup_movie_state = 0;
bool first_frame_pending = true;

void KREPA_PlayCinematicFrame() {}

IO_RECORD* KREPA_GetObjectUnderCursor(const POINT& position, int flags) {
  if (IO_RECORD* shown = ORV_INVENTORY_GetIOAtPos(position)) return shown;
  if (ORV_INVENTORY_IsMouseOverInventory(position)) return nullptr;
  return ORV_INTERACTIVE_GetIOUnderCursor(position, flags);
}
