// What the objects and scripts ask of the layers above them (the level change, the running
// game's save and the level entry). Every slot starts with a harmless default (no game
// runs, no save member exists, the level is unknown); the shell fills them all in
// KREPA_InstallServiceHooks (shell/core/service_hooks.cpp). Tests set what they need and
// put the defaults back with ORV_OBJECTS_ResetHooks. Main thread only.
#pragma once

#include "platform/base/types.h"

struct OBJECTS_HOOKS {
  // A game is running: the running game's save slot number is not -1.
  bool (*game_running)();
  // Opens and closes the running game's save for the member tests in between.
  void (*open_save)();
  void (*close_save)();
  // The open save holds the member "<name>.sav".
  bool (*exists_in_save)(const char* name);
  // The current level number (0 to 27), taken from the current level's name and kept when
  // it is not yet known; -1 when there is no level.
  s32 (*current_level)();
};

OBJECTS_HOOKS& ORV_OBJECTS_Hooks();
void ORV_OBJECTS_ResetHooks();
