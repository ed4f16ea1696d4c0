// Loading and looking up the localisation table.
#include "app/localisation/localisation.h"

#include <cstdio>
#include <cstdlib>
#include <string>

#include "app/base/build_config.h"
#include "app/base/exit_routine.h"
#include "app/localisation/localisation_internal.h"
#include "app/files/lookup.h"
#include "app/base/root_directory.h"
#include "app/base/config_values.h"
#include "app/sys/paths.h"
#include "platform/base/log.h"
#include "platform/strings/strings.h"

namespace str = platform::strings;

// Reset at each load that gets past the null check, and set again only from the table just read; a
// release alone leaves it as it was.
bool LocalisationChinese = false;

namespace {
LOC_TABLE* g_table = nullptr;
// The language whose file was really read, which is "english" after a fallback; empty while no
// table is loaded.
std::string g_loaded_language;
constexpr u32 kSlots = 8192;

// The file of one language, or an empty text when it cannot be loaded.
bool LoadLanguageFile(const std::string& language, std::u16string* units) {
  char path[600];
  std::snprintf(path, sizeof(path), "%slocalisation\\utext_%s.ini", KREPA_RootDirectory.c_str(), language.c_str());
  const bool saved = PAK_ArchivesOnly;
  if (g_german) PAK_ArchivesOnly = true;  // under the German flag a loose file does not count
  size_t size = 0;
  void* data = PAK_FileLoadMallocText(path, &size);
  // Restored before the failure return, so a missing file does not leave the archive-only setting
  // on for later file loads.
  PAK_ArchivesOnly = saved;
  if (!data) return false;
  // The text load adds two zero bytes; the content is size - 2 bytes (odd sizes allowed).
  *units = LocUnitsFromBytes(static_cast<const u8*>(data), size >= 2 ? size - 2 : 0);
  std::free(data);
  return true;
}

// The count must be positive: a negative one would turn into a huge size_t. Both public lookups
// return early on such counts.
size_t CopyCut(char16_t* buffer, int count, std::u16string_view text) {
  return str::CopyBounded(buffer, static_cast<size_t>(count), text);
}
}  // namespace

void ORV_LOCALISATION_Release() {
  LocTableFree(g_table);
  g_table = nullptr;
  g_loaded_language.clear();
}

// The name only has to be non-null; the language comes from g_language, with "english" for an
// empty one. The old table is released first, so when no file can be read the lookups give default
// texts, not those of the previous language.
void ORV_LOCALISATION_Load(const char* name) {
  if (!name) return;
  ORV_LOCALISATION_Release();
  LocalisationChinese = false;
  std::string language = g_language.empty() ? std::string("english") : g_language;
  // The language becomes part of a path: it must be one name.
  if (!PathIsOneName(language)) {
    plog::Printf(plog::Level::Warn, "localisation: the language \"%s\" is refused: it is not one name; using english",
                 language.c_str());
    language = "english";
  }
  std::u16string units;
  if (!LoadLanguageFile(language, &units)) {
    if (g_german) {
      plog::Printf(plog::Level::Error, "localisation: \"%s\" is in no archive; leaving", language.c_str());
      KREPA_Exit(1);
    }
    // The configured language stays as the user chose it; only this run reads English.
    plog::Printf(plog::Level::Warn, "localisation: no table for \"%s\", using english", language.c_str());
    language = "english";
    if (!LoadLanguageFile(language, &units)) {
      plog::Write(plog::Level::Warn, "localisation: no english table either; texts are their defaults");
      return;
    }
  }
  g_table = LocTableCreate(kSlots);
  LocParse(units, g_table);
  g_loaded_language = language;
  if (!KREPA_IsGameConfiguration()) return;
  char16_t first[64];
  // This lookup reads g_table, so it must follow the parse. Without a [unicode] section the empty
  // default comes back and the flag stays false.
  ORV_LOCALISATION_Lookup(u"[unicode]", "string", u"", first, 64);
  LocalisationChinese = str::EqualsNoCase(std::u16string_view(first), u"chinese");
}

// Gives the first value of the section; a section without values counts as missing and yields the
// default. The result is 0 either way, so a caller cannot tell from it whether the text was found.
int ORV_LOCALISATION_Lookup(const char16_t* bracketed_name, const char*, const char16_t* default_text,
                            char16_t* buffer, int count) {
  if (!buffer || count <= 0) return 0;
  for (int i = 0; i < count; ++i) buffer[i] = 0;
  const LOC_SECTION* s = bracketed_name ? LocTableFind(g_table, bracketed_name) : nullptr;
  if (s && !s->values.empty())
    CopyCut(buffer, count, s->values.front());
  else
    CopyCut(buffer, count, default_text ? std::u16string_view(default_text) : std::u16string_view());
  return 0;
}

int ORV_LOCALISATION_GetText(const char* section, const char* kind, const char16_t* default_text, char16_t* buffer,
                             int count) {
  if (!buffer || count <= 0) return 0;
  for (int i = 0; i < count; ++i) buffer[i] = 0;
  if (!section || !*section) {
    CopyCut(buffer, count, default_text ? std::u16string_view(default_text) : std::u16string_view());
    CopyCut(buffer, count, u": NOT FOUND");  // "%s: NOT FOUND" with the empty name
    return 0;
  }
  // Table names carry their brackets: the section "wheelup" is looked up as "[wheelup]".
  std::u16string name = u"[" + str::Latin1ToUtf16(section) + u"]";
  ORV_LOCALISATION_Lookup(name.c_str(), kind, default_text, buffer, count);
  // 1 tells only that a non-empty name was looked up; the buffer may still hold the default.
  return 1;
}

// 0 stands alike for a null name, an unknown section and a section without values.
int ORV_LOCALISATION_CountValues(const char16_t* bracketed_name) {
  const LOC_SECTION* s = bracketed_name ? LocTableFind(g_table, bracketed_name) : nullptr;
  return s ? static_cast<int>(s->values.size()) : 0;
}

bool KREPA_IsChineseLocalisation() { return LocalisationChinese; }
// The pointer lasts only until the next load or release, which changes the string behind it.
const char* ORV_LOCALISATION_LoadedLanguage() { return g_loaded_language.c_str(); }
