// The player's bag count, over the player's record.
#include "game/characters/player/player_standins.h"

#include "app/base/player_record.h"

s32 ORV_PLAYER_BagCount() { return player.bag_count; }
void ORV_PLAYER_SetBagCount(s32 count) { player.bag_count = static_cast<s16>(count < 1 ? 1 : count > 3 ? 3 : count); }

