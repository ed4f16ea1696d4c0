// What the characters' behaviour answers about a character's state, and its per-frame
// driver. Covers npc.cpp, npc_behaviour.cpp, npc_manage.cpp, npc_paths.cpp, npc_revive.cpp and
// npc_update.cpp. Main thread only.
#pragma once

#include "app/math/vector.h"
#include "engine/navigation/collision.h"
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

// The behaviour and its stack (npc_behaviour.cpp). Main thread only.
// Stores the flags and parameter; leaving the fight (0x100) stops layer 1, going idle (0x1 or
// 0) stops layers 0 to 2 and starts "WAIT", "FRIENDLY" restarts "WAIT" from its first frame.
void ORV_NPC_SetBehaviour(IO_RECORD* io, s32 flags, float parameter);
// Every character of the table goes idle with an empty stack (level start).
void ORV_NPC_ResetAllBehaviours();
// Saves the behaviour, parameter, tactic, target, movement mode and the four layers' animation
// numbers into the first free of the five stack entries; nothing when all five are used.
void ORV_NPC_PushBehaviour(IO_RECORD* io);
// Restores the last saved entry (the layers only for an idle behaviour), empties it and asks
// for a path to the restored target; nothing with an empty stack.
void ORV_NPC_PopBehaviour(IO_RECORD* io);
// SETNPCSTAT: the named statistic (compared without regard to case); unknown names ignored.
void ORV_NPC_SetStat(IO_RECORD* io, const char* name, float value);
// Stores the movement mode (0 walk, 1 run, 2 stand, 3 sneak); layer 0 switches between the
// movement animations when it plays one.
void ORV_NPC_SetMoveMode(IO_RECORD* io, s32 mode);

// Paths (npc_paths.cpp). Main thread only; the pathfinder thread answers the requests.
// 1 when a path request was queued or the character already stands at the target's anchor.
s32 ORV_NPC_MoveToTarget(IO_RECORD* io, s32 target);
// Drops the character's path: no nodes (count -1, node 0, the list freed).
void ORV_NPC_FreePathList(IO_RECORD* io);
// The object leaves the table: its requests' answers are freed. The caller has withdrawn
// its requests from the pathfinder first (HOLVA_PathQueueWithdraw), so nothing writes there.
void ORV_NPC_ForgetPathRequests(IO_RECORD* io);
// The pathfinder's view of a requesting character (PATH_QUEUE_HOOKS::character): what the
// character was when it asked, never the live record; any thread.
struct PATH_CHARACTER;
bool ORV_NPC_PathCharacter(IO_RECORD* io, PATH_CHARACTER* out);
// The nearest usable anchor (in use, not blocked, wide and tall enough for the cylinder) to
// the point, -1 when none; "Ahead" 50 units along the heading (degrees); "Except" skips one.
s32 ORV_NPC_NearestAnchor(const HOLVA_VEC3* point, const COLLISION_CYLINDER* cylinder);
s32 ORV_NPC_NearestAnchorAhead(float angle, const HOLVA_VEC3* point, const COLLISION_CYLINDER* cylinder);
s32 ORV_NPC_NearestAnchorExcept(const HOLVA_VEC3* point, const COLLISION_CYLINDER* cylinder, s32 anchor);
// How many nodes of its path the character may skip from its current node (0 none).
s32 ORV_NPC_PathShortcut(IO_RECORD* io);
// The distance at which the character counts as at the target (out), from both radii and
// its fight options.
void ORV_NPC_ReachDistance(IO_RECORD* io, s32 target, float* out);
// The distance to the path target (its target for other objects); 1e8 when there is none.
float ORV_NPC_DistanceToTarget(IO_RECORD* io);

// The per-frame update (npc_update.cpp, npc_manage.cpp). Main thread only.
void ORV_NPC_PoisonTick(IO_RECORD* io);
void ORV_NPC_WaterCheck(IO_RECORD* io);
void ORV_NPC_Manage(IO_RECORD* io);
// The perception counter (the treat-zone entry that looks for the player this frame) back to
// its start: a level's first frames test its characters in the same order whatever level or
// game ran before (the level entry's reset).
void ORV_NPC_RestartPerceptionRound();

void ORV_NPC_ClearDeadLayers(IO_RECORD* io);
void ORV_NPC_ReleaseFlareOwner(IO_RECORD* io);
void ORV_NPC_Revive(IO_RECORD* io, s32 flags);

// The per-frame driver of the treat zone's items and characters.
void ORV_NPC_ManageAll();
