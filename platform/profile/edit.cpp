// Editing profile text: every line not written keeps its bytes.
#include "platform/profile/profile.h"
#include "platform/profile/profile_internal.h"
#include "platform/strings/strings.h"

namespace platform::profile {
namespace {

using internal::Line;
using internal::LineKind;
namespace ps = platform::strings;

bool HasLineBreak(std::string_view s) { return s.find_first_of("\r\n") != std::string_view::npos; }

bool ValidSection(std::string_view section) {
  return !section.empty() && !HasLineBreak(section) && section.find(']') == std::string_view::npos;
}

bool ValidKey(std::string_view key) {
  return !key.empty() && !HasLineBreak(key) && key.find('=') == std::string_view::npos && key[0] != '[' &&
         key[0] != ';';
}

// Text with the byte ranges [begin, next) of the chosen lines left out.
template <typename Pred>
std::string Without(std::string_view text, const std::vector<Line>& lines, Pred drop) {
  std::string out;
  out.reserve(text.size());
  for (const Line& l : lines)
    if (!drop(l)) out.append(text.substr(l.begin, l.next - l.begin));
  return out;
}

}  // namespace

std::optional<std::string> SetString(std::string_view text, std::string_view section, std::string_view key,
                                     std::string_view value) {
  section = internal::Trim(section);
  key = internal::Trim(key);
  if (!ValidSection(section) || !ValidKey(key)) return std::nullopt;
  value = value.substr(0, value.find_first_of("\r\n"));
  const std::string_view nl = internal::LineEnding(text);
  const auto lines = internal::Scan(text);

  // 1. The first line of the key: rewrite it, keeping its indentation and spelling.
  for (const Line& l : lines) {
    if (l.kind != LineKind::Key || !ps::EqualsNoCase(l.name, key) || !internal::InSection(lines, l, section))
      continue;
    std::string out(text.substr(0, l.name_begin));
    out.append(l.name).append("=").append(value);
    out.append(text.substr(l.end));
    return out;
  }
  const std::string entry = std::string(key) + "=" + std::string(value);

  // 2. The first section of that name: after its last non-blank line.
  for (size_t h = 0; h < lines.size(); ++h) {
    if (lines[h].kind != LineKind::Header || !ps::EqualsNoCase(lines[h].name, section)) continue;
    size_t last = h;
    for (size_t k = h + 1; k < lines.size() && lines[k].kind != LineKind::Header; ++k)
      if (!lines[k].blank) last = k;
    const Line& l = lines[last];
    std::string out(text.substr(0, l.next));
    if (l.next == 0 || text[l.next - 1] != '\n') out.append(nl);  // the last line had no line end
    out.append(entry).append(nl);
    out.append(text.substr(l.next));
    return out;
  }

  // 3. A new section at the end of the file.
  std::string out(text);
  if (!out.empty() && out.back() != '\n') out.append(nl);
  out.append("[").append(section).append("]").append(nl);
  out.append(entry).append(nl);
  return out;
}

std::string RemoveKey(std::string_view text, std::string_view section, std::string_view key) {
  const auto lines = internal::Scan(text);
  key = internal::Trim(key);
  return Without(text, lines, [&](const Line& l) {
    return l.kind == LineKind::Key && ps::EqualsNoCase(l.name, key) && internal::InSection(lines, l, section);
  });
}

std::string RemoveSection(std::string_view text, std::string_view section) {
  const auto lines = internal::Scan(text);
  return Without(text, lines, [&](const Line& l) { return internal::InSection(lines, l, section); });
}

}  // namespace platform::profile
