// Arbitrary bytes as the registry store's text: every value of every key decodes or is
// refused without harm, a decoded string encodes and decodes to itself, and any string set
// into the text reads back unchanged.
#include <cstdlib>
#include <string>

#include "platform/profile/profile.h"
#include "platform/registry/registry_values.h"

namespace {
constexpr std::string_view kKey = "Software\\Brisom_Studios\\Krepa";
}

extern "C" int LLVMFuzzerTestOneInput(const u8* data, size_t size) {
  namespace pp = platform::profile;
  namespace reg = platform::registry;
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  for (const std::string& section : pp::SectionNames(text))
    for (const std::string& name : pp::KeyNames(text, section)) {
      const std::optional<std::string> value = pp::FindValue(text, section, name);
      if (!value) continue;
      if (const std::optional<std::string> s = reg::DecodeString(*value)) {
        if (reg::DecodeString(reg::EncodeString(*s)) != s->substr(0, s->find('\0'))) std::abort();
      }
      if (const std::optional<DWORD> d = reg::DecodeDword(*value)) {
        if (reg::DecodeDword(reg::EncodeDword(*d)) != *d) std::abort();
      }
    }
  // The input's first line as a string value, set into the rest as the store writes it.
  const size_t line_end = std::min(text.find('\n'), text.size());
  const std::string_view string_value = text.substr(0, line_end);
  const std::string_view rest = text.substr(line_end == text.size() ? text.size() : line_end + 1);
  if (const std::optional<std::string> out = pp::SetString(rest, kKey, "Value", reg::EncodeString(string_value))) {
    const std::optional<std::string> stored = pp::FindValue(*out, kKey, "Value");
    const std::string_view want = string_value.substr(0, string_value.find('\0'));
    if (!stored || reg::DecodeString(*stored) != std::string(want)) std::abort();
  }
  return 0;
}
