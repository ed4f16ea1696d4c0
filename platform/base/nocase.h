// Comparing 8-bit names without regard to case (ASCII letters only), as the game compares
// file, section and material names.
#pragma once

#include <string_view>

namespace nocase {

inline char Lower(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

inline bool Equal(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (Lower(a[i]) != Lower(b[i])) return false;
  return true;
}

inline bool StartsWith(std::string_view s, std::string_view prefix) {
  return s.size() >= prefix.size() && Equal(s.substr(0, prefix.size()), prefix);
}

}  // namespace nocase
