// Fire: objects that burn and the lights and objects a fire lights or puts out. Until the fire
// code lands nothing burns. Main thread only.
#pragma once

#include "app/math/vector.h"
#include "platform/base/types.h"

struct IO_RECORD;

// The object burns with the amount.
void ORV_DAMAGE_BurnIO(IO_RECORD* io, float amount);
// Lights (ignite 1) or puts out (0) the lights and objects within the radius of the centre.
void ORV_DAMAGE_IgniteInSphere(const HOLVA_VEC3* centre, float radius, s32 ignite, s32 options);
