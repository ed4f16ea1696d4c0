// Equipment: the item-type bits an item's object_type_flags carry (what SETOBJECTTYPE sets
// and ISTYPE tests) and the setters of an item's modifiers (SETEQUIP). The modifier record,
// the slots and equipping come with the equipment code: until then the setters keep nothing.
#pragma once

#include "platform/base/types.h"

struct IO_RECORD;

constexpr u32 ITEM_TYPE_WEAPON = 0x1, ITEM_TYPE_DAGGER = 0x2, ITEM_TYPE_1H = 0x4, ITEM_TYPE_2H = 0x8,
              ITEM_TYPE_BOW = 0x10, ITEM_TYPE_SHIELD = 0x20, ITEM_TYPE_FOOD = 0x40, ITEM_TYPE_GOLD = 0x80,
              ITEM_TYPE_ARMOR = 0x100, ITEM_TYPE_HELMET = 0x200, ITEM_TYPE_RING = 0x400,
              ITEM_TYPE_LEGGINGS = 0x800;

// The type bit a keyword names by its first character, any case (WEAPON, DAGGER, 1H, 2H, BOW,
// SHIELD, FOOD, GOLD, ARMOR, HELMET, RING, LEGGINGS); 0 for any other initial or none.
u32 ORV_EQUIPMENT_TypeFlagFromKeyword(const char* keyword);
// Sets (or clears) the keyword's type bit in the object's object_type_flags.
void ORV_EQUIPMENT_SetTypeFlag(IO_RECORD* io, const char* keyword, bool set);
// An item's modifier of that name (option "-s": a special one) takes the value, a percentage
// when percent is 1. Keeps nothing until the equipment code lands.
void ORV_EQUIPMENT_SetModifier(IO_RECORD* item, const char* option, const char* name, float value, s16 percent);
// The item's special modifiers are cleared (SETEQUIP -r); nothing to clear yet.
void ORV_EQUIPMENT_ClearSpecials(IO_RECORD* item);

// Modifier numbers past the totals the player's record keeps.
constexpr s32 EQUIPMENT_MOD_DURATION = 18, EQUIPMENT_MOD_AIM_TIME = 19;
// The sum of the modifier's absolute values over the player's equipped items; base when the
// object is not the player. The items carry no modifiers yet: 0 for the player.
float ORV_EQUIPMENT_SumModifier(const IO_RECORD* io, s32 modifier, float base);
// The sum of the modifier's percentages over the player's equipped items times base / 100;
// base when the object is not the player. 0 for the player until items carry modifiers.
float ORV_EQUIPMENT_SumPercentModifier(const IO_RECORD* io, s32 modifier, float base);
// Sends ON IDENTIFY to the equipped items the player can identify; none carries an
// identify value yet.
void ORV_EQUIPMENT_IdentifyEquipped();
// The kind of the weapon in the weapon slot: 1 dagger, 2 one-handed, 3 two-handed, 4 bow,
// 0 none.
s32 ORV_EQUIPMENT_GetPlayerWeaponKind();
