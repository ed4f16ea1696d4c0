// What characters perceive: sight, and the noises the player and items make, with the
// player's and the characters' footsteps. Until the perception code lands no character sees
// anything, a noise reaches every living character in the scene within its radius in a
// straight line, and a footstep's floor is water or earth. Main thread only.
#pragma once

#include "app/math/vector.h"
#include "platform/base/types.h"

struct IO_RECORD;

// The nearest character the object can see, null when none (^NPCINSIGHT).
IO_RECORD* ORV_NPC_GetNearestNPCInSight(IO_RECORD* io);
// A noise at the point: only the player (600 units) or an item (800) makes one, of radius
// base x factor / divisor; each living character in the scene within it but the source hears
// it ("ON HEAR" with the whole distance).
void ORV_NPC_EmitAudibleSound(const HOLVA_VEC3& at, IO_RECORD* source, float factor, float divisor);
// The object's footstep at the point: its step material (bare feet without one) against the
// floor's; the material sound's result.
s32 ORV_NPC_PlayStepSound(IO_RECORD* io, const HOLVA_VEC3& at, float volume, float noise_divisor);
