#include "game/characters/perception.h"

IO_RECORD* ORV_NPC_GetNearestNPCInSight(IO_RECORD*) { return nullptr; }
void ORV_NPC_EmitAudibleSound(const HOLVA_VEC3*, IO_RECORD*, float, float) {}
bool ORV_NPC_MaterialFromTextureName(const char*, char*) { return false; }
