// What the characters' behaviour answers about a character's state. Main thread only.
#pragma once

#include "platform/base/types.h"

struct IO_RECORD;

// A character whose life is 0 or below, or whose main event is "DEAD"; false for others.
bool ORV_NPC_IsDead(const IO_RECORD* io);
// Turns a living character towards its target position (more than 5 units away) by at most
// 0.33 degrees a millisecond of the frame, the short way round.
void ORV_NPC_TurnToTarget(IO_RECORD* io);
// The character goes idle (behaviour bit 0x1 alone, no parameter); nothing for others.
void ORV_NPC_ResetBehaviour(IO_RECORD* io);
// The unsigned difference of two headings in degrees, the short way round: 0 to 180.
float ORV_NPC_AngleDifference(float a, float b);

// The behaviour stack and the path requests (npc_behaviour.cpp; least versions until the
// characters' behaviour is built). Main thread only.
void ORV_NPC_SetBehaviour(IO_RECORD* io, s32 flags, float parameter);
void ORV_NPC_ResetAllBehaviours();
void ORV_NPC_PushBehaviour(IO_RECORD* io);
void ORV_NPC_PopBehaviour(IO_RECORD* io);
void ORV_NPC_SetStat(IO_RECORD* io, const char* name, float value);
void ORV_NPC_SetMoveMode(IO_RECORD* io, s32 mode);
// 1 when a path request was queued or the character already stands at the target's anchor.
s32 ORV_NPC_MoveToTarget(IO_RECORD* io, s32 target);
void ORV_NPC_FreePathList(IO_RECORD* io);
void ORV_NPC_ClearDeadLayers(IO_RECORD* io);
void ORV_NPC_ReleaseFlareOwner(IO_RECORD* io);
void ORV_NPC_Revive(IO_RECORD* io, s32 flags);
