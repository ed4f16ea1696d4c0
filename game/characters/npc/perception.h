// What characters notice: the player by sight (one character tested per frame, its scripts
// told when it starts and stops seeing the player) and noises at a point (every living
// character within hearing, straight or through the level's rooms, told how far it was);
// the nearest character an object sees. Main thread only.
#pragma once

#include "app/math/vector.h"
#include "platform/base/types.h"

struct IO_RECORD;

constexpr float SIGHT_RANGE = 2000.0f;       // beyond it, or farther through the rooms, nobody sees the player
constexpr float SIGHT_HALF_ANGLE = 110.0f;   // the field of view either side of the yaw, degrees
constexpr float NOISE_BASE_PLAYER = 600.0f;  // hearing radius of the player's noises at factor 1
constexpr float NOISE_BASE_ITEM = 800.0f;

// The sight test of one character against the player: ON DETECTPLAYER when it starts seeing
// the player, ON UNDETECTPLAYER when it stops (its `detected` flag keeps which).
void ORV_NPC_CheckPlayerDetection(IO_RECORD* io);
// A noise at the point made by the source (the player or an item; others make none): heard
// within base x divisor / factor (nothing for a factor of 0 or less), each hearer told the
// distance ("ON HEAR", "%d"), through the rooms when both rooms are known. The source is the
// event's sender.
void ORV_NPC_EmitAudibleSound(const HOLVA_VEC3* point, IO_RECORD* source, float factor, float divisor);
// The nearest character the object can see, null when none (^NPCINSIGHT).
IO_RECORD* ORV_NPC_GetNearestNPCInSight(IO_RECORD* io);
// The player's room is found again at its next use (the level code, after a level change).
void ORV_NPC_ForgetPlayerRoom();
