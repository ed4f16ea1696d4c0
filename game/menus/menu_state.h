// Shared values of the menus that the application reads: the menu mode, and the requests the
// display framework hands to the menus. The menus own them (main thread only).
#pragma once

#include "platform/base/types.h"

// 0 no menu, 1 main menu, 2 credits, 3 new-quest character screen.
extern s32 g_menu_mode;
// Set when the display was rebuilt: the menu builds its surfaces again before drawing.
extern bool g_menu_rebuild_surfaces;

// Writes the framework's current gamma ramp for the setting (0..10, 5 neutral) and applies it.
void ORV_MENU_SetGamma(int gamma);
