// The localisation file's line rules, the table, the lookups and the language fallbacks.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "app/localisation/localisation.h"
#include "app/localisation/localisation_internal.h"
#include "app/files/lookup.h"
#include "app/base/root_directory.h"
#include "game/menus/menu_config.h"
#include "platform/base/log.h"
#include "platform/fs/fs.h"
#include "platform/strings/strings.h"
#include "tests/app/files/archive_fixture.h"

namespace {
namespace str = platform::strings;

std::u16string U(const char* utf8) { return str::Utf8ToUtf16(utf8); }

// Builds a file as UTF-16 with the low byte first and a byte order mark in front: the mark U+FEFF
// comes out as FF FE and "A" as 41 00.
std::vector<u8> Utf16File(const std::string& utf8) {
  std::u16string t = u"\uFEFF" + U(utf8.c_str());
  std::vector<u8> b;
  for (char16_t c : t) {
    b.push_back(static_cast<u8>(c & 0xFF));
    b.push_back(static_cast<u8>(c >> 8));
  }
  return b;
}

// Tells a missing section from one without values, and otherwise gives the section's first value.
std::string Text(const LOC_TABLE* t, const char* name) {
  const LOC_SECTION* s = LocTableFind(t, U(name));
  if (!s) return "<none>";
  if (s->values.empty()) return "<empty>";
  return str::Utf16ToUtf8(s->values.front());
}

// A section line has one "[" followed by one "]" and no letter or digit outside them, so "
// -[abc]-  " passes and "[abc] word" does not. A value line has exactly one "=" and at least one
// letter or digit somewhere; "a=b=c" fails on the first count and "= " on the second.
TEST(LocalisationRules, LineTests) {
  struct Case {
    const char* line;
    bool section, value;
  } cases[] = {
      {"[abc]", true, false},
      {"  -[abc]-  ", true, false},
      {"[abc] word", false, false},
      {"x[abc]", false, false},
      {"[a[bc]", false, false},
      {"]abc[", false, false},
      {"[abc]]", false, false},
      {"[abc", false, false},
      {"string=Hello", false, true},
      {"a=b=c", false, false},
      {"= ", false, false},
      {"=\"Привет\"", false, true},  // letters of any script count
      {"string=中文", false, true},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(LocIsSectionLine(U(c.line)), c.section) << c.line;
    EXPECT_EQ(LocIsValueLine(U(c.line)), c.value) << c.line;
  }
  EXPECT_FALSE(LocHasAlnum(U("  -- \"\" ")));
  EXPECT_TRUE(LocHasAlnum(U("。ж")));
  EXPECT_EQ(LocSectionName(U(" [My_Key] ")), U("[My_Key]"));
}

// The value is what follows "=", without the blanks around it and without one quote at either end.
// The ends are handled separately, so word" loses its lone quote, and two "words" keeps the inner
// quote while losing the last.
TEST(LocalisationRules, Values) {
  struct Case {
    const char* line;
    const char* value;
  } cases[] = {
      {"string=\"word\"", "word"},
      {"string=word\"", "word"},
      {"string=  two \"words\"", "two \"words"},
      {"string=plain text", "plain text"},
      {"string=ends!", "ends!"},
      {"string=\"quoted!\" ", "quoted!"},
      {"string=\"\"", ""},
  };
  for (const Case& c : cases) EXPECT_EQ(str::Utf16ToUtf8(LocValue(U(c.line))), c.value) << c.line;
}

// Mixes the three line endings \r\n, \n and \r in one text and expects them to work alike. Text
// before the first section is skipped, and a line that is neither section, value nor comment ends
// the current section's values, so what follows it is lost until the next section.
TEST(LocalisationRules, ParseSectionsCommentsAndRepeats) {
  LOC_TABLE* t = LocTableCreate(8);  // small, so the table doubles as sections arrive
  LocParse(U("\uFEFFbefore=skipped\r\n"
             "[one]\r\nstring=First\r\nstring=Second\r\n"
             "[two]\nstring=a=b\nstring=lost\n"
             "[web]\rstring=see http://example.org/x\r"
             "[empty]\r\n\r\n"
             "[dup]\r\nstring=dup one\r\n[dup]\r\nstring=dup two\r\n"
             "[more1]\r\nstring=1\r\n[more2]\r\nstring=2\r\n[more3]\r\nstring=3\r\n[more4]\r\nstring=4\r\n"
             "[other]\r\n// a comment line\r\nstring=kept\r\njunk\r\nstring=after junk\r\n")
               .substr(0),
           t);
  EXPECT_EQ(Text(t, "[one]"), "First");
  // Section names are matched without regard to case, and both values of the section are kept.
  EXPECT_EQ(LocTableFind(t, U("[ONE]"))->values.size(), 2u);
  EXPECT_EQ(Text(t, "[two]"), "<empty>");  // two "=" end the values at once
  EXPECT_EQ(Text(t, "[web]").rfind("see http: ", 0), 0u);  // the comment became blanks
  EXPECT_EQ(Text(t, "[empty]"), "<empty>");
  // Which of two sections with the same name wins is left open; what must hold is that repeated
  // lookups give the same one.
  const std::string dup = Text(t, "[dup]");
  EXPECT_TRUE(dup == "dup one" || dup == "dup two");
  EXPECT_EQ(Text(t, "[dup]"), dup);
  EXPECT_EQ(Text(t, "[more4]"), "4");
  EXPECT_EQ(LocTableFind(t, U("[other]"))->values.size(), 1u);  // "junk" ends the section
  EXPECT_EQ(Text(t, "[missing]"), "<none>");
  // Ten distinct sections do not fit in the eight slots asked for, so the table must have doubled
  // at least once while keeping the earlier entries findable.
  EXPECT_GE(t->slots.size(), 16u);
  LocTableFree(t);
}

// Five bytes hold two whole units: FF FE is the byte order mark, which stays in the result, and 61
// 00 is "a". The lone "b" has no second byte and is dropped.
TEST(LocalisationRules, OddLengthFileDropsTheLastByte) {
  const u8 bytes[] = {0xFF, 0xFE, 'a', 0, 'b'};
  EXPECT_EQ(LocUnitsFromBytes(bytes, sizeof(bytes)), std::u16string(u"\uFEFFa"));
}

// Gives each test an empty temporary game directory and resets the language, the German flag and
// the file lookup on both sides, since they are program-wide. The root is read back from the file
// layer, so the game directory has to be set first.
class LocalisationLoad : public ::testing::Test {
 protected:
  void SetUp() override {
    platform::fs::SetGameDirectory(dir_.path().string());
    std::string root = str::UpperAscii(platform::fs::CurrentDirectoryGamePath());
    KREPA_RootDirectory = root;
    PAK_ResetLookup();
    g_language.clear();
    g_german = false;
  }
  void TearDown() override {
    ORV_LOCALISATION_Release();
    PAK_ResetLookup();
    g_language.clear();
    g_german = false;
  }
  std::string Get(const char* section, int count = 64) {
    // The buffer starts full of "#", so the end of the text has to come from the terminator the
    // lookup writes, not from zeroes that happened to be there.
    std::vector<char16_t> buf(static_cast<size_t>(count), u'#');
    ORV_LOCALISATION_GetText(section, "string", u"default", buf.data(), count);
    return str::Utf16ToUtf8(std::u16string(buf.data()));
  }
  pak_test::TempDir dir_;
};

// The loaded language and the set language are separate: English is read in place of the missing
// file while the setting stays "francais". A section that is absent gives the caller's default.
TEST_F(LocalisationLoad, MissingLanguageFallsBackToEnglishAndKeepsTheSetting) {
  dir_.Write("localisation/utext_english.ini", Utf16File("[hello]\r\nstring=Hello\r\n[unicode]\r\nstring=latin\r\n"));
  g_language = "francais";
  ORV_LOCALISATION_Load("francais");
  EXPECT_EQ(Get("hello"), "Hello");
  EXPECT_EQ(g_language, "francais");
  EXPECT_STREQ(ORV_LOCALISATION_LoadedLanguage(), "english");
  EXPECT_EQ(Get("nowhere"), "default");
  EXPECT_FALSE(KREPA_IsChineseLocalisation());
}

// The settings' language becomes part of a path only when it is one name; any other is
// refused (in the log) and English read, the setting kept.
TEST_F(LocalisationLoad, ALanguageThatIsNoNameIsRefusedBeforeItMakesAPath) {
  dir_.Write("localisation/utext_english.ini", Utf16File("[hello]\r\nstring=Hello\r\n"));
  // This file lies where "sub/x" would lead if it were put into the path, so reading "Hello" and
  // not "Elsewhere" proves that the name was refused.
  dir_.Write("localisation/utext_sub/x.ini", Utf16File("[hello]\r\nstring=Elsewhere\r\n"));
  for (const char* language : {"sub\\x", "sub/x", "c:x", ".."}) {
    SCOPED_TRACE(language);
    std::vector<std::string> lines;
    // The sink writes into a local vector, so it has to be removed before the vector goes out of
    // scope. That happens ahead of the ASSERT, which may leave the test early.
    plog::SetSink([&](plog::Level level, std::string_view text) {
      if (level >= plog::Level::Warn) lines.emplace_back(text);
    });
    g_language = language;
    ORV_LOCALISATION_Load(language);
    plog::SetSink(nullptr);
    EXPECT_EQ(Get("hello"), "Hello");
    EXPECT_EQ(g_language, language);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_NE(lines[0].find("is refused"), std::string::npos) << lines[0];
  }
}

// Having no file is not an error: lookups give the caller's default and the count of values is 0.
TEST_F(LocalisationLoad, NoFileAtAllGivesDefaults) {
  ORV_LOCALISATION_Load("english");
  EXPECT_EQ(Get("hello"), "default");
  EXPECT_EQ(ORV_LOCALISATION_CountValues(u"[hello]"), 0);
}

TEST_F(LocalisationLoad, LookupsCutLongTextsAndReportEmptyNames) {
  dir_.Write("localisation/utext_english.ini",
             Utf16File("[long]\r\nstring=abcdefghij\r\n[unicode]\r\nstring=\"Chinese\"\r\n"));
  ORV_LOCALISATION_Load("english");
  EXPECT_EQ(Get("long", 5), "abcd");  // cut to count - 1 and terminated
  // Ten letters and the terminator fill the 11 units exactly, so nothing is cut.
  EXPECT_EQ(Get("LONG", 11), "abcdefghij");
  EXPECT_TRUE(KREPA_IsChineseLocalisation());
  char16_t buf[32];
  // An empty section name returns 0 and writes its own text in place of the caller's default.
  EXPECT_EQ(ORV_LOCALISATION_GetText("", "string", u"x", buf, 32), 0);
  EXPECT_EQ(std::u16string(buf), u": NOT FOUND");
  EXPECT_EQ(ORV_LOCALISATION_GetText("long", "string", u"x", buf, 32), 1);
}

TEST_F(LocalisationLoad, GermanFlagIgnoresLooseFiles) {
  dir_.Write("localisation/utext_deutsch.ini", Utf16File("[hello]\r\nstring=Hallo\r\n"));
  g_language = "deutsch";
  ORV_LOCALISATION_Load("deutsch");
  EXPECT_EQ(Get("hello"), "Hallo");  // loose files count without the flag
  g_german = true;
  PAK_LookupMode = PAK_MODE_LOOSE_FIRST;  // as once the archives are mounted
  // The load ends the process, so it runs in a death test's child process, where the exit code and
  // the message can be checked while the test program goes on. With the flag set, the loose file
  // that was read above no longer counts.
  EXPECT_EXIT(ORV_LOCALISATION_Load("deutsch"), ::testing::ExitedWithCode(1), "is in no archive");
}

}  // namespace
