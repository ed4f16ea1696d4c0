// The registry store's value encodings.
#include "platform/registry/registry_values.h"

namespace platform::registry {

namespace {
// Turns strings and 32-bit numbers into tagged one-line text and back. The tag tells the two kinds
// apart, so decoding a value as the other kind gives nothing.
constexpr std::string_view kStringTag = "sz:";
constexpr std::string_view kDwordTag = "dword:";
}  // namespace

std::string EncodeString(std::string_view text) {
  text = text.substr(0, text.find('\0'));
  std::string out(kStringTag);
  out.push_back('"');
  // Line breaks are escaped so that the value stays on one line, and backslashes so that the
  // escapes can be told apart. Inner quotes need no escape, because decoding strips only the
  // outermost pair.
  for (char c : text) {
    if (c == '\\') out += "\\\\";
    else if (c == '\r') out += "\\r";
    else if (c == '\n') out += "\\n";
    else out.push_back(c);
  }
  out.push_back('"');
  return out;
}

std::optional<std::string> DecodeString(std::string_view v) {
  if (v.substr(0, kStringTag.size()) != kStringTag) return std::nullopt;
  v.remove_prefix(kStringTag.size());
  if (v.size() < 2 || v.front() != '"' || v.back() != '"') return std::nullopt;
  v = v.substr(1, v.size() - 2);
  std::string out;
  for (size_t i = 0; i < v.size(); ++i) {
    // A backslash at the very end has nothing to escape and is kept as it is.
    if (v[i] != '\\' || i + 1 == v.size()) {
      out.push_back(v[i]);
      continue;
    }
    const char e = v[++i];
    out.push_back(e == 'r' ? '\r' : e == 'n' ? '\n' : e);
  }
  return out;
}

std::string EncodeDword(DWORD value) { return std::string(kDwordTag) + std::to_string(value); }

std::optional<DWORD> DecodeDword(std::string_view v) {
  if (v.substr(0, kDwordTag.size()) != kDwordTag) return std::nullopt;
  const std::string_view digits = v.substr(kDwordTag.size());
  if (digits.empty() || digits.find_first_not_of("0123456789") != std::string_view::npos) return std::nullopt;
  u64 n = 0;
  for (char c : digits) {
    n = n * 10 + static_cast<u64>(c - '0');
    // Checking after each digit bounds n before the next multiplication: 4294967295 is accepted,
    // 4294967296 refused.
    if (n > 0xFFFFFFFFull) return std::nullopt;
  }
  return static_cast<DWORD>(n);
}

}  // namespace platform::registry
