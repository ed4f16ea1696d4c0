// Least versions of the collision sound, the damage zone update and the area damage (see
// the header).
#include "game/characters/physics_standins.h"

void ORV_NPC_PlayCollisionSound(float) {}
void ORV_DAMAGE_UpdateZone(s32, u32) {}
bool ORV_DAMAGE_DamageInSphere(const HOLVA_VEC3*, float, float, s32, u32, s32) { return false; }
