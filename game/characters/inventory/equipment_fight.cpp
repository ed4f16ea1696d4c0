// The player's weapon in a fight: hand or body, and the readying and putting away animations.
#include "game/characters/inventory/equipment_fight.h"

#include <string>

#include "app/base/player_record.h"
#include "engine/animation/animation.h"
#include "engine/objects/links.h"
#include "game/characters/inventory/equipment.h"
#include "game/objects/table/io_record.h"
#include "game/objects/table/objects.h"
#include "game/objects/scripts/script_run.h"

// Hangs the player's weapon mesh on the body mesh and starts the animations that go with the
// weapon's kind. Both attach functions go through Link, which picks the item's attach point; both
// animation starters go through StartKindAnim, which builds a name from the kind and sets it on
// layer 1. Object 0 is the body, and body and weapon are looked up afresh on each call, so no
// pointer is kept here.
PLAYER_FIGHT_SWITCHES player_fight;

namespace {

constexpr s32 kWeaponSlot = 2;

IO_RECORD* Weapon() {
  const s32 index = player.equipment[kWeaponSlot];
  return index > 0 ? ORV_INTERACTIVE_Get(index) : nullptr;
}

// In the hand the weapon hangs by its own "PRIMARY_ATTACH" point; on the body a bow hangs by
// its "TEST" point.
void Link(const char* body_point, bool on_body) {
  IO_RECORD* body = ORV_INTERACTIVE_Get(0);
  IO_RECORD* weapon = Weapon();
  if (!body || !weapon || !body->mesh || !weapon->mesh) return;
  // Detaching first keeps a repeated call, or a move from body to hand, from leaving the weapon
  // linked twice.
  HOLVA_DetachLinkedObject(body->mesh, weapon->mesh);
  const bool bow = weapon->object_type_flags & ITEM_TYPE_BOW;
  HOLVA_AttachLinkedObject(body->mesh, weapon->mesh, body_point, on_body && bow ? "TEST" : "PRIMARY_ATTACH", weapon);
}

void StartKindAnim(const char* bare, const char* suffix) {
  IO_RECORD* io = ORV_INTERACTIVE_Get(0);
  if (!io) return;
  const s32 kind = ORV_EQUIPMENT_GetPlayerWeaponKind();
  // Kind 3 with "_READY_PART_1" gives "2H_READY_PART_1"; kind 0 takes the bare name whole.
  const std::string name = kind == 0 ? std::string(bare) : std::string(ORV_EQUIPMENT_KindPrefix(kind)) + suffix;
  // Checked here because ORV_EQUIPMENT_SetLayerAnim empties the layer for a missing animation;
  // this way the layer stays as it was.
  if (!ORV_EQUIPMENT_NamedAnim(io, name.c_str())) return;
  ORV_EQUIPMENT_SetLayerAnim(io, 1, name.c_str(), 0);
}

}  // namespace

void ORV_EQUIPMENT_AttachWeaponToHand() { Link("PRIMARY_ATTACH", false); }
void ORV_EQUIPMENT_AttachWeaponToBody() { Link("WEAPON_ATTACH", true); }

const char* ORV_EQUIPMENT_KindPrefix(s32 kind) {
  static const char* const kPrefixes[] = {"BARE", "DAGGER", "1H", "2H", "MISSILE"};
  return kind >= 0 && kind <= 4 ? kPrefixes[kind] : "";
}

ANIM_CACHE_SLOT* ORV_EQUIPMENT_NamedAnim(IO_RECORD* io, const char* name) {
  if (!io || !name) return nullptr;
  const s32 n = ORV_SCRIPT_GetAnimNumber(name);
  return n >= 0 && n < IO_ANIMATION_COUNT ? io->animations[n] : nullptr;
}

void ORV_EQUIPMENT_SetLayerAnim(IO_RECORD* io, s32 layer, const char* name, u32 flags) {
  if (!io || layer < 0 || layer >= ANIM_LAYERS_PER_OBJECT) return;
  ANIM_LAYER& l = io->layers[layer];
  // Stamped before cur_anim changes, while the outgoing animation is still the active one.
  HOLVA_StampActiveAnimation(io);
  ANIM_CACHE_SLOT* anim = ORV_EQUIPMENT_NamedAnim(io, name);
  if (!anim) {
    l.cur_anim = nullptr;
    return;
  }
  HOLVA_SetLayerAnimation(&l, anim);
  l.flags |= flags;
}

void ORV_EQUIPMENT_SetPlayerWaitAnim() { StartKindAnim("BARE_READY", "_READY_PART_1"); }
void ORV_EQUIPMENT_SetPlayerReadyAnim() { StartKindAnim("BARE_UNREADY", "_UNREADY_PART_1"); }
