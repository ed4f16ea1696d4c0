// Equipment: the item-type bits an item's object_type_flags carry (what SETOBJECTTYPE sets
// and ISTYPE tests), an item's modifiers (SETEQUIP), the player's equipment slots and the
// modifier sums the player's full values read. Main thread only. Covers equipment.cpp,
// equipment_body.cpp and equipment_weapons.cpp.
#pragma once

#include "platform/base/types.h"

struct IO_RECORD;

// The modifiers an item gives its wearer, by number (the totals of the player's record use
// the same numbers).
enum : s32 {
  EQUIP_STRENGTH, EQUIP_DEXTERITY, EQUIP_CONSTITUTION, EQUIP_MIND, EQUIP_STEALTH, EQUIP_MECANISM, EQUIP_INTUITION,
  EQUIP_ETHERAL_LINK, EQUIP_OBJECT_KNOWLEDGE, EQUIP_CASTING, EQUIP_PROJECTILE, EQUIP_CLOSE_COMBAT, EQUIP_DEFENSE,
  EQUIP_ARMOR_CLASS, EQUIP_RESIST_MAGIC, EQUIP_RESIST_POISON, EQUIP_CRITICAL_HIT, EQUIP_DAMAGES, EQUIP_DURATION,
  EQUIP_AIM_TIME, EQUIP_IDENTIFY_VALUE, EQUIP_LIFE, EQUIP_MANA, EQUIP_MAXLIFE, EQUIP_MAXMANA, EQUIP_SPECIAL1,
  EQUIP_SPECIAL2, EQUIP_SPECIAL3, EQUIP_SPECIAL4,
  EQUIP_MODIFIER_COUNT
};
constexpr s16 EQUIP_FLAG_PERCENT = 0x1;
constexpr s16 EQUIP_SPECIAL_NONE = 0, EQUIP_SPECIAL_PARALYSE = 1, EQUIP_SPECIAL_DRAINLIFE = 2;

struct EQUIPMENT_MODIFIER {
  float value = 0;
  s16 flags = 0;    // EQUIP_FLAG_PERCENT: a percentage of the wearer's value
  s16 special = 0;  // specials 1..4 only: EQUIP_SPECIAL_*
};

// An item's modifiers, owned by its ITEM_DATA (null until the first one is set) and freed
// with it. A new record has duration and aim time 10.
struct EQUIPMENT_INFO {
  EQUIPMENT_MODIFIER modifiers[EQUIP_MODIFIER_COUNT]{};
};

constexpr u32 ITEM_TYPE_WEAPON = 0x1, ITEM_TYPE_DAGGER = 0x2, ITEM_TYPE_1H = 0x4, ITEM_TYPE_2H = 0x8,
              ITEM_TYPE_BOW = 0x10, ITEM_TYPE_SHIELD = 0x20, ITEM_TYPE_FOOD = 0x40, ITEM_TYPE_GOLD = 0x80,
              ITEM_TYPE_ARMOR = 0x100, ITEM_TYPE_HELMET = 0x200, ITEM_TYPE_RING = 0x400,
              ITEM_TYPE_LEGGINGS = 0x800;

// The type bit a keyword names by its first character, any case (WEAPON, DAGGER, 1H, 2H, BOW,
// SHIELD, FOOD, GOLD, ARMOR, HELMET, RING, LEGGINGS); 0 for any other initial or none.
u32 ORV_EQUIPMENT_TypeFlagFromKeyword(const char* keyword);
// Sets (or clears) the keyword's type bit in the object's object_type_flags.
void ORV_EQUIPMENT_SetTypeFlag(IO_RECORD* io, const char* keyword, bool set);
// The modifier's name ("strength" ... "special4"); "" for no modifier.
const char* ORV_EQUIPMENT_ModifierName(s32 modifier);

// An item's modifier (SETEQUIP), its record made when missing. Option "-s" puts the value in
// the first free special (PARALYSE 1, DRAINLIFE 2, any other name 0: the special stays free);
// otherwise the named modifier (any case) takes the value, with the percentage flag when
// percent is 1. Unknown names and non-items change nothing.
void ORV_EQUIPMENT_SetModifier(IO_RECORD* item, const char* option, const char* name, float value, s16 percent);
void ORV_EQUIPMENT_ClearSpecials(IO_RECORD* item);  // the specials' kinds cleared (SETEQUIP -r)
// The value of the first special of that kind; -1 when none.
float ORV_EQUIPMENT_GetSpecialValue(const IO_RECORD* item, s16 special);
void ORV_EQUIPMENT_FreeInfo(IO_RECORD* item);

// ---- the player's equipment -------------------------------------------------------------
// Slots of player.equipment hold object indices (0 empty): rings 0 and 1, weapon 2, shield 3,
// armour 5, helmet 6, leggings 7.
constexpr s32 EQUIP_SLOT_WEAPON = 2, EQUIP_SLOT_ARMOR = 5, EQUIP_SLOT_LEGGINGS = 7;
bool ORV_EQUIPMENT_IsEquipped(const IO_RECORD* io);
// The object in a slot of the player's equipment; null when empty, invalid or no such slot.
IO_RECORD* ORV_EQUIPMENT_GetSlotItem(s32 slot);
// For the player: the sum of the modifier over the equipped items, without the percentage
// ones (base not added), or those as a percentage of base; base for anyone else.
float ORV_EQUIPMENT_SumModifier(const IO_RECORD* io, s32 modifier, float base);
float ORV_EQUIPMENT_SumPercentModifier(const IO_RECORD* io, s32 modifier, float base);
void ORV_EQUIPMENT_IdentifyEquipped();
// For a name of more than four characters beginning "HIT_" (any case), the number after it;
// -1 otherwise.
float ORV_EQUIPMENT_GetActionPointRadius(const char* name);
s32 ORV_EQUIPMENT_GetPlayerWeaponKind();  // 0 none, 1 dagger, 2 one-handed, 3 two-handed, 4 bow
// The player (body: slot 0's object) puts the item on by its type bits, and the player's full
// values are computed again; an item already equipped stays as it is. Unequip clears every
// slot holding it: unless keep, it goes on the cursor when nothing is dragged, else into the
// bags or before the player; ON EQUIPOUT goes to both; the full values wait for the next
// frame. UnequipAll takes off everything, then computes the full values.
void ORV_EQUIPMENT_Equip(IO_RECORD* body, IO_RECORD* item);
void ORV_EQUIPMENT_Unequip(IO_RECORD* body, IO_RECORD* item, bool keep);
void ORV_EQUIPMENT_UnequipWeapon();
void ORV_EQUIPMENT_UnequipAll();
// The player's body made again (not while the program exits): a fresh copy of the human base
// mesh, the worn helmet's, armour's and leggings' tweak meshes and skins (names that stay in
// the game directory), the weapon (in the hand in combat mode) and shield linked again, the
// head chosen again, gore hidden. Nothing changes when the base model does not load.
void ORV_EQUIPMENT_RebuildPlayerMesh();
// The body's layer 1 starts the weapon kind's ready (or unready) animation, after stamping
// the active one; a two-handed weapon or bow beside a shield starts none. Unready takes a
// nocked arrow off the body first. (The weapon's links to the hand and the body, and the
// fight's own ready and wait animations: equipment_fight.h.)
void ORV_EQUIPMENT_StartWeaponReady();
void ORV_EQUIPMENT_StartWeaponUnready();
