// The one settings object: every user setting and the two key-binding tables, read from the
// configuration file at start-up, applied to the subsystems they drive and written back.
//
// g_menu_config is created at start-up (after the input object, which names the keys) and
// lives until exit; it may be absent, which counts as every switch off. Main thread only.
#pragma once

#include <string>

#include "app/base/config_values.h"
#include "platform/base/types.h"

// The action names, in table order; also the file's key names with "_k0" and "_k1".
extern const char* const MENU_ACTION_NAMES[MENU_KEY_ACTIONS];
// The order the file is read and written in.
extern const int MENU_ACTION_FILE_ORDER[MENU_KEY_ACTIONS];

class CMenuConfig : public CONFIG_VALUES {
 public:
  explicit CMenuConfig(const char* file_name);  // "cfg" becomes "cfg.ini"
  CMenuConfig();                                // defaults only, no file
  virtual ~CMenuConfig();

  void ResetToDefaults();
  void SetDefaultSettings();

  // The value of section/key (at most 255 characters); false when missing or empty.
  bool ReadString(const char* section, const char* key, std::string* out) const;
  int ReadInt(const char* section, const char* key, bool* present) const;
  // Creates the section first when it does not exist or is empty. False when the write failed.
  bool WriteString(const char* section, const char* key, const char* value) const;
  bool WriteInt(const char* section, const char* key, int value) const;

  // Reads and applies everything; true when every entry was present.
  bool LoadSettings();
  // Writes every setting in the file's order; true when every write succeeded.
  bool StoreSettings() const;

  // Key bindings.
  s32 KeyCodeFromName(const char* name) const;
  bool SetActionKey(int action, int slot, s32 code);
  bool ReadActionKeys(const char* action_name, int action);
  bool WriteActionKeys(const char* action_name, int action) const;
  void RestoreDefaultKeys();
  void ClearKeys();

 private:
  void FillDefaultKeys();
  void ApplySettings();
};

extern CMenuConfig* g_menu_config;
