// The least of the damage, life and protection services the zones and the fire call, until
// the combat code that owns them lands: a character's life falls and rises, the player's
// damage answers what it took, protections change nothing, no blood runs. Main thread only.
#pragma once

#include "app/math/vector.h"
#include "platform/base/types.h"

struct IO_RECORD;

// The player's damage of the given kinds: the life taken.
float ORV_DAMAGE_DamagePlayer(float damage, u32 kinds, s32 source);
// A living character loses at most the life it has and dies at 0: the life taken.
float ORV_DAMAGE_DamageNPC(IO_RECORD* io, float damage, s32 source, s32 spell, const HOLVA_VEC3* hit_point);
// A fixed object takes no hits yet: 0.
s32 ORV_DAMAGE_DamageFix(IO_RECORD* io, float damage, s32 source, s32 spell);
// A living character's life grows by a positive amount, up to its maximum.
void ORV_DAMAGE_HealIO(IO_RECORD* io, float amount);
float ORV_SPELLS_ApplyFireProtection(IO_RECORD* io, float amount);
float ORV_SPELLS_ApplyColdProtection(IO_RECORD* io, float amount);
void ORV_PARTICLES_SpawnBloodOnMesh(IO_RECORD* io, const HOLVA_VEC3* from, const HOLVA_VEC3* direction, float amount,
                                    s32 source);
