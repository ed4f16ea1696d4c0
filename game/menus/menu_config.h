// The one settings object: every user setting and the two key-binding tables, read from the
// configuration file at start-up, applied to the subsystems they drive and written back.
// Covers menu_config.cpp, the key bindings with their names (menu_keys.cpp), the option
// accessors (menu_options.cpp) and the key names of a console's key fields
// (widgets/console_key_capture.cpp).
//
// g_menu_config is created at start-up (after the input object, which names the keys) and
// lives until exit; it may be absent, which counts as every switch off. Main thread only.
#pragma once

#include <string>
#include <vector>

#include "app/base/config_values.h"
#include "platform/base/types.h"
#include "platform/profile/profile.h"

class CWindowMenuConsole;

// The four volumes, in the order of the menu and game mixers.
enum MENU_VOLUME : int { MENU_VOLUME_MASTER, MENU_VOLUME_EFFECTS, MENU_VOLUME_SPEECH, MENU_VOLUME_AMBIANCE };

// The action names, in table order; also the file's key names with "_k0" and "_k1".
extern const char* const MENU_ACTION_NAMES[MENU_KEY_ACTIONS];
// The order the file is read and written in.
extern const int MENU_ACTION_FILE_ORDER[MENU_KEY_ACTIONS];

class CMenuConfig : public CONFIG_VALUES {
 public:
  // Settings are read from file_name ("cfg" becomes "cfg.ini") and written to store_name (the
  // same file when null). A store file that does not exist yet starts from the read file's
  // text, so a game started from a defaults file writes its changes beside it and the
  // defaults file is only ever read.
  explicit CMenuConfig(const char* file_name, const char* store_name = nullptr);
  CMenuConfig();                                // defaults only, no file
  virtual ~CMenuConfig();

  void ResetToDefaults();
  void SetDefaultSettings();

  // The value of section/key (at most 255 characters); false when missing or empty.
  bool ReadString(const char* section, const char* key, std::string* out) const;
  int ReadInt(const char* section, const char* key, bool* present) const;
  // Writes into the store file (created from the read file's text when missing). Creates the
  // section first when it does not exist or is empty. False when the write failed: the file
  // is then left as it was, and the log says so with the file's real path, once until a
  // write succeeds again.
  bool WriteString(const char* section, const char* key, const char* value) const;
  bool WriteInt(const char* section, const char* key, int value) const;

  // Reads and applies everything; true when every entry was present.
  bool LoadSettings();
  // Writes every setting in the file's order, the file written once, whole; true when the
  // write succeeded.
  bool StoreSettings() const;

  // Key bindings.
  s32 KeyCodeFromName(const char* name) const;
  bool SetActionKey(int action, int slot, s32 code);
  // Reads both keys of the action by name. What each entry held is kept: a binding still as
  // read is written back as the file had it, so a localisation that names keys differently
  // this run (damaged, another table) never changes or loses a saved binding.
  bool ReadActionKeys(const char* action_name, int action);
  bool WriteActionKeys(const char* action_name, int action) const;

  std::string store_path;  // where the settings are written
  void RestoreDefaultKeys();
  void ClearKeys();
  // Each key field of the console (ids 35 + 2a and 36 + 2a for action a) shows the name of
  // its binding; a field keeps its left edge. The input object's last key stays as it was.
  void ShowKeysInConsole(CWindowMenuConsole* console) const;

  // ---- option accessors: a get answers the stored value unless said otherwise; a set
  // clamps, stores and drives the subsystem the setting drives. No setter fails.
  void SetFog(s32 value);                 // 0..10
  s32 GetTexture() const { return pending_texture; }
  void SetTexture(s32 value);             // the pending quality 0..2, applied by the video page
  // The quality in use and pending 0..2, and the texture loader's reduction for it (2 none, 1
  // the larger side at most 128, 0 halved); every texture is reloaded when the reduction
  // changes.
  void ApplyTexture(s32 value);
  s32 GetDefaultTexture() const;          // from the loader's reduction
  bool GetBump() const { return bump; }
  void SetBump(bool on) { pending_bump = on; }
  void SetMeshReduction(s32 value);       // 0..2; the reduction distance becomes value x 5000
  void SetOtherDetails(s32 value);        // 0..2, with the renderer's detail values
  void SetGamma(s32 value);               // stored as given; the ramp is rebuilt
  void SetLuminosity(s32 value);          // stored; the ramp is rebuilt
  void SetContrast(s32 value);            // stored; the ramp is rebuilt
  // The menu mixer's volume x 10, truncated (in float, so 7 reads back 7).
  s32 GetVolume(MENU_VOLUME which) const;
  void SetVolume(MENU_VOLUME which, s32 value);  // 0..10; the menu mixer takes value x 0.1
  bool GetInvertMouse() const;            // the input layer's inversion
  void SetInvertMouse(bool on);
  void SetAutoReadyWeapon(bool on) { auto_ready_weapon = on; }
  void SetMouseLookToggle(bool on) { mouse_look_toggle = on; }
  void SetMouseSensitivity(s32 value);    // 0..10, to the input object and its factor
  void SetMouseSmoothing(bool on) { mouse_smoothing = on; }
  void SetAutoDescription(bool on) { auto_description = on; }
  // The force-software-render setting drives the renderer's software switches; answers
  // whether it is on.
  bool ApplyForceSoftwareRender();
  bool GetDefaultFullScreen() const;      // the display is not windowed
  // The gamma ramp of this object's gamma, luminosity and contrast, set on the display.
  void ApplyGammaRamp() const;

 private:
  void FillDefaultKeys();
  void ApplySettings();
  // The action's two KEY entries as they are to be written.
  void AppendActionKeys(const char* action_name, int action, std::vector<platform::profile::Entry>* out) const;
  bool WriteEntries(const std::vector<platform::profile::Entry>& entries) const;

  // A KEY entry as read: its text and the code it gave (-1 when it named no key).
  struct FileKey {
    bool read = false;
    s32 code = -1;
    std::string text;
  };
  FileKey file_keys_[MENU_KEY_ACTIONS][2];
  mutable bool write_failure_said_ = false;  // a failed write was reported; quiet until one succeeds
};

extern CMenuConfig* g_menu_config;
