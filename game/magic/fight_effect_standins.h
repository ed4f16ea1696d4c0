// The least of the fire puffs that thrown objects call, until the spawners land: nothing is
// spawned (sparks and blood are combat_effects.h's). Main thread only.
#pragma once

#include "app/math/vector.h"
#include "game/magic/combat_effects.h"
#include "game/magic/spell_services.h"
#include "platform/base/types.h"

struct IO_RECORD;

// A puff of fire of the strength; velocity and colour may be null.
void ORV_PARTICLES_FirePuff(const HOLVA_VEC3* point, float strength, const HOLVA_VEC3* velocity,
                            const HOLVA_VEC3* colour);
