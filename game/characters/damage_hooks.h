// What the damage asks of the layers above the game world: the shell's screen shake and the
// interface's heads-up display. Filled by KREPA_FillHookTables (shell/core/hook_tables.cpp);
// by default the screen does not shake and the display does not move. Optional until the
// in-game interface's sliding display lands: hud_slide_in. Main thread only.
#pragma once

#include <cstddef>

#include "app/base/hook_table.h"
#include "platform/base/types.h"

struct DAMAGE_HOOKS {
  // Adds a shake of the view: intensity, duration (ms), frequency, flags (bit 0: rumble).
  void (*add_screen_shake)(float intensity, s32 duration, float frequency, s32 flags) = [](float, s32, float,
                                                                                          s32) {};
  // The player was hurt: the heads-up display slides in and restarts its idle timer.
  void (*hud_slide_in)() = [] {};
};
DAMAGE_HOOKS& ORV_DAMAGE_Hooks();
inline constexpr size_t DAMAGE_HOOKS_OPTIONAL[] = {offsetof(DAMAGE_HOOKS, hud_slide_in)};
