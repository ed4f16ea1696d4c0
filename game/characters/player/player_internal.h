// What the player's body files share (player_body.cpp, player_animation.cpp,
// player_meditation.cpp, player_cheats.cpp): the animations of the player's object by name, and the avatar's
// state beside the record. Main thread only.
#pragma once

#include "engine/animation/animation.h"
#include "platform/base/types.h"

struct IO_RECORD;

// The avatar's state: turning, the hands' lights, paralysis and the detection values the
// object drawing reads.
struct PLAYER_AVATAR_STATE {
  u32 turning_since = 0;      // game ms the turning flag came on, 0 not turning
  u32 turning_dropped = 0;    // game ms the turning flag went off
  float previous_pitch = 0;
  u32 hand_light_flags = 0;   // 0x1: a FLYING_EYE spell exists
  s32 hand_lights[2] = {-1, -1};  // dynamic light slots, -1 none
  bool paralysed = false;
  s32 trap_detection = 0, secret_detection = 0;
};
extern PLAYER_AVATAR_STATE player_avatar;

// The object's animation of that name, null for an empty slot.
ANIM_CACHE_SLOT* PLAYER_Anim(IO_RECORD* io, const char* name);
bool PLAYER_Ended(const ANIM_LAYER& layer);
// Layer 0 plays the named animation and it has not ended.
bool PLAYER_Plays(IO_RECORD* io, const char* name);
// Starts the named animation on a layer with the flags unless it already plays there (null:
// the layer is emptied).
void PLAYER_Start(IO_RECORD* io, s32 layer, const char* name, u32 flags);
// MEDITATION's glowing hands: a light follows each hand while slots are free and flames
// rise from them; true when a hand glowed. ReleaseHandLights frees the lights.
bool PLAYER_GlowHands(IO_RECORD* io);
void PLAYER_ReleaseHandLights();
// The rune recogniser's hidden states: life and mana regained while alive and their halo on
// the player's object; nothing while none is on (player_cheats.cpp).
void ORV_PLAYER_CheatRegeneration(IO_RECORD* io);
