// UTF-8 / UTF-16 / Latin-1 conversions and bounded copies.
#include "platform/strings/strings.h"

namespace platform::strings {
namespace {

constexpr char32_t kReplacement = 0xFFFD;

// Decodes one code point at s[i], advancing i; malformed input (bad lead byte, missing
// or bad continuation, overlong form, surrogate, above U+10FFFF) gives U+FFFD and
// consumes the bytes examined so far (at least one).
char32_t DecodeUtf8(std::string_view s, size_t& i) {
  const unsigned char lead = static_cast<unsigned char>(s[i++]);
  if (lead < 0x80) return lead;
  int extra;
  char32_t cp;
  char32_t min;
  if ((lead & 0xE0) == 0xC0) {
    // min is the smallest code point that needs this many bytes, so the check after the loop
    // catches overlong forms: C0 80 decodes to 0, which is below 0x80.
    extra = 1, cp = lead & 0x1F, min = 0x80;
  } else if ((lead & 0xF0) == 0xE0) {
    extra = 2, cp = lead & 0x0F, min = 0x800;
  } else if ((lead & 0xF8) == 0xF0) {
    extra = 3, cp = lead & 0x07, min = 0x10000;
  } else {
    return kReplacement;
  }
  for (int k = 0; k < extra; ++k) {
    if (i >= s.size()) return kReplacement;
    const unsigned char c = static_cast<unsigned char>(s[i]);
    // The offending byte is left unconsumed and is decoded afresh as a lead: E2 41 gives U+FFFD
    // and then 'A'.
    if ((c & 0xC0) != 0x80) return kReplacement;
    cp = (cp << 6) | (c & 0x3F);
    ++i;
  }
  if (cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return kReplacement;
  return cp;
}

void AppendUtf16(std::u16string& out, char32_t cp) {
  if (cp < 0x10000) {
    out.push_back(static_cast<char16_t>(cp));
  } else {
    // The subtraction leaves 20 bits, ten for each surrogate: U+1F600 becomes 0xF600, which gives
    // D83D DE00.
    cp -= 0x10000;
    out.push_back(static_cast<char16_t>(0xD800 + (cp >> 10)));
    out.push_back(static_cast<char16_t>(0xDC00 + (cp & 0x3FF)));
  }
}

// Writes cp as it stands, so surrogates must be replaced before the call, as Utf16ToUtf8 does.
// U+20AC takes the three-byte branch and gives E2 82 AC.
void AppendUtf8(std::string& out, char32_t cp) {
  if (cp < 0x80) {
    out.push_back(static_cast<char>(cp));
  } else if (cp < 0x800) {
    out.push_back(static_cast<char>(0xC0 | (cp >> 6)));
    out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  } else if (cp < 0x10000) {
    out.push_back(static_cast<char>(0xE0 | (cp >> 12)));
    out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  } else {
    out.push_back(static_cast<char>(0xF0 | (cp >> 18)));
    out.push_back(static_cast<char>(0x80 | ((cp >> 12) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  }
}

template <typename Char>
size_t CopyBoundedImpl(Char* dst, size_t dst_size, std::basic_string_view<Char> src) {
  if (!dst || dst_size == 0) return 0;
  size_t n = 0;
  // The + 1 keeps room for the terminator: a dst_size of 4 takes "abc" from "abcdef" and returns
  // 3. The cut is by unit, so it may fall inside a multi-byte sequence or a surrogate pair.
  while (n + 1 < dst_size && n < src.size() && src[n] != Char(0)) {
    dst[n] = src[n];
    ++n;
  }
  dst[n] = Char(0);
  return n;
}

}  // namespace

std::u16string Utf8ToUtf16(std::string_view utf8) {
  std::u16string out;
  // One unit per byte is always enough: even a four-byte sequence gives only two units.
  out.reserve(utf8.size());
  size_t i = 0;
  while (i < utf8.size()) AppendUtf16(out, DecodeUtf8(utf8, i));
  return out;
}

std::string Utf16ToUtf8(std::u16string_view utf16) {
  std::string out;
  // Exact for ASCII only; other text makes the string grow, by up to three bytes per unit.
  out.reserve(utf16.size());
  for (size_t i = 0; i < utf16.size(); ++i) {
    char32_t cp = utf16[i];
    // The bound on i + 1 is tested before the next unit is read, so a high surrogate at the very
    // end falls to the branch for lone ones. D83D DE00 gives 0x10000 + 0xF400 + 0x200 = U+1F600.
    if (cp >= 0xD800 && cp <= 0xDBFF && i + 1 < utf16.size() && utf16[i + 1] >= 0xDC00 && utf16[i + 1] <= 0xDFFF) {
      cp = 0x10000 + ((cp - 0xD800) << 10) + (utf16[i + 1] - 0xDC00);
      ++i;
    } else if (cp >= 0xD800 && cp <= 0xDFFF) {
      cp = kReplacement;  // a lone surrogate
    }
    AppendUtf8(out, cp);
  }
  return out;
}

std::u16string Latin1ToUtf16(std::string_view latin1) {
  std::u16string out(latin1.size(), u'\0');
  // Without the cast, a signed char would be sign-extended: byte E9 would become FFE9 instead of
  // 00E9.
  for (size_t i = 0; i < latin1.size(); ++i) out[i] = static_cast<unsigned char>(latin1[i]);
  return out;
}

size_t Length(const char16_t* text) { return text ? std::char_traits<char16_t>::length(text) : 0; }

size_t CopyBounded(char* dst, size_t dst_size, std::string_view src) { return CopyBoundedImpl(dst, dst_size, src); }
size_t CopyBounded(char16_t* dst, size_t dst_size, std::u16string_view src) {
  return CopyBoundedImpl(dst, dst_size, src);
}

}  // namespace platform::strings
