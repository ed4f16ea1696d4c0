/*
 * Accepts requests to burn or ignite and does nothing with them.
 */
#include "game/characters/fire.h"

void ORV_DAMAGE_BurnIO(IO_RECORD*, float) {}
void ORV_DAMAGE_IgniteInSphere(const HOLVA_VEC3*, float, s32, s32) {}
