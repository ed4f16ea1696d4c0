#include "game/characters/perception.h"

IO_RECORD* ORV_NPC_GetNearestNPCInSight(IO_RECORD*) { return nullptr; }
