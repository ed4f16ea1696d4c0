// A character's fight animations (drawing and putting away its weapon, the strike cycle,
// sidesteps and dodges) and its head look, run by the per-character update each frame.
// Main thread only.
#pragma once

struct IO_RECORD;

void ORV_NPC_DecideStrike(IO_RECORD* io, float reach);
bool ORV_NPC_IsPlayerStriking();
void ORV_NPC_KeepFightReady(IO_RECORD* io);
void ORV_NPC_StopWeaponLayer(IO_RECORD* io);
void ORV_NPC_EndFightMoves(IO_RECORD* io);
void ORV_NPC_PlayFightMove(IO_RECORD* io, const char* animation, int layer);
bool ORV_NPC_CanPlayMove(IO_RECORD* io, const char* animation);
void ORV_NPC_FaceTarget(IO_RECORD* io);
// The head and upper body: looking around (swaying) and returning to rest.
void ORV_NPC_LookAround(IO_RECORD* io);
void ORV_NPC_HeadAtRest(IO_RECORD* io);
