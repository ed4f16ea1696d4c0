// The least particle spawners and explosions of the fighting (fight_effect_standins.h).
#include "game/magic/fight_effect_standins.h"

void ORV_PARTICLES_SpawnSparks(const HOLVA_VEC3*, s32, s32) {}
void ORV_PARTICLES_SpawnBlood(const HOLVA_VEC3*, float, u32, s32, IO_RECORD*) {}
void ORV_PARTICLES_FirePuff(const HOLVA_VEC3*, float, const HOLVA_VEC3*, const HOLVA_VEC3*) {}
void ORV_BOOM_AddExplosion(const HOLVA_VEC3*, s32) {}
