// Text helpers every subsystem shares: UTF-16 text, conversions, bounded copies and the
// ASCII-only case folding used for names (file names, sections, keys, object names).
//
// UTF-16 text is char16_t (std::u16string): the program's wide text is 16-bit whatever
// the host's wchar_t is. Conversions never fail: a malformed sequence becomes U+FFFD
// (UTF-8 and UTF-16 output) or the replacement byte (8-bit output).
//
// Case folding touches only 'a'..'z' / 'A'..'Z'; every other byte or unit is kept, so
// UTF-8 names survive upper-casing and compare byte for byte outside ASCII.
//
// Pure functions: any thread may call them.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace platform::strings {

// ---- Conversions ----
std::u16string Utf8ToUtf16(std::string_view utf8);
std::string Utf16ToUtf8(std::u16string_view utf16);
// Each byte is one code point (ASCII is a subset).
std::u16string Latin1ToUtf16(std::string_view latin1);

// Length of a terminated wide text (the wide strlen).
size_t Length(const char16_t* text);

// ---- Bounded copies ----
// Copy at most dst_size - 1 units of src and always terminate (when dst_size > 0).
// Returns the number of units copied (without the terminator). src stops at its first
// NUL or at its end, whichever comes first.
size_t CopyBounded(char* dst, size_t dst_size, std::string_view src);
size_t CopyBounded(char16_t* dst, size_t dst_size, std::u16string_view src);
inline size_t CopyBounded(char* dst, size_t dst_size, const char* src) {
  return CopyBounded(dst, dst_size, std::string_view(src ? src : ""));
}
inline size_t CopyBounded(char16_t* dst, size_t dst_size, const char16_t* src) {
  return CopyBounded(dst, dst_size, std::u16string_view(src ? src : u""));
}

// ---- Character classes ----
// True for a code point of a Unicode letter or digit category (L*, Nd, Nl, No), in any
// script, as the host's Unicode tables classify it; ASCII only when no such tables exist.
bool IsLetterOrDigit(char32_t c);
// The same for one UTF-16 unit: a lone surrogate counts as a letter (it is half of a
// supplementary character, nearly all of which are letters or digits).
bool IsLetterOrDigitUnit(char16_t u);

// ---- ASCII case folding ----
constexpr char ToUpperAscii(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 32) : c; }
constexpr char ToLowerAscii(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c + 32) : c; }
constexpr char16_t ToUpperAscii(char16_t c) { return (c >= u'a' && c <= u'z') ? static_cast<char16_t>(c - 32) : c; }
constexpr char16_t ToLowerAscii(char16_t c) { return (c >= u'A' && c <= u'Z') ? static_cast<char16_t>(c + 32) : c; }

std::string UpperAscii(std::string_view s);
std::string LowerAscii(std::string_view s);
void UpperAsciiInPlace(std::string& s);
void LowerAsciiInPlace(std::string& s);
void UpperAsciiInPlace(char* s);  // a terminated text; null is ignored

// <0, 0, >0 like strcmp, on the lower-cased units taken as unsigned (so "_" sorts before
// letters and bytes above 0x7F after them).
int CompareNoCase(std::string_view a, std::string_view b);
int CompareNoCase(std::u16string_view a, std::u16string_view b);
bool EqualsNoCase(std::string_view a, std::string_view b);
bool EqualsNoCase(std::u16string_view a, std::u16string_view b);
bool StartsWithNoCase(std::string_view text, std::string_view prefix);
bool EndsWithNoCase(std::string_view text, std::string_view suffix);
// Position of the first occurrence of needle in text without case, or npos. An empty
// needle is found at 0.
size_t FindNoCase(std::string_view text, std::string_view needle);
// A hash that equal-without-case texts share (FNV-1a over the lower-cased bytes).
size_t HashNoCase(std::string_view s);

// Function objects for containers keyed by names without case.
struct NoCaseHash {
  using is_transparent = void;
  size_t operator()(std::string_view s) const { return HashNoCase(s); }
};
struct NoCaseEqual {
  using is_transparent = void;
  bool operator()(std::string_view a, std::string_view b) const { return EqualsNoCase(a, b); }
};
struct NoCaseLess {
  using is_transparent = void;
  bool operator()(std::string_view a, std::string_view b) const { return CompareNoCase(a, b) < 0; }
};

}  // namespace platform::strings
