#include "platform/profile/profile.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "platform/fs/fs.h"
#include "tests/support/temp_dir.h"

namespace pp = platform::profile;

namespace {

const char kText[] =
    "\xEF\xBB\xBF; settings\r\n"
    "stray=before any section\r\n"
    "[VIDEO]\r\n"
    "resolution = 800x600  \r\n"
    "  bpp=32\r\n"
    "full_screen=\r\n"
    "dup=first\r\n"
    "dup=again\r\n"
    "luminosity=-1\r\n"
    "contrast=12abc\r\n"
    "fog=abc\r\n"
    "gamma=99999999999\r\n"
    "\r\n"
    "[ LANGUAGE ]\r\n"
    "string=\"english\"\r\n"
    "[video]\r\n"
    "dup=second\r\n"
    "only2=yes\r\n"
    "; show_crosshair=1\r\n"
    "quote='single'\r\n"
    "half=\"open\r\n"
    "noequals\r\n";

TEST(ProfileRead, FindsSectionsAndKeysWithoutCaseFirstWins) {
  struct Case {
    const char* section;
    const char* key;
    const char* expect;
  } cases[] = {
      {"VIDEO", "resolution", "800x600"},  // blanks around '=' and the value trimmed
      {"video", "BPP", "32"},              // indented key, names without case
      {"VIDEO", "full_screen", ""},        // present but empty: not the default
      {"VIDEO", "dup", "first"},           // repeated key: the first wins
      {"VIDEO", "only2", "yes"},           // found in the repeated section
      {"language", "string", "english"},   // quotes removed, header blanks trimmed
      {"video", "quote", "single"},
      {"video", "half", "\"open"},         // an unpaired quote stays
      {"VIDEO", "show_crosshair", "<d>"},  // commented out
      {"VIDEO", "noequals", "<d>"},
      {"VIDEO", "stray", "<d>"},           // keys before the first header belong nowhere
      {"AUDIO", "resolution", "<d>"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(pp::GetString(kText, c.section, c.key, "<d>  "), c.expect) << c.section << "/" << c.key;
}

TEST(ProfileRead, IntegersAsTheProfileReaderParsesThem) {
  struct Case {
    const char* key;
    s32 expect;
  } cases[] = {{"bpp", 32},    {"luminosity", -1}, {"contrast", 12},          {"fog", 0},
               {"full_screen", 7}, {"missing", 7}, {"gamma", 2147483647}};
  for (const Case& c : cases) EXPECT_EQ(pp::GetInt(kText, "VIDEO", c.key, 7), c.expect) << c.key;
}

TEST(ProfileRead, ListsSectionsAndKeys) {
  EXPECT_EQ(pp::SectionNames(kText), (std::vector<std::string>{"VIDEO", "LANGUAGE"}));
  EXPECT_EQ(pp::KeyNames("[A]\nx=1\nY=2\n[a]\ny=3\nz=4\n", "a"), (std::vector<std::string>{"x", "Y", "z"}));
}

TEST(ProfileWrite, EditsKeepEveryOtherLine) {
  struct Case {
    const char* text;
    const char* section;
    const char* key;
    const char* value;
    const char* expect;
  } cases[] = {
      // replaces the first occurrence in place, keeping indentation and spelling
      {"[A]\r\n  Key = old ; x\r\nkey=two\r\n", "a", "KEY", "new", "[A]\r\n  Key=new\r\nkey=two\r\n"},
      // a new key goes after the section's last non-blank line
      {"[A]\r\nx=1\r\n; note\r\n\r\n[B]\r\ny=2\r\n", "A", "z", "3", "[A]\r\nx=1\r\n; note\r\nz=3\r\n\r\n[B]\r\ny=2\r\n"},
      // into the first of two sections of that name
      {"[A]\nx=1\n[B]\n[a]\n", "a", "y", "2", "[A]\nx=1\ny=2\n[B]\n[a]\n"},
      // a missing section is added at the end, with the file's line ending
      {"[A]\nx=1\n", "KEY", "k", "v", "[A]\nx=1\n[KEY]\nk=v\n"},
      {"", "S", "k", "v", "[S]\r\nk=v\r\n"},
      {"[A]\r\nx=1", "A", "y", "2", "[A]\r\nx=1\r\ny=2\r\n"},  // no line end at the end
      {"[A]", "A", "y", "2", "[A]\r\ny=2\r\n"},
      {"[A]\r\nx=1\r", "A", "y", "2", "[A]\r\nx=1\r\r\ny=2\r\n"},  // a lone CR is no line end
      // a value cannot forge lines
      {"[A]\n", "A", "k", "v\r\n[EVIL]\r\nx=1", "[A]\nk=v\n"},
      {"[A]\n", "A", "lang", "\"english\"", "[A]\nlang=\"english\"\n"},
  };
  for (const Case& c : cases) {
    auto out = pp::SetString(c.text, c.section, c.key, c.value);
    ASSERT_TRUE(out) << c.text;
    EXPECT_EQ(*out, c.expect) << c.text;
    EXPECT_EQ(pp::GetString(*out, c.section, c.key, "<d>"), pp::GetString(c.expect, c.section, c.key, "<d>"));
  }
  for (auto [s, k] : {std::pair{"", "k"}, {"A]", "k"}, {"A", ""}, {"A", "k=v"}, {"A", "[k"}, {"A", ";k"}, {"A\n", "k"}})
    EXPECT_FALSE(pp::SetString("", s, k, "v")) << s << "/" << k;
}

TEST(ProfileWrite, RemovesKeysAndSections) {
  const char text[] = "[A]\nx=1\ny=2\n[B]\nx=3\n[a]\nx=4\n";
  EXPECT_EQ(pp::RemoveKey(text, "a", "X"), "[A]\ny=2\n[B]\nx=3\n[a]\n");
  EXPECT_EQ(pp::RemoveSection(text, "A"), "[B]\nx=3\n");
  EXPECT_EQ(pp::RemoveSection(text, "C"), text);
}

class ProfileFileTest : public ::testing::Test {
 protected:
  void SetUp() override { platform::fs::SetGameDirectory(dir_.path().string()); }
  std::string Slurp(const char* name) { return dir_.Slurp(name); }
  orv_test::TempDir dir_{"orv_profile"};
};

TEST_F(ProfileFileTest, ReadsAndRewritesAFileOnAGamePath) {
  EXPECT_EQ(pp::ReadString("CFG.INI", "VIDEO", "bpp", "16"), "16");  // a missing file reads as empty
  dir_.Put("cfg.ini", "[VIDEO]\r\nbpp=32\r\n");
  EXPECT_EQ(pp::ReadInt("CFG.INI", "video", "BPP", 16), 32);
  ASSERT_TRUE(pp::WriteString("CFG.INI", "VIDEO", "bpp", "24"));
  ASSERT_TRUE(pp::WriteString("CFG.INI", "MISC", "softfog", "1"));
  EXPECT_EQ(Slurp("cfg.ini"), "[VIDEO]\r\nbpp=24\r\n[MISC]\r\nsoftfog=1\r\n");
  EXPECT_FALSE(std::filesystem::exists(dir_ / "CFG.INI"));  // the file kept its name
  EXPECT_FALSE(std::filesystem::exists(dir_ / "cfg.ini.tmp"));
  ASSERT_TRUE(pp::DeleteKey("cfg.ini", "video", "bpp"));
  ASSERT_TRUE(pp::DeleteSection("cfg.ini", "misc"));
  EXPECT_EQ(Slurp("cfg.ini"), "[VIDEO]\r\n");
  EXPECT_FALSE(pp::WriteString("NOFOLDER\\X.INI", "A", "k", "v"));
  EXPECT_FALSE(pp::WriteString("..\\OUTSIDE.INI", "A", "k", "v"));
  ASSERT_TRUE(pp::WriteString("New.ini", "A", "k", "v"));
  EXPECT_EQ(Slurp("New.ini"), "[A]\r\nk=v\r\n");
}

// Many keys in one write: all of them or none, and a missing file starts from another's text,
// which stays as it was.
TEST_F(ProfileFileTest, ManyKeysAreWrittenAtOnceWholeOrNotAtAll) {
  dir_.Put("defaults.ini", "; shipped defaults\r\n[VIDEO]\r\nbpp=16\r\n");
  ASSERT_TRUE(pp::WriteStrings("cfg.ini", {{"VIDEO", "bpp", "32"}, {"AUDIO", "EAX", "1"}}, "DEFAULTS.INI"));
  EXPECT_EQ(Slurp("cfg.ini"), "; shipped defaults\r\n[VIDEO]\r\nbpp=32\r\n[AUDIO]\r\nEAX=1\r\n");
  EXPECT_EQ(Slurp("defaults.ini"), "; shipped defaults\r\n[VIDEO]\r\nbpp=16\r\n");
  // Once the file exists it is its own start; a key that cannot be written refuses the lot.
  EXPECT_FALSE(pp::WriteStrings("cfg.ini", {{"VIDEO", "bpp", "24"}, {"AUDIO", "bad=key", "1"}}, "defaults.ini"));
  EXPECT_EQ(Slurp("cfg.ini"), "; shipped defaults\r\n[VIDEO]\r\nbpp=32\r\n[AUDIO]\r\nEAX=1\r\n");
  ASSERT_TRUE(pp::WriteStrings("cfg.ini", {{"VIDEO", "bpp", "24"}}, "defaults.ini"));
  EXPECT_EQ(pp::ReadInt("cfg.ini", "VIDEO", "bpp", 0), 24);
  EXPECT_FALSE(std::filesystem::exists(dir_ / "cfg.ini.tmp"));
}

// What is not profile text reads as an empty file, and is written as a missing one: from the
// defaults' text, never edited in place. A file damaged at a few lines is still text.
TEST_F(ProfileFileTest, WhatIsNotTextReadsAsEmptyAndIsReplacedFromTheDefaults) {
  std::string random(600, '\0');
  for (size_t i = 0; i < random.size(); ++i) random[i] = static_cast<char>((i * 2654435761u) >> 13);
  std::string utf16;
  for (char c : std::string("[VIDEO]\r\nbpp=32\r\n")) utf16 += std::string(1, c) + '\0';
  const struct {
    const char* what;
    std::string bytes;
    bool text;
  } cases[] = {
      {"empty", "", false},
      {"blank lines", " \r\n\t\r\n", false},
      {"random bytes", random, false},
      {"UTF-16", "\xFF\xFE" + utf16, false},
      {"comments only", "; nothing set\r\n", false},
      {"a header with a NUL", std::string("[VID\0EO]\r\nbpp=32\r\n", 19), false},
      {"settings", "[VIDEO]\r\nbpp=32\r\n", true},
      {"damaged at one line", std::string("[VIDEO]\r\nbpp=32\r\nfog=\0\x01\r\n[AUDIO]\r\nEAX=1\r\n", 40), true},
  };
  dir_.Put("defaults.ini", "; shipped\r\n[VIDEO]\r\nbpp=16\r\n");
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(pp::IsProfileText(c.bytes), c.text);
    dir_.Put("cfg.ini", c.bytes);
    EXPECT_EQ(pp::HoldsProfileText("cfg.ini"), c.text);
    EXPECT_EQ(pp::ReadInt("cfg.ini", "VIDEO", "bpp", 0), c.text ? 32 : 0);
    ASSERT_TRUE(pp::WriteStrings("cfg.ini", {{"AUDIO", "EAX", "0"}}, "defaults.ini"));
    const std::string written = Slurp("cfg.ini");
    if (c.text) {
      EXPECT_EQ(written.rfind(c.bytes.substr(0, 9), 0), 0u) << "edited in place";
    } else {
      EXPECT_EQ(written, "; shipped\r\n[VIDEO]\r\nbpp=16\r\n[AUDIO]\r\nEAX=0\r\n");
    }
  }
  EXPECT_FALSE(pp::HoldsProfileText("none.ini"));
  std::filesystem::create_directories(dir_ / "folder.ini");
  EXPECT_FALSE(pp::HoldsProfileText("folder.ini"));
}

// A write the file layer refuses (a read-only folder, a full disk, a refused rename) leaves the
// file as it was and no temporary file, and says why.
platform::fs::FaultPoint g_refused;
TEST_F(ProfileFileTest, ARefusedWriteLeavesTheFileAndNoTemporaryFile) {
  using platform::fs::FaultPoint;
  for (FaultPoint p : {FaultPoint::Create, FaultPoint::Write, FaultPoint::Rename}) {
    SCOPED_TRACE(static_cast<int>(p));
    dir_.Put("cfg.ini", "[VIDEO]\r\nbpp=32\r\n");
    g_refused = p;
    platform::fs::SetFaultHook([](FaultPoint q) { return q == g_refused; });
    std::string why;
    const bool written = pp::WriteStrings("cfg.ini", {{"VIDEO", "bpp", "24"}}, {}, &why);
    platform::fs::SetFaultHook(nullptr);
    EXPECT_FALSE(written);
    EXPECT_FALSE(why.empty());
    EXPECT_EQ(Slurp("cfg.ini"), "[VIDEO]\r\nbpp=32\r\n");
    EXPECT_FALSE(std::filesystem::exists(dir_ / "cfg.ini.tmp"));
  }
}

TEST_F(ProfileFileTest, ClassicCallsDeleteWithNullsAndListNames) {
  using namespace platform::profile;
  ASSERT_TRUE(WritePrivateProfileStringA("VIDEO", "fog", "5", "cfg.ini"));
  ASSERT_TRUE(WritePrivateProfileStringA("VIDEO", "gamma", "\"6\"", "CFG.INI"));
  ASSERT_TRUE(WritePrivateProfileStringA("AUDIO", "EAX", "1", "cfg.ini"));
  char buf[32];
  EXPECT_EQ(GetPrivateProfileStringA("video", "GAMMA", "x", buf, sizeof buf, "cfg.ini"), 1u);
  EXPECT_STREQ(buf, "6");
  EXPECT_EQ(GetPrivateProfileStringA("VIDEO", "none", "default", buf, 4, "cfg.ini"), 3u);
  EXPECT_STREQ(buf, "def");  // cut to size - 1
  EXPECT_EQ(GetPrivateProfileStringA(nullptr, nullptr, "", buf, sizeof buf, "cfg.ini"), 12u);
  EXPECT_EQ(std::string(buf, 13), std::string("VIDEO\0AUDIO\0\0", 13));
  EXPECT_EQ(GetPrivateProfileStringA("VIDEO", nullptr, "", buf, 8, "cfg.ini"), 6u);  // "fog\0gam" cut
  EXPECT_EQ(std::string(buf, 8), std::string("fog\0ga\0\0", 8));
  ASSERT_TRUE(WritePrivateProfileStringA("VIDEO", "fog", nullptr, "cfg.ini"));
  ASSERT_TRUE(WritePrivateProfileStringA("AUDIO", nullptr, nullptr, "cfg.ini"));
  EXPECT_EQ(Slurp("cfg.ini"), "[VIDEO]\r\ngamma=\"6\"\r\n");
  // Deleting from a file that does not exist creates nothing.
  ASSERT_TRUE(WritePrivateProfileStringA("A", nullptr, nullptr, "other.ini"));
  EXPECT_FALSE(std::filesystem::exists(dir_ / "other.ini"));
}

}  // namespace
