// The player's weapon in the hand or on the body, and the ready and unready animations of
// its kind on the body's layer 1.
#include "app/base/player_record.h"
#include "engine/mesh/animation/animation.h"
#include "engine/mesh/objects/links.h"
#include "game/characters/equipment.h"
#include "game/characters/equipment_internal.h"
#include "game/objects/io_record.h"
#include "game/objects/object_creation.h"
#include "game/objects/objects.h"
#include "game/objects/script_run.h"

namespace {

// The first equipped item with a weapon kind; null when none.
IO_RECORD* EquippedWeapon() {
  for (s16 index : player.equipment) {
    IO_RECORD* io = index > 0 ? ORV_INTERACTIVE_Get(index) : nullptr;
    if (io && (io->object_type_flags & EQUIPMENT_WEAPON_KINDS)) return io;
  }
  return nullptr;
}

bool ShieldWorn() {
  const s16 index = player.equipment[EQUIPMENT_SLOT_SHIELD];
  return index > 0 && ORV_INTERACTIVE_Get(index);
}

// The animations of the weapon kinds (0 bare hands, then dagger, one-handed, two-handed, bow).
constexpr const char* kReady[] = {"BARE_READY", "DAGGER_READY_PART_1", "1H_READY_PART_1", "2H_READY_PART_1",
                                  "MISSILE_READY_PART_1"};
constexpr const char* kUnready[] = {"BARE_UNREADY", "DAGGER_UNREADY_PART_1", "1H_UNREADY_PART_1",
                                    "2H_UNREADY_PART_1", "MISSILE_UNREADY_PART_1"};

// Stamps the body's active animation and starts the named one on layer 1 (none: the layer
// is left empty).
void StartOnLayer1(IO_RECORD* body, const char* name) {
  HOLVA_StampActiveAnimation(body);
  ANIM_LAYER& layer = body->layers[1];
  HOLVA_ResetLayerAnimation(&layer);
  const s32 n = name ? ORV_SCRIPT_GetAnimNumber(name) : -1;
  if (n < 0 || n >= IO_ANIMATION_COUNT || !body->animations[n]) return;
  HOLVA_SetLayerAnimation(&layer, body->animations[n]);
  layer.flags = ANIM_NO_MOVE;
}

}  // namespace

void ORV_EQUIPMENT_AttachWeaponToHand() {
  if (IO_RECORD* weapon = EquippedWeapon())
    ORV_EQUIPMENT_Link(ORV_INTERACTIVE_Get(0), weapon, "PRIMARY_ATTACH", "PRIMARY_ATTACH");
}

void ORV_EQUIPMENT_AttachWeaponToBody() {
  if (IO_RECORD* weapon = EquippedWeapon())
    ORV_EQUIPMENT_Link(ORV_INTERACTIVE_Get(0), weapon, "WEAPON_ATTACH",
                       (weapon->object_type_flags & ITEM_TYPE_BOW) ? "TEST" : "PRIMARY_ATTACH");
}

void ORV_EQUIPMENT_StartWeaponReady() {
  IO_RECORD* body = ORV_INTERACTIVE_Get(0);
  if (!body) return;
  const s32 kind = ORV_EQUIPMENT_GetPlayerWeaponKind();
  // A two-handed weapon or a bow is not readied beside a shield.
  const bool refused = (kind == 3 || kind == 4) && ShieldWorn();
  StartOnLayer1(body, refused ? nullptr : kReady[kind]);
}

void ORV_EQUIPMENT_StartWeaponUnready() {
  IO_RECORD* body = ORV_INTERACTIVE_Get(0);
  if (!body) return;
  const s32 kind = ORV_EQUIPMENT_GetPlayerWeaponKind();
  if (kind == 4 && body->mesh && shared_object_models.arrow)
    HOLVA_DetachLinkedObject(body->mesh, shared_object_models.arrow);  // the nocked arrow
  StartOnLayer1(body, kUnready[kind]);
}
