#include "game/objects/object_hooks.h"

namespace {

OBJECTS_HOOKS Defaults() {
  OBJECTS_HOOKS h;
  h.game_running = [] { return false; };
  h.open_save = [] {};
  h.close_save = [] {};
  h.exists_in_save = [](const char*) { return false; };
  h.current_level = []() -> s32 { return -1; };
  return h;
}

OBJECTS_HOOKS g_hooks = Defaults();

}  // namespace

OBJECTS_HOOKS& ORV_OBJECTS_Hooks() { return g_hooks; }

void ORV_OBJECTS_ResetHooks() { g_hooks = Defaults(); }
