// What the level files and the save games ask of the shell above them. Filled by
// KREPA_FillHookTables (shell/core/hook_tables.cpp); every slot does nothing by default. Main
// thread only.
#pragma once

#include <cstddef>

#include "app/base/hook_table.h"

struct PERSISTENCE_HOOKS {
  // The level clear: the world's screen fade stops (its direction and duration 0).
  void (*clear_screen_fade)() = [] {};
  // The level clear: the editor's light-precalculation worker, when one runs, has ended before
  // the background and the lights are freed. Waits for subsystem 11 (the editor's worker).
  void (*stop_light_precalc)() = [] {};
};
PERSISTENCE_HOOKS& ORV_PERSISTENCE_Hooks();
inline constexpr size_t PERSISTENCE_HOOKS_OPTIONAL[] = {offsetof(PERSISTENCE_HOOKS, stop_light_precalc)};
