// Animation bookkeeping of interactive objects: the stamp that starts the pose blend, the
// clearing of accumulated movement, the release of one slot of the animation table.
#include "app/base/game_clock.h"
#include "app/interactive/io_engine_part.h"
#include "engine/animation/animation.h"

void HOLVA_StampActiveAnimation(IO_RECORD* io) {
  if (!io) return;
  IO_ENGINE_PART* e = IO_Engine(io);
  for (const ANIM_LAYER& l : e->layers)
    if (l.cur_anim) {
      e->anim_changed = 1;
      e->anim_stamp = static_cast<u32>(static_cast<s32>(ORV_TIME_Get(true)));
      return;
    }
}

IO_RECORD* HOLVA_ResetAnimMove(IO_RECORD* io, const ANIM_CACHE_SLOT* anim) {
  if (!io || !(IO_Engine(io)->object_flags & IO_NPC)) return io;
  IO_ENGINE_PART* e = IO_Engine(io);
  if (e->layers[0].cur_anim == anim) e->move = e->previous_move = HOLVA_VEC3{0, 0, 0};
  return io;
}

void HOLVA_ReleaseObjectAnim(IO_RECORD* io, s32 n) {
  if (!io || n < 0 || n >= IO_ANIMATION_COUNT) return;
  IO_ENGINE_PART* e = IO_Engine(io);
  ANIM_CACHE_SLOT* slot = e->animations[n];
  if (!slot) return;
  for (ANIM_LAYER& l : e->layers) {
    if (l.cur_anim == slot)
      l = ANIM_LAYER{nullptr, nullptr, 0, 0, 0, 0, 0, 0, 0};
    else if (l.next_anim == slot)
      l.next_anim = nullptr;
  }
  HOLVA_UnlockAnimation(slot);
  e->animations[n] = nullptr;
}
