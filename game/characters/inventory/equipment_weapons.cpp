// The ready and unready animations of the player's weapon kind on the body's layer 1, as
// equipping and the interface start them.
#include "app/base/player_record.h"
#include "engine/animation/animation.h"
#include "engine/objects/links.h"
#include "game/characters/inventory/equipment.h"
#include "game/characters/inventory/equipment_fight.h"
#include "game/characters/inventory/equipment_internal.h"
#include "game/objects/table/io_record.h"
#include "game/objects/lifecycle/object_creation.h"
#include "game/objects/table/objects.h"

#include <string>

namespace {

bool ShieldWorn() {
  const s16 index = player.equipment[EQUIPMENT_SLOT_SHIELD];
  return index > 0 && ORV_INTERACTIVE_Get(index);
}

// BARE_<what>, or <kind>_<what>_PART_1.
std::string KindAnim(s32 kind, const char* what) {
  return kind == 0 ? std::string("BARE_") + what : std::string(ORV_EQUIPMENT_KindPrefix(kind)) + "_" + what + "_PART_1";
}

}  // namespace

void ORV_EQUIPMENT_StartWeaponReady() {
  IO_RECORD* body = ORV_INTERACTIVE_Get(0);
  if (!body) return;
  const s32 kind = ORV_EQUIPMENT_GetPlayerWeaponKind();
  // A two-handed weapon or a bow is not readied beside a shield: the layer is left empty.
  const bool refused = (kind == 3 || kind == 4) && ShieldWorn();
  ORV_EQUIPMENT_SetLayerAnim(body, 1, refused ? nullptr : KindAnim(kind, "READY").c_str(), ANIM_NO_MOVE);
}

void ORV_EQUIPMENT_StartWeaponUnready() {
  IO_RECORD* body = ORV_INTERACTIVE_Get(0);
  if (!body) return;
  const s32 kind = ORV_EQUIPMENT_GetPlayerWeaponKind();
  if (kind == 4 && body->mesh && shared_object_models.arrow)
    HOLVA_DetachLinkedObject(body->mesh, shared_object_models.arrow);  // the nocked arrow
  ORV_EQUIPMENT_SetLayerAnim(body, 1, KindAnim(kind, "UNREADY").c_str(), ANIM_NO_MOVE);
}
