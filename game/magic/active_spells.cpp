/*
 * Holds the table of running spells and answers searches in it, and converts between spell types
 * and their names. A slot's other fields count only while its exist is set, so the searches test
 * that first. They scan from the start and return the first match, or -1.
 */
#include "game/magic/active_spells.h"

#include <cstring>

#include "platform/strings/strings.h"

ACTIVE_SPELL active_spells[ACTIVE_SPELL_COUNT];

namespace {

// The position of a name is its type number, so the order must match the SPELL_ values: ARMOR
// stands at 7, BLESS at 15.
constexpr const char* kNames[SPELL_TYPE_COUNT] = {
    "MAGIC_SIGHT", "MAGIC_MISSILE", "IGNIT", "DOUSE", "ACTIVATE_PORTAL", "HEAL", "DETECT_TRAP", "ARMOR",
    "LOWER_ARMOR", "HARM", "SPEED", "DISPELL_ILLUSION", "FIREBALL", "CREATE_FOOD", "ICE_PROJECTILE", "BLESS",
    "DISPELL_FIELD", "FIRE_PROTECTION", "TELEKINESIS", "CURSE", "COLD_PROTECTION", "RUNE_OF_GUARDING",
    "LEVITATE", "CURE_POISON", "REPEL_UNDEAD", "POISON_PROJECTILE", "RAISE_DEAD", "PARALYSE", "CREATE_FIELD",
    "DISARM_TRAP", "SLOWDOWN", "FLYING_EYE", "FIRE_FIELD", "ICE_FIELD", "LIGHTNING_STRIKE", "CONFUSE",
    "INVISIBILITY", "MANA_DRAIN", "EXPLOSION", "ENCHANT_WEAPON", "LIFE_DRAIN", "SUMMON_CREATURE",
    "NEGATE_MAGIC", "INCINERATE", "MASS_PARALYSE", "MASS_LIGHTNING_STRIKE", "CONTROL", "FREEZE_TIME",
    "MASS_INCINERATE", "FAKE_SUMMON",
};

}  // namespace

bool ORV_SPELLS_InUse(s32 index) {
  return index >= 0 && index < ACTIVE_SPELL_COUNT && active_spells[index].exist != 0;
}

s32 ORV_SPELLS_GetType(const char* name) {
  if (!name) return -1;
  for (s32 t = 0; t < SPELL_TYPE_COUNT; ++t)
    if (platform::strings::EqualsNoCase(name, kNames[t])) return t;
  return -1;
}

bool ORV_SPELLS_GetName(char* buffer, s32 type) {
  if (!buffer || type < 0 || type >= SPELL_TYPE_COUNT) return false;
  // The longest name, MASS_LIGHTNING_STRIKE, takes 22 bytes with its terminator.
  std::strcpy(buffer, kNames[type]);
  return true;
}

// With several matches the lowest slot wins, which need not be the oldest spell.
s32 ORV_SPELLS_GetInstanceForCaster(s32 type, s32 caster) {
  for (s32 i = 0; i < ACTIVE_SPELL_COUNT; ++i)
    if (active_spells[i].exist && active_spells[i].type == type && active_spells[i].caster == caster) return i;
  return -1;
}
