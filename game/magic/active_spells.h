// The running spells: a fixed table of 20 ACTIVE_SPELL slots (slot indices are how the game
// refers to a running spell; objects list the slots that act on them), and the spell types'
// names. The launch (ORV_SPELLS_Launch, combat_effects.h) takes a slot for a weapon's or a
// script's spell and records it with its time to live; the spell update ends it once that has
// run out. No spell effect runs in a slot yet (waits for subsystem 6). Main thread only.
#pragma once

#include "app/math/vector.h"
#include "platform/base/types.h"

class CSpellFx;

constexpr s32 ACTIVE_SPELL_COUNT = 20;
constexpr s32 SPELL_TYPE_COUNT = 50;  // named types 0 to 49

// Spell types the game names.
enum : s32 {
  SPELL_MAGIC_SIGHT = 0, SPELL_DETECT_TRAP = 6, SPELL_ARMOR = 7, SPELL_LOWER_ARMOR = 8, SPELL_HARM = 9,
  SPELL_SPEED = 10, SPELL_BLESS = 15,
  SPELL_FIRE_PROTECTION = 17, SPELL_CURSE = 19, SPELL_COLD_PROTECTION = 20, SPELL_LEVITATE = 22,
  SPELL_PARALYSE = 27, SPELL_CREATE_FIELD = 28, SPELL_SLOWDOWN = 30, SPELL_FLYING_EYE = 31,
  SPELL_FIRE_FIELD = 32,
  SPELL_ICE_FIELD = 33, SPELL_LIGHTNING_STRIKE = 34, SPELL_CONFUSE = 35, SPELL_INVISIBILITY = 36,
  SPELL_LIFE_DRAIN = 40, SPELL_MASS_LIGHTNING_STRIKE = 45,
};

struct ACTIVE_SPELL {
  s32 exist = 0;     // 1 while the slot holds a running spell
  s32 caster = 0;    // object index, 0 the player
  s32 target = -1;   // object index, -1 none
  float level = 0;
  s32 hand_vertex = -1;
  HOLVA_VEC3 hand_pos{}, caster_pos{}, caster_angle{}, target_pos{}, target_angle{}, direction{};
  float summon_variant = 0;
  s32 type = 0;
  HOLVA_VEC3 strike_center{};
  float launch_yaw = 0;
  float fvalue = 0;
  u32 start_time = 0, last_time = 0;
  s32 ttl = 0;
  s32 handle1 = -1, handle2 = -1;
  u8 mana_drain = 0;
  float mana_per_second = 0;
  s32 flags = 0;
  s32 loop_sample = -1;
  CSpellFx* effect = nullptr;
  s32* io_list = nullptr;
};
extern ACTIVE_SPELL active_spells[ACTIVE_SPELL_COUNT];

// The slot is a running spell (0 <= index < 20 and exist set).
bool ORV_SPELLS_InUse(s32 index);
// The type of a spell name (any case), -1 when unknown; never 50 or 51.
s32 ORV_SPELLS_GetType(const char* name);
// The upper-case name of a type 0 to 49 into buffer (at least 32 bytes); false otherwise.
bool ORV_SPELLS_GetName(char* buffer, s32 type);
// The running spell of the type cast by the object index, -1 when none.
s32 ORV_SPELLS_GetInstanceForCaster(s32 type, s32 caster);
