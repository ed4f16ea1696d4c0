// The menus' stand-ins (menu_services.cpp): what start-up, shutdown and the frame step ask of
// the menus (the mode and requests they share are in app/base/menu_values.h). No menu page is
// drawn, so the main menu never takes the frame and the world shows where it will stand;
// Enter starts a new game from it; no quick-save slot exists (waits for subsystem 8).
// Main thread only.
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
void ORV_MENU_SetEAX(int on);
