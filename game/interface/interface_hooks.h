// What the in-game interface asks of the layers above it: the frame step's editor play mode,
// the main menu's start and the levels' short names (the menus). Filled by
// KREPA_FillHookTables (shell/core/hook_tables.cpp); by default the play mode is off, no menu
// starts and every level is named "NONE". Main thread only.
#pragma once

#include "app/base/hook_table.h"
#include "platform/base/types.h"

struct INTERFACE_HOOKS {
  // The editor's play mode is switched on (KREPA_SwitchPlayMode): combat mode stays as it is.
  bool (*editor_play_mode)() = [] { return false; };
  // The main menu entered (ORV_MENU_Start).
  void (*menu_start)() = [] {};
  // The level's short name into `out` (at least 6 characters), as "Level%s" paths take it
  // (ORV_LEVELS_GetLevelNameByNum).
  void (*level_name_by_num)(s32 number, char* out) = [](s32, char* out) {
    out[0] = 'N', out[1] = 'O', out[2] = 'N', out[3] = 'E', out[4] = 0;
  };
};
INTERFACE_HOOKS& ORV_INTERFACE_Hooks();
