// The 50 spell descriptors: which runes cast which spell, at which level, whether the book
// lists it, whether its icon shows while it runs and whether launching it makes a noise,
// with its icon and its localised name and description. Filled once at start-up; read by the
// spell book, the rune learning, the casting of characters and the active-spell icons.
// Main thread only.
#pragma once

#include "platform/base/types.h"

struct TEXTURE_ENTRY;

// Rune numbers, as the rune sequences use them.
enum : s8 {
  RUNE_AAM = 0, RUNE_NHI, RUNE_MEGA, RUNE_YOK, RUNE_TAAR, RUNE_KAOM, RUNE_VITAE, RUNE_VISTA, RUNE_STREGUM,
  RUNE_MORTE, RUNE_COSUM, RUNE_COMUNICATUM, RUNE_MOVIS, RUNE_TEMPUS, RUNE_FOLGORA, RUNE_SPACIUM, RUNE_TERA,
  RUNE_CETRIUS, RUNE_RHAA, RUNE_FRIDD, RUNE_COUNT
};
// The runes' names by number ("AAM" ... "FRIDD"), upper case.
extern const char* const RUNE_NAMES[RUNE_COUNT];
// The number of a rune name compared without regard to case; -1 for none.
s32 ORV_SPELLS_RuneFromName(const char* name);

constexpr int SPELL_DESCRIPTOR_COUNT = 50;
constexpr int SPELL_RUNE_SLOTS = 6;  // -1 ends the sequence; at most four are used

struct SPELL_INFO {
  TEXTURE_ENTRY* icon;
  char16_t* name;         // localised, owned (delete[])
  char16_t* description;  // localised, owned (delete[])
  s32 level;              // 1 to 10
  s32 type;               // 0 to 49
  s8 runes[SPELL_RUNE_SLOTS];
  u8 hidden;   // 1: not in the spell book, not counted when the player gains runes
  u8 lasting;  // 1: its icon shows while it runs, and the cancel-spell action ends it
  u8 noisy;    // 1: launching it makes a noise that characters hear
};

// Entry i describes spell type i (entry 49 is the form of SUMMON_CREATURE that characters cast).
extern SPELL_INFO spell_descriptors[SPELL_DESCRIPTOR_COUNT];

// Zeroes the table, then fills every entry in index order: texts from the localisation keys
// "system_spell_name_<suffix>" and "system_spell_description_<suffix>", level and type, the
// icon from "Graph\Interface\Icons\<file>" (null when the image is missing), the runes and
// the flags. Texts of an earlier fill are freed first. Answers the last icon loaded.
TEXTURE_ENTRY* KREPA_FillSpellDescriptors();
// Frees every entry's name and description (the icons go with the texture list).
void KREPA_FreeSpellTexts();
// The number of runes of entry i's sequence (up to the first -1).
int KREPA_SpellRuneCount(int i);
