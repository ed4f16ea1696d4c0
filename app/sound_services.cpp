// Defaults of the sound layer's hooks: a program with nothing wired in plays no sound of
// objects and finds no file, and nothing fails.
#include "app/sound_services.h"

#include "app/exit_routine.h"
#include "platform/random/random.h"
#include "platform/window/msgbox.h"

namespace {

// Builds the table by value, so the first filling and a later reset give the same hooks.
SOUND_SERVICES Defaults() {
  SOUND_SERVICES s;
  s.load_file = [](const std::string&, std::vector<u8>*) { return false; };
  s.file_exists = [](const std::string&) { return false; };
  // Empties the caller's list, so names from an earlier call do not pass for results.
  s.list_environments = [](const std::string&, std::vector<std::string>* names) { names->clear(); };
  // The return type is spelled out because a bare nullptr would make the lambda return
  // std::nullptr_t instead of a pointer to the source.
  s.library_files = []() -> const SELTIK::sklFileSource* { return nullptr; };
  s.root = [] { return std::string(); };
  s.config_misc = [](const char*) { return std::string(); };
  s.config_reverb = [] { return false; };
  s.language = [] { return std::string("english"); };
  // The box comes before the exit call, so that the user can read the message first.
  s.fatal_box = [](const char* text, const char* caption) {
    platform::window::MessageBox(nullptr, text, caption, platform::window::MB_OK | platform::window::MB_ICONWARNING);
    KREPA_Exit(1);
  };
  s.message_box = [](const char* text, const char* caption) {
    platform::window::MessageBox(nullptr, text, caption, platform::window::MB_OK);
  };
  s.camera = [](SOUND_VEC*, float*) { return false; };
  s.camera_is_player_eye = [] { return false; };
  s.player = []() -> IO_RECORD* { return nullptr; };
  // With no object table to ask, every non-null pointer counts as valid.
  s.object_valid = [](IO_RECORD* io) { return io != nullptr; };
  s.object_position = [](IO_RECORD*) { return SOUND_VEC{}; };
  s.object_yaw = [](IO_RECORD*) { return 0.0f; };
  s.object_owns_view = [](IO_RECORD*) { return false; };
  s.object_is_character = [](IO_RECORD*) { return false; };
  s.object_voice_pitch = [](IO_RECORD*) { return 1.0f; };
  s.object_sound_position = [](IO_RECORD*) { return SOUND_VEC{}; };
  s.object_base_name = [](IO_RECORD*) { return std::string(); };
  s.object_speech_variant = [](IO_RECORD*) -> int* { return nullptr; };
  s.player_front_point = [] { return SOUND_VEC{}; };
  s.water_splash = [](const SOUND_VEC&) {};
  s.emit_audible_sound = [](const SOUND_VEC&, IO_RECORD*, float, float) {};
  s.random = [] { return static_cast<int>(platform::random::Rand()); };
  s.for_each_animation_sample = [](void (*)(s32*, void*), void*) {};
  return s;
}

SOUND_SERVICES g_services = Defaults();

}  // namespace

// The reference is to the live table: a hook assigned through it takes effect for all later
// callers.
SOUND_SERVICES& ORV_SOUND_Services() { return g_services; }

// Overwrites the table in place. References to it stay good, but hooks set by
// KREPA_WireSoundServices are lost until it runs again.
void ORV_SOUND_ResetServices() {
  g_services = Defaults();
}
