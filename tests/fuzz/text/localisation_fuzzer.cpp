// Arbitrary bytes as a localisation file: the units, the comment blanking, the line rules
// and the section table never crash or read outside the text, and every section parsed is
// found again by its name in any case.
#include <cstdlib>
#include <string>

#include "app/localisation/localisation_internal.h"
#include "platform/strings/strings.h"

extern "C" int LLVMFuzzerTestOneInput(const u8* data, size_t size) {
  const std::u16string units = LocUnitsFromBytes(data, size);
  LOC_TABLE* table = LocTableCreate(16);  // small, so that the table grows
  LocParse(units, table);
  for (const LOC_SECTION* s : table->slots) {
    if (!s) continue;
    const LOC_SECTION* found = LocTableFind(table, s->name);
    if (!found || !platform::strings::EqualsNoCase(std::u16string_view(found->name), std::u16string_view(s->name)))
      std::abort();
    std::u16string upper = s->name;
    for (char16_t& c : upper)
      if (c >= u'a' && c <= u'z') c = static_cast<char16_t>(c - u'a' + u'A');
    if (!LocTableFind(table, upper)) std::abort();
  }
  LocTableFree(table);
  // The line rules on the text's lines as they stand.
  size_t start = 0;
  const std::u16string_view all(units);
  while (start < all.size()) {
    size_t end = all.find_first_of(u"\r\n", start);
    if (end == std::u16string_view::npos) end = all.size();
    const std::u16string_view line = all.substr(start, end - start);
    if (LocIsSectionLine(line)) {
      const std::u16string name = LocSectionName(line);
      if (name.size() < 2 || name.front() != u'[' || name.back() != u']') std::abort();
    }
    if (LocIsValueLine(line)) LocValue(line);
    start = end + 1;
  }
  return 0;
}
