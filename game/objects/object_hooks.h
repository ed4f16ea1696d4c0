// What the objects and scripts ask of the layers above them: the level change, the running
// game's save and the level files' folder log (game/persistence), the level entry and the
// frame's editing mode (shell/core), and the interface's cinemascope (game/interface). Filled
// by KREPA_FillHookTables (shell/core/hook_tables.cpp); by default no game runs, no save
// member exists, the level is unknown, scripts run as in the game and the borders were never
// switched on. Main thread only.
#pragma once

#include "platform/base/types.h"

struct IO_RECORD;
// A cinemascope time long past: the borders were never switched on.
constexpr float CINEMASCOPE_NEVER = -1.0e9f;

struct OBJECTS_HOOKS {
  // A game is running: the running game's save slot number is not -1.
  bool (*game_running)() = [] { return false; };
  // Opens and closes the running game's save for the member tests in between.
  void (*open_save)() = [] {};
  void (*close_save)() = [] {};
  // The open save holds the member "<name>.sav".
  bool (*exists_in_save)(const char* name) = [](const char*) { return false; };
  // The current level number (0 to 27), taken from the current level's name and kept when
  // it is not yet known; -1 when there is no level.
  s32 (*current_level)() = []() -> s32 { return -1; };
  // The editing mode is on (or the editor has switched scripts to behave as in it): only
  // ON LOAD, ON INIT and ON INITEND run, and no main event is sent.
  bool (*editing_mode)() = [] { return false; };
  // The game time (ms) at which the cinemascope borders were last switched on; ON
  // KEY_PRESSED is refused for 3000 ms after it.
  float (*cinemascope_since)() = [] { return CINEMASCOPE_NEVER; };
  // The editor made the object's instance folder: the level files' folder log and the
  // object's information file (game/persistence).
  void (*instance_folder_made)(IO_RECORD* io, const char* folder) = [](IO_RECORD*, const char*) {};
};
OBJECTS_HOOKS& ORV_OBJECTS_Hooks();
