// The animation services of the scripts: a layer's animation, a forced animation, the end of
// an animation played unseen far away. Main thread only.
#pragma once

#include "platform/base/types.h"

struct IO_RECORD;

// Starts the object's animation on a layer from its start (blending from the shown pose
// unless no_blend; nothing for a dead character), its loop bit as asked.
void ORV_SCRIPT_SetLayerAnim(IO_RECORD* io, s32 animation, s32 layer, bool loop, bool no_blend);
// Replaces layer 0's animation at once.
void ORV_SCRIPT_ForceAnimation(IO_RECORD* io, s32 animation);
// An object out of the treat zone and more than 2500 units from the camera jumps to the end
// of the layer's animation (1 ms before it) instead of playing it unseen.
void ORV_INTERACTIVE_FinishFarAnimation(IO_RECORD* io, s32 layer);
