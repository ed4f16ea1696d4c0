// Animation bookkeeping of interactive objects: the stamp that starts the pose blend, the
// clearing of accumulated movement, the release of one slot of the animation table.
#include "app/base/game_clock.h"
#include "engine/animation/animation.h"

void HOLVA_StampActiveAnimation(IO_RECORD* io) {
  if (!io) return;
  const ANIMATION_HOOKS& hooks = HOLVA_AnimationHooks();
  ANIM_LAYER* l = hooks.layers(io);
  if (!l) return;
  for (s32 i = 0; i < ANIM_LAYERS_PER_OBJECT; i++)
    if (l[i].cur_anim) {
      if (s32* mark = hooks.anim_changed(io)) *mark = 1;
      if (s32* stamp = hooks.stamp_time(io)) *stamp = static_cast<s32>(ORV_TIME_Get(true));
      return;
    }
}

IO_RECORD* HOLVA_ResetAnimMove(IO_RECORD* io, const ANIM_CACHE_SLOT* anim) {
  const ANIMATION_HOOKS& hooks = HOLVA_AnimationHooks();
  if (!io || !hooks.is_character(io)) return io;
  ANIM_LAYER* l = hooks.layers(io);
  if (l && l[0].cur_anim == anim) hooks.reset_movement(io);
  return io;
}

void HOLVA_ReleaseObjectAnim(IO_RECORD* io, s32 n) {
  if (!io) return;
  const ANIMATION_HOOKS& hooks = HOLVA_AnimationHooks();
  s32 count = 0;
  ANIM_CACHE_SLOT** table = hooks.anim_table(io, &count);
  if (!table || n < 0 || n >= count || !table[n]) return;
  ANIM_CACHE_SLOT* slot = table[n];
  if (ANIM_LAYER* l = hooks.layers(io))
    for (s32 i = 0; i < ANIM_LAYERS_PER_OBJECT; i++) {
      if (l[i].cur_anim == slot)
        l[i] = ANIM_LAYER{nullptr, nullptr, 0, 0, 0, 0, 0, 0, 0};
      else if (l[i].next_anim == slot)
        l[i].next_anim = nullptr;
    }
  HOLVA_UnlockAnimation(slot);
  table[n] = nullptr;
}
