// What start-up, shutdown and the frame step ask of the player, the characters, combat and
// the inventory. Until that code lands the player has no object: every per-frame step does
// nothing and the player's record holds its start values. Main thread only.
#pragma once

#include "app/base/player_record.h"
#include "game/characters/player/attractors.h"
#include "game/characters/game_reset.h"
#include "game/characters/player/player.h"
#include "game/characters/player/player_movement.h"
#include "game/characters/inventory/inventory.h"
#include "platform/base/types.h"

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
void ORV_PLAYER_RestartWaitAnimation();  // stamps the times; layer 1 loops the WAIT animation
extern float player_death_time;          // ms since the player died; 0 while alive
extern float player_push[3];
extern bool player_paralysed;
extern bool game_exiting;  // set by the exit handler; read by the equipment code

bool ORV_PLAYER_HasLitTorch();       // the player carries a lit torch
void ORV_PLAYER_PlayTorchSound();    // the carried torch's sample
// Chooses the player's head texture again (after the textures were rebuilt on a new device).
void ORV_PLAYER_UpdateHeroHead();
// The player's object at start-up: the human body, no name, a character (player_body.cpp).
void ORV_PLAYER_CreateObject();
// The frame's start: the move target on the position, no requests, the full values. Input
// turns the view by writing the record's angles directly.
void ORV_PLAYER_PrepareFrame();
// The body's animation and the jump states after the movement.
void ORV_PLAYER_ManageAnimations();
// Ends the requests of the frame and a jump or fall (fitted to the floor).
void ORV_PLAYER_ResetState(int keep_spells);
// The death fade, drawn while player_death_time is above 2000 ms (death_fade.cpp): the
// picture darkens to black at 7000 ms, when the main menu opens and the counter returns to 0.
void ORV_PLAYER_DrawTimedOverlay();
void ORV_PLAYER_DrawWaveText();
// The per-frame driver of the treat zone's items and characters (npc_manage.cpp).
void ORV_NPC_ManageAll();
void ORV_DAMAGE_UpdateAllZones();
void ORV_DAMAGE_ClearAuxTable();
void ORV_DAMAGE_ResetZones();
// The fireballs' flight each frame, and every missile ended (missiles.h).
void ORV_MISSILE_UpdateAll();
void ORV_MISSILE_ClearAll();

void ORV_PATHS_FreeAll();
void ORV_PATHS_ManageZones();
void ORV_EQUIPMENT_Init();
