// The player's character beside its record (app/base/player_record.h): the attributes and
// their rules, experience, presets, needs, runes, keys and quests, and the points and states
// other subsystems ask of it. Main thread only. Covers player.cpp, player_look.cpp,
// player_needs.cpp and player_stats.cpp.
#pragma once

#include <string>
#include <vector>

#include "app/math/vector.h"
#include "platform/base/types.h"

struct IO_RECORD;

// ---- attributes, experience and presets (player_stats.cpp) ----
// Defaults of the record (cylinder, interface flags, life and mana 100, gold 0, one bag),
// then the attributes' reset.
void ORV_PLAYER_Init();
// Attributes 6, 16 attribute and 18 skill points, skills, level, experience, skin, poison,
// runes and the memorised spell cleared, hunger 100, the derived values.
void ORV_PLAYER_ResetAttributes();
// Maximum life and mana, the armour class (1 to 255) and resistance (0 to 255) bytes, aim
// time, critical hit and damages base from the full values at hand.
void ORV_PLAYER_ComputeDerivedStats();
// The full values from the base values, the equipment and the spells on the player; life
// and mana held to their new maxima.
void ORV_PLAYER_ComputeFullStats();
s32 ORV_PLAYER_XPForLevel(s32 level);
// Adds experience and levels up through every threshold reached, never beyond level 10.
void ORV_PLAYER_AddXP(s32 amount);
void ORV_PLAYER_LevelUp();
void ORV_PLAYER_PresetPlus4();
void ORV_PLAYER_SpendPointsRandomly();
void ORV_PLAYER_PresetQuickHero();
void ORV_PLAYER_MakeLevel10Hero();  // the editing configuration's preset hero
void ORV_PLAYER_PlayEquipSample();

// ---- needs, possessions and death (player_needs.cpp) ----
// What the interface shows of the player's changes: it reads and clears these.
struct PLAYER_NOTICES {
  bool gold_changed = false;
  bool book_flash = false;       // the book icon flashes
  float book_flash_start = 0;    // game ms
  s32 new_spell_sparkles = 0;    // bursts of sparkles owed at the book icon
  s32 death_view = 0;            // the death camera's value
  s32 death_fade = 0;            // the death fade's counter
};
extern PLAYER_NOTICES player_notices;
extern bool player_dead;                 // from the player's death until the next full reset
extern float player_last_hunger_remark;  // game ms

constexpr s32 PLAYER_KEY_NAME_SIZE = 64;
struct PLAYER_KEY {
  char name[PLAYER_KEY_NAME_SIZE];
};
struct PLAYER_QUEST {
  std::string key;
  std::u16string text;
};

// Regeneration, hunger (and its remark), mana and poison for one frame of ms milliseconds.
void ORV_PLAYER_ManageHungerAndRegen(float ms);
// A poisoning attempt: the amount is added when a draw beats the resist poison byte.
void ORV_PLAYER_Poison(float amount);
void ORV_PLAYER_AddGold(s32 amount);
void ORV_PLAYER_AddBag();  // at most three
void ORV_PLAYER_AddRunes(s32 bits);
void ORV_PLAYER_RemoveRunes(s32 bits);
void ORV_PLAYER_AddAllRunes();
// Names longer than 63 characters are cut.
void ORV_PLAYER_AddKey(const char* name);
void ORV_PLAYER_ClearKeyring();
const std::vector<PLAYER_KEY>& ORV_PLAYER_Keyring();
// Offers each key (ON COMBINE) to the object in keyring order until one is refused (-1):
// the last answer, 0 for an empty keyring.
s32 ORV_PLAYER_CombineKeys(IO_RECORD* io);
// Adds the quest of that localisation key unless it has no text; notify flashes the book.
void ORV_PLAYER_AddQuest(const char* key, bool notify);
void ORV_PLAYER_ClearQuests();
const std::vector<PLAYER_QUEST>& ORV_PLAYER_Quests();
bool ORV_PLAYER_CanSteal(const IO_RECORD* item);
float ORV_PLAYER_GetStealthFactor();
void ORV_PLAYER_SetInvulnerable(bool on);
// Ends every invisibility the player cast.
void ORV_SPELLS_EndPlayerInvisibility();
// The death's bookkeeping: the death flag, the death view and fade, the player's spells end.
void ORV_PLAYER_OnDeath();

// ---- points and states (player.cpp) ----
// The point 100 units ahead along the yaw and 100 units below the eye: where the player's
// sounds come from.
void ORV_PLAYER_GetFrontPoint(HOLVA_VEC3* out);
// In combat mode, or layer 1 of the player's object plays a weapon ready or unready
// animation (^FIGHTING).
bool ORV_PLAYER_IsInFightAnim();

// ---- the view and the body's turn (player_look.cpp) ----
// Turns the view (angles and desired angles) from the eye toward the object's origin vertex,
// or its position when it has none or the vertex is more than 400 away from it.
void ORV_PLAYER_LookAt(const IO_RECORD* io);
// The player and the move target on the centre of the first polygon of the last background
// tile that has polygons, 170 above it (editor).
void ORV_PLAYER_PlaceOnBackground();
// A body look record for the object when its mesh has the "head", "neck", "chest" and "belt"
// groups; the angles and flags of the player's record zeroed; the pitch's tilt of the four.
void ORV_PLAYER_MakeBodyLook(IO_RECORD* io);
void ORV_PLAYER_ResetBodyLookAngles();
void ORV_PLAYER_TiltBodyLook();
