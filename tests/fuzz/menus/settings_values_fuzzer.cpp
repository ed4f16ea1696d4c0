// Arbitrary bytes as the settings file, through the settings object as the start-up reads it:
// every value read and applied (the language and its localisation, video, sound, input and the
// key bindings), written back and read again. Nothing may crash or read outside a buffer, the
// language makes a path only when it is one name, the applied values stay in their ranges,
// and what was written reads back as the same settings.
#include <cstdlib>
#include <string>

#include "app/base/config_values.h"
#include "app/base/root_directory.h"
#include "app/localisation/localisation.h"
#include "app/sys/paths.h"
#include "game/menus/menu_config.h"
#include "platform/fs/fs.h"
#include "tests/fuzz/quiet_game_directory.h"

namespace fs = platform::fs;

namespace {

bool In(s32 v, s32 low, s32 high) { return v >= low && v <= high; }

// The settings the file holds as numbers, in one text to compare.
std::string Numbers(const CMenuConfig& c) {
  std::string s;
  for (s32 v : {c.width, c.height, c.depth, s32{c.full_screen}, s32{c.bump}, c.texture, c.mesh_reduction,
                c.other_details, c.fog, c.gamma, c.luminosity, c.contrast, c.master_volume, c.effects_volume,
                c.speech_volume, c.ambiance_volume, s32{c.invert_mouse}, c.mouse_sensitivity})
    s += std::to_string(v) + ",";
  for (const KEY_BINDING& k : c.keys) s += std::to_string(k.key0) + "/" + std::to_string(k.key1) + ",";
  return s;
}

// Reads the file as a start-up does (the language afresh each time).
void Load(CMenuConfig* c) {
  g_language.clear();
  g_german = false;
  c->LoadSettings();
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzz::QuietGameDirectory("settings");
  fs::CreateDirectories("localisation");
  const char english[] = "\xff\xfe[\0h\0]\0\r\0\n\0s\0t\0r\0i\0n\0g\0=\0H\0i\0\r\0\n\0";
  fs::WriteFile("localisation\\utext_english.ini", english, sizeof english - 1);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const u8* data, size_t size) {
  fs::WriteFile("cfg.ini", data, size);
  std::string once;
  {
    CMenuConfig read("cfg");
    Load(&read);
    const char* loaded = ORV_LOCALISATION_LoadedLanguage();
    if (loaded && *loaded && !PathIsOneName(loaded)) std::abort();
    if (!In(read.fog, 0, 10) || !In(read.texture, 0, 2) || !In(read.mesh_reduction, 0, 2) ||
        !In(read.other_details, 0, 2) || !In(read.master_volume, 0, 10) || !In(read.effects_volume, 0, 10) ||
        !In(read.speech_volume, 0, 10) || !In(read.ambiance_volume, 0, 10) || !In(read.mouse_sensitivity, 0, 10))
      std::abort();
    if (!read.StoreSettings()) return 0;
    once = Numbers(read);
  }
  CMenuConfig again("cfg");
  Load(&again);
  if (Numbers(again) != once) std::abort();
  ORV_LOCALISATION_Release();
  return 0;
}
