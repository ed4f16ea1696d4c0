// The animation layers of characters as their behaviour, fight, head look and casting play
// them: whether a layer plays an animation (by the scripts' animation number), has ended or
// is empty, and switching a layer to an animation. Main thread only.
#pragma once

#include "engine/animation/animation.h"
#include "game/objects/table/io_record.h"
#include "platform/base/types.h"

// The slot of an animation number (null when the object has none loaded).
inline ANIM_CACHE_SLOT* NPC_Slot(const IO_RECORD* io, s32 animation) {
  return animation >= 0 && animation < IO_ANIMATION_COUNT ? io->animations[animation] : nullptr;
}
// The layer plays that animation of the object (one it lacks is never played).
inline bool NPC_Plays(const IO_RECORD* io, s32 layer, s32 animation) {
  const ANIM_CACHE_SLOT* s = NPC_Slot(io, animation);
  return s && io->layers[layer].cur_anim == s;
}
inline bool NPC_Ended(const IO_RECORD* io, s32 layer) { return (io->layers[layer].flags & ANIM_ENDED) != 0; }
inline bool NPC_Empty(const IO_RECORD* io, s32 layer) { return io->layers[layer].cur_anim == nullptr; }
inline void NPC_Clear(IO_RECORD* io, s32 layer) { io->layers[layer].cur_anim = nullptr; }

// What a switch does when the object has not loaded the animation: the walking behaviour
// leaves the layer as it is (nothing stamped), the fight and the casting stamp the change and
// empty the layer.
enum NPC_IF_MISSING : u8 { NPC_MISSING_KEEPS_LAYER, NPC_MISSING_EMPTIES_LAYER };

// Switches the layer to the animation: the change stamped, the movement of what the layer
// played reset, the animation started at its first frame, looping when asked.
void NPC_Switch(IO_RECORD* io, s32 layer, s32 animation, bool loop, NPC_IF_MISSING missing);
