// Spells asked for by scripts: an object's cast request and the scripts' magic switch.
// Main thread only.
#pragma once

#include "platform/base/types.h"

struct IO_RECORD;

// Launch flags of a request. AT_ONCE and NO_DRAW are the request's own: without drawing runes
// or playing the casting animation, and then (with AT_ONCE) launched when asked.
constexpr s32 SPELL_FLAG_AT_ONCE = 0x1, SPELL_FLAG_NO_DRAW = 0x2, SPELL_FLAG_FREE = 0x4,
              SPELL_FLAG_PRECAST = 0x8, SPELL_FLAG_GIVEN_LEVEL = 0x10, SPELL_FLAG_NO_RUNE_CHECK = 0x20;

// The scripts' magic switch (MAGIC): while off every running spell is to end. Saved with the
// game; on again after a full reset.
extern bool script_magic_on;

// The object asks to cast a spell type at a level on a target (an object index, -1 none) for
// a duration in ms (-1 the type's default). Nothing for no object, one with a cast pending,
// an unknown type, or a character without mana when the spell is not free. The cast waits in
// the object's cast_state and cast_runes: a character (not the player) starts "CAST_START" on
// layer 1 and draws the spell's runes one after the other (ORV_RUNES_UpdateSymbolDraws), and
// the spell is launched after the last, or in the next update for an object that draws
// nothing; NO_DRAW with AT_ONCE, or PRECAST, launch at once.
void ORV_SPELLS_NpcCast(IO_RECORD* io, s32 type, s32 level, s32 duration, s32 flags, s32 target);
