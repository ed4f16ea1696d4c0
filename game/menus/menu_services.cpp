// Stand-ins of the menu services: no menu pages, no quick-save slots.
#include "game/menus/menu_services.h"

#include "app/sound/sound_layer.h"

void ORV_MENU_Start() { menu_state.menu_mode = 1; }
int ORV_MENU_Render() { return menu_state.menu_mode != 0 ? 1 : 0; }
void ORV_MENU_Release(int) { menu_state.menu_mode = 0; }
void ORV_MENU_QuickSave() { ++menu_state.quick_saves; }
bool ORV_MENU_QuickLoad() { return false; }
void ORV_MENU_ShowSaveIcon(float) {}
void ORV_MENU_DrawSaveIcon() {}
void ORV_MENU_FreeSaveList() {}
void ORV_MENU_SetEAX(int on) { ORV_SOUND_SetReverb(on != 0); }
