// The menus' shared values: the menu mode and the requests handed to the menus. The menus
// (game/menus) own them and write them; so do the start-up sequence (its menu start), the
// frame step (the idle demo, the display's rebuild, the texture reload and the skipped
// frame), the level entry (the new-game request) and the application object (the rebuild
// request after a display change), all in shell/core. The window's mouse handling reads the
// mode. Main thread only.
#pragma once

#include "platform/base/types.h"

struct MENU_STATE {
  s32 menu_mode = 0;  // 0 no menu, 1 main menu, 2 credits, 3 new-quest screen
  bool no_game_running = false;
  s32 new_quest_state = 0;
  bool new_game_request = false;
  bool idle_demo_request = false;
  bool texture_reload_request = false;
  bool skip_frame_request = false;
  bool rebuild_request = false;  // the display mode changed: surfaces are rebuilt
  s32 game_in_progress = 0;
  s32 quick_saves = 0;           // quick saves made (tests, diagnostics)
  bool game_finished = false;    // the game's ending was reached (ENDGAME)
};
extern MENU_STATE menu_state;
