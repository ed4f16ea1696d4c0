/*
 * Gives limb cutting an empty body, so a heavy blow changes nothing.
 */
#include "game/characters/dismemberment.h"

void ORV_NPC_TryCutMember(IO_RECORD*, const HOLVA_VEC3*) {}
