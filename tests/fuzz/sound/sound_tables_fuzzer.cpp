// Arbitrary bytes as a sound table: the reader's comment blanking, line splitting and
// section walk never crash, every section it reports is named by a section line, and every
// value line it hands on holds only the characters the line reader keeps.
#include <cstdlib>
#include <string>

#include "app/sound/sound_tables.h"

namespace {

struct Seen {
  int sections = 0, values = 0;
  bool stop_early = false;
};

int OnSection(const std::string& name, void* ctx) {
  auto* seen = static_cast<Seen*>(ctx);
  if (name.find('[') != std::string::npos || name.find(']') != std::string::npos) std::abort();
  ++seen->sections;
  return seen->stop_early && seen->sections == 2 ? INI_STOP : INI_CONTINUE;
}

int OnValue(const std::string& line, void* ctx) {
  for (char c : line)
    if (!std::isalnum(static_cast<unsigned char>(c)) && c != '_' && c != '=') std::abort();
  ++static_cast<Seen*>(ctx)->values;
  return INI_CONTINUE;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const u8* data, size_t size) {
  const char* text = reinterpret_cast<const char*>(data);
  Seen all, early;
  early.stop_early = true;
  ORV_SOUND_ParseIni(text, size, OnSection, OnValue, &all);
  ORV_SOUND_ParseIni(text, size, OnSection, OnValue, &early);
  if (early.sections > 2 || early.sections > all.sections) std::abort();
  // The line readers on every line as it stands.
  const std::string_view whole(text, size);
  size_t start = 0;
  while (start < whole.size()) {
    size_t end = whole.find_first_of("\r\n", start);
    if (end == std::string_view::npos) end = whole.size();
    const std::string_view line = whole.substr(start, end - start);
    if (IniIsSectionLine(line) && IniSectionName(line).size() >= line.size()) std::abort();
    if (IniIsValueLine(line) && IniValueLine(line).find('=') == std::string::npos) std::abort();
    start = end + 1;
  }
  return 0;
}
