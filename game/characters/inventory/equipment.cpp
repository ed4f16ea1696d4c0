// The item-type keywords, an item's modifiers, the player's equipment slots (equipping and
// unequipping with the links of the item meshes) and the sums the full values read.
#include "game/characters/inventory/equipment.h"

#include <cstdlib>
#include <cstring>

#include "app/base/player_record.h"
#include "app/sound/sound_layer.h"
#include "engine/objects/links.h"
#include "game/characters/inventory/equipment_internal.h"
#include "game/characters/inventory/inventory.h"
#include "game/characters/player/player.h"
#include "game/objects/table/io_record.h"
#include "game/objects/table/objects.h"
#include "game/objects/scripts/script_events.h"
#include "platform/strings/strings.h"

namespace ps = platform::strings;

namespace {

// Indexed by modifier number, so the order must follow the EQUIP_ constants. A name left out at
// the end would become a null pointer that SetModifier then compares.
constexpr const char* kModifierNames[EQUIP_MODIFIER_COUNT] = {
    "strength",   "dexterity",    "constitution",  "intelligence",  "stealth",        "mecanism",
    "intuition",  "etheral_link", "object_knowledge", "casting",    "projectile",     "close_combat",
    "defense",    "armor_class",  "resist_magic",  "resist_poison", "critical_hit",   "damages",
    "duration",   "aim_time",     "identify_value", "life",         "mana",           "maxlife",
    "maxmana",    "special1",     "special2",      "special3",      "special4"};

constexpr s32 kSlotRing0 = EQUIPMENT_SLOT_RING0, kSlotRing1 = EQUIPMENT_SLOT_RING1, kSlotWeapon = EQUIP_SLOT_WEAPON,
              kSlotShield = EQUIPMENT_SLOT_SHIELD, kSlotArmor = EQUIP_SLOT_ARMOR,
              kSlotHelmet = EQUIPMENT_SLOT_HELMET, kSlotLeggings = EQUIP_SLOT_LEGGINGS;
constexpr u32 kWeaponKinds = EQUIPMENT_WEAPON_KINDS;
// Ties the shared mask to the four kinds GetPlayerWeaponKind tells apart. Were they to differ,
// Equip could put an item in the weapon slot that counts as no weapon.
static_assert(kWeaponKinds == (ITEM_TYPE_DAGGER | ITEM_TYPE_1H | ITEM_TYPE_2H | ITEM_TYPE_BOW));
constexpr u32 kBodyPieces = ITEM_TYPE_ARMOR | ITEM_TYPE_HELMET | ITEM_TYPE_LEGGINGS;

// Chooses which ring gives way when both ring slots are full. It keeps its value between calls and
// flips after each replacement.
bool ring_toggle = false;

// Null when the object has no item data or its modifier record has not been allocated, so callers
// test the result before reading.
EQUIPMENT_INFO* InfoOf(const IO_RECORD* io) {
  const ITEM_DATA* item = IO_Item(io);
  return item ? item->equipment : nullptr;
}

bool IsPlayer(const IO_RECORD* io) { return io && ORV_INTERACTIVE_Get(0) == io; }

// The slot number is not checked here. ORV_EQUIPMENT_GetSlotItem is the entry that checks the
// range.
IO_RECORD* SlotItem(s32 slot) {
  const s32 index = player.equipment[slot];
  return index > 0 ? ORV_INTERACTIVE_Get(index) : nullptr;
}

// Passing false for keep sends the old item on to the cursor, the bags or the ground.
void UnequipSlot(IO_RECORD* body, s32 slot) {
  if (IO_RECORD* old = SlotItem(slot)) ORV_EQUIPMENT_Unequip(body, old, false);
}

// Sends ON EQUIPOUT to the player (the item as sender), then to the item (the player as
// sender); the sender is cleared afterwards.
void SendEquipOut(IO_RECORD* body, IO_RECORD* item) {
  event_sender = item;
  ORV_SCRIPT_SendObjectEvent(body, SM_EQUIPOUT, "", nullptr);
  // The player's script has just run and may have destroyed the item, so its address is checked
  // again before it is used as a target.
  if (ORV_INTERACTIVE_ValidIOAddress(item)) {
    event_sender = body;
    ORV_SCRIPT_SendObjectEvent(item, SM_EQUIPOUT, "", nullptr);
  }
  event_sender = nullptr;
}

}  // namespace

void ORV_EQUIPMENT_Link(IO_RECORD* body, IO_RECORD* item, const char* body_point, const char* item_point) {
  if (!body || !item || !body->mesh || !item->mesh) return;
  // Detaching first lets an item already linked move to another attach point without being linked
  // twice.
  HOLVA_DetachLinkedObject(body->mesh, item->mesh);
  HOLVA_AttachLinkedObject(body->mesh, item->mesh, body_point, item_point, item);
}

const char* ORV_EQUIPMENT_ModifierName(s32 modifier) {
  return modifier >= 0 && modifier < EQUIP_MODIFIER_COUNT ? kModifierNames[modifier] : "";
}

u32 ORV_EQUIPMENT_TypeFlagFromKeyword(const char* keyword) {
  if (!keyword) return 0;
  switch (ps::ToUpperAscii(keyword[0])) {
    case 'W': return ITEM_TYPE_WEAPON;
    case 'D': return ITEM_TYPE_DAGGER;
    case '1': return ITEM_TYPE_1H;
    case '2': return ITEM_TYPE_2H;
    case 'B': return ITEM_TYPE_BOW;
    case 'S': return ITEM_TYPE_SHIELD;
    case 'F': return ITEM_TYPE_FOOD;
    case 'G': return ITEM_TYPE_GOLD;
    case 'A': return ITEM_TYPE_ARMOR;
    case 'H': return ITEM_TYPE_HELMET;
    case 'R': return ITEM_TYPE_RING;
    case 'L': return ITEM_TYPE_LEGGINGS;
    default: return 0;
  }
}

void ORV_EQUIPMENT_SetTypeFlag(IO_RECORD* io, const char* keyword, bool set) {
  if (!io) return;
  const u32 bit = ORV_EQUIPMENT_TypeFlagFromKeyword(keyword);
  // An unknown keyword gives bit 0, so neither branch changes the flags.
  io->object_type_flags = set ? io->object_type_flags | bit : io->object_type_flags & ~bit;
}

// ---- modifiers --------------------------------------------------------------------------

void ORV_EQUIPMENT_SetModifier(IO_RECORD* io, const char* option, const char* name, float value, s16 percent) {
  ITEM_DATA* item = IO_Item(io);
  if (!item || !name) return;
  // The record is allocated on the first modifier set and owned by the item until FreeInfo deletes
  // it. Duration and aim time start at 10, so an item given only another modifier still has both.
  if (!item->equipment) {
    item->equipment = new EQUIPMENT_INFO{};
    item->equipment->modifiers[EQUIP_DURATION].value = 10.0f;
    item->equipment->modifiers[EQUIP_AIM_TIME].value = 10.0f;
  }
  EQUIPMENT_MODIFIER* mods = item->equipment->modifiers;
  if (option && ps::EqualsNoCase(option, "-s")) {
    // Takes the first special entry not in use. When all are taken, the new special is dropped and
    // the existing ones stay.
    for (s32 i = EQUIP_SPECIAL1; i <= EQUIP_SPECIAL4; ++i)
      if (mods[i].special == EQUIP_SPECIAL_NONE) {
        mods[i].value = value;
        mods[i].special = ps::EqualsNoCase(name, "PARALYSE")    ? EQUIP_SPECIAL_PARALYSE
                          : ps::EqualsNoCase(name, "DRAINLIFE") ? EQUIP_SPECIAL_DRAINLIFE
                                                                : EQUIP_SPECIAL_NONE;
        return;
      }
    return;
  }
  for (s32 i = 0; i < EQUIP_MODIFIER_COUNT; ++i)
    if (ps::EqualsNoCase(name, kModifierNames[i])) {
      mods[i].value = value;
      mods[i].special = EQUIP_SPECIAL_NONE;
      // The flag is assigned, not added, so a modifier is either absolute or a percentage and the
      // last call decides. Setting strength to 5 and then to 10 percent leaves only the 10
      // percent.
      mods[i].flags = percent ? EQUIP_FLAG_PERCENT : 0;
      return;
    }
}

void ORV_EQUIPMENT_ClearSpecials(IO_RECORD* io) {
  // Only the marks are removed. The old values remain in the entries until a later special
  // overwrites them.
  if (EQUIPMENT_INFO* info = InfoOf(io))
    for (s32 i = EQUIP_SPECIAL1; i <= EQUIP_SPECIAL4; ++i) info->modifiers[i].special = EQUIP_SPECIAL_NONE;
}

float ORV_EQUIPMENT_GetSpecialValue(const IO_RECORD* io, s16 special) {
  if (const EQUIPMENT_INFO* info = InfoOf(io))
    for (s32 i = EQUIP_SPECIAL1; i <= EQUIP_SPECIAL4; ++i)
      if (info->modifiers[i].special == special) return info->modifiers[i].value;
  // No entry carries this special, or the object has no modifier record.
  return -1.0f;
}

void ORV_EQUIPMENT_FreeInfo(IO_RECORD* io) {
  if (ITEM_DATA* item = IO_Item(io)) {
    delete item->equipment;
    // With the pointer nulled, a second call deletes nothing and a later SetModifier allocates a
    // new record.
    item->equipment = nullptr;
  }
}

bool ORV_EQUIPMENT_IsEquipped(const IO_RECORD* io) {
  const s32 index = io ? ORV_INTERACTIVE_GetIndex(io) : -1;
  // Empty slots hold 0, so letting index 0 through would make the player object match each empty
  // slot.
  if (index <= 0) return false;
  for (s16 slot : player.equipment)
    if (slot == index) return true;
  return false;
}

namespace {

// Each value counts in just one of the two sums, chosen by its percent flag. Items giving strength
// 3, strength 2 and strength 10 percent sum to 5 when percent is false and to 10 when it is true.
float Sum(const IO_RECORD* io, s32 modifier, bool percent) {
  float sum = 0;
  for (s32 s = 0; s < PLAYER_EQUIPMENT_SLOTS; ++s)
    if (const EQUIPMENT_INFO* info = InfoOf(SlotItem(s)))
      if (((info->modifiers[modifier].flags & EQUIP_FLAG_PERCENT) != 0) == percent) sum += info->modifiers[modifier].value;
  (void)io;
  return sum;
}

}  // namespace

float ORV_EQUIPMENT_SumModifier(const IO_RECORD* io, s32 modifier, float base) {
  // Sum indexes the modifier array without a check, so the range must be tested here.
  if (!IsPlayer(io) || modifier < 0 || modifier >= EQUIP_MODIFIER_COUNT) return base;
  return Sum(io, modifier, false);
}

float ORV_EQUIPMENT_SumPercentModifier(const IO_RECORD* io, s32 modifier, float base) {
  if (!IsPlayer(io) || modifier < 0 || modifier >= EQUIP_MODIFIER_COUNT) return base;
  // Gives only the amount to add, not the new total: 10 and 5 percent on a base of 40 give 15 * 40
  // * 0.01 = 6.
  return Sum(io, modifier, true) * base * 0.01f;
}

void ORV_EQUIPMENT_IdentifyEquipped() {
  // Reads the player's full values, so these must be computed before the call for the comparison
  // to reflect current skills.
  const float known = player.full.mind + player.full.skills[PLAYER_SKILL_OBJECT_KNOWLEDGE];
  for (s32 s = 0; s < PLAYER_EQUIPMENT_SLOTS; ++s) {
    IO_RECORD* io = SlotItem(s);
    if (const EQUIPMENT_INFO* info = InfoOf(io); info && info->modifiers[EQUIP_IDENTIFY_VALUE].value <= known)
      ORV_SCRIPT_SendObjectEvent(io, SM_IDENTIFY, "", nullptr);
  }
}

float ORV_EQUIPMENT_GetActionPointRadius(const char* name) {
  // At least one character must follow the four of the prefix: "HIT_15" gives 15, while "HIT_" has
  // length 4 and gives -1. Text after the prefix that is not a number gives 0, not -1.
  if (!name || std::strlen(name) <= 4) return -1.0f;
  if (ps::ToUpperAscii(name[0]) != 'H' || ps::ToUpperAscii(name[1]) != 'I' || ps::ToUpperAscii(name[2]) != 'T' ||
      name[3] != '_')
    return -1.0f;
  return static_cast<float>(std::atoi(name + 4));
}

IO_RECORD* ORV_EQUIPMENT_GetSlotItem(s32 slot) {
  return slot >= 0 && slot < PLAYER_EQUIPMENT_SLOTS ? SlotItem(slot) : nullptr;
}

s32 ORV_EQUIPMENT_GetPlayerWeaponKind() {
  const IO_RECORD* io = SlotItem(kSlotWeapon);
  if (!io) return 0;
  const u32 t = io->object_type_flags;
  // The tests run in order and the first bit found decides, so an item with several kind bits gets
  // the lowest number.
  if (t & ITEM_TYPE_DAGGER) return 1;
  if (t & ITEM_TYPE_1H) return 2;
  if (t & ITEM_TYPE_2H) return 3;
  if (t & ITEM_TYPE_BOW) return 4;
  return 0;
}

// ---- equipping --------------------------------------------------------------------------

void ORV_EQUIPMENT_Equip(IO_RECORD* body, IO_RECORD* io) {
  if (!IsPlayer(body) || !io) return;
  const s32 index = ORV_INTERACTIVE_GetIndex(io);
  // Index 0 is the player and also marks an empty slot, so it can't be equipped.
  if (index <= 0) return;
  // An item a slot already holds stays where it is: unequipping it to make room would put it
  // in the bags (or on the cursor) while its slot takes it back.
  if (ORV_EQUIPMENT_IsEquipped(io)) return;
  // The new item leaves the bags before any old one is unequipped, so the displaced item looks for
  // room afterwards.
  ORV_INVENTORY_RemoveIO(io);
  io->presence = IO_WORN_BY_PLAYER;
  // Letting go of the item here leaves the cursor free, so Unequip can hand the displaced item to
  // it.
  if (dragged_object == io) ORV_INTERACTIVE_SetDragIO(nullptr);
  const u32 t = io->object_type_flags;
  auto set = [index](s32 slot) { player.equipment[slot] = static_cast<s16>(index); };
  if (t & kWeaponKinds) {
    // The old item must go before the slot is set. UnequipSlot works on whatever the slot holds,
    // so in the other order it would take off the new item.
    UnequipSlot(body, kSlotWeapon);
    set(kSlotWeapon);
    ORV_EQUIPMENT_Link(body, io, "WEAPON_ATTACH", (t & ITEM_TYPE_BOW) ? "TEST" : "PRIMARY_ATTACH");
    // Two-handed weapons and bows exclude a shield. When a bow replaces a sword beside a shield
    // and the cursor is free, the sword goes to the cursor and the shield to the bags, or in front
    // of the player if they refuse it.
    if (t & (ITEM_TYPE_2H | ITEM_TYPE_BOW)) UnequipSlot(body, kSlotShield);
  } else if (t & ITEM_TYPE_SHIELD) {
    UnequipSlot(body, kSlotShield);
    set(kSlotShield);
    ORV_EQUIPMENT_Link(body, io, "SHIELD_ATTACH", "SHIELD_ATTACH");
    // The same exclusion from the other side: putting on a shield takes off a two-handed weapon or
    // a bow, while a dagger or one-handed weapon stays.
    if (const IO_RECORD* weapon = SlotItem(kSlotWeapon); weapon && (weapon->object_type_flags & (ITEM_TYPE_2H | ITEM_TYPE_BOW)))
      UnequipSlot(body, kSlotWeapon);
  } else if (!(t & ITEM_TYPE_RING)) {
    // An item with several of these bits takes one slot only, with armor tried first, then
    // leggings, then helmet.
    const s32 slot = (t & ITEM_TYPE_ARMOR) ? kSlotArmor : (t & ITEM_TYPE_LEGGINGS) ? kSlotLeggings
                     : (t & ITEM_TYPE_HELMET)  ? kSlotHelmet : -1;
    if (slot >= 0) {
      UnequipSlot(body, slot);
      set(slot);
    }
  } else {
    // Empty ring slots are filled first, ring 1 before ring 0, and the toggle is left alone.
    if (!SlotItem(kSlotRing1)) {
      set(kSlotRing1);
    } else if (!SlotItem(kSlotRing0)) {
      set(kSlotRing0);
    } else {
      // Starting from false, a third ring replaces the one in slot 0, a fourth the one in slot 1,
      // and so on in turn.
      const s32 slot = ring_toggle ? kSlotRing1 : kSlotRing0;
      UnequipSlot(body, slot);
      set(slot);
      ring_toggle = !ring_toggle;
    }
  }
  // Runs once the slot holds the new piece. Unequipping an old piece may already have rebuilt the
  // mesh with that slot empty.
  if (t & kBodyPieces) ORV_EQUIPMENT_RebuildPlayerMesh();
  ORV_PLAYER_ComputeFullStats();  // a script reading the player's values next sees the new item
}

// Takes the item out of its slot, finds it a place unless keep is true, and then tells the
// scripts. An item in no slot triggers neither placement nor events. The full stats are not
// recomputed here.
void ORV_EQUIPMENT_Unequip(IO_RECORD* body, IO_RECORD* io, bool keep) {
  if (!IsPlayer(body) || !io) return;
  const s32 index = ORV_INTERACTIVE_GetIndex(io);
  if (index <= 0) return;
  for (s32 s = 0; s < PLAYER_EQUIPMENT_SLOTS; ++s) {
    if (player.equipment[s] != index) continue;
    if (body->mesh && io->mesh) HOLVA_DetachLinkedObject(body->mesh, io->mesh);
    // Clears each slot that holds the item, so the outer loop does not match it a second time
    // unless a script equips it again.
    for (s16& slot : player.equipment)
      if (slot == index) slot = 0;
    body->screen_bounds[0] = 9999;
    body->screen_bounds[2] = -9999;
    if (!keep) {
      // The item goes to the free cursor, otherwise into the bags, and if they refuse it, in front
      // of the player.
      if (!dragged_object) {
        ORV_SOUND_PlayFileNow("interface_invstd.wav", nullptr, 1.0f, 1);
        ORV_INTERACTIVE_SetDragIO(io);
      } else if (!ORV_INVENTORY_PlayerInsert(io)) {
        ORV_INVENTORY_PutInFrontOfPlayer(io, true);
      }
    }
    // The events come after the slots are cleared and the item is placed, so the scripts find it
    // already off.
    SendEquipOut(body, io);
    // A script may have destroyed the item, and both the loop's next pass and the flags test below
    // would read it.
    if (!ORV_INTERACTIVE_ValidIOAddress(io)) return;
  }
  if (io->object_type_flags & kBodyPieces) ORV_EQUIPMENT_RebuildPlayerMesh();
}

void ORV_EQUIPMENT_UnequipWeapon() {
  IO_RECORD* body = ORV_INTERACTIVE_Get(0);
  if (IO_RECORD* weapon = SlotItem(kSlotWeapon); weapon && body) {
    IO_RECORD* previous = dragged_object;
    // Posing as the dragged object makes Unequip find the cursor taken, so the weapon goes to the
    // bags or the ground and not to the cursor.
    dragged_object = weapon;
    ORV_SOUND_PlayFileNow("interface_invstd.wav", nullptr, 1.0f, 1);
    ORV_EQUIPMENT_Unequip(body, weapon, false);
    // Restores what the player was dragging, unless the EQUIPOUT scripts destroyed it meanwhile.
    dragged_object = ORV_INTERACTIVE_ValidIOAddress(previous) ? previous : nullptr;
  }
  // Also clears an index that no longer leads to an object, which the branch above skips.
  player.equipment[kSlotWeapon] = 0;
}

void ORV_EQUIPMENT_UnequipAll() {
  IO_RECORD* body = ORV_INTERACTIVE_Get(0);
  if (!body) return;
  for (s32 s = 0; s < PLAYER_EQUIPMENT_SLOTS; ++s)
    if (IO_RECORD* io = SlotItem(s)) ORV_EQUIPMENT_Unequip(body, io, false);
  // Unequip leaves the full stats alone, so one pass here covers all the slots emptied above.
  ORV_PLAYER_ComputeFullStats();
}
