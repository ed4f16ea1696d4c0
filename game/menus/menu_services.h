// The menus' stand-ins (menu_services.cpp): what start-up, shutdown and the frame step ask of
// the menus, with the requests and modes the menus own (their record is in app/base/menu_values.h). Until the menus land the main
// menu takes no frame: the game runs straight into the world. Main thread only.
#pragma once

#include "app/base/menu_values.h"
#include "platform/base/types.h"

void ORV_MENU_Start();
void ORV_MENU_StartCredits();  // the credits take the menu (menu mode 2)
int ORV_MENU_Render();  // 1 when the menu took the whole frame
void ORV_MENU_Release(int restore_mixers);
void ORV_MENU_QuickSave();
bool ORV_MENU_QuickLoad();  // false when no quick-save slot exists
void ORV_MENU_ShowSaveIcon(float ms);
void ORV_MENU_DrawSaveIcon();
void ORV_MENU_FreeSaveList();
