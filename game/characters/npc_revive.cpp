// A character brought back to life, its dead animation layers cleared, the flares it owned
// let go: for now their least versions; the rest is still to come.
#include "game/characters/npc.h"

void ORV_NPC_ClearDeadLayers(IO_RECORD*) {}
void ORV_NPC_ReleaseFlareOwner(IO_RECORD*) {}
void ORV_NPC_Revive(IO_RECORD*, s32) {}
