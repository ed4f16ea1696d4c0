// What start-up, shutdown and the frame step ask of the menus, with the requests and modes
// the menus own. Until the menus land the main menu takes no frame: the game runs straight
// into the world. Main thread only.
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
};
extern MENU_STATE menu_state;

void ORV_MENU_Start();
int ORV_MENU_Render();  // 0 when the menu mode is 0
void ORV_MENU_Release(int restore_mixers);
void ORV_MENU_QuickSave();
bool ORV_MENU_QuickLoad();  // false when no quick-save slot exists
void ORV_MENU_ShowSaveIcon(float ms);
void ORV_MENU_DrawSaveIcon();
void ORV_MENU_FreeSaveList();
void ORV_MENU_SetEAX(int on);
