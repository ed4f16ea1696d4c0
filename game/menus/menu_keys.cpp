// The key bindings: the 40 actions, their defaults, binding with the same-group swap, and
// the KEY section of the configuration file.
#include <string>

#include "app/input/input_object.h"
#include "game/menus/menu_config.h"
#include "platform/strings/strings.h"

const char* const MENU_ACTION_NAMES[MENU_KEY_ACTIONS] = {
    "jump",          "magic_mode",        "stealth_mode",      "walk_forward", "walk_backward",
    "strafe_left",   "strafe_right",      "lean_left",         "lean_right",   "crouch",
    "mouselook",     "action_combine",    "inventory",         "book",         "char_sheet",
    "magic_book",    "map",               "quest_book",        "drink_potion_life", "drink_potion_mana",
    "torch",         "precast_1",         "precast_2",         "precast_3",    "draw_weapon",
    "quickload",     "quicksave",         "turn_left",         "turn_right",   "look_up",
    "look_down",     "strafe",            "center_view",       "freelook",     "previous",
    "next",          "crouch_toggle",     "unequip_weapon",    "cancel_current_spell", "minimap",
};

// Kept: files written before depend on this order (cancel_current_spell after torch,
// quicksave before quickload).
const int MENU_ACTION_FILE_ORDER[MENU_KEY_ACTIONS] = {0,  1,  2,  3,  4,  5,  6,  7,  8,  9,  10, 11, 12, 13,
                                                      14, 15, 16, 17, 18, 19, 20, 38, 21, 22, 23, 24, 26, 25,
                                                      27, 28, 29, 30, 31, 32, 33, 34, 35, 36, 37, 39};

namespace {

constexpr s32 kMouse0 = INPUT_CODE_MOUSE;
constexpr s32 kMouse1 = INPUT_CODE_MOUSE + 1;
constexpr int kModifierOrder[] = {0x2A, 0x36, 0x1D, 0x9D, 0x38, 0xB8};

char16_t FoldCase(char16_t c) {
  if (c >= u'a' && c <= u'z') return static_cast<char16_t>(c - 32);
  if (c >= 0xE0 && c <= 0xFE && c != 0xF7) return static_cast<char16_t>(c - 32);
  return c;
}

// Key names compare without case over Latin-1 letters too (layout keys such as "\xC9").
bool SameName(const std::u16string& a, const std::u16string& b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (FoldCase(a[i]) != FoldCase(b[i])) return false;
  return true;
}


std::string ToAnsi(const std::u16string& s) {
  std::string out;
  for (char16_t c : s) out.push_back(static_cast<char>(c & 0xFF));  // the low byte of every character
  return out;
}

}  // namespace

s32 CMenuConfig::KeyCodeFromName(const char* name) const {
  std::u16string wanted = platform::strings::Latin1ToUtf16(name ? name : "");  // the ANSI code page
  if (SameName(wanted, u"---")) return -1;
  // The names of the plain keys, once; combinations are "modifier+key" of these.
  std::u16string names[256];
  for (int k = 0; k < 256; ++k) names[k] = ORV_INPUT_KeyName(k);
  for (int k = 0; k < 256; ++k) {
    if (SameName(names[k], wanted)) return k;
    for (int m : kModifierOrder)
      if (SameName(names[m] + u"+" + names[k], wanted)) return k | (m << 16);
  }
  for (s32 n = 0; n < INPUT_MOUSE_BUTTONS; ++n)
    if (SameName(ORV_INPUT_KeyName(INPUT_CODE_MOUSE + n), wanted)) return INPUT_CODE_MOUSE + n;
  for (s32 code : {INPUT_CODE_WHEEL_UP, INPUT_CODE_WHEEL_DOWN})
    if (SameName(ORV_INPUT_KeyName(code), wanted)) return code;
  return -1;
}

bool CMenuConfig::SetActionKey(int action, int slot, s32 code) {
  if (action < 0 || action >= MENU_KEY_ACTIONS || slot < 0 || slot > 1) return false;
  KEY_BINDING& b = keys[action];
  s32& mine = slot == 0 ? b.key0 : b.key1;
  s32& other = slot == 0 ? b.key1 : b.key0;
  s32 old = mine;
  mine = code;
  if (code == -1) return true;  // unbinding moves nothing
  if (other == -1) {
    other = old;  // a single-key action keeps its previous key in the free slot
    old = -1;
  }
  if (other == code) other = -1;
  for (int a = MENU_KEY_ACTIONS - 1; a >= 0; --a) {
    if (a == action || keys[a].group != b.group) continue;
    if (keys[a].key0 == code) {
      keys[a].key0 = old;
      break;
    }
    if (keys[a].key1 == code) {
      keys[a].key1 = old;
      break;
    }
  }
  return true;
}

bool CMenuConfig::ReadActionKeys(const char* action_name, int action) {
  if (action < 0 || action >= MENU_KEY_ACTIONS) return false;
  bool all = true;
  for (int slot = 0; slot < 2; ++slot) {
    std::string key = std::string(action_name) + (slot == 0 ? "_k0" : "_k1");
    std::string value;
    FileKey& kept = file_keys_[action][slot];
    kept = FileKey{};
    if (!ReadString("KEY", key.c_str(), &value)) {
      all = false;
      continue;
    }
    s32 code = KeyCodeFromName(value.c_str());
    kept = FileKey{true, code, value};
    if (code == -1)
      (slot == 0 ? keys[action].key0 : keys[action].key1) = -1;
    else
      SetActionKey(action, slot, code);
  }
  return all;
}

void CMenuConfig::AppendActionKeys(const char* action_name, int action,
                                   std::vector<platform::profile::Entry>* out) const {
  if (action < 0 || action >= MENU_KEY_ACTIONS) return;
  for (int slot = 0; slot < 2; ++slot) {
    const s32 code = slot == 0 ? keys[action].key0 : keys[action].key1;
    const FileKey& kept = file_keys_[action][slot];
    // A binding still as read keeps the file's text: this run's key names may not be the
    // ones it was saved with (a damaged localisation names "Page Down" "Page Dow").
    std::string name = kept.read && kept.code == code ? kept.text : ToAnsi(ORV_INPUT_KeyName(code));
    out->push_back({"KEY", std::string(action_name) + (slot == 0 ? "_k0" : "_k1"), std::move(name)});
  }
}

bool CMenuConfig::WriteActionKeys(const char* action_name, int action) const {
  if (action < 0 || action >= MENU_KEY_ACTIONS) return false;
  std::vector<platform::profile::Entry> entries;
  AppendActionKeys(action_name, action, &entries);
  return WriteEntries(entries);
}

void CMenuConfig::ClearKeys() {
  for (int a = 0; a < MENU_KEY_ACTIONS; ++a) keys[a] = default_keys[a] = KEY_BINDING{-1, -1, 0};
}

void CMenuConfig::RestoreDefaultKeys() {
  for (int a = 0; a < MENU_KEY_ACTIONS; ++a) keys[a] = default_keys[a];
  link_mouse_look_to_use = g_newcontrol == 0;
}

void CMenuConfig::FillDefaultKeys() {
  bool nc = g_newcontrol != 0;
  struct Row {
    s32 key0, key1, group;
  };
  const Row rows[MENU_KEY_ACTIONS] = {
      {0x39, -1, 0},                          // jump
      {0x1D, 0x9D, 0},                        // magic_mode
      {0x2A, 0x36, 0},                        // stealth_mode
      {0x11, 0xC8, 0},                        // walk_forward
      {0x1F, 0xD0, 0},                        // walk_backward
      {0x1E, -1, 0},                          // strafe_left
      {0x20, -1, 0},                          // strafe_right
      {0x10, -1, 0},                          // lean_left
      {0x12, -1, 0},                          // lean_right
      {0x2D, -1, 0},                          // crouch
      {nc ? 0x21 : kMouse1, nc ? 0x1C : -1, 0},  // mouselook
      {kMouse0, -1, 0},                       // action_combine
      {0x17, -1, 1},                          // inventory
      {0x0E, -1, 1},                          // book
      {0x3B, -1, 1},                          // char_sheet
      {0x3C, -1, 1},                          // magic_book
      {0x3D, -1, 1},                          // map
      {0x3E, -1, 1},                          // quest_book
      {0x23, -1, 1},                          // drink_potion_life
      {0x22, -1, 1},                          // drink_potion_mana
      {0x14, -1, 1},                          // torch
      {0x02, -1, 1},                          // precast_1
      {0x03, -1, 1},                          // precast_2
      {0x04, -1, 1},                          // precast_3
      {0x0F, 0x52, 1},                        // draw_weapon
      {0x43, -1, 1},                          // quickload
      {0x3F, -1, 1},                          // quicksave
      {0xCB, -1, 0},                          // turn_left
      {0xCD, -1, 0},                          // turn_right
      {0xC9, -1, 0},                          // look_up
      {0xD1, -1, 0},                          // look_down
      {0x38, -1, 0},                          // strafe
      {0xCF, -1, 0},                          // center_view
      {0x26, nc ? kMouse1 : -1, 0},           // freelook
      {KeyCodeFromName(")"), -1, 1},          // previous: depends on the layout
      {KeyCodeFromName("="), -1, 1},          // next
      {KeyCodeFromName("C"), -1, 0},          // crouch_toggle
      {0x30, -1, 1},                          // unequip_weapon
      {0x05, -1, 1},                          // cancel_current_spell
      {0x13, 0x32, 1},                        // minimap
  };
  for (int a = 0; a < MENU_KEY_ACTIONS; ++a) default_keys[a] = {rows[a].key0, rows[a].key1, rows[a].group};
}
