// Unicode letter-or-digit test over the C library's UTF-8 character tables.
#include <clocale>
#include <cwctype>

#include <locale.h>

#include "platform/strings/strings.h"

namespace platform::strings {

namespace {
// The static is initialised once, on first use, and C++ makes that thread-safe. A null result is
// kept too, so a host with neither locale is not asked again.
locale_t UnicodeLocale() {
  static locale_t loc = [] {
    locale_t l = newlocale(LC_CTYPE_MASK, "C.UTF-8", static_cast<locale_t>(nullptr));
    if (!l) l = newlocale(LC_CTYPE_MASK, "en_US.UTF-8", static_cast<locale_t>(nullptr));
    return l;
  }();
  return loc;
}
bool AsciiAlnum(char32_t c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
}  // namespace

bool IsLetterOrDigit(char32_t c) {
  if (c < 0x80) return AsciiAlnum(c);
  locale_t loc = UnicodeLocale();
  if (!loc) return false;
  return iswalnum_l(static_cast<wint_t>(c), loc) != 0;
}

bool IsLetterOrDigitUnit(char16_t u) {
  // Half a pair is no code point, so the tables are not asked.
  if (u >= 0xD800 && u <= 0xDFFF) return true;
  return IsLetterOrDigit(u);
}

}  // namespace platform::strings
