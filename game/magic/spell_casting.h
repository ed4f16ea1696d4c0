// What the spells' casting files share: the casting animations' numbers and the launch of an
// object's pending cast. Only game/magic's spell_requests.cpp and rune_drawing.cpp include it.
// Main thread only.
#pragma once

#include "platform/base/types.h"

struct IO_RECORD;

// The object casts as a character (a character's data, not the player): it plays the casting
// animation, draws the spell's runes and pays in mana.
bool ORV_SPELLS_CastsAsCharacter(const IO_RECORD* io);

enum SPELL_CAST_ANIM : u8 { SPELL_CAST_START, SPELL_CAST_CYCLE, SPELL_CAST };
// The scripts' animation number of "CAST_START", "CAST_CYCLE" or "CAST".
s32 ORV_SPELLS_CastAnimation(SPELL_CAST_ANIM which);
// Launches the object's pending cast (cast_state: type, level, flags, duration, target) with
// the object as caster, shows the object, and leaves nothing pending.
void ORV_SPELLS_LaunchPending(IO_RECORD* io);
