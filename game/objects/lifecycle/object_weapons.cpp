// A character's weapon and shield: items made from their models under the weapons' and the
// armours' folders, carried linked to the character's mesh (the weapon on the back or in the
// hand, the shield at its attach point) and released when replaced.
#include <string>

#include "engine/objects/links.h"
#include "engine/objects/object.h"
#include "game/characters/inventory/equipment.h"
#include "game/objects/lifecycle/object_creation.h"
#include "game/objects/lifecycle/object_lifecycle.h"
#include "game/objects/table/objects.h"
#include "game/objects/scripts/script.h"

namespace {

constexpr const char* kWeaponsFolder = "Graph\\Obj3D\\Interactive\\Items\\Weapons\\";
constexpr const char* kArmourFolder = "Graph\\Obj3D\\Interactive\\Items\\Armor\\";

// What the character carries there comes off its mesh and is released.
void ReleaseCarried(IO_RECORD* io, IO_RECORD** carried) {
  IO_RECORD* held = *carried;
  *carried = nullptr;
  if (!ORV_INTERACTIVE_ValidIOAddress(held)) return;
  if (io->mesh && held->mesh) HOLVA_DetachLinkedObject(io->mesh, held->mesh);
  ORV_INTERACTIVE_ReleaseIO(held);
}

// A carried item from "<folder><name>\<name>.pxo": a free ident, its init events, linked
// (presence 2) and made for a character (spawned 2). Null when it cannot be made or its
// scripts released it.
IO_RECORD* MakeCarried(const char* folder, const char* name) {
  std::string path;
  if (!name || !*name || !ORV_INTERACTIVE_FormModelPath(folder, std::string(name) + "\\" + name, ".pxo", &path))
    return nullptr;
  IO_RECORD* made = ORV_INTERACTIVE_AddItem(path.c_str(), IO_CREATE_FIT_CYLINDER);
  if (!made || !ORV_INTERACTIVE_ValidIOAddress(made)) return nullptr;
  const u32 serial = made->serial;
  ORV_INTERACTIVE_SetFreeIdent(made);
  ORV_SCRIPT_SendInitEvents(made);
  if (!ORV_INTERACTIVE_StillInTable(made, serial)) return nullptr;
  made->presence = IO_LINKED;
  made->spawned = 2;
  return made;
}

}  // namespace

void ORV_INTERACTIVE_SetNPCWeapon(IO_RECORD* io, const char* name) {
  NPC_DATA* npc = IO_Npc(io);
  if (!npc) return;
  const u32 serial = io->serial;
  ReleaseCarried(io, &npc->weapon);
  IO_RECORD* weapon = MakeCarried(kWeaponsFolder, name);
  // The weapon's scripts may have released the character.
  if (!ORV_INTERACTIVE_StillInTable(io, serial)) {
    if (weapon) ORV_INTERACTIVE_ReleaseIO(weapon);
    return;
  }
  if (weapon) {
    npc->weapon = weapon;
    npc->weapon_type = weapon->object_type_flags;
    ORV_INTERACTIVE_AttachWeaponToBack(io);
  }
  if (npc->shield && (!npc->weapon || !(npc->weapon_type & ITEM_TYPE_1H))) ReleaseCarried(io, &npc->shield);
}

void ORV_INTERACTIVE_SetNPCShield(IO_RECORD* io, const char* name) {
  NPC_DATA* npc = IO_Npc(io);
  if (!npc) return;
  const u32 serial = io->serial;
  ReleaseCarried(io, &npc->shield);
  if (!(npc->weapon_type & ITEM_TYPE_1H)) return;
  IO_RECORD* shield = MakeCarried(kArmourFolder, name);
  if (!shield) return;
  if (!ORV_INTERACTIVE_StillInTable(io, serial)) {
    ORV_INTERACTIVE_ReleaseIO(shield);
    return;
  }
  npc->shield = shield;
  if (io->mesh && shield->mesh)
    HOLVA_AttachLinkedObject(io->mesh, shield->mesh, "SHIELD_ATTACH", "SHIELD_ATTACH", shield);
}

namespace {
// The character's weapon with a mesh to link, null otherwise.
IO_RECORD* LinkableWeapon(IO_RECORD* io) {
  NPC_DATA* npc = IO_Npc(io);
  if (!npc || !io->mesh || !ORV_INTERACTIVE_ValidIOAddress(npc->weapon) || !npc->weapon->mesh) return nullptr;
  return npc->weapon;
}
}  // namespace

void ORV_INTERACTIVE_AttachWeaponToHand(IO_RECORD* io) {
  IO_RECORD* weapon = LinkableWeapon(io);
  if (!weapon) return;
  HOLVA_DetachLinkedObject(io->mesh, weapon->mesh);
  HOLVA_AttachLinkedObject(io->mesh, weapon->mesh, "PRIMARY_ATTACH", "PRIMARY_ATTACH", weapon);
}

void ORV_INTERACTIVE_AttachWeaponToBack(IO_RECORD* io) {
  IO_RECORD* weapon = LinkableWeapon(io);
  if (!weapon) return;
  HOLVA_DetachLinkedObject(io->mesh, weapon->mesh);
  if (io->state_flags & IO_STATE_WEAPON_OFF_BACK) return;
  const char* point = HOLVA_GetActionPointVertex(io->mesh, "WEAPON_ATTACH") >= 0 ? "WEAPON_ATTACH"
                      : HOLVA_GetActionPointVertex(io->mesh, "SECONDARY_ATTACH") >= 0 ? "SECONDARY_ATTACH"
                                                                                        : nullptr;
  if (point) HOLVA_AttachLinkedObject(io->mesh, weapon->mesh, point, "PRIMARY_ATTACH", weapon);
}
