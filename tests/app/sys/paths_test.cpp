/*
 * Tests the path and string helpers by comparing exact results, so letter case, separators and
 * missing terminators all count. The path tests run tables through both the returning and the
 * in-place forms, and copy the input afresh before each edit. The root directory is a shared
 * global, which its test saves and puts back.
 */
#include "app/sys/paths.h"

#include <gtest/gtest.h>

#include <cstring>

#include "app/base/root_directory.h"

namespace {

// A parent step cuts back to the previous '\' and drops only "\..", so in a\b\...\c the part
// "\b\.." goes and ".\c" stays, giving A.\C.
TEST(PathStandardize, Table) {
  struct Case {
    const char* in;
    const char* out;
  } cases[] = {
      {"c:\\game\\\\data\\x\\..\\y.txt", "C:\\GAME\\DATA\\Y.TXT"},
      {"c:\\game\\\\data/x\\..\\y.txt", "C:\\GAME\\Y.TXT"},  // only '\' counts for the parent step
      {"c:\\..\\a\\..\\b", "C:\\..\\B"},                     // a step with nothing before it stays
      {"x\\..\\y", "X\\..\\Y"},
      {"a\\/b", "A/B"},                                      // a run keeps its last separator
      {"\\\\server\\share", "\\\\SERVER\\SHARE"},            // a leading double separator stays
      {"\\\\\\x", "\\\\X"},
      {"a\\b\\c\\..\\..\\d", "A\\D"},
      {"a\\b\\...\\c", "A.\\C"},                             // "\.." whatever follows the dots
      {"\\home\\u\\orv\\\\cfg.ini", "\\HOME\\U\\ORV\\CFG.INI"},
      {"", ""},
      {"\xC3\xA9t\xC3\xA9", "\xC3\xA9T\xC3\xA9"},            // ASCII only
  };
  for (const Case& c : cases) {
    EXPECT_EQ(PathStandardize(c.in), c.out) << c.in;
    std::string inplace = c.in;
    // Source and destination are the same string here, so the function must not clear its output
    // before it has read the input.
    PathStandardize(inplace, inplace);
    EXPECT_EQ(inplace, c.out) << c.in;
  }
}

TEST(PathParts, SplitAndRebuild) {
  // Only a dot after the last separator starts an extension: A.B in GRAPH/A.B\NAME is a directory,
  // and file.tar.gz splits at its last dot.
  struct Case {
    const char* path;
    const char* base;
    const char* ext;
    const char* dir;
    const char* with_ftl;
    const char* with_icon;
  } cases[] = {
      {"c:\\orv\\graph\\obj3d\\chair.teo", "chair", ".teo", "c:\\orv\\graph\\obj3d\\", "c:\\orv\\graph\\obj3d\\chair.ftl",
       "c:\\orv\\graph\\obj3d\\chair[Icon].teo"},
      {"GRAPH/A.B\\NAME", "NAME", "", "GRAPH/A.B\\", "GRAPH/A.B\\NAME.ftl", "GRAPH/A.B\\NAME[Icon]"},
      {"file.tar.gz", "file.tar", ".gz", "", "file.tar.ftl", "file.tar[Icon].gz"},
      {"c:name.txt", "name", ".txt", "c:", "c:name.ftl", "c:name[Icon].txt"},
      {"dir\\", "", "", "dir\\", "dir\\.ftl", "dir\\[Icon]"},
      {".hidden", "", ".hidden", "", ".ftl", "[Icon].hidden"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(PathBaseName(c.path), c.base) << c.path;
    EXPECT_EQ(PathExtension(c.path), c.ext) << c.path;
    std::string p = c.path;
    PathDirectory(p);
    EXPECT_EQ(p, c.dir) << c.path;
    p = c.path;
    PathSetExtension(p, "ftl");  // the dot is added
    EXPECT_EQ(p, c.with_ftl) << c.path;
    p = c.path;
    PathAppendToBaseName(p, "[Icon]");
    EXPECT_EQ(p, c.with_icon) << c.path;
  }
  std::string p = "a\\b.txt";
  // An empty extension takes the dot away too, so no "a\b." is left.
  PathSetExtension(p, "");
  EXPECT_EQ(p, "a\\b");
}

TEST(RootPath, PrefixesTheRootDirectory) {
  const std::string saved = KREPA_RootDirectory;
  KREPA_RootDirectory = "\\HOME\\U\\ORV\\";
  EXPECT_EQ(MakeRootPath("data2.pak"), "\\HOME\\U\\ORV\\data2.pak");
  std::string out;
  MakeRootPath(out, "\\cfg.ini");
  // The root and the name are simply joined: the double separator stays and the name keeps its
  // case, unlike after PathStandardize.
  EXPECT_EQ(out, "\\HOME\\U\\ORV\\\\cfg.ini");
  KREPA_RootDirectory = saved;
}

TEST(Text, CopiesAndTests) {
  char buf[8];
  // The filler shows which bytes a copy leaves untouched.
  std::memset(buf, '#', sizeof buf);
  StringCopyN(buf, "abcdef", 3);
  EXPECT_EQ(std::string(buf, 5), "abc##");  // n shorter than the source: no terminator
  // Here n has room for the NUL, which must overwrite the 'c' left by the copy before.
  StringCopyN(buf, "ab", 3);
  EXPECT_STREQ(buf, "ab");
  EXPECT_TRUE(StringContains("GRAPH\\INTERFACE\\X", "INTERFACE"));
  EXPECT_FALSE(StringContains("graph\\interface", "INTERFACE"));
  EXPECT_TRUE(StringContainsNoCase("graph\\interface", "INTERFACE"));
  EXPECT_TRUE(StringContainsNoCase(std::string(5000, 'a') + "Needle", "NEEDLE"));  // no length limit
  std::string s = "Brisom.bmp";
  StrUpper(s);
  EXPECT_EQ(s, "BRISOM.BMP");
}

}  // namespace
