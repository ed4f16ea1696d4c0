// The player's body: the animation its layer 0 plays, chosen every frame from the movement
// requests, the combat, stealth and crouch states and the jump states; the head textures by
// face; the frame's preparation. Main thread only.
#pragma once

#include "platform/base/types.h"

struct HV3DOBJ;

// The human base mesh every player body starts from, shared (never freed with the body);
// null until the player's object is made.
HV3DOBJ* ORV_PLAYER_SharedBaseMesh();
// A new copy of the human base mesh from the game directory, its textures from the textures
// folder; null when it does not load.
HV3DOBJ* ORV_PLAYER_LoadHumanBase();
// The body counts as not posed (no eyes are read from it) until its next pose: called when
// the player's object is made and when its mesh is replaced.
void ORV_PLAYER_ForgetPose();

// What the choice of the body's animation reads.
struct PLAYER_ANIM_INPUT {
  u32 move_flags = 0;           // PLAYER_MOVE_*
  u32 previous_move_flags = 0;  // of the previous frame
  s32 last_move_key = 0;        // the interface's last move key: 1, 2, 4 or 8 (0 none)
  bool combat = false;          // interface flag 0x40
  bool external_view = false;
  bool alive = true;
  bool levitating = false;      // a LEVITATE spell on the player
  bool crouch_start_playing = false;  // CROUCH_START plays and has not ended
  bool crouch_end_playing = false;    // CROUCH_END plays and has not ended
};

// The layer-0 animation and whether layer 3 leans.
struct PLAYER_ANIM_CHOICE {
  const char* body = nullptr;  // animation name
  const char* lean = nullptr;  // LEAN_LEFT, LEAN_RIGHT or null
  bool loops = false;
};

// The rules of the walking, waiting, strafing, crouching and leaning choice, in order.
PLAYER_ANIM_CHOICE ORV_PLAYER_ChooseAnimation(const PLAYER_ANIM_INPUT& in);

// The four texture names (bare head, chainmail, mithril chainmail, leather) of a face; false
// (nothing chosen) above 6.
struct PLAYER_HEAD_NAMES {
  const char* bare;
  const char* chainmail;
  const char* mithril;
  const char* leather;
};
bool ORV_PLAYER_HeadNames(s32 skin, PLAYER_HEAD_NAMES* out);
