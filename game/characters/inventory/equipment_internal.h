// What the equipment's files share: the slots, the weapon kinds, the link of a worn mesh to
// the body and the donor path of a worn piece's tweak. Covers equipment.cpp and
// equipment_body.cpp.
#pragma once

#include <string>
#include <string_view>

#include "platform/base/types.h"

struct IO_RECORD;

// The weapon's, the armour's and the leggings' slots are public (EQUIP_SLOT_*, equipment.h).
constexpr s32 EQUIPMENT_SLOT_RING0 = 0, EQUIPMENT_SLOT_RING1 = 1, EQUIPMENT_SLOT_SHIELD = 3, EQUIPMENT_SLOT_HELMET = 6;
constexpr u32 EQUIPMENT_WEAPON_KINDS = 0x2 | 0x4 | 0x8 | 0x10;  // dagger, one-, two-handed, bow

// The item's mesh linked to the body's point by its own point, after any earlier link of it;
// nothing when either has no mesh.
void ORV_EQUIPMENT_Link(IO_RECORD* body, IO_RECORD* item, const char* body_point, const char* item_point);

// The donor file of a worn piece's tweak: the game directory, one separator, the tweaks
// folder and the name.
std::string ORV_EQUIPMENT_TweakDonorPath(std::string_view root, std::string_view name);
