// Typing: the character a key types in the keyboard layout with Shift and AltGr.
#include <cstring>

#include "platform/dinput/hub.h"

namespace platform::dinput {

namespace {

// What the US layout types with Shift, by its plain character.
char32_t UsShifted(char32_t plain) {
  static constexpr char kPlain[] = "1234567890-=[];'`\\,./";
  static constexpr char kShifted[] = "!@#$%^&*()_+{}:\"~|<>?";
  if (plain >= 0x80) return 0;
  const char* at = std::strchr(kPlain, static_cast<int>(plain));
  return at && plain ? static_cast<char32_t>(kShifted[at - kPlain]) : 0;
}

// The US layout's plain character of a key: its one-character English name, in lower case.
char32_t UsPlain(int code) {
  const char* name = PlainKeyName(code);
  if (std::strlen(name) != 1) return 0;
  const char c = name[0];
  return static_cast<char32_t>(c >= 'A' && c <= 'Z' ? c + 32 : c);
}

char32_t Capital(char32_t ch) {
  if (ch >= 'a' && ch <= 'z') return ch - 32;
  if (ch >= 0xE0 && ch <= 0xFE && ch != 0xF7) return ch - 32;
  return ch;
}

bool IsLetter(char32_t ch) {
  return (ch >= 'a' && ch <= 'z') || (ch >= 'A' && ch <= 'Z') || (ch >= 0xC0 && ch <= 0xFE && ch != 0xD7 && ch != 0xF7);
}

}  // namespace

char32_t ToAscii(u8 scan_code, bool shift, bool alt_gr) {
  switch (scan_code) {
    case 0x39: return U' ';
    case 0x37: return U'*';
    case 0x4A: return U'-';
    case 0x4E: return U'+';
    default: break;
  }
  if (scan_code >= 0x47 && scan_code <= 0x53) return 0;  // the keypad: no character of its own
  if (scan_code >= 128) return 0;
  char32_t shifted = 0, level3 = 0;
  bool injected = false;
  {
    Hub& hub = GetHub();
    std::lock_guard<std::mutex> lock(hub.mutex);
    injected = hub.layout_set;
    shifted = hub.layout_shifted[scan_code];
    level3 = hub.layout_alt_gr[scan_code];
  }
  if (alt_gr) return injected ? level3 : 0;
  char32_t plain = LayoutChars()[scan_code];
  if (!plain && !injected && !SDL_WasInit(SDL_INIT_VIDEO)) plain = UsPlain(scan_code);
  if (!plain) return 0;
  if (!shift) return plain;
  if (shifted) return shifted;
  if (IsLetter(plain)) return Capital(plain);
  const char32_t us = UsPlain(scan_code) == plain ? UsShifted(plain) : 0;
  return us ? us : plain;
}

}  // namespace platform::dinput
