// The global variables' member: the variables kept and their texts, the records read back,
// and the members that end early or do not fit.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <tuple>
#include <vector>

#include "game/objects/scripts/script.h"
#include "game/persistence/save_members.h"
#include "platform/base/le.h"
#include "tests/game/persistence/save_fixture.h"

namespace {

using SaveGlobals = SaveTest;

// Checks how global script variables are written to the "Globals.sav" member and read back. Global
// fills the shared table, through the text setter when a text is given and the float setter
// otherwise, then forces the kind, so a kind can be paired with a prefix that does not suit it.
// Member lays out raw bytes instead, for input the writer would not produce. Tests of the parser
// use a table of their own and free it, while push and pop work on the shared table and the
// fixture's container.
void Global(const char* name, s32 kind, const char* text, float real = 0, s32 whole = 0) {
  SCRIPT_VARIABLE* v = text ? ORV_SCRIPT_SetText(&script_globals, &script_global_count, name, text)
                            : ORV_SCRIPT_SetFloat(&script_globals, &script_global_count, name, real);
  v->kind = kind;
  if (kind == SVAR_GLOBAL_LONG) v->long_value = whole;
}

// A member of records: each {kind, value, name} and the bytes after it.
std::vector<u8> Member(s32 count, const std::vector<std::tuple<s32, float, std::string, std::string>>& records) {
  std::vector<u8> out(SAVE_GLOBALS_HEADER_SIZE, 0);
  le::putf(out.data(), SAVE_VERSION);
  // The count is written as given, whatever the number of records, so a header can promise more
  // than follows. The version comes first, at offset 0, and the count at 4.
  le::put32(out.data() + 4, static_cast<u32>(count));
  for (const auto& [kind, value, name, after] : records) {
    std::vector<u8> r(SAVE_VARIABLE_SIZE, 0);
    le::put32(r.data(), static_cast<u32>(kind));
    le::putf(r.data() + 4, value);
    // The name goes in without a terminating zero; the zeroed record ends a shorter one. A name of
    // 64 characters fills its field and leaves no zero at all.
    std::memcpy(r.data() + 8, name.data(), name.size());
    out.insert(out.end(), r.begin(), r.end());
    out.insert(out.end(), after.begin(), after.end());
  }
  return out;
}

TEST_F(SaveGlobals, KeptVariablesRoundTripAndTheOthersAreNotCounted) {
  Global("$name", SVAR_GLOBAL_TEXT, "hello");
  Global("$empty", SVAR_GLOBAL_TEXT, "");
  Global("#wrong", SVAR_GLOBAL_TEXT, "a text under a number's prefix");
  Global("#count", SVAR_GLOBAL_LONG, nullptr, 0, 42);
  Global("&ratio", SVAR_GLOBAL_FLOAT, nullptr, 2.5f);
  Global("@ratio", SVAR_GLOBAL_FLOAT, nullptr, -1.5f);
  // The byte A3 is a text prefix just as "$" is, so this variable is counted and its text written.
  Global("\xA3" "old", SVAR_GLOBAL_TEXT, "kept");
  const std::vector<u8> plain = ORV_CHANGELEVEL_GlobalsBytes(script_globals, script_global_count);
  EXPECT_EQ(le::get32(plain.data() + 4), 6u) << "the text under \"#\" is not counted";
  // Each text follows its record without a terminating zero: 5 bytes for "hello", 4 for "kept" and
  // none for the empty one.
  EXPECT_EQ(plain.size(), SAVE_GLOBALS_HEADER_SIZE + 6 * SAVE_VARIABLE_SIZE + 5 + 4);

  ASSERT_EQ(ChangeLevel_PushGlobals(), 1);
  Global("$name", SVAR_GLOBAL_TEXT, "changed");
  ASSERT_EQ(ORV_CHANGELEVEL_Pop_Globals(), 1);
  // Seven variables were in the table before the pop and six are now, "#wrong" being gone: the pop
  // replaces the table and does not merge into it.
  ASSERT_EQ(script_global_count, 6);
  const SCRIPT_VARIABLE* g = script_globals;
  EXPECT_STREQ(g[0].name, "$name");
  EXPECT_STREQ(g[0].text_value, "hello");
  // For a text, the whole-number field holds its length.
  EXPECT_EQ(g[0].long_value, 5);
  EXPECT_STREQ(g[1].name, "$empty");
  EXPECT_EQ(g[1].text_value, nullptr) << "\"\" comes back without text";
  EXPECT_EQ(g[1].long_value, 0);
  EXPECT_STREQ(g[2].name, "#count");
  EXPECT_EQ(g[2].kind, SVAR_GLOBAL_LONG);
  EXPECT_EQ(g[2].long_value, 42);
  EXPECT_EQ(g[3].float_value, 2.5f);
  EXPECT_EQ(g[3].long_value, 2) << "rounded to even";
  EXPECT_EQ(g[4].float_value, -1.5f);
  EXPECT_STREQ(g[5].text_value, "kept");
  EXPECT_STREQ(ORV_SCRIPT_GetText(script_globals, script_global_count, "$NAME"), "hello") << "found by name";
}

TEST_F(SaveGlobals, ARecordOfUnknownKindEndsTheReadKeepingThoseBefore) {
  // The second record's kind, 7, is unknown. The parse still returns true, so the cut shows in the
  // count of 1 and not as a failure, and "#after" is lost.
  const std::vector<u8> bytes = Member(3, {{SVAR_GLOBAL_LONG, 3, "#first", ""}, {7, 0, "#odd", ""}, {SVAR_GLOBAL_LONG, 4, "#after", ""}});
  SCRIPT_VARIABLE* table = nullptr;
  s32 count = -1;
  ASSERT_TRUE(ORV_CHANGELEVEL_ParseGlobals(bytes.data(), bytes.size(), &table, &count));
  ASSERT_EQ(count, 1);
  EXPECT_STREQ(table[0].name, "#first");
  EXPECT_EQ(table[0].long_value, 3);
  // A successful parse leaves its table to the caller, who must free it.
  ORV_SCRIPT_FreeVariables(&table, &count);
}

TEST_F(SaveGlobals, TextsOfTheFillByteAreEmptyAndNamesEndInsideTheirField) {
  const std::string long_name(64, 'n');
  // The first record announces a text of 3 bytes, all of them the fill byte. The second name is
  // "&" and 63 letters, 64 characters in all, so the last one must give way to the terminator and
  // 63 remain.
  const std::vector<u8> bytes =
      Member(2, {{SVAR_GLOBAL_TEXT, 3, "$never", "\xCC\xCC\xCC"}, {SVAR_GLOBAL_FLOAT, 1, "&" + long_name.substr(1), ""}});
  SCRIPT_VARIABLE* table = nullptr;
  s32 count = 0;
  ASSERT_TRUE(ORV_CHANGELEVEL_ParseGlobals(bytes.data(), bytes.size(), &table, &count));
  ASSERT_EQ(count, 2);
  // Empty but not null, unlike a text stored with length 0, which comes back without any.
  EXPECT_STREQ(table[0].text_value, "");
  EXPECT_EQ(table[0].long_value, 0);
  EXPECT_EQ(std::strlen(table[1].name), 63u);
  ORV_SCRIPT_FreeVariables(&table, &count);
}

TEST_F(SaveGlobals, AMemberThatDoesNotFitIsRefusedAndTheGlobalsStay) {
  Global("$kept", SVAR_GLOBAL_TEXT, "before");
  const struct {
    const char* what;
    std::vector<u8> bytes;
  } cases[] = {
      {"a text past the end", Member(1, {{SVAR_GLOBAL_TEXT, 10, "$cut", "short"}})},
      {"more records than bytes", Member(2, {{SVAR_GLOBAL_LONG, 1, "#one", ""}})},
      {"a huge count", Member(0x7FFFFFFF, {})},
      {"shorter than its header", std::vector<u8>(SAVE_GLOBALS_HEADER_SIZE - 1, 0)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    SCRIPT_VARIABLE* table = nullptr;
    s32 count = 0;
    EXPECT_FALSE(ORV_CHANGELEVEL_ParseGlobals(c.bytes.data(), c.bytes.size(), &table, &count));
    // The same bytes go through the container as well, to show that the parser's refusal reaches
    // the pop as -1 and a box. The shared table may be replaced only after the whole member has
    // been read, or "$kept" would be lost.
    ASSERT_EQ(ORV_CHANGELEVEL_WriteMember("Globals.sav", c.bytes.data(), c.bytes.size()), 1);
    boxes_.clear();
    EXPECT_EQ(ORV_CHANGELEVEL_Pop_Globals(), -1);
    EXPECT_EQ(boxes_, std::vector<std::string>{"Unable to Open Globals.sav for Read..."});
    EXPECT_STREQ(ORV_SCRIPT_GetText(script_globals, script_global_count, "$kept"), "before");
  }
  std::vector<u8> other = Member(0, {});
  // The member is otherwise well formed, with a count of 0 and nothing after it, so the version
  // alone causes the refusal. Had it been accepted, the count checked below would be 0 and not 1.
  le::putf(other.data(), 1.004f);
  ASSERT_EQ(ORV_CHANGELEVEL_WriteMember("Globals.sav", other.data(), other.size()), 1);
  boxes_.clear();
  EXPECT_EQ(ORV_CHANGELEVEL_Pop_Globals(), -1);
  EXPECT_EQ(boxes_, std::vector<std::string>{"Invalid version: Globals.sav..."});
  EXPECT_EQ(script_global_count, 1);
}

TEST_F(SaveGlobals, AWriteTheContainerRefusesIsReported) {
  Global("#count", SVAR_GLOBAL_LONG, nullptr, 0, 1);
  // save_main_block still points at the container, which is now closed, so the push gets as far as
  // its write and fails there.
  SaveBlock_Close(&block_);
  EXPECT_EQ(ChangeLevel_PushGlobals(), -1);
}

}  // namespace
