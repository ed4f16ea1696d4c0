// Questions about the running spells that the characters ask: the spell of a type acting on
// an object, whether one of a type runs anywhere, and how much of a fire's damage an
// object's protection lets through. Main thread only.
#pragma once

#include "platform/base/types.h"

struct IO_RECORD;

// The active-spell slot of that type acting on the object (its spell list), -1 when none.
s32 ORV_SPELLS_GetSpellOn(const IO_RECORD* io, s32 type);
bool ORV_SPELLS_ExistAnyInstance(s32 type);
// The amount reduced by a FIRE_PROTECTION on the object (x (1 - 0.1 x level), held to 0..1)
// and by a character's fire resistance percentage.
float ORV_SPELLS_ApplyFireProtection(const IO_RECORD* io, float amount);
