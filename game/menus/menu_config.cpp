// The settings object: defaults, the configuration file's entries, loading and storing.
#include "game/menus/menu_config.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include "app/input/actions.h"
#include "app/input/input_object.h"
#include "app/localisation/localisation.h"
#include "platform/base/log.h"
#include "platform/fs/fs.h"
#include "platform/profile/profile.h"
#include "platform/strings/strings.h"

// Holds the game's settings, reads them from one profile file and writes them to the same or
// another one. Construction fills in defaults; LoadSettings then replaces what the file provides,
// applies the result and reports whether the counted entries were all there. StoreSettings gathers
// the current values into one batch, and single-value writes take the same route through
// WriteEntries. Several results live in globals and in g_menu_driven rather than in the object, so
// loading changes program-wide state too.
CMenuConfig* g_menu_config = nullptr;

namespace {

constexpr size_t kMaxValue = 256;      // values are read up to 255 characters
constexpr size_t kMaxPackName = 256;   // pack names must be shorter than this

}  // namespace

CMenuConfig::CMenuConfig(const char* file_name, const char* store_name) {
  path = file_name ? file_name : "";
  // A bare "cfg" in any case becomes "cfg.ini". This precedes the store path's choice, so that
  // without a store name both paths name the same file.
  if (platform::strings::EqualsNoCase(path, "cfg")) path = "cfg.ini";
  store_path = store_name ? store_name : path;
  ResetToDefaults();
}

CMenuConfig::CMenuConfig() { ResetToDefaults(); }

CMenuConfig::~CMenuConfig() = default;

// LoadSettings relies on these values, since several missing entries, such as fog and the volumes,
// fall back to what the field already holds.
void CMenuConfig::ResetToDefaults() {
  ClearKeys();
  FillDefaultKeys();
  mode_changed = texture_changed = false;
  mode_change_guard = false;
  link_mouse_look_to_use = false;
  force_metal_two_pass = force_z_bias = false;
  RestoreDefaultKeys();
  SetDefaultSettings();
}

void CMenuConfig::SetDefaultSettings() {
  // Each setting with a pending twin is set together with it, so no change appears to be waiting
  // after a reset.
  width = pending_width = 640;
  height = pending_height = 480;
  depth = pending_depth = 16;
  full_screen = true;
  bump = pending_bump = false;
  mouse_smoothing = false;
  texture = pending_texture = 2;
  mesh_reduction = 0;
  other_details = 2;
  fog = 5;
  gamma = 5;
  luminosity = 4;
  contrast = 5;
  show_crosshair = true;
  master_volume = effects_volume = speech_volume = 10;
  ambiance_volume = 8;
  eax = false;
  invert_mouse = false;
  auto_ready_weapon = false;
  mouse_look_toggle = false;
  auto_description = true;
  mouse_sensitivity = 4;
  // This is a global, so constructing or resetting any settings object changes it for the whole
  // program.
  g_newcontrol = 1;
}

// An entry with an empty value counts as missing, because both give a length of 0. On false, out
// is left untouched; it may be null when only the presence matters.
bool CMenuConfig::ReadString(const char* section, const char* key, std::string* out) const {
  if (path.empty()) return false;
  char buf[kMaxValue];
  DWORD n = platform::profile::GetPrivateProfileStringA(section, key, "", buf, sizeof buf, path.c_str());
  if (n == 0) return false;
  if (out) out->assign(buf, n);
  return true;
}

// Text that is not a number reads as 0, the same as a missing entry; only present tells the two
// apart.
int CMenuConfig::ReadInt(const char* section, const char* key, bool* present) const {
  std::string value;
  bool found = ReadString(section, key, &value);
  if (present) *present = found;
  return found ? std::atoi(value.c_str()) : 0;
}

bool CMenuConfig::WriteEntries(const std::vector<platform::profile::Entry>& entries) const {
  if (store_path.empty()) return false;
  std::string why;
  if (platform::profile::WriteStrings(store_path, entries, store_path == path ? std::string_view() : path, &why)) {
    write_failure_said_ = false;
    return true;
  }
  // Said once until a write succeeds again: the menus and the exit handler may each try.
  if (!write_failure_said_) {
    plog::Printf(plog::Level::Error, "settings: cannot write %s (%s); the file is kept as it was, and the settings of this run are not saved",
                 platform::fs::RealPathForMessage(store_path).c_str(), why.c_str());
    write_failure_said_ = true;
  }
  return false;
}

bool CMenuConfig::WriteString(const char* section, const char* key, const char* value) const {
  if (!section || !key || !value) return false;
  // A batch of one, so a single write shares the failure report and its once-only rule with
  // StoreSettings.
  return WriteEntries({{section, key, value}});
}

bool CMenuConfig::WriteInt(const char* section, const char* key, int value) const {
  return WriteString(section, key, std::to_string(value).c_str());
}

// The result is true only when the resolution, the entries read through read_int and read_bool,
// and the key bindings were all found. The language, first-run, MISC and mouse-look link entries
// do not count. A false result still leaves every setting usable and applied.
bool CMenuConfig::LoadSettings() {
  // 1-2. The language, and its localisation so that localised key names resolve.
  if (g_language.empty()) ReadString("LANGUAGE", "string", &g_language);
  if (platform::strings::EqualsNoCase(g_language, "Deutsch")) {
    g_german = true;
    fg = 0;
    g_gore = 0;
  }
  ORV_LOCALISATION_Load(g_language.c_str());

  // 3. First run, video, audio and input. `all` is cleared by every missing entry that counts.
  bool present = false;
  g_first_run = ReadInt("FIRSTRUN", "int", &present) != 0;
  // Starts false and is raised only by a resolution containing an 'x'; later reads can lower it
  // but not raise it, so without a resolution the result is false whatever else is present.
  bool all = false;
  std::string resolution;
  if (ReadString("VIDEO", "resolution", &resolution) && resolution.find('x') != std::string::npos) {
    // "800x600" splits at position 3 into 800 and 600. The numbers are taken as they come, with no
    // range check.
    size_t x = resolution.find('x');
    width = pending_width = std::atoi(resolution.substr(0, x).c_str());
    height = pending_height = std::atoi(resolution.substr(x + 1).c_str());
    all = true;
  } else {
    width = pending_width = g_menu_driven.display_width;
    height = pending_height = g_menu_driven.display_height;
    depth = pending_depth = g_menu_driven.display_depth;
  }
  // The fallback is used only for a missing entry; a present one that is not a number gives 0 and
  // still counts as found.
  auto read_int = [&](const char* section, const char* key, s32 if_missing) {
    bool p = false;
    int v = ReadInt(section, key, &p);
    if (!p) all = false;
    return p ? v : if_missing;
  };
  auto read_bool = [&](const char* section, const char* key, bool if_missing) {
    return read_int(section, key, if_missing ? 1 : 0) != 0;
  };
  depth = pending_depth = read_int("VIDEO", "bpp", g_menu_driven.display_depth);
  full_screen = read_bool("VIDEO", "full_screen", !g_menu_driven.windowed);
  bump = pending_bump = read_bool("VIDEO", "bump", bump);
  texture = pending_texture = read_int("VIDEO", "texture", GetDefaultTexture());
  // The fallback is scaled from a distance and cut to a whole number: 12000 gives 2.4, stored as
  // 2.
  mesh_reduction = read_int("VIDEO", "mesh_reduction", static_cast<s32>(g_menu_driven.mesh_reduction_distance * 0.0002f));
  other_details = read_int("VIDEO", "others_details", other_details);
  fog = read_int("VIDEO", "fog", fog);
  gamma = read_int("VIDEO", "gamma", 5);
  luminosity = read_int("VIDEO", "luminosity", 4);
  // A value out of range is replaced by the default instead of the nearest limit, so 12 becomes 4
  // and not 10. The entry still counts as present.
  if (luminosity < 0 || luminosity > 10) luminosity = 4;
  contrast = read_int("VIDEO", "contrast", 5);
  if (contrast < 0 || contrast > 10) contrast = 5;
  show_crosshair = read_bool("VIDEO", "show_crosshair", true);
  antialiasing = read_bool("VIDEO", "antialiasing", false);
  // Read with ReadInt directly, so a missing entry means off and does not lower the result.
  force_software_render = ReadInt("MISC", "forcesoftrender", &present) != 0;
  master_volume = read_int("AUDIO", "master_volume", master_volume);
  effects_volume = read_int("AUDIO", "effects_volume", effects_volume);
  speech_volume = read_int("AUDIO", "speech_volume", speech_volume);
  ambiance_volume = read_int("AUDIO", "ambiance_volume", ambiance_volume);
  eax = read_bool("AUDIO", "EAX", eax);
  invert_mouse = read_bool("INPUT", "invert_mouse", input_invert_mouse);
  auto_ready_weapon = read_bool("INPUT", "auto_ready_weapon", auto_ready_weapon);
  mouse_look_toggle = read_bool("INPUT", "mouse_look_toggle", true);
  mouse_sensitivity = read_int("INPUT", "mouse_sensitivity", mouse_sensitivity);
  mouse_smoothing = read_bool("INPUT", "mouse_smoothing", false);
  auto_description = read_bool("INPUT", "auto_description", true);

  // 4-5. The key bindings. A missing or damaged entry loses only itself: its slot keeps the
  // default it holds (the table in use starts as the defaults), and every binding the file
  // holds stays, so a settings file cut short or damaged at one line never takes the
  // player's other bindings away.
  for (int i = 0; i < MENU_KEY_ACTIONS; ++i) {
    // The loop runs in the file's order, but names and bindings are indexed by the action number,
    // so the table entry has to be translated first.
    int action = MENU_ACTION_FILE_ORDER[i];
    if (!ReadActionKeys(MENU_ACTION_NAMES[action], action)) all = false;
    // A missing link entry means linked. The ReadInt call must stay left of the || because it sets
    // the present flag tested on the right.
    if (action == ACTION_MOUSELOOK)
      link_mouse_look_to_use = ReadInt("INPUT", "link_mouse_look_to_use", &present) != 0 || !present;
  }

  // 6. MISC.
  soft_fog = ReadInt("MISC", "softfog", &present) != 0;
  g_menu_driven.clear_near_correction = ReadInt("MISC", "clearnearcorrection", &present) != 0;
  if (g_menu_driven.clear_near_correction) g_menu_driven.near_correction_value = 5;
  g_menu_driven.force_no_eax = ReadInt("MISC", "forcenoeax", &present) != 0;
  g_menu_driven.force_gdi = ReadInt("MISC", "forcegdi", &present) != 0;
  force_metal_two_pass = ReadInt("MISC", "forcemetaltwopass", &present) != 0;
  force_z_bias = ReadInt("MISC", "forcezbias", &present) != 0;
  int newcontrol = ReadInt("MISC", "newcontrol", &present);
  // Only an entry that reads as 0 turns this off; a missing one turns it on.
  g_newcontrol = !present || newcontrol != 0 ? 1 : 0;
  // Overrides the link read in the key loop above, so it has to come after that loop.
  if (g_newcontrol) link_mouse_look_to_use = false;
  force_toggle = ReadInt("MISC", "forcetoggle", &present) != 0;
  auto read_pack = [&](const char* key, const char* if_missing) {
    // The buffer is larger than the longest accepted name so that an overlong one is recognised. A
    // name of 300 characters returns 300 and gives the fallback; a 256-byte buffer would cut it to
    // 255 and let the shortened name through.
    char buf[4 * kMaxPackName];
    DWORD n = path.empty() ? 0 : platform::profile::GetPrivateProfileStringA("MISC", key, "", buf, sizeof buf, path.c_str());
    return n > 0 && n < kMaxPackName ? std::string(buf, n) : std::string(if_missing);
  };
  g_mod_pack = read_pack("mod", "mod.pak");
  g_mod_sound_pack = read_pack("modsfx", "modsfx.pak");
  g_mod_speech_pack = read_pack("modspeech", "modspeech.pak");
  // This replaces the value set with the language. Missing or 0 gives 0 for German and 1
  // otherwise, 1 and 2 are taken as they are, and anything else, such as 7, gives 0.
  int file_fg = ReadInt("MISC", "fg", &present);
  if (!present) fg = g_german ? 0 : 1;
  else if (file_fg == 0) fg = g_german ? 0 : 1;
  else if (file_fg == 1 || file_fg == 2) fg = file_fg;
  else fg = 0;

  // 7-11. Apply, hand the volumes to the game mixers, release the localisation, gore.
  ApplySettings();
  // Copied after ApplySettings, so the game mixers receive the menu values as they stand once the
  // settings are applied.
  for (int i = 0; i < 4; ++i) g_menu_driven.game_mixer_volume[i] = g_menu_driven.menu_mixer_volume[i];
  // Pairs with the load near the top; the key bindings are read in between because localised key
  // names need it. A return added between the two would skip this release.
  ORV_LOCALISATION_Release();
  // The file has no say here: the language alone decides the final value.
  g_gore = g_german ? 0 : 1;
  return all;
}

// Everything goes out in one WriteEntries call, whose result is returned. The pack names that
// LoadSettings reads are not part of the batch.
bool CMenuConfig::StoreSettings() const {
  std::vector<platform::profile::Entry> entries;
  auto put_int = [&](const char* section, const char* key, int v) { entries.push_back({section, key, std::to_string(v)}); };
  // The value is written inside quotes, while LoadSettings compares it without them, so the read
  // has to drop the pair.
  entries.push_back({"LANGUAGE", "string", "\"" + g_language + "\""});
  put_int("FIRSTRUN", "int", g_first_run ? 1 : 0);
  char resolution[32];
  // The current size is stored, not the pending one, so a change still waiting to be applied is
  // not saved. Two ints of up to 11 characters, the 'x' and the terminator need 24 of the 32
  // bytes.
  std::snprintf(resolution, sizeof resolution, "%dx%d", width, height);
  entries.push_back({"VIDEO", "resolution", resolution});
  put_int("VIDEO", "bpp", depth);
  put_int("VIDEO", "full_screen", full_screen);
  put_int("VIDEO", "bump", bump);
  put_int("VIDEO", "texture", texture);
  put_int("VIDEO", "mesh_reduction", mesh_reduction);
  put_int("VIDEO", "others_details", other_details);
  put_int("VIDEO", "fog", fog);
  put_int("VIDEO", "gamma", gamma);
  put_int("VIDEO", "luminosity", luminosity);
  put_int("VIDEO", "contrast", contrast);
  put_int("VIDEO", "show_crosshair", show_crosshair);
  put_int("VIDEO", "antialiasing", antialiasing);
  put_int("AUDIO", "master_volume", master_volume);
  put_int("AUDIO", "effects_volume", effects_volume);
  put_int("AUDIO", "speech_volume", speech_volume);
  put_int("AUDIO", "ambiance_volume", ambiance_volume);
  put_int("AUDIO", "EAX", eax);
  put_int("INPUT", "invert_mouse", invert_mouse);
  put_int("INPUT", "auto_ready_weapon", auto_ready_weapon);
  put_int("INPUT", "mouse_look_toggle", mouse_look_toggle);
  put_int("INPUT", "mouse_sensitivity", mouse_sensitivity);
  put_int("INPUT", "mouse_smoothing", mouse_smoothing);
  put_int("INPUT", "auto_description", auto_description);
  // Uses the same order table as LoadSettings, and the mouse-look link entry directly follows the
  // bindings of its action.
  for (int i = 0; i < MENU_KEY_ACTIONS; ++i) {
    int action = MENU_ACTION_FILE_ORDER[i];
    AppendActionKeys(MENU_ACTION_NAMES[action], action, &entries);
    if (action == ACTION_MOUSELOOK) put_int("INPUT", "link_mouse_look_to_use", link_mouse_look_to_use);
  }
  put_int("MISC", "softfog", soft_fog);
  put_int("MISC", "clearnearcorrection", g_menu_driven.clear_near_correction);
  put_int("MISC", "forcesoftrender", g_menu_driven.software_render);
  put_int("MISC", "forcenoeax", g_menu_driven.force_no_eax);
  put_int("MISC", "forcegdi", g_menu_driven.force_gdi);
  put_int("MISC", "forcemetaltwopass", force_metal_two_pass);
  put_int("MISC", "forcezbias", force_z_bias);
  put_int("MISC", "newcontrol", g_newcontrol);
  put_int("MISC", "forcetoggle", force_toggle);
  put_int("MISC", "fg", fg);
  return WriteEntries(entries);
}
