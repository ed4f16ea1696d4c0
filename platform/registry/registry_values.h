// Internal: how the registry store writes its values in the profile text. A string is
// "sz:" and the text between quotes, with "\\", "\r" and "\n" escaped, so that blanks at
// its ends and line breaks survive the profile format; a 32-bit value is "dword:" and its
// decimal digits. The store and its fuzzer use these.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "platform/base/types.h"

namespace platform::registry {

// The text up to its first NUL, encoded.
std::string EncodeString(std::string_view text);
// Nothing when the value is not an encoded string.
std::optional<std::string> DecodeString(std::string_view value);
std::string EncodeDword(DWORD value);
// Nothing unless the value is "dword:" and 1 or more digits of a number below 2^32.
std::optional<DWORD> DecodeDword(std::string_view value);

}  // namespace platform::registry
