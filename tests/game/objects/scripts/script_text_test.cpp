// Script text: the word reader on byte fixtures, the handler positions, labels, skipping and
// the small text operations.
#include <cstring>
#include <string>
#include <vector>

#include "tests/game/objects/objects_fixture.h"

namespace {

// A script over exactly these bytes (no byte is added after them but the terminator).
struct Script {
  SCRIPT_RECORD record;
  // The length is passed on its own, so a zero byte inside the text does not cut it short.
  explicit Script(const std::string& bytes) { ORV_SCRIPT_FromBytes(&record, bytes.data(), static_cast<s32>(bytes.size())); }
  ~Script() { ORV_SCRIPT_Release(&record); }
  // The destructor releases the record's text, so a copy would release the same memory twice.
  Script(const Script&) = delete;
  Script& operator=(const Script&) = delete;
  SCRIPT_RECORD* get() { return &record; }
};

// Every word from the start, until the reader answers -1.
std::vector<std::string> Words(SCRIPT_RECORD* s, int flags = 0) {
  std::vector<std::string> out;
  char word[SCRIPT_WORD_SIZE];
  // Each answer is the start of the next read, and the negative answer that ends the loop is not
  // stored as a word.
  for (s32 pos = 0; (pos = ORV_SCRIPT_GetNextWord(s, pos, word, flags)) >= 0;) out.push_back(word);
  return out;
}

using ScriptText = ObjectsTest;

TEST_F(ScriptText, WordReaderOnByteFixtures) {
  // In the case of a quote across a line end, the quoted part stops after its line feed and gives
  // "one\n". Then two is read as a plain word, and the closing quote now opens a new quoted part
  // that takes in the blank, X and the line feed, giving "two X\n".
  const struct {
    const char* what;
    std::string text;
    std::vector<std::string> words;
  } cases[] = {
      {"parentheses only separate", "IF ((#a == 1)) SET(x)1\n", {"IF", "#a", "==", "1", "SET", "x", "1"}},
      {"an operator without blanks is part of the word", "IF (a==1) ACCEPT\n", {"IF", "a==1", "ACCEPT"}},
      {"control bytes separate", "A\tB\r\nC\x01" "D\n", {"A", "B", "C", "D"}},
      {"a quoted text keeps its blanks", "SPEAK \"hello there\" X\n", {"SPEAK", "hello there", "X"}},
      {"an unclosed quote ends with its line feed", "SPEAK \"hello\nNEXT\n", {"SPEAK", "hello\n", "NEXT"}},
      {"a quote across a line end", "SAY \"one\ntwo\" X\n", {"SAY", "one\n", "two X\n"}},
      {"a quote inside a word ends the word", "name\"a b\"rest X\n", {"namea b", "rest", "X"}},
      {"a quoted text that begins a line", "X\n\"hello there\" Y\n", {"X", "hello there", "Y"}},
      {"the last word needs a byte after it", "ACCEPT DONE", {"ACCEPT"}},
      {"a quoted text the text ends in is lost", "A \"open", {"A"}},
      {"the local prefixes are bytes", "SET \xA3name \xA7n\n", {"SET", "\xA3name", "\xA7n"}},
      {"nothing but separators", " \n\t()\n", {}},
      {"a zero byte separates", std::string("A\0B\n", 4), {"A", "B"}},
  };
  for (const auto& c : cases) {
    Script s(c.text);
    EXPECT_EQ(Words(s.get()), c.words) << c.what;
  }
}

// newline_crossed is a global that each read sets anew, so it must be looked at before the next
// word is read.
TEST_F(ScriptText, LineFeedsAreReported) {
  Script s("A B\nC \"x\ny\" D\n");
  char w[SCRIPT_WORD_SIZE];
  s32 pos = ORV_SCRIPT_GetNextWord(s.get(), 0, w);
  EXPECT_EQ(newline_crossed, 0);
  // The line feed after B is left for the next read, so it is reported with C and not with B.
  pos = ORV_SCRIPT_GetNextWord(s.get(), pos, w);
  EXPECT_STREQ(w, "B");
  EXPECT_EQ(newline_crossed, 0);
  pos = ORV_SCRIPT_GetNextWord(s.get(), pos, w);
  EXPECT_STREQ(w, "C");
  EXPECT_EQ(newline_crossed, 1);  // preceded by a line feed
  pos = ORV_SCRIPT_GetNextWord(s.get(), pos, w);
  EXPECT_STREQ(w, "x\n");
  EXPECT_EQ(newline_crossed, 1);  // contained one
  pos = ORV_SCRIPT_GetNextWord(s.get(), pos, w);
  EXPECT_STREQ(w, "y D\n");
  // A negative start, a start past the end and a record without text are all answered with -1. The
  // last case also shows that the word is emptied, so no old word is left behind.
  EXPECT_EQ(ORV_SCRIPT_GetNextWord(s.get(), -1, w), -1);
  EXPECT_EQ(ORV_SCRIPT_GetNextWord(s.get(), 1000, w), -1);
  SCRIPT_RECORD empty{};
  EXPECT_EQ(ORV_SCRIPT_GetNextWord(&empty, 0, w), -1);
  EXPECT_STREQ(w, "");
}

// Words and quoted texts are held to 255 characters; reading goes on after the whole word.
TEST_F(ScriptText, LongWordsAreCutAt255) {
  const std::string long_word(300, 'W'), long_quote(300, 'q');
  Script s(long_word + " \"" + long_quote + "\" END\n");
  // The extra 16 bytes, filled with a known pattern, would show a write beyond the size the reader
  // may use.
  char w[SCRIPT_WORD_SIZE + 16];
  std::memset(w, 0x55, sizeof w);
  s32 pos = ORV_SCRIPT_GetNextWord(s.get(), 0, w);
  EXPECT_EQ(std::string(w), std::string(255, 'W'));
  EXPECT_EQ(static_cast<u8>(w[SCRIPT_WORD_SIZE]), 0x55);  // nothing past the buffer
  // The position counts the whole word of 300 bytes, not the 255 kept. Otherwise the other 45
  // would come back as a word of their own.
  EXPECT_EQ(pos, 300);
  pos = ORV_SCRIPT_GetNextWord(s.get(), pos, w);
  EXPECT_EQ(std::string(w), std::string(255, 'q'));
  pos = ORV_SCRIPT_GetNextWord(s.get(), pos, w);
  EXPECT_STREQ(w, "END");
}

TEST_F(ScriptText, TildeSubstitution) {
  SCRIPT_RECORD class_script{};
  // The call returns the variable it made, and the test sets its kind by hand.
  ORV_SCRIPT_SetLong(&script_globals, &script_global_count, "#a", 1)->kind = SVAR_GLOBAL_LONG;
  ORV_SCRIPT_SetLong(&script_globals, &script_global_count, "#b", 22)->kind = SVAR_GLOBAL_LONG;
  ORV_SCRIPT_SetText(&script_globals, &script_global_count, "$long", std::string(300, 'L').c_str())->kind =
      SVAR_GLOBAL_TEXT;
  ORV_SCRIPT_SetText(&class_script.locals, &class_script.local_count, "\xA3who", "guard")->kind = SVAR_LOCAL_TEXT;
  // Substitution happens before the cut: x, 300 times L and y make 302 characters, of which 255
  // remain, so the y is lost. In ~b~~#a~ the single b is too short to be a name and keeps its
  // tildes, while the pair after it is still replaced by 1.
  const struct {
    std::string text;
    std::string word;
  } cases[] = {
      {"~#a~~#b~\n", "122"},                    // two side by side join
      {"key_~#b~\n", "key_22"},
      {"~\xA3who~_0001\n", "guard_0001"},       // the master's locals
      {"a~b~c\n", "a~b~c"},                     // one character is no name
      {"~b~~#a~\n", "~b~1"},
      {"\"~#a~\"\n", "~#a~"},                   // not in a quoted text
      {"x\"~#a~\"\n", "x~#a~"},                 // nor in a quoted part of a word
      {"x~$long~y\n", "x" + std::string(254, 'L')},  // held to 255 after the substitution
      {"~$missing~\n", "VOID"},
      {"~#a~\n", "1"},
  };
  for (const auto& c : cases) {
    Script s(c.text);
    // The script under test has no locals of its own. With the class script as its master, a local
    // name is looked up there.
    s.record.master = &class_script;
    char w[SCRIPT_WORD_SIZE];
    ASSERT_GE(ORV_SCRIPT_GetNextWord(s.get(), 0, w), 0) << c.text;
    EXPECT_EQ(std::string(w), c.word) << c.text;
  }
  Script plain("~#a~~#b~\n");
  char w[SCRIPT_WORD_SIZE];
  // With this flag the word comes back as written, although both variables exist.
  ORV_SCRIPT_GetNextWord(plain.get(), 0, w, SCRIPT_NO_SUBSTITUTION);
  EXPECT_STREQ(w, "~#a~~#b~");
  // The class script is a bare record here, without the Script wrapper that would release it, so
  // its locals are freed by hand.
  ORV_SCRIPT_FreeVariables(&class_script.locals, &class_script.local_count);
}

TEST_F(ScriptText, HandlerPositions) {
  // Only the first occurrence of a name counts. After "// " the name stands at 3, and that is
  // taken although it lies in a comment. In "//ON HITS" the name runs on into another letter,
  // which gives -1, and the real handler on the next line is not looked for. A handler that holds
  // nothing but ACCEPT also gets -1, as running it would change nothing.
  const struct {
    const char* what;
    std::string text;
    s32 event;
    s32 position;
  } cases[] = {
      {"at the start", "ON INIT {\n}\n", SM_INIT, 0},
      {"ON INITEND before ON INIT hides it", "ON INITEND {\n}\nON INIT {\n}\n", SM_INIT, -1},
      {"ON INITEND itself", "ON INITEND {\n}\nON INIT {\n}\n", SM_INITEND, 0},
      {"ON INIT after ON INITEND", "ON INIT {\n}\nON INITEND {\n}\n", SM_INITEND, 12},
      {"a comment holds the first occurrence", "// ON HIT was here\nON HIT {\n}\n", SM_HIT, 3},
      {"a comment hides the handler", "//ON HITS\nON HIT {\n}\n", SM_HIT, -1},
      {"a handler that only accepts", "ON HIT { ACCEPT }\n", SM_HIT, -1},
      {"accept in any case", "ON HIT\t{\n accept\n}\n", SM_HIT, -1},
      {"a handler that does more", "ON HIT { NOP ACCEPT }\n", SM_HIT, 0},
      {"{ACCEPT} is one word", "ON HIT {ACCEPT}\n", SM_HIT, 0},
      {"names are case-sensitive", "on hit {\n}\n", SM_HIT, -1},
      {"inside a longer word", "XON HIT {\n}\n", SM_HIT, 1},
      {"at the very end", "X ON HIT", SM_HIT, 2},
      {"a name with an underscore", "ON COLLIDE_NPC {\n}\n", SM_COLLIDE_NPC, 0},
      {"ON COLLISION_ERROR_DETAIL first", "ON COLLISION_ERROR_DETAIL {\n}\nON COLLISION_ERROR {\n}\n",
       SM_COLLISION_ERROR, -1},
      {"the last event", "ON EXPLORATIONMODE {\n}\n", SM_EXPLORATIONMODE, 0},
      {"no handler", "ON MAIN {\n}\n", SM_HIT, -1},
  };
  for (const auto& c : cases) {
    Script s(c.text);
    // The positions are already worked out when the record has been filled, so looking one up
    // needs no search.
    EXPECT_EQ(s.record.event_positions[c.event], c.position) << c.what;
    EXPECT_EQ(ORV_SCRIPT_GetEventPosition(s.get(), c.event), c.position) << c.what;
    // The one-pass search agrees with the search for the one name (without the accept rule).
    const s32 found = ORV_SCRIPT_FindEventName(s.get(), SCRIPT_EVENT_NAMES[c.event]);
    // Cases that expect -1 are left out, because a handler that only accepts is still found by its
    // name.
    if (c.position >= 0) {
      EXPECT_EQ(found, c.position) << c.what;
    }
  }
}

// Events 0 and 75 to 79 have no handler whatever the text holds; their entries are never
// left at the zero of a fresh record.
TEST_F(ScriptText, EventsWithoutNumberedHandlers) {
  SCRIPT_RECORD s{};  // all zero, as inside a new object
  const std::string text = "ON NULL {\n}\nON INIT {\n}\n";
  // The record is built by hand so that the shortcut pass is tested alone on zeroed memory. The
  // text must come from malloc, since releasing the record frees it.
  s.text = static_cast<char*>(std::malloc(text.size() + 1));
  std::memcpy(s.text, text.c_str(), text.size() + 1);
  s.size = static_cast<s32>(text.size());
  ORV_SCRIPT_ComputeShortcuts(&s);
  EXPECT_EQ(s.event_positions[SM_NULL], -1);
  for (s32 e = SM_EVENT_COUNT; e < SCRIPT_EVENT_SLOTS; ++e) EXPECT_EQ(s.event_positions[e], -1) << e;
  EXPECT_EQ(s.event_positions[SM_INIT], 12);
  EXPECT_EQ(ORV_SCRIPT_GetEventPosition(&s, SM_NULL), -1);
  // 77 lies inside the table without naming an event, and 255 lies beyond it, so the lookup has to
  // check its range before it reads.
  EXPECT_EQ(ORV_SCRIPT_GetEventPosition(&s, 77), -1);
  EXPECT_EQ(ORV_SCRIPT_GetEventPosition(&s, 255), -1);
  EXPECT_EQ(ORV_SCRIPT_FindEventName(&s, "ON NULL"), 0);  // run by name only
  ORV_SCRIPT_Release(&s);
  // A released record answers -1 for every event, so no position can point into text that is gone.
  for (s32 p : s.event_positions) EXPECT_EQ(p, -1);
  EXPECT_EQ(s.text, nullptr);
  EXPECT_EQ(s.size, 0);
}

TEST_F(ScriptText, Labels) {
  const std::string text = ">>STARTER\n>>START\nGOTO START\n>>start\n>>END";
  Script s(text);
  // Gives the position just behind the label, which is what the search answers, so that a jump
  // goes on with whatever follows the name.
  const auto after = [&](const char* label) { return static_cast<s32>(text.find(label) + std::strlen(label)); };
  // The line feed is part of the searched text because ">>START" alone would match inside
  // ">>STARTER" first. One is then taken off again to stand right after the name.
  EXPECT_EQ(ORV_SCRIPT_FindLabel(s.get(), "START"), after(">>START\n") - 1);
  EXPECT_EQ(ORV_SCRIPT_FindLabel(s.get(), "STARTER"), after(">>STARTER"));
  EXPECT_EQ(ORV_SCRIPT_FindLabel(s.get(), "start"), after(">>start"));  // labels are case-sensitive
  // A label that ends the text is valid, and its position equals the size of the text.
  EXPECT_EQ(ORV_SCRIPT_FindLabel(s.get(), "END"), s.record.size);
  // The beginning of a label is not enough; the whole name has to match.
  EXPECT_EQ(ORV_SCRIPT_FindLabel(s.get(), "STA"), -1);
  EXPECT_EQ(ORV_SCRIPT_FindLabel(s.get(), "MISSING"), -1);
  SCRIPT_RECORD empty{};
  EXPECT_EQ(ORV_SCRIPT_FindLabel(&empty, "START"), -1);
}

TEST_F(ScriptText, SkippingStatementsAndBlocks) {
  // An ELSE after the skipped part is passed over too, so reading goes on with the branch it
  // introduces. In "{A {B } }C NEXT" the depth goes 1, 2, 1, 0, since a brace counts when it
  // begins a word, and the next word is NEXT.
  const struct {
    const char* what;
    std::string text;
    const char* next;  // the word read after the skip, "" when the skip answers -1
  } cases[] = {
    {"a statement is the rest of its line", "SET x 1 2\nNEXT\n", "NEXT"},
    {"a block with a nested block", "{ A { B } C } NEXT\n", "NEXT"},
    {"an ELSE after a block", "{ A { B } } ELSE { C }\n", "{"},
    {"an ELSE after a statement", "SET x 1\nelse\nY\n", "Y"},
    {"only a word's first brace counts", "{A {B } }C NEXT\n", "NEXT"},
    {"an unclosed block", "{ A { B }\n", ""},
    {"a statement on the last line", "SET x 1", ""},
  };
  for (const auto& c : cases) {
    Script s(c.text);
    const s32 pos = ORV_SCRIPT_SkipStatement(s.get(), 0);
    char w[SCRIPT_WORD_SIZE];
    // An empty expected word stands for a skip that runs out of text, so there is no position to
    // read from.
    if (*c.next == '\0') {
      EXPECT_EQ(pos, -1) << c.what;
      continue;
    }
    ASSERT_GE(pos, 0) << c.what;
    ORV_SCRIPT_GetNextWord(s.get(), pos, w);
    EXPECT_STREQ(w, c.next) << c.what;
  }
  Script lines("ab\ncd");
  // The line feed is byte 2, so the next line starts at 3 whether the skip begins before the line
  // feed or on it. From 3 on there is no further line feed, which gives -1.
  EXPECT_EQ(ORV_SCRIPT_SkipLine(lines.get(), 0), 3);
  EXPECT_EQ(ORV_SCRIPT_SkipLine(lines.get(), 2), 3);
  EXPECT_EQ(ORV_SCRIPT_SkipLine(lines.get(), 3), -1);
}

TEST_F(ScriptText, KeywordsOptionsPrefixesAndDigits) {
  // Underscores are dropped and plain letters raised to capitals, so set_event and SetEvent become
  // the same keyword. Bytes above the ASCII range, such as \xE9, stay as they are.
  const struct {
    const char* word;
    const char* keyword;
  } keywords[] = {{"set_event", "SETEVENT"}, {"SetEvent", "SETEVENT"}, {"__a_b__", "AB"}, {"\xE9t\xE9", "\xE9T\xE9"}};
  for (const auto& k : keywords) {
    char w[32];
    // The keyword is made in place, so the literal is first copied into a buffer that can be
    // written to.
    std::strcpy(w, k.word);
    ORV_SCRIPT_MakeKeyword(w);
    EXPECT_STREQ(w, k.keyword) << k.word;
  }
  // Options match in any order and in either case, unlike ORV_SCRIPT_HasChar below, which tells b
  // from B.
  for (const char* option : {"-ab", "-BA", "-bA"}) {
    char w[8];
    std::strcpy(w, option);
    EXPECT_TRUE(ORV_SCRIPT_HasOption(w, 'A')) << option;
    EXPECT_TRUE(ORV_SCRIPT_HasOption(w, 'B')) << option;
    EXPECT_FALSE(ORV_SCRIPT_HasOption(w, 'C')) << option;
    EXPECT_TRUE(ORV_SCRIPT_HasOption(w, '-')) << option;  // every letter counts
  }
  EXPECT_TRUE(ORV_SCRIPT_HasChar("abc", 'b'));
  EXPECT_FALSE(ORV_SCRIPT_HasChar("abc", 'B'));
  // Zero means that the first text begins with the second. A text shorter than the prefix differs,
  // and so does one in another case.
  EXPECT_EQ(ORV_TEXT_PrefixDiffers("GRAPH\\OBJ", "GRAPH"), 0);
  EXPECT_EQ(ORV_TEXT_PrefixDiffers("GR", "GRAPH"), 1);
  EXPECT_EQ(ORV_TEXT_PrefixDiffers("graph", "GRAPH"), 1);
  char digits[] = "a1b22c3";
  ORV_SCRIPT_StripDigits(digits);
  EXPECT_STREQ(digits, "abc");
}

}  // namespace
