// The item-type keywords, and the stand-ins of the modifier setters until the equipment code
// lands.
#include "game/characters/equipment.h"

#include "app/base/player_record.h"
#include "game/objects/io_record.h"
#include "game/objects/objects.h"
#include "platform/strings/strings.h"

// Only the first character is read, so "shield" and "S" both give 0x20. An empty string yields its
// terminator and falls to the default.
u32 ORV_EQUIPMENT_TypeFlagFromKeyword(const char* keyword) {
  if (!keyword) return 0;
  switch (platform::strings::ToUpperAscii(keyword[0])) {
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
  // An unknown keyword gives bit 0, which leaves the flags as they were whether set or cleared.
  // Other type bits are kept.
  io->object_type_flags = set ? io->object_type_flags | bit : io->object_type_flags & ~bit;
}

void ORV_EQUIPMENT_SetModifier(IO_RECORD*, const char*, const char*, float, s16) {}
void ORV_EQUIPMENT_ClearSpecials(IO_RECORD*) {}

namespace {
constexpr s32 kWeaponSlot = 2;
bool IsPlayer(const IO_RECORD* io) { return io && io == ORV_INTERACTIVE_Get(0); }
}  // namespace

// The modifier number plays no part: the player gets 0 for each one, and another object or null
// gets its base back.
float ORV_EQUIPMENT_SumModifier(const IO_RECORD* io, s32, float base) { return IsPlayer(io) ? 0.0f : base; }
float ORV_EQUIPMENT_SumPercentModifier(const IO_RECORD* io, s32, float base) { return IsPlayer(io) ? 0.0f : base; }
void ORV_EQUIPMENT_IdentifyEquipped() {}

s32 ORV_EQUIPMENT_GetPlayerWeaponKind() {
  // The slot stores an object index. Index 0 is the player itself, so 0 can stand for an empty
  // slot.
  const s32 index = player.equipment[kWeaponSlot];
  const IO_RECORD* weapon = index > 0 ? ORV_INTERACTIVE_Get(index) : nullptr;
  if (!weapon) return 0;
  const u32 t = weapon->object_type_flags;
  // The first matching bit wins, so an item marked both dagger and 1H counts as 1.
  // ITEM_TYPE_WEAPON alone names no kind and gives 0.
  if (t & ITEM_TYPE_DAGGER) return 1;
  if (t & ITEM_TYPE_1H) return 2;
  if (t & ITEM_TYPE_2H) return 3;
  if (t & ITEM_TYPE_BOW) return 4;
  return 0;
}
