// The player's plain record: where the player stands and looks, its life and its interface
// flags. The character code (game/characters) owns it; it is written there and also by the
// level files' load (the level's angles and start, game/persistence), the scene load (the
// position a fast scene stores, engine/scene/level), and start-up and the level entry (the
// start camera, the first frame's placement, shell/core). The display's mouse handling, the
// renderers and the cameras read it. Main thread only.
#pragma once

#include "platform/base/types.h"

struct PLAYER_STATE {
  float pos[3] = {0, 0, 0};
  float yaw = 0, pitch = 0;
  float life = 100;
  u16 interface_flags = 0;  // 0x1 book open (INTERFACE_FLAG_BOOK_OPEN), 0x40 combat mode
};
extern PLAYER_STATE player;
