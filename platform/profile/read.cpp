// Scanning profile text and reading values from it.
#include <limits>

#include "platform/profile/profile.h"
#include "platform/profile/profile_internal.h"
#include "platform/strings/strings.h"

namespace platform::profile {
namespace internal {
namespace {

// Splits profile text into classified lines and answers lookups from them. Scan parses the text
// afresh for each lookup, which then walks the lines in file order, compares names without case
// and uses InSection to tie a key line to its header. Scanned names and values are views into the
// caller's text, so that text must outlive the lines; results are copied into strings before they
// are returned.
bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\v' || c == '\f'; }

}  // namespace

std::string_view Trim(std::string_view s) {
  size_t b = 0, e = s.size();
  while (b < e && IsBlank(s[b])) ++b;
  while (e > b && IsBlank(s[e - 1])) --e;
  return s.substr(b, e - b);
}

std::string_view Unquote(std::string_view v) {
  // Both ends must be the same quote character, and only one pair comes off; a lone quote is left
  // alone.
  if (v.size() >= 2 && (v.front() == '"' || v.front() == '\'') && v.back() == v.front())
    return v.substr(1, v.size() - 2);
  return v;
}

std::string_view LineEnding(std::string_view text) {
  const size_t nl = text.find('\n');
  if (nl == std::string_view::npos) return "\r\n";
  // The nl > 0 test protects the look at the byte before when the text starts with a line feed.
  return nl > 0 && text[nl - 1] == '\r' ? "\r\n" : "\n";
}

std::vector<Line> Scan(std::string_view text) {
  std::vector<Line> lines;
  size_t pos = 0;
  const size_t bom = text.substr(0, 3) == "\xEF\xBB\xBF" ? 3 : 0;
  int section = -1;
  while (pos < text.size()) {
    Line l;
    l.begin = pos;
    const size_t nl = text.find('\n', pos);
    // next steps over the line feed while end stops before it and before a '\r'. In "[a]\r\nk=1"
    // the first line has end 3 and next 5, and the second runs from 5 to 8.
    l.next = nl == std::string_view::npos ? text.size() : nl + 1;
    l.end = nl == std::string_view::npos ? text.size() : nl;
    if (l.end > l.begin && text[l.end - 1] == '\r') --l.end;
    // Only the first line skips the byte-order mark; its begin stays 0, so the mark still lies
    // within the line's range.
    const size_t content = pos == 0 ? bom : pos;
    std::string_view body = text.substr(content, l.end > content ? l.end - content : 0);
    std::string_view t = Trim(body);
    l.blank = t.empty();
    if (!t.empty() && t[0] == '[') {
      // A header needs its "]"; a line that only starts with "[" is passed over.
      const size_t close = t.find(']');
      if (close != std::string_view::npos) {
        l.kind = LineKind::Header;
        l.name = Trim(t.substr(1, close - 1));
        // This is the index the header gets when it is pushed below, so a header line belongs to
        // its own section.
        section = static_cast<int>(lines.size());
      }
    } else if (!t.empty() && t[0] != ';') {
      const size_t eq = t.find('=');
      if (eq != std::string_view::npos) {
        l.kind = LineKind::Key;
        l.name = Trim(t.substr(0, eq));
        l.value = Trim(t.substr(eq + 1));
        // t is a view into text, so the pointer difference is a byte offset in the whole text: a
        // line starting at 10 with two leading blanks gives 12.
        l.name_begin = static_cast<size_t>(t.data() - text.data());
      }
    }
    l.section = section;
    lines.push_back(l);
    pos = l.next;
  }
  return lines;
}

// The line must come from this same vector, since its section is an index into it. Names are
// compared rather than indexes, so repeated sections of one name act as one.
bool InSection(const std::vector<Line>& lines, const Line& l, std::string_view section) {
  return l.section >= 0 &&
         platform::strings::EqualsNoCase(lines[static_cast<size_t>(l.section)].name, Trim(section));
}

}  // namespace internal

namespace {

using internal::InSection;
using internal::LineKind;
namespace ps = platform::strings;

}  // namespace

bool IsProfileText(std::string_view bytes) {
  auto control = [](char ch) {
    const unsigned char c = static_cast<unsigned char>(ch);
    return c < 0x20 && c != '\t' && c != '\n' && c != '\r' && c != '\v' && c != '\f';
  };
  size_t bad = 0;
  for (char c : bytes) bad += control(c) ? 1 : 0;
  // In 32 bytes one control byte passes (16 < 32) and two are refused (32 >= 32). The bad > 0 test
  // lets empty input through to the header search, which then finds nothing.
  if (bad * 16 >= bytes.size() && bad > 0) return false;
  for (const internal::Line& l : internal::Scan(bytes)) {
    if (l.kind != LineKind::Header) continue;
    bool clean = true;
    for (char c : bytes.substr(l.begin, l.end - l.begin)) clean = clean && !control(c);
    if (clean) return true;
  }
  return false;
}

std::optional<std::string> FindValue(std::string_view text, std::string_view section, std::string_view key) {
  const auto lines = internal::Scan(text);
  const std::string_view k = internal::Trim(key);
  for (const auto& l : lines)
    if (l.kind == LineKind::Key && ps::EqualsNoCase(l.name, k) && InSection(lines, l, section))
      return std::string(internal::Unquote(l.value));
  return std::nullopt;
}

std::string GetString(std::string_view text, std::string_view section, std::string_view key,
                      std::string_view default_value) {
  // An empty value is still a found value, so it wins over the default.
  if (auto v = FindValue(text, section, key)) return *v;
  while (!default_value.empty() && (default_value.back() == ' ' || default_value.back() == '\t'))
    default_value.remove_suffix(1);
  return std::string(default_value);
}

s32 GetInt(std::string_view text, std::string_view section, std::string_view key, s32 default_value) {
  const auto v = FindValue(text, section, key);
  if (!v || v->empty()) return default_value;
  std::string_view s = internal::Trim(*v);
  bool negative = false;
  if (!s.empty() && (s[0] == '-' || s[0] == '+')) {
    negative = s[0] == '-';
    s.remove_prefix(1);
  }
  s64 n = 0;
  for (char c : s) {
    if (c < '0' || c > '9') break;
    n = n * 10 + (c - '0');
    // Stopping just past the 32-bit range keeps the 64-bit sum from overflowing on long digit
    // runs. The one extra step allowed, 2147483648, is the magnitude of the lowest negative
    // number, so "-2147483648" reads exactly, while "99999999999" stops after ten digits and is
    // clamped to 2147483647.
    if (n > static_cast<s64>(std::numeric_limits<s32>::max()) + 1) break;
  }
  if (negative) n = -n;
  if (n > std::numeric_limits<s32>::max()) return std::numeric_limits<s32>::max();
  if (n < std::numeric_limits<s32>::min()) return std::numeric_limits<s32>::min();
  return static_cast<s32>(n);
}

std::vector<std::string> SectionNames(std::string_view text) {
  std::vector<std::string> out;
  for (const auto& l : internal::Scan(text)) {
    if (l.kind != LineKind::Header) continue;
    bool seen = false;
    // Comparing with the names already taken keeps the first spelling and the file order; the cost
    // grows with the square of the number of names.
    for (const auto& s : out) seen = seen || ps::EqualsNoCase(s, l.name);
    if (!seen) out.emplace_back(l.name);
  }
  return out;
}

std::vector<std::string> KeyNames(std::string_view text, std::string_view section) {
  std::vector<std::string> out;
  const auto lines = internal::Scan(text);
  for (const auto& l : lines) {
    // Keys from repeated sections of the same name are merged into one list.
    if (l.kind != LineKind::Key || !InSection(lines, l, section)) continue;
    bool seen = false;
    for (const auto& s : out) seen = seen || ps::EqualsNoCase(s, l.name);
    if (!seen) out.emplace_back(l.name);
  }
  return out;
}

}  // namespace platform::profile
