// What the in-game interface asks of the shell: the frame step's editor play mode. Filled by
// KREPA_FillHookTables (shell/core/hook_tables.cpp); by default the play mode is off. Main
// thread only.
#pragma once

#include "app/base/hook_table.h"

struct INTERFACE_HOOKS {
  // The editor's play mode is switched on (KREPA_SwitchPlayMode): combat mode stays as it is.
  bool (*editor_play_mode)() = [] { return false; };
};
INTERFACE_HOOKS& ORV_INTERFACE_Hooks();
