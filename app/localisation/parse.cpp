// Parse rules of the localisation files and the section table.
#include <algorithm>

#include "app/localisation/localisation_internal.h"
#include "platform/strings/strings.h"

namespace str = platform::strings;

bool LocHasAlnum(std::u16string_view line) {
  return std::any_of(line.begin(), line.end(), [](char16_t u) { return str::IsLetterOrDigitUnit(u); });
}

// Accepts one "[" followed later by one "]", with no letter or digit before or after the pair.
// Blanks and punctuation outside are tolerated: "[menu] ;" passes, while "[menu] 2" and "[a][b]"
// fail.
bool LocIsSectionLine(std::u16string_view line) {
  bool open = false, closed = false;
  for (char16_t u : line) {
    if (u == u'[') {
      if (open) return false;
      open = true;
    } else if (u == u']') {
      if (!open || closed) return false;
      closed = true;
    } else if ((!open || closed) && str::IsLetterOrDigitUnit(u)) {
      return false;  // a letter or digit outside the brackets
    }
  }
  return open && closed;
}

// A second "=" disqualifies the line, even inside the quoted text, and LocParse then ends the
// section's values there.
bool LocIsValueLine(std::u16string_view line) {
  return std::count(line.begin(), line.end(), u'=') == 1 && LocHasAlnum(line);
}

std::u16string LocSectionName(std::u16string_view line) {
  size_t a = line.find(u'[');
  size_t b = line.find(u']', a == std::u16string_view::npos ? 0 : a);
  if (a == std::u16string_view::npos || b == std::u16string_view::npos) return {};
  return std::u16string(line.substr(a, b - a + 1));
}

std::u16string LocValue(std::u16string_view line) {
  size_t eq = line.find(u'=');
  if (eq == std::u16string_view::npos) return {};
  size_t start = eq + 1;
  while (start < line.size() && (line[start] == u' ' || line[start] == u'"')) ++start;
  std::u16string v(line.substr(start));
  // Walking back over the trailing characters that are neither letters nor digits, a double
  // quote ends the value there.
  for (size_t i = v.size(); i > 0; --i) {
    // For a = "Stop!"; the walk passes the semicolon and cuts at the quote, leaving Stop! with its
    // punctuation. Without a closing quote the last letter or digit stops the walk and the whole
    // tail is kept.
    char16_t u = v[i - 1];
    if (str::IsLetterOrDigitUnit(u)) break;
    if (u == u'"') {
      v.resize(i - 1);
      break;
    }
  }
  return v;
}

std::u16string LocUnitsFromBytes(const u8* data, size_t size) {
  std::u16string out(size / 2, u'\0');
  for (size_t i = 0; i < out.size(); ++i) out[i] = static_cast<char16_t>(data[2 * i] | (data[2 * i + 1] << 8));
  return out;
}

void LocParse(std::u16string_view text, LOC_TABLE* t) {
  std::u16string buf(text.empty() ? std::u16string_view() : text.substr(1));
  // Comments: "//" to the end of the line becomes blanks.
  for (size_t i = 0; i + 1 < buf.size(); ++i) {
    // This pass must finish before lines are split and classified, since a "=" or a letter in a
    // comment would change what its line counts as. Quotes give no protection: "//" inside a text
    // is blanked too.
    if (buf[i] == u'/' && buf[i + 1] == u'/') {
      for (size_t j = i; j < buf.size() && buf[j] != u'\r' && buf[j] != u'\n'; ++j) buf[j] = u' ';
    }
  }
  std::vector<std::u16string_view> lines;
  std::u16string_view all(buf);
  size_t pos = 0;
  while (pos <= all.size()) {
    size_t end = all.find_first_of(u"\r\n", pos);
    if (end == std::u16string_view::npos) end = all.size();
    std::u16string_view line = all.substr(pos, end - pos);
    if (!line.empty() && LocHasAlnum(line)) lines.push_back(line);
    pos = end + 1;
  }
  size_t i = 0;
  while (i < lines.size()) {
    if (!LocIsSectionLine(lines[i])) {
      ++i;
      continue;
    }
    auto* s = new LOC_SECTION;
    s->name = LocSectionName(lines[i]);
    ++i;
    // The first line that is not a value ends the section, and the outer loop then skips to the
    // next header. The header test is needed because "[a=b]" satisfies both rules.
    while (i < lines.size() && !LocIsSectionLine(lines[i]) && LocIsValueLine(lines[i])) {
      s->values.push_back(LocValue(lines[i]));
      ++i;
    }
    LocTableInsert(t, s);
  }
}

u32 LocHash(std::u16string_view name) {
  u32 h = 0;
  const u32 len = static_cast<u32>(name.size());
  for (u32 k = 0; k < len; ++k) h += static_cast<u32>(name[k]) * (len + 1 + k);
  return h;
}

LOC_TABLE* LocTableCreate(u32 slots) {
  auto* t = new LOC_TABLE;
  t->slots.assign(slots, nullptr);
  t->mask = slots - 1;
  return t;
}

void LocTableFree(LOC_TABLE* t) {
  if (!t) return;
  for (LOC_SECTION* s : t->slots) delete s;
  delete t;
}

static void PlaceInSlot(LOC_TABLE* t, LOC_SECTION* s) {
  u32 h = LocHash(s->name);
  u32 idx = h & t->mask;
  // An odd step shares no factor with the power-of-two slot count, so the probes visit every slot
  // once. "[a]" hashes to 364 + 485 + 558 = 1407; with 8 slots it starts at 7 and, by step 703,
  // tries 6 next.
  const u32 step = (h >> 1) | 1;
  for (size_t probe = 0; probe < t->slots.size(); ++probe) {
    if (!t->slots[idx]) {
      t->slots[idx] = s;
      return;
    }
    idx = (idx + step) & t->mask;
  }
  delete s;  // unreachable below three quarters full with an odd step
}

void LocTableInsert(LOC_TABLE* t, LOC_SECTION* s) {
  // With 8 slots the seventh insertion doubles them to 16 before placing. Old sections are placed
  // again because their slots depend on the mask.
  if (t->count >= t->slots.size() * 3 / 4) {
    std::vector<LOC_SECTION*> old;
    old.swap(t->slots);
    t->slots.assign(old.size() * 2, nullptr);
    t->mask = static_cast<u32>(t->slots.size() - 1);
    for (LOC_SECTION* o : old)
      if (o) PlaceInSlot(t, o);
  }
  PlaceInSlot(t, s);
  ++t->count;
}

const LOC_SECTION* LocTableFind(const LOC_TABLE* t, std::u16string_view name) {
  if (!t || t->slots.empty()) return nullptr;
  u32 h = LocHash(name);
  u32 idx = h & t->mask;
  const u32 step = (h >> 1) | 1;
  // LocHash keeps case, so "[Menu]" and "[menu]" may start at different slots; sweeping the whole
  // table still finds either spelling. Duplicate names are not merged, and the first one met is
  // returned.
  for (size_t probe = 0; probe < t->slots.size(); ++probe) {
    const LOC_SECTION* s = t->slots[idx];
    if (s && str::EqualsNoCase(s->name, name)) return s;
    idx = (idx + step) & t->mask;
  }
  return nullptr;
}
