// Stand-ins of the menu services: no menu pages, no quick-save slots (waits for subsystem 8).
#include "game/menus/menu_services.h"

#include "app/input/input_object.h"
#include "app/sound/sound_layer.h"
#include "platform/dinput/dik.h"

void ORV_MENU_Start() { menu_state.menu_mode = 1; }
void ORV_MENU_StartCredits() { menu_state.menu_mode = 2; }
// The stand-in main menu has no pages to draw, so it never takes the frame: the world (the
// start-up level) is drawn where the menu will be. It stands while the menu mode asks for it
// and while no game runs (the start-up level, before any new game). Enter does what its "new
// quest" button does.
int ORV_MENU_Render() {
  const bool main_menu = menu_state.menu_mode == 1 || (menu_state.menu_mode == 0 && menu_state.no_game_running);
  if (main_menu && direct_input && direct_input->IsKeyNowPressed(platform::dinput::DIK_RETURN)) {
    menu_state.menu_mode = 0;
    menu_state.new_game_request = true;  // no game runs until its level is entered
  }
  return 0;
}
void ORV_MENU_Release(int) { menu_state.menu_mode = 0; }
void ORV_MENU_QuickSave() { ++menu_state.quick_saves; }
bool ORV_MENU_QuickLoad() { return false; }
void ORV_MENU_ShowSaveIcon(float) {}
void ORV_MENU_DrawSaveIcon() {}
void ORV_MENU_FreeSaveList() {}
void ORV_MENU_SetEAX(int on) { ORV_SOUND_SetReverb(on != 0); }
