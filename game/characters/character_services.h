// What start-up, shutdown and the frame step ask of the player, the characters, combat and
// the inventory. Until that code lands the player has no object: every per-frame step does
// nothing and the player's record holds its start values. Main thread only.
#pragma once

#include "platform/base/types.h"

struct PLAYER_STATE {
  float pos[3] = {0, 0, 0};
  float yaw = 0, pitch = 0;
  float life = 100;
  u16 interface_flags = 0;  // 0x1 book open, 0x40 combat mode
};
extern PLAYER_STATE player;
extern float player_push[3];
extern bool player_paralysed;
extern bool game_exiting;  // set by the exit handler; read by the equipment code

void ORV_PLAYER_Init();
// Chooses the player's head texture again (after the textures were rebuilt on a new device).
void ORV_PLAYER_UpdateHeroHead();
void ORV_PLAYER_PrepareFrame();
void ORV_PLAYER_FrameMovement();
void ORV_PLAYER_ManageAnimations();
void ORV_PLAYER_ManageHungerAndRegen(float elapsed_ms);
void ORV_PLAYER_ResetState(int keep_spells);
void ORV_PLAYER_DrawTimedOverlay();
void ORV_PLAYER_DrawWaveText();
void ORV_NPC_ManageAll();
void ORV_DAMAGE_UpdateAllZones();
void ORV_DAMAGE_DrawFlash();
void ORV_DAMAGE_ClearAuxTable();
void ORV_MISSILE_UpdateAll();
void ORV_MISSILE_ClearAll();
void ORV_PATHS_ManageZones();
void ORV_PATHS_FreeAll();
void ORV_ATTRACTOR_ClearAll();
void ORV_EQUIPMENT_Init();
void ORV_INVENTORY_ClearPlayerBags();
bool ORV_INVENTORY_IsMouseOverContainer(const POINT& p);
bool ORV_INVENTORY_IsMouseOverPlayerBags(const POINT& p);
