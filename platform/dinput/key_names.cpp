// Key names: fixed English names for the keys that do not type a character, and the
// keyboard layout's character for those that do.
#include <cstring>
#include <string>

#include "platform/dinput/hub.h"

namespace platform::dinput {

namespace {

// Names of the keys without the extended bit (scan codes 0..127).
const char* const kPlainNames[128] = {
    /* 0x00 */ "",
    /* 0x01 */ "Esc",
    /* 0x02 */ "1",
    /* 0x03 */ "2",
    /* 0x04 */ "3",
    /* 0x05 */ "4",
    /* 0x06 */ "5",
    /* 0x07 */ "6",
    /* 0x08 */ "7",
    /* 0x09 */ "8",
    /* 0x0A */ "9",
    /* 0x0B */ "0",
    /* 0x0C */ "-",
    /* 0x0D */ "=",
    /* 0x0E */ "Backspace",
    /* 0x0F */ "Tab",
    /* 0x10 */ "Q",
    /* 0x11 */ "W",
    /* 0x12 */ "E",
    /* 0x13 */ "R",
    /* 0x14 */ "T",
    /* 0x15 */ "Y",
    /* 0x16 */ "U",
    /* 0x17 */ "I",
    /* 0x18 */ "O",
    /* 0x19 */ "P",
    /* 0x1A */ "[",
    /* 0x1B */ "]",
    /* 0x1C */ "Enter",
    /* 0x1D */ "Ctrl",
    /* 0x1E */ "A",
    /* 0x1F */ "S",
    /* 0x20 */ "D",
    /* 0x21 */ "F",
    /* 0x22 */ "G",
    /* 0x23 */ "H",
    /* 0x24 */ "J",
    /* 0x25 */ "K",
    /* 0x26 */ "L",
    /* 0x27 */ ";",
    /* 0x28 */ "'",
    /* 0x29 */ "`",
    /* 0x2A */ "Shift",
    /* 0x2B */ "\\",
    /* 0x2C */ "Z",
    /* 0x2D */ "X",
    /* 0x2E */ "C",
    /* 0x2F */ "V",
    /* 0x30 */ "B",
    /* 0x31 */ "N",
    /* 0x32 */ "M",
    /* 0x33 */ ",",
    /* 0x34 */ ".",
    /* 0x35 */ "/",
    /* 0x36 */ "Right Shift",
    /* 0x37 */ "Num *",
    /* 0x38 */ "Alt",
    /* 0x39 */ "Space",
    /* 0x3A */ "Caps Lock",
    /* 0x3B */ "F1",
    /* 0x3C */ "F2",
    /* 0x3D */ "F3",
    /* 0x3E */ "F4",
    /* 0x3F */ "F5",
    /* 0x40 */ "F6",
    /* 0x41 */ "F7",
    /* 0x42 */ "F8",
    /* 0x43 */ "F9",
    /* 0x44 */ "F10",
    /* 0x45 */ "Num Lock",
    /* 0x46 */ "Scroll Lock",
    /* 0x47 */ "Num 7",
    /* 0x48 */ "Num 8",
    /* 0x49 */ "Num 9",
    /* 0x4A */ "Num -",
    /* 0x4B */ "Num 4",
    /* 0x4C */ "Num 5",
    /* 0x4D */ "Num 6",
    /* 0x4E */ "Num +",
    /* 0x4F */ "Num 1",
    /* 0x50 */ "Num 2",
    /* 0x51 */ "Num 3",
    /* 0x52 */ "Num 0",
    /* 0x53 */ "Num Del",
    /* 0x54 */ "Sys Req",
    /* 0x55 */ "",
    /* 0x56 */ "<>",
    /* 0x57 */ "F11",
    /* 0x58 */ "F12",
    /* 0x59 */ "",
    /* 0x5A */ "",
    /* 0x5B */ "",
    /* 0x5C */ "",
    /* 0x5D */ "",
    /* 0x5E */ "",
    /* 0x5F */ "",
    /* 0x60 */ "",
    /* 0x61 */ "",
    /* 0x62 */ "",
    /* 0x63 */ "",
    /* 0x64 */ "F13",
    /* 0x65 */ "F14",
    /* 0x66 */ "F15",
    /* 0x67 */ "",
    /* 0x68 */ "",
    /* 0x69 */ "",
    /* 0x6A */ "",
    /* 0x6B */ "",
    /* 0x6C */ "",
    /* 0x6D */ "",
    /* 0x6E */ "",
    /* 0x6F */ "",
    /* 0x70 */ "Kana",
    /* 0x71 */ "",
    /* 0x72 */ "",
    /* 0x73 */ "Abnt C1",
    /* 0x74 */ "",
    /* 0x75 */ "",
    /* 0x76 */ "",
    /* 0x77 */ "",
    /* 0x78 */ "",
    /* 0x79 */ "Convert",
    /* 0x7A */ "",
    /* 0x7B */ "No Convert",
    /* 0x7C */ "",
    /* 0x7D */ "Yen",
    /* 0x7E */ "Abnt C2",
    /* 0x7F */ "",
};

// Names of the extended keys (scan code 128 + n has the extended bit and low code n).
const char* ExtendedName(int low) {
  switch (low) {
    case 0x1C: return "Num Enter";
    case 0x1D: return "Right Ctrl";
    case 0x35: return "Num /";
    case 0x37: return "Prnt Scrn";
    case 0x38: return "Right Alt";
    case 0x45: return "Pause";
    case 0x47: return "Home";
    case 0x48: return "Up";
    case 0x49: return "Page Up";
    case 0x4B: return "Left";
    case 0x4D: return "Right";
    case 0x4F: return "End";
    case 0x50: return "Down";
    case 0x51: return "Page Down";
    case 0x52: return "Insert";
    case 0x53: return "Delete";
    case 0x5B: return "Left Windows";
    case 0x5C: return "Right Windows";
    case 0x5D: return "Application";
    default: return "";
  }
}

// Keys that type a character and are named by the layout.
bool IsCharacterKey(int code) {
  return (code >= 0x02 && code <= 0x0D) || (code >= 0x10 && code <= 0x1B) || (code >= 0x1E && code <= 0x29) ||
         (code >= 0x2B && code <= 0x35) || code == 0x56;
}

}  // namespace

// SDL's key map is asked with no lock of ours held.
std::array<char32_t, 128> LayoutChars() {
  std::array<char32_t, 128> chars{};
  {
    Hub& hub = GetHub();
    std::lock_guard<std::mutex> lock(hub.mutex);
    if (hub.layout_set) return hub.layout;
  }
  if (!SDL_WasInit(SDL_INIT_VIDEO)) return chars;
  for (int code = 0; code < 128; ++code) {
    const int sdl = SdlOfScanCode(static_cast<u8>(code));
    if (sdl == 0) continue;
    const SDL_Keycode key = SDL_GetKeyFromScancode(static_cast<SDL_Scancode>(sdl));
    if (key < 0x20 || (key & SDLK_SCANCODE_MASK) || key == 0x7F) continue;
    chars[static_cast<size_t>(code)] = static_cast<char32_t>(key);
  }
  return chars;
}

const char* PlainKeyName(int code) { return code >= 0 && code < 128 ? kPlainNames[code] : ""; }

namespace {

// The upper-case Latin-1 form of a character, or 0 outside Latin-1.
char LatinUpper(char32_t ch) {
  if (ch >= 'a' && ch <= 'z') return static_cast<char>(ch - 32);
  if (ch >= 0xE0 && ch <= 0xFE && ch != 0xF7) return static_cast<char>(static_cast<u8>(ch - 32));
  if (ch > 0xFF || ch < 0x20 || (ch >= 0x7F && ch < 0xA0)) return 0;
  return static_cast<char>(static_cast<u8>(ch));
}

}  // namespace

int GetKeyNameTextA(LONG lparam, char* out, int size) {
  if (!out || size <= 0) return 0;
  int low = (lparam >> 16) & 0x7F;  // codes above 127 of a plain key do not exist
  bool extended = (lparam >> 24) & 1;
  std::string name;
  if (extended) {
    name = ExtendedName(low);
  } else {
    name = kPlainNames[low];
    if (IsCharacterKey(low)) {
      const std::array<char32_t, 128> layout = LayoutChars();
      char c = LatinUpper(layout[static_cast<size_t>(low)]);
      // A character that another key of the layout already types keeps the key's own name,
      // so that every key has a name of its own.
      bool taken = false;
      for (int other = 0; c && other < 128 && !taken; ++other)
        if (other != low && IsCharacterKey(other) && LatinUpper(layout[static_cast<size_t>(other)]) == c) taken = other < low;
      if (c && !taken) name.assign(1, c);
    }
  }
  int n = static_cast<int>(std::min<size_t>(name.size(), static_cast<size_t>(size - 1)));
  std::memcpy(out, name.data(), static_cast<size_t>(n));
  out[n] = '\0';
  return n;
}

}  // namespace platform::dinput
