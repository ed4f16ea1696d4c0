// The menus' shared values: the menu mode and the requests handed to the menus, one record
// that layers below the menus read. The menus (game/menus) write the mode, the new-game
// request and the quick-save count; the interface sets the mode (back to the main menu);
// shell/core writes the rest: the start-up sequence (its menu start and the game state it
// clears), the frame step (the mode and the requests it answers: the idle demo, the texture
// reload and the skipped frame; the display's rebuild after a mode change), the level entry
// (the new-game request, no game running), the application object (the rebuild after a
// display change) and the end of the game (game_finished). The application's mouse handling
// reads the mode (no recentring on the new-quest screen). Nothing sets the idle-demo,
// texture-reload and skipped-frame requests, and nothing reads new_quest_state,
// game_in_progress and game_finished, until the menus do (waits for subsystem 8). Main thread
// only.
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
