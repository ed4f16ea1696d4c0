// Script variables: the tables, the prefixes, word values, the debugger's write, the
// listings, the event parameters; numbers in the C locale whatever the process's locale.
#include <cstring>
#include <clocale>
#include <cmath>
#include <string>
#include <vector>

#include "game/objects/scripts/script_numbers.h"
#include "tests/game/objects/objects_fixture.h"

namespace {

using ScriptVariables = ObjectsTest;

// Drives the script variables along two routes: straight on a table, given as an array pointer and
// a count by address, and through ORV_SCRIPT_SetVariableFromText, which picks the table from the
// name's first character. With no object, $, # and & write the globals; with one, \xA3, \xA7 and @
// write the locals of its class script. Values are then read back as words, as listings or with
// the typed getters. The globals and script_params are shared by the whole process, and
// LongNamesAreCutTo63 expects a count of 1 after one write, so a test has to start with an empty
// global table.
std::vector<std::string> Names(const SCRIPT_VARIABLE* a, s32 n) {
  std::vector<std::string> out;
  for (s32 i = 0; i < n; ++i) out.push_back(a[i].name);
  return out;
}

// An object with a class script and an instance script whose master it is.
struct SCRIPTED {
  IO_RECORD* io;
  SCRIPTED() {
    io = ORV_INTERACTIVE_AllocIO(1);
    // Lookups given the instance script land in the locals of its master, so both scripts of the
    // one record share a single set of locals.
    io->instance_script.master = &io->class_script;
  }
};

// Each word is read twice, as text and as number. A variable that does not exist gives the default
// of its prefix: VOID for texts, 0 for whole numbers, 0.000000 for reals.
TEST_F(ScriptVariables, WordsByPrefix) {
  SCRIPTED o;
  SCRIPT_RECORD* instance = &o.io->instance_script;
  ORV_SCRIPT_SetVariableFromText(nullptr, "$name", "Hello World");
  ORV_SCRIPT_SetVariableFromText(nullptr, "#count", "42");
  ORV_SCRIPT_SetVariableFromText(nullptr, "&ratio", "0.25");
  // A hex escape takes in every hex digit that follows it, so the name after \xA3 or \xA7 must not
  // begin with a digit or a letter from a to f unless the literal is split.
  ORV_SCRIPT_SetVariableFromText(o.io, "\xA3mood", "angry");
  ORV_SCRIPT_SetVariableFromText(o.io, "\xA7steps", "-7");
  ORV_SCRIPT_SetVariableFromText(o.io, "@speed", "2.5");
  // A real comes back with six decimals (0.25 as 0.250000), while a literal keeps its spelling and
  // only its number is parsed: 12abc stays 12abc as text and counts as 12.
  const struct {
    const char* word;
    const char* text;
    float number;
  } cases[] = {
      {"$name", "Hello World", 0},
      {"$NAME", "Hello World", 0},  // names compare without regard to case
      {"$missing", "VOID", 0},
      {"#count", "42", 42},
      {"#missing", "0", 0},
      {"&ratio", "0.250000", 0.25f},
      {"&missing", "0.000000", 0},
      {"\xA3mood", "angry", 0},        // locals of the master, read through the instance script
      {"\xA3missing", "VOID", 0},
      {"\xA7steps", "-7", -7},
      {"@speed", "2.500000", 2.5f},
      {"@missing", "0.000000", 0},
      {"#mood", "0", 0},               // another prefix names another variable
      {"3.5", "3.5", 3.5f},            // literals
      {"-2e1", "-2e1", -20},
      {"12abc", "12abc", 12},
      {"abc", "abc", 0},
      {"~x~", "~x~", 0},
  };
  for (const auto& c : cases) {
    EXPECT_STREQ(ORV_SCRIPT_ValueAsText(c.word, instance, o.io), c.text) << c.word;
    EXPECT_FLOAT_EQ(ORV_SCRIPT_ValueAsNumber(c.word, instance, o.io), c.number) << c.word;
  }
  EXPECT_EQ(o.io->instance_script.local_count, 0);  // the instance script keeps no locals of its own
  // mood, steps and speed. Counted after the loop, so it also shows that reading a missing local
  // adds none.
  EXPECT_EQ(o.io->class_script.local_count, 3);
}

// A missing text variable becomes an empty word here, where ORV_SCRIPT_ValueAsText gives VOID.
TEST_F(ScriptVariables, ReadWordValueReplacesTheWord) {
  ORV_SCRIPT_SetVariableFromText(nullptr, "$who", "guard");
  ORV_SCRIPT_SetVariableFromText(nullptr, "&r", "1");
  SCRIPT_RECORD s{};
  const std::string text = "$who $missing #none &r plain\n";
  ORV_SCRIPT_FromBytes(&s, text.data(), static_cast<s32>(text.size()));
  std::vector<std::string> values;
  char w[SCRIPT_WORD_SIZE];
  // The position returned is where the next call goes on; a negative one ends the loop before the
  // buffer is pushed, so no stale word is added.
  for (s32 pos = 0; (pos = ORV_SCRIPT_ReadWordValue(nullptr, &s, pos, w)) >= 0;) values.push_back(w);
  EXPECT_EQ(values, (std::vector<std::string>{"guard", "", "0", "1.000000", "plain"}));
  ORV_SCRIPT_Release(&s);
}

TEST_F(ScriptVariables, TablesKeepTheirOrderAndRemoveByExactName) {
  SCRIPT_VARIABLE* a = nullptr;
  s32 n = 0;
  for (const char* name : {"#a", "#b", "#c", "#d"}) ORV_SCRIPT_SetLong(&a, &n, name, 1)->kind = SVAR_GLOBAL_LONG;
  // The setter ignores case and writes into the #b entry, which keeps the kind stored above; that
  // is why the getter then returns 5.
  ORV_SCRIPT_SetLong(&a, &n, "#B", 5);  // found, not added
  EXPECT_EQ(n, 4);
  EXPECT_EQ(ORV_SCRIPT_GetLong(a, n, "#b"), 5);
  EXPECT_FALSE(ORV_SCRIPT_RemoveVariable(&a, &n, "#B"));  // UNSET names the variable exactly
  EXPECT_TRUE(ORV_SCRIPT_RemoveVariable(&a, &n, "#b"));
  // Later entries move down to close the gap. Filling it with the last entry would give #a, #d, #c
  // and change the order of a listing.
  EXPECT_EQ(Names(a, n), (std::vector<std::string>{"#a", "#c", "#d"}));
  // A missing variable reads as 0, the same as one that holds 0.
  EXPECT_EQ(ORV_SCRIPT_GetLong(a, n, "#b"), 0);
  // First, last and sole entry are removed in turn, the ends where shifting the array is easiest
  // to get wrong.
  EXPECT_TRUE(ORV_SCRIPT_RemoveVariable(&a, &n, "#a"));
  EXPECT_TRUE(ORV_SCRIPT_RemoveVariable(&a, &n, "#d"));
  EXPECT_EQ(Names(a, n), (std::vector<std::string>{"#c"}));
  EXPECT_TRUE(ORV_SCRIPT_RemoveVariable(&a, &n, "#c"));
  EXPECT_EQ(n, 0);
  // Removing the last entry also resets the pointer, so the next setter starts from the same state
  // as with a fresh table.
  EXPECT_EQ(a, nullptr);
  // An entry a setter made keeps kind 0 until its caller stores one: lookups pass over it.
  ORV_SCRIPT_SetText(&a, &n, "$t", "x");
  EXPECT_EQ(ORV_SCRIPT_GetText(a, n, "$t"), nullptr);
  a[0].kind = SVAR_GLOBAL_TEXT;
  EXPECT_STREQ(ORV_SCRIPT_GetText(a, n, "$t"), "x");
  // For a text, long_value is its size with the terminator: 1 + 1 = 2 for "x".
  EXPECT_EQ(a[0].long_value, 2);
  // The new value points into the entry's own storage, so the setter has to copy it before it
  // gives up the old text.
  ORV_SCRIPT_SetText(&a, &n, "$t", a[0].text_value);  // its own value
  EXPECT_STREQ(ORV_SCRIPT_GetText(a, n, "$t"), "x");
  // An entry whose name a reader wrote itself (a saved game's) is found as well.
  SCRIPT_VARIABLE* restored = ORV_SCRIPT_AddVariable(&a, &n);
  std::strcpy(restored->name, "#Restored");
  restored->kind = SVAR_GLOBAL_LONG;
  restored->long_value = 9;
  EXPECT_EQ(ORV_SCRIPT_GetLong(a, n, "#RESTORED"), 9);
  ORV_SCRIPT_FreeVariables(&a, &n);
}

// A name longer than the record's 63 characters is cut there, and the same long name finds
// the variable again instead of making another.
TEST_F(ScriptVariables, LongNamesAreCutTo63) {
  // 1 + 99 = 100 characters, of which the record keeps # and 62 times n.
  const std::string name = "#" + std::string(99, 'n');
  ORV_SCRIPT_SetVariableFromText(nullptr, name.c_str(), "5");
  ASSERT_EQ(script_global_count, 1);
  EXPECT_EQ(std::string(script_globals[0].name), name.substr(0, 63));
  // The name must be cut before it is compared. The full 100 characters would never equal the 63
  // stored, and a second entry would appear.
  ORV_SCRIPT_SetVariableFromText(nullptr, name.c_str(), "6");
  EXPECT_EQ(script_global_count, 1);
  EXPECT_EQ(ORV_SCRIPT_GetLong(script_globals, script_global_count, name.c_str()), 6);
  EXPECT_STREQ(ORV_SCRIPT_ValueAsText(name.c_str(), nullptr, nullptr), "6");
  // Removal compares exactly, but it too cuts the name first.
  EXPECT_TRUE(ORV_SCRIPT_RemoveVariable(&script_globals, &script_global_count, name.c_str()));
}

// A text longer than the value buffer (the debugger and saved games set any length) is cut
// to 255 characters when read as a word's value.
TEST_F(ScriptVariables, ValueTextsAreBounded) {
  ORV_SCRIPT_SetVariableFromText(nullptr, "$long", std::string(1000, 'x').c_str());
  // The table holds all 1000 characters; the cut belongs to the reading below and leaves the
  // stored text alone.
  EXPECT_EQ(ORV_SCRIPT_GetText(script_globals, script_global_count, "$long"), std::string(1000, 'x'));
  const char* v = ORV_SCRIPT_ValueAsText("$long", nullptr, nullptr);
  EXPECT_EQ(std::string(v), std::string(255, 'x'));
}

// The prefix and the presence of an object must agree. A global name given with an object, a local
// name without one, or a name with none of the six prefixes stores nothing and reports nothing
// here.
TEST_F(ScriptVariables, DebuggerWritesByPrefixAndObject) {
  SCRIPTED o;
  // The refused global rows use g2 rather than g: a wrong store to an existing g would only
  // overwrite it and leave the counts as they were.
  const struct {
    bool with_object;
    const char* name;
    bool stored;
  } cases[] = {
      {false, "#g", true},  {false, "$g", true},   {false, "&g", true},   {false, "@l", false},
      {false, "\xA3l", false}, {false, "\xA7l", false}, {true, "@l", true}, {true, "\xA3l", true},
      {true, "\xA7l", true},  {true, "#g2", false},  {true, "$g2", false}, {true, "&g2", false},
      {false, "plain", false}, {true, "^LIFE", false},
  };
  for (const auto& c : cases) {
    const s32 globals = script_global_count, locals = o.io->class_script.local_count;
    ORV_SCRIPT_SetVariableFromText(c.with_object ? o.io : nullptr, c.name, "1");
    // Growth of both tables together, so a value that lands in the wrong table still shows up.
    const s32 added = script_global_count - globals + o.io->class_script.local_count - locals;
    EXPECT_EQ(added, c.stored ? 1 : 0) << c.name << (c.with_object ? " with an object" : "");
  }
  const struct {
    const char* name;
    s32 kind;
  } kinds[] = {{"#g", SVAR_GLOBAL_LONG}, {"$g", SVAR_GLOBAL_TEXT}, {"&g", SVAR_GLOBAL_FLOAT}};
  for (const auto& k : kinds)
    EXPECT_EQ(ORV_SCRIPT_FindVariable(script_globals, script_global_count, k.name)->kind, k.kind) << k.name;
  EXPECT_EQ(ORV_SCRIPT_FindVariable(o.io->class_script.locals, o.io->class_script.local_count, "\xA7l")->kind,
            SVAR_LOCAL_LONG);
  // Leading blanks are skipped and parsing stops at the first character that is no digit, which
  // leaves -12.
  ORV_SCRIPT_SetVariableFromText(nullptr, "#n", "  -12abc");
  EXPECT_EQ(ORV_SCRIPT_GetLong(script_globals, script_global_count, "#n"), -12);
  // Too large for 32 bits: the value stops at the highest s32 instead of wrapping round.
  ORV_SCRIPT_SetVariableFromText(nullptr, "#n", "99999999999");
  EXPECT_EQ(ORV_SCRIPT_GetLong(script_globals, script_global_count, "#n"), 2147483647);
  // Beyond the range of a double as well, so the parse gives infinity and the variable keeps it.
  ORV_SCRIPT_SetVariableFromText(nullptr, "&r", "1e400");
  EXPECT_TRUE(std::isinf(ORV_SCRIPT_GetFloat(script_globals, script_global_count, "&r")));
}

// The listing's "name = value" lines, read back through the debugger's write, give the same
// variables, and the same listing.
TEST_F(ScriptVariables, ListingsReadBackUnchanged) {
  SCRIPTED o;
  ORV_SCRIPT_SetVariableFromText(nullptr, "$greeting", "good morning");
  ORV_SCRIPT_SetVariableFromText(nullptr, "#gold", "-250");
  ORV_SCRIPT_SetVariableFromText(nullptr, "&ratio", "0.333333");
  // A float near this size moves in steps of 1/128, so the nearest value is 123456.7890625 and the
  // listing shows 123456.789062. Read back, that text gives the same float.
  ORV_SCRIPT_SetVariableFromText(nullptr, "&big", "123456.789");
  ORV_SCRIPT_SetVariableFromText(o.io, "\xA3state", "open");
  ORV_SCRIPT_SetVariableFromText(o.io, "\xA7uses", "3");
  ORV_SCRIPT_SetVariableFromText(o.io, "@angle", "-90.5");
  std::string globals, locals;
  ORV_SCRIPT_ListGlobals(&globals);
  ORV_SCRIPT_ListLocals(&o.io->instance_script, &locals);  // through the master
  EXPECT_EQ(globals, "$greeting = good morning\r\n#gold = -250\r\n&ratio = 0.333333\r\n&big = 123456.789062\r\n");
  EXPECT_EQ(locals, "\xA3state = open\r\n\xA7uses = 3\r\n@angle = -90.500000\r\n");
  // Both tables are emptied first, so whatever the second listing shows was rebuilt from the text
  // alone.
  ORV_SCRIPT_FreeGlobals();
  ORV_SCRIPT_FreeVariables(&o.io->class_script.locals, &o.io->class_script.local_count);
  auto read_back = [](IO_RECORD* io, const std::string& listing) {
    // Relies on each line ending in \r\n, the last one too, since the next start is taken from the
    // end found.
    for (size_t at = 0; at < listing.size();) {
      const size_t end = listing.find("\r\n", at);
      const std::string line = listing.substr(at, end - at);
      // The first " = " divides the line: in "#gold = -250" it is at 5, so the name is the first 5
      // characters and the value starts at 8. Blanks inside a value survive.
      const size_t eq = line.find(" = ");
      ORV_SCRIPT_SetVariableFromText(io, line.substr(0, eq).c_str(), line.substr(eq + 3).c_str());
      at = end + 2;
    }
  };
  read_back(nullptr, globals);
  read_back(o.io, locals);
  std::string globals2, locals2;
  ORV_SCRIPT_ListGlobals(&globals2);
  ORV_SCRIPT_ListLocals(&o.io->class_script, &locals2);
  EXPECT_EQ(globals2, globals);
  EXPECT_EQ(locals2, locals);
}

// The numbers scripts write and read have a decimal point in any locale.
TEST_F(ScriptVariables, NumbersIgnoreTheProcessLocale) {
  // Copied into a string, because a later setlocale call may overwrite the text the pointer refers
  // to.
  const std::string previous = std::setlocale(LC_NUMERIC, nullptr);
  if (!std::setlocale(LC_NUMERIC, "de_DE.UTF-8")) GTEST_SKIP() << "no comma-decimal locale to test with";
  char text[64];
  std::snprintf(text, sizeof text, "%f", 1.5);
  // Only noted here. An ASSERT leaves the function at once, which would keep the German locale set
  // for the tests that follow, so the checks wait until the old one is back.
  const bool comma_locale = std::string(text) == "1,500000";
  ORV_SCRIPT_SetVariableFromText(nullptr, "&r", "2.75");
  const float r = ORV_SCRIPT_GetFloat(script_globals, script_global_count, "&r");
  std::string listing;
  ORV_SCRIPT_ListGlobals(&listing);
  SCRIPT_FormatReal(0.5f, text, sizeof text);
  std::setlocale(LC_NUMERIC, previous.c_str());
  // If the locale did not really write a decimal comma, the checks below would prove nothing.
  ASSERT_TRUE(comma_locale);
  EXPECT_FLOAT_EQ(r, 2.75f);
  EXPECT_EQ(listing, "&r = 2.750000\r\n");
  EXPECT_STREQ(text, "0.500000");
}

TEST_F(ScriptVariables, ParametersAreTheFirstFiveWords) {
  ORV_SCRIPT_SplitParams("one 2 3.5 four five six seven");
  EXPECT_STREQ(script_params[0], "one");
  EXPECT_STREQ(script_params[2], "3.5");
  EXPECT_STREQ(script_params[4], "five");
  // Leading blanks make no empty parameter, and the 17 characters cut from the long word are
  // dropped instead of spilling into the next slot. Slot 2, which held 3.5, is emptied.
  ORV_SCRIPT_SplitParams(("  " + std::string(80, 'p') + "  x").c_str());
  EXPECT_EQ(std::string(script_params[0]), std::string(63, 'p'));
  EXPECT_STREQ(script_params[1], "x");
  EXPECT_STREQ(script_params[2], "");
  // No parameter text clears all the slots, so an event does not see those of an earlier one.
  ORV_SCRIPT_SplitParams(nullptr);
  for (const char* p : script_params) EXPECT_STREQ(p, "");
}

TEST_F(ScriptVariables, ClonedItemsGetACopyOfTheClassLocals) {
  SCRIPTED a, b;
  ORV_SCRIPT_SetVariableFromText(a.io, "\xA3label", "first");
  ORV_SCRIPT_SetVariableFromText(a.io, "\xA7n", "4");
  ORV_SCRIPT_SetVariableFromText(b.io, "\xA7old", "1");
  // The copy replaces the target's table instead of merging into it: b has 2 locals afterwards,
  // not 3, and its old one reads as missing.
  ORV_SCRIPT_CopyClassLocals(b.io, a.io);
  ASSERT_EQ(b.io->class_script.local_count, 2);
  // Each object must own its text. With a shared pointer, changing or freeing one object's label
  // would reach the other's.
  EXPECT_NE(b.io->class_script.locals[0].text_value, a.io->class_script.locals[0].text_value);
  ORV_SCRIPT_SetVariableFromText(a.io, "\xA3label", "changed");
  EXPECT_STREQ(ORV_SCRIPT_ValueAsText("\xA3label", &b.io->class_script, b.io), "first");
  EXPECT_STREQ(ORV_SCRIPT_ValueAsText("\xA7old", &b.io->class_script, b.io), "0");
}

}  // namespace
