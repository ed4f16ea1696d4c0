// The player's values the frame step and the game share (character_services.cpp), and the
// few player, damage and equipment calls of start-up, the level entry and the frame step
// that have nothing to do here: the equipment's modifier names are a constant table, no
// damage keeps an auxiliary table and nothing starts a wave text. Two are stand-ins: the
// player's WAIT animation is not restarted after a conversation and no torch sample is
// started at a level entry (waits for subsystem 5). Main thread only.
#pragma once

#include "platform/base/types.h"

void ORV_PLAYER_RestartWaitAnimation();  // a stand-in (waits for subsystem 5)
extern float player_death_time;          // ms since the player died; 0 while alive
extern float player_push[3];
extern bool player_paralysed;
extern bool game_exiting;  // set by the exit handler; read by the equipment code

bool ORV_PLAYER_HasLitTorch();       // the player carries a lit torch
// The carried torch's sample: a stand-in (waits for subsystem 5).
void ORV_PLAYER_PlayTorchSound();
void ORV_PLAYER_DrawWaveText();
void ORV_DAMAGE_ClearAuxTable();
void ORV_EQUIPMENT_Init();
