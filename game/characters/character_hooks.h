// What the characters ask of the layers above them: the interface's level-map markers, its
// cinemascope, fades, look state and combat mode and the frame's screen shake (game/interface,
// shell/core), the illustration shown (shell/core), the main menu (game/menus) and the
// level load under way (game/persistence). Filled by
// KREPA_FillHookTables (shell/core/hook_tables.cpp); by default nothing is shown, there are
// no markers and no level is loading. Main thread only.
#pragma once

#include "app/base/hook_table.h"

struct CHARACTERS_HOOKS {
  // A level is loading (the level files' load or the editor's): the full reset keeps the
  // player as the level change left it, its halo, equipment and bags.
  bool (*level_loading)() = [] { return false; };
  // Every marker of the level maps goes.
  void (*clear_map_markers)() = [] {};
  // The screen shake and the cinemascope borders back to nothing.
  void (*clear_view_effects)() = [] {};
  // The main menu opens (the end of the death fade).
  void (*open_main_menu)() = [] {};
  // The full reset's clears above the characters: the illustration shown closes, the
  // interface's fades go back to rest, its look state (mouse look) is cleared (also when a
  // second inventory opens, unless the weapon readies itself: "auto_ready_weapon").
  void (*close_illustration)() = [] {};
  void (*reset_interface_fades)() = [] {};
  void (*clear_look_state)() = [] {};
  // Opening a second inventory takes the player out of combat mode (the interface's
  // ORV_INTERFACE_SetCombatMode (0): the weapon is put away).
  void (*leave_combat_mode)() = [] {};
};
CHARACTERS_HOOKS& ORV_CHARACTERS_Hooks();
