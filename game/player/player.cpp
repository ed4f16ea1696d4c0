#include "game/player/player.h"

// No player object exists before the first level: nothing to choose yet.
void ORV_PLAYER_UpdateHeroHead() {}
