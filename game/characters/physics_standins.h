// The least version of the area damage the missiles call, until the combat code that owns
// it lands: nobody is hurt yet. Main thread only.
#pragma once

#include "app/math/vector.h"
#include "platform/base/types.h"

// Damage to everything about the centre by fall-off mode and kind bits, from the source
// index (-1 none); true when someone was hurt.
bool ORV_DAMAGE_DamageInSphere(const HOLVA_VEC3* centre, float damage, float radius, s32 mode, u32 kinds,
                               s32 source);
