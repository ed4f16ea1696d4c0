// The least of the strike, damage, fire and noise services that the thrown objects and the
// player's fighting call, until the combat code that owns them lands: a character's life
// falls by what it takes, an item's durability by its loss; strikes touch nothing, nothing
// burns out and nothing is heard. Main thread only.
#pragma once

#include "app/math/vector.h"
#include "platform/base/types.h"

struct IO_RECORD;

// A living character loses at most the life it has: the life taken.
float ORV_DAMAGE_DamageNPC(IO_RECORD* io, float damage, s32 source, s32 spell, const HOLVA_VEC3* hit_point);
// A fixed object takes no hits yet: 0.
s32 ORV_DAMAGE_DamageFix(IO_RECORD* io, float damage, s32 source, s32 spell);
// Nothing is hurt yet: false.
bool ORV_DAMAGE_DamageInSphere(const HOLVA_VEC3* centre, float damage, float radius, s32 mode, u32 kinds,
                               s32 source);
// Durability down by the amount.
void ORV_DAMAGE_DurabilityLoss(IO_RECORD* io, float amount);
// A strike at a point touches nothing yet: false.
bool ORV_DAMAGE_StrikeAtPoint(const HOLVA_VEC3* point, float damage, float radius, s32 source);
// The weapon's strike along its action points resolves nothing yet: 0.
s32 ORV_EQUIPMENT_StrikeCheck(IO_RECORD* attacker, IO_RECORD* weapon, float strength, s32 flags, s32 only);
// Fires and lights about the centre: none is lit or put out yet.
void ORV_DAMAGE_IgniteInSphere(const HOLVA_VEC3* centre, float radius, float ignite, s32 options);
// A noise at the point: nobody hears it yet.
void ORV_NPC_EmitAudibleSound(const HOLVA_VEC3* point, IO_RECORD* source, float factor, float divisor);
// The step material a texture name gives: "UNKNOWN" until the material rules land.
const char* ORV_NPC_MaterialFromTextureName(const char* texture_name);
