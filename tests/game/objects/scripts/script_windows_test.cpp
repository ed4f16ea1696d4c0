// The script search and its window: line numbers across calls, the result lines, the empty
// search, the cut of a full window and the search of a line longer than the copy buffer.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>

#include "game/objects/scripts/script_windows.h"
#include "tests/game/objects/scripts/script_fixture.h"

namespace {

// Checks the script search at two levels: ORV_SCRIPT_FindLineWith, which walks one script and
// hands back a position to continue from, and ORV_SCRIPT_SearchAllScripts, which goes through the
// objects' class and instance scripts. The second leaves its result in script_window_title and
// script_window_text, where the tests read it. A separate test covers the stored editor window
// handle, which is process-wide and is reset by hand.
class ScriptSearch : public ScriptTest {};

TEST_F(ScriptSearch, LinesAreFoundInTurnWithTheirNumbers) {
  SCRIPT_RECORD s;
  SetText(&s, "ON INIT {\n  set #door 1\n}\nON CHAT {\n  SET #DOOR 0\n}");
  char line[SCRIPT_SEARCH_LINE_MAX + 1];
  s32 number = 0;
  s32 pos = ORV_SCRIPT_FindLineWith(&s, "#DOOR", 0, line, &number);
  // Case is ignored in the match, but the line is copied as written, with its indent and without
  // its newline.
  EXPECT_STREQ(line, "  set #door 1");
  EXPECT_EQ(number, 2);
  // The line number is input as well as output: with a position other than 0 the count goes on
  // from the value passed in, so both must be kept between calls.
  pos = ORV_SCRIPT_FindLineWith(&s, "#DOOR", pos, line, &number);
  EXPECT_STREQ(line, "  SET #DOOR 0");
  EXPECT_EQ(number, 5);
  EXPECT_EQ(ORV_SCRIPT_FindLineWith(&s, "#DOOR", pos, line, &number), -1);
  // From 0 the count starts anew.
  ORV_SCRIPT_FindLineWith(&s, "CHAT", 0, line, &number);
  EXPECT_EQ(number, 4);
  ORV_SCRIPT_Release(&s);
}

TEST_F(ScriptSearch, EveryScriptIsSearchedAndListed) {
  IO_RECORD* a = WithScript("ON INIT {\n  SPEAK hello\n}\nON CHAT {\n speak [x]\n}\n  SPEAK bye\n", IO_FIX, "ON MAIN {\n SPEAK\n}");
  WithScript("ON INIT {\n ACCEPT\n}\n");
  char name[64];
  ORV_INTERACTIVE_GetDisplayName(a, name, sizeof name);
  ORV_SCRIPT_SearchAllScripts("speak");
  // Three lines of the class script and one of the instance script; the second object has no match
  // and adds no line.
  EXPECT_EQ(script_window_title, "Search Results for SPEAK (4 occurences)");
  const std::string n = name;
  EXPECT_EQ(script_window_text, n + " - GLOBAL - Line    2 :   SPEAK hello\n" + n + " - GLOBAL - Line    5 :  speak [x]\n" +
                                    n + " - GLOBAL - Line    7 :   SPEAK bye\n" + n + " - LOCAL  - Line    2 :  SPEAK\n");
  // A result of 1 means the command was handled; another control's number is left alone with 0.
  EXPECT_EQ(ORV_SCRIPT_ShowTextDlgProc(SCRIPT_WINDOW_COMMAND, SCRIPT_WINDOW_OK), 1);
  EXPECT_EQ(ORV_SCRIPT_ShowTextDlgProc(SCRIPT_WINDOW_COMMAND, 1040), 0);
}

TEST_F(ScriptSearch, NoOccurrence) {
  WithScript("ON INIT {\n ACCEPT\n}\n");
  ORV_SCRIPT_SearchAllScripts("nothing");
  EXPECT_EQ(script_window_text, "No Occurence Found...");
  EXPECT_EQ(script_window_title, "Search Results for NOTHING (0 occurences)");
  EXPECT_NE(log_.back().find("No Occurence Found..."), std::string::npos);  // the window drawn
}

// Results that would pass 65,534 bytes stop there with "...".
TEST_F(ScriptSearch, AFullWindowIsCut) {
  std::string text;
  // Without the object's name a result line has at least 34 bytes, so 2000 of them make 68,000,
  // more than the window takes.
  for (int i = 0; i < 2000; ++i) text += " SET #X " + std::to_string(i) + "\n";
  WithScript(text);
  ORV_SCRIPT_SearchAllScripts("#X");
  ASSERT_GE(script_window_text.size(), 3u);
  EXPECT_EQ(script_window_text.substr(script_window_text.size() - 3), "...");
  EXPECT_LE(script_window_text.size(), static_cast<size_t>(SCRIPT_WINDOW_TEXT_MAX) + 3);
  EXPECT_GT(script_window_text.size(), static_cast<size_t>(SCRIPT_WINDOW_TEXT_MAX) - 100);
  // The title counts the lines that got into the window, not the 2000 matches in the script.
  const size_t lines = std::count(script_window_text.begin(), script_window_text.end(), '\n');
  EXPECT_NE(script_window_title.find("(" + std::to_string(lines) + " occurences)"), std::string::npos);
}

// A line longer than the copy buffer is searched whole and copied cut, never past the buffer.
TEST_F(ScriptSearch, ALongLineIsSearchedWholeAndCopiedCut) {
  SCRIPT_RECORD s;
  SetText(&s, "first\n" + std::string(9000, 'a') + " NEEDLE\nlast");
  // Sixteen bytes past the buffer's end are filled with # so that a write beyond it can be seen.
  std::vector<char> line(SCRIPT_SEARCH_LINE_MAX + 1 + 16, '#');
  s32 number = 0;
  // The start of "last": 6 for "first" and its newline, 9000 letters, 7 for " NEEDLE" and 1 for
  // the newline, 9014 in all.
  EXPECT_EQ(ORV_SCRIPT_FindLineWith(&s, "NEEDLE", 0, line.data(), &number), 6 + 9000 + 7 + 1);
  EXPECT_EQ(number, 2);
  EXPECT_EQ(std::string(line.data()), std::string(SCRIPT_SEARCH_LINE_MAX, 'a'));
  // Index SCRIPT_SEARCH_LINE_MAX holds the terminator, so this is the first byte behind the
  // buffer.
  EXPECT_EQ(line[SCRIPT_SEARCH_LINE_MAX + 1], '#');
  ORV_SCRIPT_Release(&s);
}

}  // namespace

namespace {

TEST(ScriptWindows, TheEditorWindowIsKeptOnlyWhenTheEditorAsks) {
  // A made-up handle, which the test only compares.
  HWND window = reinterpret_cast<HWND>(static_cast<uintptr_t>(0x1000));
  script_windows_keep_editor_window = false;
  EXPECT_EQ(ORV_EDITOR_StoreWindowHandle(window), 1);
  EXPECT_EQ(script_windows_owner, nullptr);
  script_windows_keep_editor_window = true;
  EXPECT_EQ(ORV_EDITOR_StoreWindowHandle(window), 1);
  EXPECT_EQ(script_windows_owner, window);
  EXPECT_EQ(script_debugger_window, window);
  script_windows_keep_editor_window = false;
  // The handles outlive the test, so the made-up one must not stay in them.
  script_windows_owner = script_debugger_window = nullptr;
}

}  // namespace
