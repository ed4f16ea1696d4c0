#include "app/shell/service_hooks.h"

#include <string>

#include "app/shell/frame_step.h"
#include "app/sound/sound_services.h"
#include "app/sound/speech_services.h"
#include "editor/editor_services.h"
#include "engine/scene/background/accessors.h"
#include "engine/scene/math/camera.h"
#include "game/interface/interface_services.h"
#include "game/menus/menu_config.h"
#include "game/objects/object_services.h"

void KREPA_InstallServiceHooks() {
  SOUND_SERVICES& sound = ORV_SOUND_Services();
  sound.config_misc = [](const char* key) {
    std::string value;
    if (g_menu_config != nullptr) g_menu_config->ReadString("MISC", key, &value);
    return value;
  };
  sound.camera_is_player_eye = [] { return active_camera == &main_camera && !frame_step.external_camera; };

  SPEECH_SERVICES& speech = ORV_SPEECH_Services();
  speech.object_index = [](IO_RECORD* io) { return static_cast<int>(ORV_INTERACTIVE_GetIndex(io)); };
  speech.cinemascope_on = [] { return cinemascope; };
  speech.cinemascope_opening = [] { return cinemascope_opening; };
  speech.player_controls_off = [] { return script_requests.player_controls_off; };
  speech.hide_speech = [] { return editor_switches.hide_speech; };
}
