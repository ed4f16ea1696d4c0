// The player's operations that the bags and the script commands use over the player's
// record, keyring and quest list: the bag count as a number and the key and quest tests.
// The rest is in game/characters/player/player.h.
#pragma once

#include "game/characters/player/player.h"
#include "platform/base/types.h"

struct IO_RECORD;

s32 ORV_PLAYER_BagCount();               // bags in use, 1..3
void ORV_PLAYER_SetBagCount(s32 count);  // held to 1..3
bool ORV_PLAYER_HasKey(const char* name);
bool ORV_PLAYER_HasQuest(const char* key);
