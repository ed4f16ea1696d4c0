// The least versions of what the falling bodies and missiles call in subsystems still being
// built (the collision sounds, the damage zones and the area damage): each does nothing yet.
// Main thread only.
#pragma once

#include "app/math/vector.h"
#include "platform/base/types.h"

// The collision sound of the object the physics code moves, at volume (0..1 and above).
void ORV_NPC_PlayCollisionSound(float volume);
// One update of a damage zone at game time now.
void ORV_DAMAGE_UpdateZone(s32 zone, u32 now);
// Damage to everything about the centre by fall-off mode and kind bits, from the source
// index (-1 none); true when someone was hurt.
bool ORV_DAMAGE_DamageInSphere(const HOLVA_VEC3* centre, float damage, float radius, s32 mode, u32 kinds,
                               s32 source);
