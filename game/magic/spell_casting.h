// How scripts and characters cast: a character's (or the player's precast) spell by type,
// level, target, launch flags and duration, and the running spell a caster owns. Until the
// rune drawing lands a cast launches at once, without the runes drawn in the air. Main
// thread only.
#pragma once

#include "platform/base/types.h"

// Launch flags of a cast (beside the ones SPELLCAST's options set, 0x1, 0x2, 0x40, 0x80).
constexpr s32 SPELL_LAUNCH_NO_MANA = 0x4;      // free of mana
constexpr s32 SPELL_LAUNCH_PRECAST = 0x8;      // queued as a precast
constexpr s32 SPELL_LAUNCH_ANY_CASTER = 0x20;  // no test that the caster owns the runes

// The caster (an object index) casts the spell type at the level on the target index with
// the flags for duration ms; nothing for a type outside 0..49 or a caster not in the table.
// Answers the active spell's slot, -1 when nothing was launched.
s32 ORV_SPELLS_NpcCast(s32 caster, s32 type, s32 level, s32 target, s32 flags, s32 duration);
// The running spell of the type cast by the object index, -1 when none.
s32 ORV_SPELLS_GetInstanceForCaster(s32 type, s32 caster);
