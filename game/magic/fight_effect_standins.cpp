// The least particle spawners of the fighting (fight_effect_standins.h).
#include "game/magic/fight_effect_standins.h"

void ORV_PARTICLES_FirePuff(const HOLVA_VEC3*, float, const HOLVA_VEC3*, const HOLVA_VEC3*) {}
