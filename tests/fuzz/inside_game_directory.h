// The fuzzers' own statement of "a path inside the game directory", written apart from the
// code it checks: the root first, then a relative rest with no drive and no ".." segment.
#pragma once

#include <string>
#include <string_view>

namespace fuzz {

inline bool InsideGameDirectory(std::string_view root, std::string_view path) {
  if (path.substr(0, root.size()) != root) return false;
  const std::string_view rest = path.substr(root.size());
  if (rest.find(':') != std::string_view::npos || (!rest.empty() && (rest[0] == '\\' || rest[0] == '/'))) return false;
  size_t start = 0;
  while (start <= rest.size()) {
    size_t end = rest.find_first_of("\\/", start);
    if (end == std::string_view::npos) end = rest.size();
    if (rest.substr(start, end - start) == "..") return false;
    start = end + 1;
  }
  return true;
}

}  // namespace fuzz
