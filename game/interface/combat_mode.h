// Entering and leaving combat mode (the player's interface flag 0x40): the weapon is readied
// or put away through the player's weapon animations. Main thread only.
#pragma once

#include "platform/base/types.h"

constexpr u16 INTERFACE_FLAG_COMBAT_FROM_MOUSE_LOOK = 0x200;  // ready without striking
constexpr s32 COMBAT_MODE_LEAVE = 0, COMBAT_MODE_ENTER = 1, COMBAT_MODE_ENTER_FROM_MOUSE_LOOK = 2;

// Nothing when already in the mode asked for, or while the editor's play mode is on. Both ways
// end magic mode (player.magic_mode 0). Leaving clears 0x40 and 0x200, puts the weapon
// away and takes a nocked arrow off the bow. Entering is refused without the player's object,
// or while its arms play an animation other than its idle one; it closes the book, sets 0x40
// (with 0x200 for mode 2, which also turns mouse look on when the settings' mouse look toggle
// is on, as player activity) and readies the weapon.
void ORV_INTERFACE_SetCombatMode(s32 mode);
