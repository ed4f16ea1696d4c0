// What the characters' behaviour files share: the animation numbers they test and switch,
// the layer tests and switches, the pathfinder seam the tests replace, and the events a
// character receives. Only game/characters/npc_*.cpp include it. Main thread only.
#pragma once

#include "engine/mesh/animation/animation.h"
#include "game/objects/io_record.h"
#include "platform/base/types.h"

// Animation numbers (indices into an object's animation table) the walking behaviour uses.
struct NPC_WALK_ANIMS {
  s32 wait, walk, run, walk_sneak, hit, hit_short, die;
  s32 fight_wait, fight_walk_forward, fight_walk_backward, fight_strafe_left, fight_strafe_right;
};
const NPC_WALK_ANIMS& NPC_WalkAnims();

// The slot of an animation number (null when the object has none loaded).
inline ANIM_CACHE_SLOT* NPC_Slot(const IO_RECORD* io, s32 animation) {
  return animation >= 0 && animation < IO_ANIMATION_COUNT ? io->animations[animation] : nullptr;
}
// Layer 0 plays the animation (which the object has loaded).
inline bool NPC_Layer0Plays(const IO_RECORD* io, s32 animation) {
  const ANIM_CACHE_SLOT* s = NPC_Slot(io, animation);
  return s && io->layers[0].cur_anim == s;
}
inline bool NPC_LayerEnded(const ANIM_LAYER& l) { return (l.flags & ANIM_ENDED) != 0; }
// Layer 0 plays an action animation (one that returns to "WAIT").
inline bool NPC_PlaysAction(const IO_RECORD* io) { return (io->layers[0].flags & ANIM_RETURN_TO_WAIT) != 0; }
// Switches layer 0 to the animation: the change stamped, the animation's movement reset,
// started at its first frame (with "FRIENDLY" from its very start), looping or not. Nothing
// when the object has not loaded it.
void NPC_SwitchLayer0(IO_RECORD* io, s32 animation, bool loop);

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
