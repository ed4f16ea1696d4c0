// What the rune recogniser's two hidden states give the player while they are on
// (rune_bonus_a and rune_bonus_b, spell_services.h): life and mana regained each millisecond
// and the halo the player wears. These are the recogniser's own amounts, fixed here while there
// is no recogniser (waits for subsystem 6). Main thread only.
#pragma once

#include "platform/base/types.h"

struct RUNE_CHEAT_BONUS {
  float life_per_ms = 0;
  float mana_per_ms = 0;
  float halo_rgb[3] = {0, 0, 0};
  float halo_radius = 0;
};
// The bonus of the hidden state that is on (the second wins when both are), null when none is.
// The full reset turns both off (ORV_RUNES_ClearCheats, reset_clears.h).
const RUNE_CHEAT_BONUS* ORV_RUNES_CheatBonus();
