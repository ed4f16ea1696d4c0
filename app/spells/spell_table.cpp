// The spell descriptor table and its fill.
#include "app/spells/spell_table.h"

#include <cstring>
#include <string>

#include "app/text/text.h"
#include "app/textures/texture.h"
#include "platform/strings/strings.h"

// Until KREPA_FillSpellDescriptors has run, the rune slots hold 0, which is RUNE_AAM and not the
// end mark -1. KREPA_SpellRuneCount would then answer 6 for each entry, so the fill must come
// first.
SPELL_INFO spell_descriptors[SPELL_DESCRIPTOR_COUNT];

// The position is the rune's number, so the order must follow the RUNE_ enumeration: "MEGA" stands
// at index 2, as RUNE_MEGA does. A new rune needs its name at the same place in both.
const char* const RUNE_NAMES[RUNE_COUNT] = {"AAM",   "NHI",     "MEGA",  "YOK",         "TAAR",  "KAOM",   "VITAE",
                                           "VISTA", "STREGUM", "MORTE", "COSUM",       "COMUNICATUM", "MOVIS", "TEMPUS",
                                           "FOLGORA", "SPACIUM", "TERA", "CETRIUS", "RHAA", "FRIDD"};

// Goes through the names in number order and answers the first match: "mega" gives 2. A null or
// unknown name gives -1, which is also the end mark of a rune sequence, so check the answer before
// storing it as a rune.
s32 ORV_SPELLS_RuneFromName(const char* name) {
  if (!name) return -1;
  for (s32 i = 0; i < RUNE_COUNT; ++i)
    if (platform::strings::EqualsNoCase(name, RUNE_NAMES[i])) return i;
  return -1;
}

namespace {

// The constant part of a descriptor, from which KREPA_FillSpellDescriptors makes the full entry.
// Rows are initialised by position, so the order of these fields must not change without changing
// every row.
struct SPELL_ROW {
  s32 level;
  // Holds four runes, while SPELL_INFO has six slots. A sequence that uses all four, such as entry
  // 48 (MEGA, AAM, MEGA, YOK), has no -1 of its own and relies on the end marks already in the
  // descriptor.
  s8 runes[4];  // -1 after the last
  // In the rows these are the three numbers after the runes: entry 4 has 1, 1, 0, so it is hidden
  // and lasting but makes no noise.
  u8 hidden, lasting, noisy;
  // Not derivable from the spell type's name: entry 11, DISPELL_ILLUSION, uses "reveal", and entry
  // 15, BLESS, uses "sanctify". Entries 41 and 49 share one key and so show the same texts.
  const char* key;   // suffix of the localisation keys
  // Chosen apart from the key: entry 1 has the key "magic_projectile" but the file
  // "Spell_magic_missile.bmp".
  const char* icon;  // its file in the folder Graph\Interface\Icons
};

// Entry i is spell type i.
constexpr SPELL_ROW kRows[SPELL_DESCRIPTOR_COUNT] = {
    {1, {RUNE_MEGA, RUNE_VISTA, -1, -1}, 0, 1, 0, "magic_sight", "Spell_magic_sight.bmp"},  // 0 MAGIC_SIGHT
    {1, {RUNE_AAM, RUNE_TAAR, -1, -1}, 0, 0, 1, "magic_projectile", "Spell_magic_missile.bmp"},  // 1 MAGIC_MISSILE
    {1, {RUNE_AAM, RUNE_YOK, -1, -1}, 0, 0, 0, "ignit", "Spell_ignite.bmp"},  // 2 IGNIT
    {1, {RUNE_NHI, RUNE_YOK, -1, -1}, 0, 0, 0, "douse", "Spell_douse.bmp"},  // 3 DOUSE
    {1, {RUNE_MEGA, RUNE_SPACIUM, -1, -1}, 1, 1, 0, "activate_portal", "Spell_activate_portal.bmp"},  // 4 ACTIVATE_PORTAL
    {2, {RUNE_MEGA, RUNE_VITAE, -1, -1}, 0, 1, 0, "heal", "Spell_heal.bmp"},  // 5 HEAL
    {2, {RUNE_MORTE, RUNE_COSUM, RUNE_VISTA, -1}, 0, 1, 0, "detect_trap", "Spell_detect_trap.bmp"},  // 6 DETECT_TRAP
    {2, {RUNE_MEGA, RUNE_KAOM, -1, -1}, 0, 1, 0, "armor", "Spell_armor.bmp"},  // 7 ARMOR
    {2, {RUNE_RHAA, RUNE_KAOM, -1, -1}, 0, 1, 0, "lower_armor", "Spell_lower_armor.bmp"},  // 8 LOWER_ARMOR
    {2, {RUNE_RHAA, RUNE_VITAE, -1, -1}, 1, 1, 1, "harm", "Spell_harm.bmp"},  // 9 HARM
    {3, {RUNE_MEGA, RUNE_MOVIS, -1, -1}, 0, 1, 0, "speed", "Spell_speed.bmp"},  // 10 SPEED
    {3, {RUNE_NHI, RUNE_STREGUM, RUNE_VISTA, -1}, 0, 1, 0, "reveal", "Spell_reveal.bmp"},  // 11 DISPELL_ILLUSION
    {3, {RUNE_AAM, RUNE_YOK, RUNE_TAAR, -1}, 0, 0, 1, "fireball", "Spell_fireball.bmp"},  // 12 FIREBALL
    {3, {RUNE_AAM, RUNE_VITAE, RUNE_COSUM, -1}, 0, 1, 0, "create_food", "Spell_create_food.bmp"},  // 13 CREATE_FOOD
    {3, {RUNE_AAM, RUNE_FRIDD, RUNE_TAAR, -1}, 1, 0, 1, "ice_projectile", "Spell_iceball.bmp"},  // 14 ICE_PROJECTILE
    {4, {RUNE_MEGA, RUNE_STREGUM, RUNE_VITAE, -1}, 0, 1, 0, "sanctify", "Spell_bless.bmp"},  // 15 BLESS
    {4, {RUNE_NHI, RUNE_SPACIUM, -1, -1}, 0, 1, 0, "dispell_field", "Spell_dispell_field.bmp"},  // 16 DISPELL_FIELD
    {4, {RUNE_YOK, RUNE_KAOM, -1, -1}, 0, 1, 0, "fire_protection", "Spell_protection_fire.bmp"},  // 17 FIRE_PROTECTION
    {4, {RUNE_SPACIUM, RUNE_COMUNICATUM, -1, -1}, 0, 1, 0, "telekinesis", "Spell_telekinesis.bmp"},  // 18 TELEKINESIS
    {4, {RUNE_RHAA, RUNE_STREGUM, RUNE_VITAE, -1}, 1, 1, 0, "curse", "Spell_curse.bmp"},  // 19 CURSE
    {4, {RUNE_FRIDD, RUNE_KAOM, -1, -1}, 1, 1, 0, "cold_protection", "Spell_protection_cold.bmp"},  // 20 COLD_PROTECTION
    {5, {RUNE_AAM, RUNE_MORTE, RUNE_COSUM, -1}, 0, 1, 0, "rune_guarding", "Spell_rune_guarding.bmp"},  // 21 RUNE_OF_GUARDING
    {5, {RUNE_MEGA, RUNE_SPACIUM, RUNE_MOVIS, -1}, 0, 1, 0, "levitate", "Spell_levitate.bmp"},  // 22 LEVITATE
    {5, {RUNE_NHI, RUNE_CETRIUS, -1, -1}, 0, 1, 0, "cure_poison", "Spell_cure_poison.bmp"},  // 23 CURE_POISON
    {5, {RUNE_MORTE, RUNE_KAOM, -1, -1}, 0, 1, 0, "repel_undead", "Spell_repel_undead.bmp"},  // 24 REPEL_UNDEAD
    {5, {RUNE_AAM, RUNE_CETRIUS, RUNE_TAAR, -1}, 1, 0, 0, "poison_projection", "Spell_poison_projection.bmp"},  // 25 POISON_PROJECTILE
    {6, {RUNE_AAM, RUNE_MORTE, RUNE_VITAE, -1}, 0, 1, 1, "raise_dead", "Spell_raise_dead.bmp"},  // 26 RAISE_DEAD
    {6, {RUNE_NHI, RUNE_MOVIS, -1, -1}, 0, 1, 0, "paralyse", "Spell_paralyse.bmp"},  // 27 PARALYSE
    {6, {RUNE_AAM, RUNE_KAOM, RUNE_SPACIUM, -1}, 0, 1, 0, "create_field", "Spell_create_field.bmp"},  // 28 CREATE_FIELD
    {6, {RUNE_NHI, RUNE_MORTE, RUNE_COSUM, -1}, 0, 1, 0, "disarm_trap", "Spell_disarm_trap.bmp"},  // 29 DISARM_TRAP
    {6, {RUNE_RHAA, RUNE_MOVIS, -1, -1}, 1, 1, 0, "slowdown", "Spell_slow_down.bmp"},  // 30 SLOWDOWN
    {7, {RUNE_VISTA, RUNE_MOVIS, -1, -1}, 0, 1, 0, "flying_eye", "Spell_flying_eye.bmp"},  // 31 FLYING_EYE
    {7, {RUNE_AAM, RUNE_YOK, RUNE_SPACIUM, -1}, 0, 1, 0, "fire_field", "Spell_create_fire_field.bmp"},  // 32 FIRE_FIELD
    {7, {RUNE_AAM, RUNE_FRIDD, RUNE_SPACIUM, -1}, 1, 1, 0, "ice_field", "Spell_create_cold_field.bmp"},  // 33 ICE_FIELD
    {7, {RUNE_AAM, RUNE_FOLGORA, RUNE_TAAR, -1}, 0, 0, 1, "lightning_strike", "Spell_lightning_strike.bmp"},  // 34 LIGHTNING_STRIKE
    {7, {RUNE_RHAA, RUNE_VISTA, -1, -1}, 0, 1, 0, "confuse", "Spell_confuse.bmp"},  // 35 CONFUSE
    {8, {RUNE_NHI, RUNE_VISTA, -1, -1}, 0, 1, 0, "invisibility", "Spell_invisibility.bmp"},  // 36 INVISIBILITY
    {8, {RUNE_STREGUM, RUNE_MOVIS, -1, -1}, 0, 1, 1, "mana_drain", "Spell_drain_mana.bmp"},  // 37 MANA_DRAIN
    {8, {RUNE_AAM, RUNE_MEGA, RUNE_MORTE, -1}, 0, 0, 1, "explosion", "Spell_explosion.bmp"},  // 38 EXPLOSION
    {8, {RUNE_MEGA, RUNE_STREGUM, RUNE_COSUM, -1}, 0, 1, 0, "enchant_weapon", "Spell_enchant_weapon.bmp"},  // 39 ENCHANT_WEAPON
    {8, {RUNE_VITAE, RUNE_MOVIS, -1, -1}, 1, 1, 1, "life_drain", "Spell_drain_life.bmp"},  // 40 LIFE_DRAIN
    {9, {RUNE_AAM, RUNE_VITAE, RUNE_TERA, -1}, 0, 1, 1, "summon_creature", "Spell_summon_creature.bmp"},  // 41 SUMMON_CREATURE
    {9, {RUNE_NHI, RUNE_STREGUM, RUNE_SPACIUM, -1}, 0, 1, 0, "negate_magic", "Spell_negate_magic.bmp"},  // 42 NEGATE_MAGIC
    {9, {RUNE_AAM, RUNE_MEGA, RUNE_YOK, -1}, 0, 0, 1, "incinerate", "Spell_incinerate.bmp"},  // 43 INCINERATE
    {9, {RUNE_MEGA, RUNE_NHI, RUNE_MOVIS, -1}, 0, 1, 0, "mass_paralyse", "Spell_mass_paralyse.bmp"},  // 44 MASS_PARALYSE
    {10, {RUNE_AAM, RUNE_FOLGORA, RUNE_SPACIUM, -1}, 0, 0, 1, "mass_lightning_strike", "Spell_mass_lighting_strike.bmp"},  // 45 MASS_LIGHTNING_STRIKE
    {10, {RUNE_MOVIS, RUNE_COMUNICATUM, -1, -1}, 0, 1, 0, "control_target", "Spell_control_target.bmp"},  // 46 CONTROL
    {10, {RUNE_RHAA, RUNE_TEMPUS, -1, -1}, 0, 1, 0, "freeze_time", "Spell_freeze_time.bmp"},  // 47 FREEZE_TIME
    {10, {RUNE_MEGA, RUNE_AAM, RUNE_MEGA, RUNE_YOK}, 0, 0, 1, "mass_incinerate", "Spell_mass_incinerate.bmp"},  // 48 MASS_INCINERATE
    {9, {RUNE_AAM, RUNE_VITAE, RUNE_TERA, -1}, 1, 1, 1, "summon_creature", "Spell_summon_creature.bmp"},  // 49 FAKE_SUMMON
};

}  // namespace

// Works in three steps: releases old texts, resets all entries, then copies each row and loads its
// texts and icon. It may be called again to refill the table, but text pointers taken from it
// earlier are then dangling. The answer is null when no icon could be loaded.
TEXTURE_ENTRY* KREPA_FillSpellDescriptors() {
  // Must come before the memset, which would wipe the only pointers to the old texts and leak
  // them. On the first call the pointers are null and nothing is freed.
  KREPA_FreeSpellTexts();
  std::memset(spell_descriptors, 0, sizeof spell_descriptors);
  for (SPELL_INFO& s : spell_descriptors) {
    // Marks all six slots as ended. The copy below writes only the first four, so slots 4 and 5
    // keep the -1 that stops the count after a four-rune sequence.
    for (s8& r : s.runes) r = -1;
    s.lasting = 1;
  }
  TEXTURE_ENTRY* last = nullptr;
  for (int i = 0; i < SPELL_DESCRIPTOR_COUNT; ++i) {
    const SPELL_ROW& row = kRows[i];
    SPELL_INFO& s = spell_descriptors[i];
    // Entry 5 asks for "system_spell_name_heal" here and "system_spell_description_heal" below.
    // The entry owns both texts until KREPA_FreeSpellTexts.
    ORV_TEXT_LoadLocalised(&s.name, (std::string("system_spell_name_") + row.key).c_str());
    ORV_TEXT_LoadLocalised(&s.description, (std::string("system_spell_description_") + row.key).c_str());
    s.level = row.level;
    // The type is the index itself, so the rows must stay in spell type order.
    s.type = i;
    // The joined path is a temporary that lives until the call returns, so its c_str is valid for
    // the load. Entry 5 gives "Graph\Interface\Icons\Spell_heal.bmp".
    s.icon = HOLVA_LoadTextureNoRefinement((std::string("Graph\\Interface\\Icons\\") + row.icon).c_str(), 0);
    // A missing image leaves the earlier icon as the answer.
    if (s.icon) last = s.icon;
    for (int k = 0; k < 4; ++k) s.runes[k] = row.runes[k];
    s.hidden = row.hidden;
    s.lasting = row.lasting;
    s.noisy = row.noisy;
  }
  return last;
}

// Setting the pointers to null makes a second call harmless, as delete[] on null does nothing.
// Afterwards the entries have no texts until the next fill, while runes, flags and icons remain.
void KREPA_FreeSpellTexts() {
  for (SPELL_INFO& s : spell_descriptors) {
    delete[] s.name;
    delete[] s.description;
    s.name = s.description = nullptr;
  }
}

// An index outside the table gives 0. The slot limit is tested before the slot is read, so a
// sequence without -1 stops at six. Entry 6 (MORTE, COSUM, VISTA) gives 3 and entry 48 gives 4.
int KREPA_SpellRuneCount(int i) {
  if (i < 0 || i >= SPELL_DESCRIPTOR_COUNT) return 0;
  int n = 0;
  while (n < SPELL_RUNE_SLOTS && spell_descriptors[i].runes[n] >= 0) ++n;
  return n;
}
