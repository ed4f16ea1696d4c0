// ASCII-only case folding, comparison and hashing of names.
#include "platform/strings/strings.h"

#include <type_traits>

#include "platform/base/types.h"

namespace platform::strings {
namespace {

template <typename Char>
int CompareNoCaseImpl(std::basic_string_view<Char> a, std::basic_string_view<Char> b) {
  const size_t n = a.size() < b.size() ? a.size() : b.size();
  for (size_t i = 0; i < n; ++i) {
    // Compared as unsigned units, so bytes above 0x7F sort after ASCII.
    using U = std::make_unsigned_t<Char>;
    const U ca = static_cast<U>(ToLowerAscii(a[i]));
    const U cb = static_cast<U>(ToLowerAscii(b[i]));
    if (ca != cb) return ca < cb ? -1 : 1;
  }
  // The common part is equal, so the shorter text sorts first: "ab" comes before "ABC".
  if (a.size() == b.size()) return 0;
  return a.size() < b.size() ? -1 : 1;
}

}  // namespace

std::string UpperAscii(std::string_view s) {
  std::string out(s);
  UpperAsciiInPlace(out);
  return out;
}
std::string LowerAscii(std::string_view s) {
  std::string out(s);
  LowerAsciiInPlace(out);
  return out;
}
void UpperAsciiInPlace(std::string& s) {
  // Folding never changes the length, so each byte can be overwritten where it stands.
  for (char& c : s) c = ToUpperAscii(c);
}
void LowerAsciiInPlace(std::string& s) {
  for (char& c : s) c = ToLowerAscii(c);
}
void UpperAsciiInPlace(char* s) {
  if (!s) return;
  for (; *s; ++s) *s = ToUpperAscii(*s);
}

int CompareNoCase(std::string_view a, std::string_view b) { return CompareNoCaseImpl(a, b); }
int CompareNoCase(std::u16string_view a, std::u16string_view b) { return CompareNoCaseImpl(a, b); }

// Texts of different lengths can't be equal, so the size test spares the walk over their units.
bool EqualsNoCase(std::string_view a, std::string_view b) { return a.size() == b.size() && CompareNoCase(a, b) == 0; }
bool EqualsNoCase(std::u16string_view a, std::u16string_view b) {
  return a.size() == b.size() && CompareNoCase(a, b) == 0;
}

bool StartsWithNoCase(std::string_view text, std::string_view prefix) {
  return text.size() >= prefix.size() && EqualsNoCase(text.substr(0, prefix.size()), prefix);
}
bool EndsWithNoCase(std::string_view text, std::string_view suffix) {
  // The size test must come first: with a longer suffix the subtraction would wrap round and
  // substr would throw.
  return text.size() >= suffix.size() && EqualsNoCase(text.substr(text.size() - suffix.size()), suffix);
}

size_t FindNoCase(std::string_view text, std::string_view needle) {
  if (needle.size() > text.size()) return std::string_view::npos;
  // Tries each start in turn and compares the whole needle there. The sum in the condition avoids
  // a subtraction of unsigned sizes.
  for (size_t i = 0; i + needle.size() <= text.size(); ++i)
    if (EqualsNoCase(text.substr(i, needle.size()), needle)) return i;
  return std::string_view::npos;
}

size_t HashNoCase(std::string_view s) {
  u64 h = 14695981039346656037ull;
  for (char c : s) {
    // Folds with the same ToLowerAscii as CompareNoCase; the two must stay in step, or keys equal
    // under NoCaseEqual would land in different buckets. The cast stops a negative char from being
    // sign-extended over the upper bits of h.
    h ^= static_cast<unsigned char>(ToLowerAscii(c));
    h *= 1099511628211ull;
  }
  return static_cast<size_t>(h);
}

}  // namespace platform::strings
