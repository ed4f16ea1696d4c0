// The item-type keywords, and the stand-ins of the modifier setters until the equipment code
// lands.
#include "game/characters/equipment.h"

#include "game/objects/io_record.h"
#include "platform/strings/strings.h"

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
  io->object_type_flags = set ? io->object_type_flags | bit : io->object_type_flags & ~bit;
}

void ORV_EQUIPMENT_SetModifier(IO_RECORD*, const char*, const char*, float, s16) {}
void ORV_EQUIPMENT_ClearSpecials(IO_RECORD*) {}
