// The player services the application calls (main thread only).
#pragma once

// Chooses the player's head texture again (after the textures were rebuilt on a new device).
void ORV_PLAYER_UpdateHeroHead();
