// The player's bag count as a number, for the bags and the script commands. The rest of the
// player's operations are in game/characters/player/player.h.
#pragma once

#include "game/characters/player/player.h"
#include "platform/base/types.h"

struct IO_RECORD;

s32 ORV_PLAYER_BagCount();               // bags in use, 1..3
void ORV_PLAYER_SetBagCount(s32 count);  // held to 1..3
