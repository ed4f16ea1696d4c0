// One animation layer of an object: the animation it plays (a slot of the animation cache,
// engine/animation) and the one queued after it, the alternative chosen, the time and the
// flags. Every interactive object holds four (app/interactive/io_engine_part.h); the
// animation code advances them, the speech reads the talk layer. Plain record: a layer made
// with `ANIM_LAYER{}` plays nothing. Main thread only.
#pragma once

#include "platform/base/types.h"

struct ANIM_CACHE_SLOT;  // one slot of the animation cache (engine/animation/animation.h)

// Layer flags.
constexpr u32 ANIM_LOOP = 0x1, ANIM_BACKWARDS = 0x2, ANIM_PAUSED = 0x4, ANIM_ENDED = 0x8, ANIM_NO_MOVE = 0x10,
              ANIM_HOLD = 0x20, ANIM_RETURN_TO_WAIT = 0x40, ANIM_NO_TIME = 0x80;
constexpr s32 ANIM_LAYERS_PER_OBJECT = 4;

struct ANIM_LAYER {
  ANIM_CACHE_SLOT* next_anim = nullptr;
  ANIM_CACHE_SLOT* cur_anim = nullptr;
  s16 altidx_cur = 0;
  s32 ctime = 0;  // ms since the start
  u32 flags = 0;
  u32 next_flags = 0;
  s32 lastframe = -1;
  float pour = 0;  // blend between key frame fr and the next
  s32 fr = 0;
};
