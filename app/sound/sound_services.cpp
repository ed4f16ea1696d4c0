// Defaults of the sound layer's hooks: files, the reverb and language settings, boxes, the
// random generator, the active camera and the player's table slot are the program's own; the
// settings file's MISC keys and the external-camera switch come from the shell
// (KREPA_InstallServiceHooks); until the objects are wired in no object has a place, and
// nothing fails.
#include "app/sound/sound_services.h"

#include "app/base/config_values.h"
#include "app/base/exit_routine.h"
#include "app/base/interactive_table.h"
#include "app/base/root_directory.h"
#include "app/sound/sound_files.h"
#include "app/math/camera.h"
#include "platform/random/random.h"
#include "platform/window/msgbox.h"

namespace {

SOUND_SERVICES Defaults() {
  SOUND_SERVICES s;
  s.load_file = ORV_SOUND_LoadGameFile;
  s.file_exists = ORV_SOUND_GameFileExists;
  s.list_environments = ORV_SOUND_ListEnvironments;
  s.library_files = ORV_SOUND_LibraryFiles;
  s.root = [] { return KREPA_RootDirectory; };
  s.config_misc = [](const char*) { return std::string(); };  // the shell reads the settings file
  s.config_reverb = [] { return g_config != nullptr && g_config->eax; };
  s.language = [] { return g_language.empty() ? std::string("english") : g_language; };
  s.fatal_box = [](const char* text, const char* caption) {
    platform::window::MessageBox(nullptr, text, caption, platform::window::MB_OK | platform::window::MB_ICONWARNING);
    KREPA_Exit(1);
  };
  s.message_box = [](const char* text, const char* caption) {
    platform::window::MessageBox(nullptr, text, caption, platform::window::MB_OK);
  };
  s.camera = [](SOUND_VEC* position, float* yaw) {
    *position = active_camera->transform.pos;
    *yaw = active_camera->angle.y;
    return true;
  };
  s.camera_is_player_eye = [] { return active_camera == &main_camera; };  // the shell adds the external camera
  s.player = []() -> IO_RECORD* {
    return interactive_table.io && interactive_table.count > 0 ? interactive_table.io[0] : nullptr;
  };
  s.object_valid = [](IO_RECORD* io) { return io != nullptr; };
  s.object_position = [](IO_RECORD*) { return SOUND_VEC{}; };
  s.object_yaw = [](IO_RECORD*) { return 0.0f; };
  s.object_pitch = [](IO_RECORD*) { return 0.0f; };
  s.object_owns_view = [](IO_RECORD*) { return false; };
  s.object_is_character = [](IO_RECORD*) { return false; };
  s.object_voice_pitch = [](IO_RECORD*) { return 1.0f; };
  s.object_sound_position = [](IO_RECORD*) { return SOUND_VEC{}; };
  s.object_base_name = [](IO_RECORD*) { return std::string(); };
  s.object_speech_variant = [](IO_RECORD*) -> s16* { return nullptr; };
  s.player_front_point = [] { return SOUND_VEC{}; };
  s.water_splash = [](const SOUND_VEC&) {};
  s.emit_audible_sound = [](const SOUND_VEC&, IO_RECORD*, float, float) {};
  s.random = [] { return static_cast<int>(platform::random::Rand()); };
  s.for_each_animation_sample = [](void (*)(s32*, void*), void*) {};
  return s;
}

SOUND_SERVICES g_services = Defaults();

}  // namespace

SOUND_SERVICES& ORV_SOUND_Services() { return g_services; }

void ORV_SOUND_ResetServices() {
  g_services = Defaults();
}
