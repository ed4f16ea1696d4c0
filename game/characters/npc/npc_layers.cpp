// Switching a character's animation layer.
#include "game/characters/npc/npc_layers.h"

void NPC_Switch(IO_RECORD* io, s32 layer, s32 animation, bool loop, NPC_IF_MISSING missing) {
  ANIM_CACHE_SLOT* slot = NPC_Slot(io, animation);
  if (!slot && missing == NPC_MISSING_KEEPS_LAYER) return;
  ANIM_LAYER& l = io->layers[layer];
  HOLVA_StampActiveAnimation(io);
  HOLVA_ResetAnimMove(io, l.cur_anim);
  if (!slot) {
    l.cur_anim = nullptr;
    return;
  }
  HOLVA_SetLayerAnimation(&l, slot);  // from its first frame, its loop and end flags cleared
  if (loop) l.flags |= ANIM_LOOP;
}
