// The least version of the area damage (see the header).
#include "game/characters/physics_standins.h"

bool ORV_DAMAGE_DamageInSphere(const HOLVA_VEC3*, float, float, s32, u32, s32) { return false; }
