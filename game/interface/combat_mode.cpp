// Combat mode on and off.
#include "game/interface/combat_mode.h"

#include "app/base/config_values.h"
#include "app/base/game_clock.h"
#include "app/base/interface_values.h"
#include "app/base/player_record.h"
#include "engine/objects/links.h"
#include "game/characters/inventory/equipment.h"
#include "game/characters/inventory/equipment_fight.h"
#include "game/interface/hud_slide.h"
#include "game/interface/interface_hooks.h"
#include "game/interface/interface_services.h"
#include "game/interface/interface_staging.h"
#include "game/objects/table/io_record.h"
#include "game/objects/lifecycle/object_creation.h"
#include "game/objects/table/objects.h"

// Switches the player's combat flag and starts the matching weapon animation. Only the flag is
// compared with the mode asked for, so asking for mode 2 while already in mode 1 changes nothing
// and does not add the mouse look flag. Both ways need the player's object, and every refusal
// comes before the first change.
void ORV_INTERFACE_SetCombatMode(s32 mode) {
  const bool on = (player.interface_flags & INTERFACE_FLAG_COMBAT) != 0;
  if ((mode != COMBAT_MODE_LEAVE) == on || ORV_INTERFACE_Hooks().editor_play_mode()) return;
  IO_RECORD* io = ORV_INTERACTIVE_Get(0);
  if (mode == COMBAT_MODE_LEAVE) {
    if (!io) return;
    player.interface_flags &= ~(INTERFACE_FLAG_COMBAT | INTERFACE_FLAG_COMBAT_FROM_MOUSE_LOOK);
    ORV_EQUIPMENT_SetPlayerReadyAnim();
    // Only weapon kind 4 has an arrow to take off, and both the mesh and the shared arrow model
    // must be loaded.
    if (ORV_EQUIPMENT_GetPlayerWeaponKind() == 4 && io->mesh && shared_object_models.arrow)
      HOLVA_DetachLinkedObject(io->mesh, shared_object_models.arrow);
    player.magic_mode = 0;
    return;
  }
  if (!io) return;
  const ANIM_CACHE_SLOT* arms = io->layers[1].cur_anim;
  // Empty arms may enter as well as idle ones. Tested before the book is closed, so a refusal
  // leaves it as it was.
  if (arms && arms != io->animations[0]) return;
  ORV_INTERFACE_BookOpenClose(2, 0);
  player.interface_flags |= INTERFACE_FLAG_COMBAT;
  if (mode == COMBAT_MODE_ENTER_FROM_MOUSE_LOOK) {
    player.interface_flags |= INTERFACE_FLAG_COMBAT_FROM_MOUSE_LOOK;
    if (g_config && g_config->mouse_look_toggle) {
      mouse_look = true;
      hud_slide.last_activity = GameClock.game_time;
    }
  }
  ORV_EQUIPMENT_SetPlayerWaitAnim();
  player.magic_mode = 0;
}
