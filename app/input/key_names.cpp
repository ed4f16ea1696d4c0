// Names of binding codes, as the key-customisation screen shows them and the configuration
// file keeps them. Every code has a name of its own (the configuration reads names back).
#include <cstdio>
#include <string>

#include "app/input/input_object.h"
#include "app/localisation/localisation.h"
#include "platform/dinput/dinput.h"
#include "platform/strings/strings.h"

namespace {

constexpr const char* kSectionPrefix = "system_menus_options_input_customize_controls_";
constexpr size_t kMaxKeyChars = 8;

// Driver names are in the ANSI code page, Latin-1 here.
std::u16string Widen(const std::string& s) { return platform::strings::Latin1ToUtf16(s); }

std::u16string Localised(const std::string& word, const std::u16string& fallback) {
  char16_t buf[256];
  std::string section = kSectionPrefix + word;
  ORV_LOCALISATION_GetText(section.c_str(), "string", fallback.c_str(), buf, 256);
  return buf;
}

// The keyboard driver's name of a key: plain keys by their scan code, extended keys by their
// extended name (so that no extended key borrows the name of the plain key with its low code).
std::string DriverName(int code) {
  char buf[64];
  LONG lparam = static_cast<LONG>((code & 0x7F) << 16) | (code >= 128 ? (1 << 24) : 0);
  platform::dinput::GetKeyNameTextA(lparam, buf, sizeof buf);
  return buf;
}

// Localised names of these keys; when the localisation lacks one, the key's own name (not
// "---", which reads back as "none").
const char* LocalisedKeyWord(int code) {
  switch (code) {
    case 69: return "numlock";
    case 199: return "home";
    case 200: return "up";
    case 201: return "pageup";
    case 203: return "left";
    case 205: return "right";
    case 207: return "end";
    case 208: return "down";
    case 209: return "pagedown";
    case 210: return "insert";
    case 211: return "delete";
    default: return nullptr;
  }
}

std::u16string CutToKeyLength(std::u16string name) {
  if (name.size() > kMaxKeyChars) {
    name.resize(kMaxKeyChars);
    while (!name.empty() && name.back() == u' ') name.pop_back();
  }
  return name;
}

std::u16string SingleKeyName(int code) {
  switch (code) {
    case 55: return u"_x_";
    case 181: return u"_/_";
    case 183: return u"?";
    default: break;
  }
  if (const char* word = LocalisedKeyWord(code)) return Localised(word, CutToKeyLength(Widen(DriverName(code))));
  std::string name;
  if (code == 156 || code == 157 || code == 184) {
    name = DriverName(code & 0x7F);  // named as their plain twins, told apart below
  } else {
    name = DriverName(code);
  }
  if (name.empty()) {
    char buf[16];
    std::snprintf(buf, sizeof buf, "Key_%d", code);
    name = buf;
  }
  std::u16string out = Widen(name);
  if (code == 42 || code == 29 || code == 56) {
    std::u16string left = SingleKeyName(203);
    if (!left.empty()) out.insert(out.begin(), left[0]);
  }
  if (code == 156) out += u"0";
  return CutToKeyLength(out);
}

}  // namespace

std::u16string ORV_INPUT_KeyName(s32 code) {
  if (code == INPUT_CODE_NONE) return u"---";
  u32 u = static_cast<u32>(code);
  if (u & 0x80000000u) {
    u32 n = u - 0x80000000u;
    if (n >= INPUT_MOUSE_BUTTONS) return u"---";
    std::string fallback = "b" + std::to_string(n + 1);
    return Localised("button" + std::to_string(n), Widen(fallback));
  }
  if (code == INPUT_CODE_WHEEL_UP) return Localised("wheelup", u"w0");
  if (code == INPUT_CODE_WHEEL_DOWN) return Localised("wheeldown", u"w1");
  int key = code & 0xFFFF;
  int modifier = (code >> 16) & 0x3FFF;
  if (key > 255 || modifier > 255 || (u & 0x40000000u)) return u"---";  // no such code
  if (modifier != 0) return SingleKeyName(modifier) + u"+" + SingleKeyName(key);
  return SingleKeyName(key);
}

char16_t* CDirectInput::GetKeyName(s32 code) const {
  std::u16string name = ORV_INPUT_KeyName(code);
  auto* out = new char16_t[name.size() + 1];
  name.copy(out, name.size());
  out[name.size()] = 0;
  return out;
}
