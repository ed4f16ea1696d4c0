// The interface's state of the player's keys: when each turning and looking key went down,
// and the crouch toggle. Main thread only.
#pragma once

#include "platform/base/types.h"

struct PLAYER_KEYS {
  u32 turn_left = 0, turn_right = 0, look_up = 0, look_down = 0;  // game ms pressed, 0 up
  bool crouch_toggle = false;  // cleared when a level is cleared
};
extern PLAYER_KEYS player_keys;

// The application's world-mouse handling: an item used by a click (unless the controls are
// off), then the view turned and tilted by the turning and looking keys.
void ORV_INTERFACE_HandleWorldMouse();
// The game keys of the frame: a double click's use, stealth, walking, crouching, leaning,
// jumping and the weapon, then the keys that use things (ORV_INTERFACE_ProcessItemKeys).
void ORV_INTERFACE_ProcessGameKeys();
