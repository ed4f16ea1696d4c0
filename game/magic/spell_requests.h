// Spells asked for by scripts: an object's cast request and the scripts' magic switch.
// Main thread only.
#pragma once

#include "platform/base/types.h"

struct IO_RECORD;

// Launch flags of a request.
constexpr s32 SPELL_FLAG_GIVEN_LEVEL = 0x1, SPELL_FLAG_NO_DRAW = 0x2, SPELL_FLAG_FREE = 0x4,
              SPELL_FLAG_PRECAST = 0x8, SPELL_FLAG_NO_RUNE_CHECK = 0x20;

// The scripts' magic switch (MAGIC): while off every running spell is to end. Saved with the
// game; on again after a full reset.
extern bool script_magic_on;

// The object asks to cast a spell type at a level on a target (an object index, -1 none) for
// a duration in ms (-1 the type's default). Nothing for no object, one that is already
// drawing a spell, an unknown type, or a character without mana when the spell is not free.
// Until the rune drawing of characters lands the spell is launched at once, so no request
// stays pending.
void ORV_SPELLS_NpcCast(IO_RECORD* io, s32 type, s32 level, s32 duration, s32 flags, s32 target);
