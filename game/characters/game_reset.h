// The full reset of the world: every running spell, particle, light, sound, timer, posted
// event, thrown object and zone goes and the player returns to its start (game_reset.cpp).
// It owns no state. Main thread only.
#pragma once

#include "platform/base/types.h"

// GAME_RESET_KEEP_MIXER (switching between editing and playing) keeps the game's sounds
// running and puts a held torch away into the bags; GAME_RESET_KEEP_LINKS (the level loader)
// keeps the meshes' links and the equipment.
constexpr u32 GAME_RESET_KEEP_MIXER = 0x1;
constexpr u32 GAME_RESET_KEEP_LINKS = 0x2;
void ORV_GAME_ResetAll(u32 flags);
// Told the name of each step of the reset just before it runs (by default nobody listens):
// a test follows the order with it.
extern void (*game_reset_trace)(const char* step);
