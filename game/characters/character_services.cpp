// The player's shared values, and the player, damage and equipment calls that have nothing
// to do (two stand-ins: waits for subsystem 5).
#include "game/characters/character_services.h"

#include "app/base/frame_times.h"
#include "game/characters/player/torch.h"

float player_push[3] = {0, 0, 0};
bool player_paralysed = false;
bool game_exiting = false;
float player_death_time = 0;

void ORV_PLAYER_RestartWaitAnimation() {}

bool ORV_PLAYER_HasLitTorch() { return torch_lit; }
void ORV_PLAYER_PlayTorchSound() {}
void ORV_PLAYER_DrawWaveText() {}
void ORV_DAMAGE_ClearAuxTable() {}
void ORV_EQUIPMENT_Init() {}

