// The least of the strike and damage services that the thrown objects and the player's
// fighting call, until the combat code that owns them lands: an item's durability falls by
// its loss; strikes touch nothing and sphere damage hurts nothing. Main thread only.
#pragma once

#include "app/math/vector.h"
#include "platform/base/types.h"

struct IO_RECORD;

// Nothing is hurt yet: false.
bool ORV_DAMAGE_DamageInSphere(const HOLVA_VEC3* centre, float damage, float radius, s32 mode, u32 kinds,
                               s32 source);
// Durability down by the amount.
void ORV_DAMAGE_DurabilityLoss(IO_RECORD* io, float amount);
// A strike at a point touches nothing yet: false.
bool ORV_DAMAGE_StrikeAtPoint(const HOLVA_VEC3* point, float damage, float radius, s32 source);
// The weapon's strike along its action points resolves nothing yet: 0.
s32 ORV_EQUIPMENT_StrikeCheck(IO_RECORD* attacker, IO_RECORD* weapon, float strength, s32 flags, s32 only);
