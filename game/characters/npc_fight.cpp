// A character's fight animations and head look: for now the least of them (no fight moves,
// the player never counts as striking); the rest is still to come.
#include "game/characters/npc_fight.h"

void ORV_NPC_DecideStrike(IO_RECORD*, float) {}
bool ORV_NPC_IsPlayerStriking() { return false; }
void ORV_NPC_KeepFightReady(IO_RECORD*) {}
void ORV_NPC_StopWeaponLayer(IO_RECORD*) {}
void ORV_NPC_EndFightMoves(IO_RECORD*) {}
void ORV_NPC_PlayFightMove(IO_RECORD*, const char*, int) {}
bool ORV_NPC_CanPlayMove(IO_RECORD*, const char*) { return false; }
void ORV_NPC_FaceTarget(IO_RECORD*) {}
void ORV_NPC_LookAround(IO_RECORD*) {}
void ORV_NPC_HeadAtRest(IO_RECORD*) {}
