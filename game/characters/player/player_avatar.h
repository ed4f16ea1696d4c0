// The player's body: the animation its layer 0 plays, chosen every frame from the movement
// requests, the combat, stealth and crouch states and the jump states; the head textures by
// face; the frame's preparation; what the frame step reads of it. Covers player_avatar.cpp
// (the animation choice and the head names), player_body.cpp (the object, the frame's
// preparation and reset), player_animation.cpp (the animation every frame) and
// player_view.cpp (the body as the frame step reads and draws it). Main thread only.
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

// Chooses the player's head texture again (after the textures were rebuilt on a new device).
void ORV_PLAYER_UpdateHeroHead();
// The player's object at start-up: the human body, no name, a character.
void ORV_PLAYER_CreateObject();
// The frame's start: the move target on the position, no requests, the full values. Input
// turns the view by writing the record's angles directly.
void ORV_PLAYER_PrepareFrame();
// The body's animation and the jump states after the movement.
void ORV_PLAYER_ManageAnimations();
// Ends the requests of the frame and a jump or fall (fitted to the floor).
void ORV_PLAYER_ResetState(int keep_spells);

// The player's eyes above its position (y grows downwards).
constexpr float PLAYER_EYE_HEIGHT = -170.0f;

// The player's object as the frame step reads it each frame (ORV_PLAYER_GetBody): which
// animation layers hold an animation, the summed speed factor and modifier, and the world
// positions of the mesh's view vertex and its "Chest2Leggings" vertex when it has them.
struct PLAYER_BODY {
  bool has_mesh = false;
  bool layer0_animated = false;
  bool layer1_animated = false;
  bool layer1_bow_aim = false;  // layer 1 plays one of the three bow-aim animations
  float speed = 1.0f;           // speed factor + speed modifier
  bool has_view_vertex = false;
  float view_vertex[3] = {0, 0, 0};
  bool has_chest_vertex = false;
  float chest_vertex[3] = {0, 0, 0};
};
// False (body untouched) while the player has no object.
bool ORV_PLAYER_GetBody(PLAYER_BODY* body);
bool ORV_PLAYER_BodyHidden();            // object flag 0x2
void ORV_PLAYER_AnimateBody(float ms);   // layer 0 advanced by ms and drawn (drawing flags 4)
// First-person arms and weapon, draw only; first_person: with the first-person depth switch.
void ORV_PLAYER_DrawBody(float max_transparency, bool first_person);
