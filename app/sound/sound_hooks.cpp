#include "app/sound/sound_hooks.h"

#include "app/interactive/interactive_table.h"
#include "app/math/camera.h"

namespace {
SOUND_HOOKS g_hooks;
}  // namespace

SOUND_HOOKS& ORV_SOUND_Hooks() { return g_hooks; }

IO_RECORD* ORV_SOUND_PlayerObject() {
  return interactive_table.io && interactive_table.count > 0 ? interactive_table.io[0] : nullptr;
}

bool ORV_SOUND_CameraIsPlayerEye() { return active_camera == &main_camera && !active_camera_external; }
