/*
 * Checks the text helpers: conversion between UTF-8, UTF-16 and Latin-1, copying into fixed
 * buffers, and comparison, search and hashing that ignore ASCII case. The tests share no state and
 * can run in any order. Non-ASCII text is written as byte escapes, so the results don't depend on
 * the source file's encoding.
 */
#include "platform/strings/strings.h"

#include <gtest/gtest.h>

#include <unordered_map>

namespace ps = platform::strings;

TEST(Utf, RoundTripsEveryPlane) {
  const std::string utf8 = "a\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80z";  // a é € 😀 z
  // The last code point needs a surrogate pair, so five code points make 6 UTF-16 units but
  // 1+2+3+4+1 = 11 UTF-8 bytes.
  const std::u16string utf16 = u"a\u00E9\u20AC\U0001F600z";
  EXPECT_EQ(ps::Utf8ToUtf16(utf8), utf16);
  EXPECT_EQ(ps::Utf16ToUtf8(utf16), utf8);
}

TEST(Utf, MalformedInputBecomesReplacementCharacter) {
  struct Case {
    std::string in;
    std::u16string out;
  } cases[] = {
      {"\xFF", u"\uFFFD"},                  // bad lead byte
      {"\xC3", u"\uFFFD"},                  // truncated at the end
      {"\xC3(", u"\uFFFD("},                // bad continuation keeps the next byte
      {"\xC0\x80", u"\uFFFD"},              // overlong NUL
      {"\xED\xA0\x80", u"\uFFFD"},          // encoded surrogate
      {"\xF4\x90\x80\x80", u"\uFFFD"},      // above U+10FFFF
  };
  for (const Case& c : cases) EXPECT_EQ(ps::Utf8ToUtf16(c.in), c.out) << c.in;
  EXPECT_EQ(ps::Utf16ToUtf8(std::u16string(1, char16_t(0xD800)) + u"x"), "\xEF\xBF\xBDx");
}

TEST(Latin1, MapsBytesToCodePoints) {
  EXPECT_EQ(ps::Latin1ToUtf16("A\xE9"), u"A\u00E9");
}

TEST(CopyBounded, AlwaysTerminatesWithinTheBuffer) {
  char buf[4];
  // The count leaves out the terminator: four bytes hold three characters and the NUL.
  EXPECT_EQ(ps::CopyBounded(buf, sizeof buf, "abcdef"), 3u);
  EXPECT_STREQ(buf, "abc");
  EXPECT_EQ(ps::CopyBounded(buf, sizeof buf, "ab"), 2u);
  EXPECT_STREQ(buf, "ab");
  EXPECT_EQ(ps::CopyBounded(buf, 0, "ab"), 0u);
  EXPECT_STREQ(buf, "ab");  // a zero-sized buffer is left alone
  char16_t w[3];
  EXPECT_EQ(ps::CopyBounded(w, 3, u"wxyz"), 2u);
  EXPECT_EQ(std::u16string(w), u"wx");
  EXPECT_EQ(ps::CopyBounded(w, 3, std::u16string_view(u"a\0b", 3)), 1u);  // stops at NUL
}

TEST(Fold, TouchesOnlyAscii) {
  EXPECT_EQ(ps::UpperAscii("abz_\xC3\xA9"), "ABZ_\xC3\xA9");
  EXPECT_EQ(ps::LowerAscii("ABZ["), "abz[");
  EXPECT_TRUE(ps::EqualsNoCase("Graph\\Obj3D", "GRAPH\\OBJ3D"));
  EXPECT_FALSE(ps::EqualsNoCase("\xC3\xA9", "\xC3\x89"));  // é and É differ outside ASCII
  EXPECT_TRUE(ps::EqualsNoCase(u"Unicode", u"UNICODE"));
  // Folding must go to lower case for this order: '_' is 0x5F, below 'a' (0x61) but above 'A'
  // (0x41).
  EXPECT_LT(ps::CompareNoCase("_a", "A"), 0);
  EXPECT_LT(ps::CompareNoCase("abc", "ABCD"), 0);
  EXPECT_GT(ps::CompareNoCase("b", "A"), 0);
  EXPECT_EQ(ps::FindNoCase("c:\\Graph\\Levels", "LEVELS"), 9u);
  EXPECT_EQ(ps::FindNoCase("abc", ""), 0u);
  EXPECT_EQ(ps::FindNoCase("ab", "abc"), std::string_view::npos);
  EXPECT_TRUE(ps::EndsWithNoCase("x.SEF", ".sef"));
  EXPECT_TRUE(ps::StartsWithNoCase("Save1", "SAVE"));
}

TEST(Fold, ContainersKeyedWithoutCase) {
  std::unordered_map<std::string, int, ps::NoCaseHash, ps::NoCaseEqual> m;
  m["Data.pak"] = 1;
  EXPECT_EQ(m.count("DATA.PAK"), 1u);
  // Keys that compare equal must hash equal, or the map would look in the wrong bucket.
  EXPECT_EQ(ps::HashNoCase("aBc"), ps::HashNoCase("AbC"));
}
