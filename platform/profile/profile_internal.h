// The line scanner shared by the profile reader and writer.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace platform::profile::internal {

enum class LineKind { Other, Header, Key };

struct Line {
  size_t begin = 0;  // first byte of the line
  size_t end = 0;    // end of its content (before "\r\n" or "\n")
  size_t next = 0;   // first byte of the next line
  LineKind kind = LineKind::Other;
  bool blank = false;        // only blanks
  std::string_view name;     // Header: the section name; Key: the key (both trimmed)
  std::string_view value;    // Key: the raw value, trimmed, quotes kept
  size_t name_begin = 0;     // Key: offset of the key's first byte
  int section = -1;          // index of the header line this line belongs to, -1 before any
};

// Scans text into lines; a UTF-8 byte-order mark at the start belongs to the first line's
// leading bytes and is ignored.
std::vector<Line> Scan(std::string_view text);

// Whether the line lies in a section of that name (without case, blanks trimmed).
bool InSection(const std::vector<Line>& lines, const Line& l, std::string_view section);

std::string_view Trim(std::string_view s);
// The value without one pair of enclosing quotes.
std::string_view Unquote(std::string_view value);
// "\r\n" or "\n", as the text's first line ends; "\r\n" when it has no line end.
std::string_view LineEnding(std::string_view text);

// The bytes of a profile file on a game path; empty when it is missing, unreadable or not
// profile text.
std::string LoadText(std::string_view game_path);

}  // namespace platform::profile::internal
