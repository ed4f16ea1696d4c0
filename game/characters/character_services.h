// The stand-ins of the player, character, combat and inventory services
// (character_services.cpp), with the player's values the frame step and the game share.
// Main thread only.
#pragma once

#include "platform/base/types.h"

void ORV_PLAYER_RestartWaitAnimation();  // stamps the times; layer 1 loops the WAIT animation
extern float player_death_time;          // ms since the player died; 0 while alive
extern float player_push[3];
extern bool player_paralysed;
extern bool game_exiting;  // set by the exit handler; read by the equipment code

bool ORV_PLAYER_HasLitTorch();       // the player carries a lit torch
void ORV_PLAYER_PlayTorchSound();    // the carried torch's sample
void ORV_PLAYER_DrawWaveText();
void ORV_DAMAGE_ClearAuxTable();
void ORV_EQUIPMENT_Init();
