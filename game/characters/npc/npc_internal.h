// What the characters' behaviour files share: the animation numbers they test and switch
// (the layer helpers are npc_layers.h), the pathfinder seam the tests replace, and the events
// a character receives. Only game/characters/npc/npc_*.cpp include it. Main thread only.
#pragma once

#include "engine/animation/animation.h"
#include "game/characters/npc/npc_layers.h"
#include "game/objects/table/io_record.h"
#include "platform/base/types.h"

// Animation numbers (indices into an object's animation table) the walking behaviour uses.
struct NPC_WALK_ANIMS {
  s32 wait, walk, run, walk_sneak, hit, hit_short, die;
  s32 fight_wait, fight_walk_forward, fight_walk_backward, fight_strafe_left, fight_strafe_right;
};
const NPC_WALK_ANIMS& NPC_WalkAnims();

// Layer 0 plays an action animation (one that returns to "WAIT").
inline bool NPC_PlaysAction(const IO_RECORD* io) { return (io->layers[0].flags & ANIM_RETURN_TO_WAIT) != 0; }

// How a character's path request reaches a pathfinder. The real one queues it for the
// pathfinder thread; the tests put a synchronous one in its place. `submit` answers through
// count_out (list first, then the count with release order, -1 until then) and list_out.
struct NPC_PATH_BACKEND {
  bool (*submit)(IO_RECORD* io, s32 from, s32 to, s32* count_out, s16** list_out);
  bool (*running)();  // false once no pathfinder can answer what it was given
};
NPC_PATH_BACKEND& NPC_PathBackend();
// Hands each answered request to its character (a stale answer, or one for a character that
// left, is freed); once no pathfinder runs, requests left unanswered count as failed.
void NPC_TakePathAnswers();
// Requests still waiting for their answer (any character).
s32 NPC_PendingAnswerCount();

// An event to the character with the sender, through the collision code's sender (traced).
s32 NPC_Send(IO_RECORD* io, IO_RECORD* sender, s32 event, const char* params, const char* name = nullptr);
