// What the menus ask of the layers above them: the application's video-mode switch and its
// antialiasing render state (shell/core), and the cinematic player's bitmaps after a display
// change (game/cinematics). Filled by KREPA_FillHookTables (shell/core/hook_tables.cpp); by
// default every slot does nothing. Main thread only.
#pragma once

#include "app/base/hook_table.h"

struct MENU_HOOKS {
  // The display follows the settings' full-screen switch and mode (KREPA_ApplyVideoMode).
  void (*apply_video_mode)() = [] {};
  // The antialiasing render state follows the settings (KREPA_ApplyAntialiasing).
  void (*apply_antialiasing)() = [] {};
  // The cinematic player, when one exists, makes its bitmaps again for the new device.
  void (*restore_cinematic_bitmaps)() = [] {};
};
MENU_HOOKS& ORV_MENU_Hooks();
