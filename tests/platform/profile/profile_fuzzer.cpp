// Profile text of any bytes: reads and edits never crash, and a value just written is
// found again.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "platform/profile/profile.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  namespace pp = platform::profile;
  // The first bytes choose the names; the rest is the file.
  const size_t section_size = size ? data[0] % 8 : 0;
  const size_t used = 1 + section_size;
  if (used + 1 > size) return 0;
  const std::string section(reinterpret_cast<const char*>(data + 1), section_size);
  const std::string text(reinterpret_cast<const char*>(data + used), size - used);
  const std::string key = "k" + std::to_string(data[0]);

  pp::GetString(text, section, key, "d");
  pp::GetInt(text, section, key, 0);
  pp::SectionNames(text);
  pp::KeyNames(text, section);
  pp::RemoveSection(text, section);
  const std::string removed = pp::RemoveKey(text, section, key);
  if (pp::FindValue(removed, section, key)) std::abort();
  if (auto out = pp::SetString(text, section, key, "v1")) {
    if (pp::GetString(*out, section, key, "d") != "v1") std::abort();
  }
  return 0;
}
