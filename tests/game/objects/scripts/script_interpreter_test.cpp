// The interpreter: the entry checks, IF with every operator, arithmetic, GOSUB and GOTO, the
// dispatch of unknown words, script errors and the bound on a run.
#include <gtest/gtest.h>

#include "game/objects/scripts/commands/script_commands.h"
#include "tests/game/objects/scripts/script_fixture.h"

namespace {

using ScriptInterpreter = ScriptTest;

// Each row: how the object is set up, the event, what it answers, whether its handler ran.
TEST_F(ScriptInterpreter, EntryChecks) {
  // Result and runs are checked apart because an answer of 1 does not prove that a handler ran: a
  // destroyed object also answers 1, with its script left alone.
  struct Case {
    const char* name;
    u32 kind;
    // A plain function pointer, so only lambdas without captures fit; a row reaches outside state
    // through the hooks or the object it is given.
    void (*prepare)(IO_RECORD* io);
    s32 event;
    s32 result;
    bool runs;
  };
  const auto none = [](IO_RECORD*) {};
  // Goes through the NPC data, so it belongs only in rows whose kind is IO_NPC.
  const auto dead = [](IO_RECORD* io) { IO_Npc(io)->life = 0; };
  // The two key rows rest on the fixture's game time of 10000 ms: borders since 7001 are 2999 ms
  // old and the key is refused with -1, while borders since 7000 are exactly 3000 ms old and the
  // handler runs.
  const Case cases[] = {
      {"plain", IO_FIX, none, SM_CHAT, 1, true},
      {"destroyed", IO_FIX, [](IO_RECORD* io) { io->presence = IO_DESTROYED; }, SM_CHAT, 1, false},
      {"hidden by -m", IO_FIX, [](IO_RECORD* io) { io->state_flags |= IO_STATE_HIDDEN_RELOAD; }, SM_CHAT, 1, false},
      {"hidden by -m, ON RELOAD", IO_FIX, [](IO_RECORD* io) { io->state_flags |= IO_STATE_HIDDEN_RELOAD; }, SM_RELOAD,
       1, true},
      {"stopped by an error", IO_FIX, [](IO_RECORD* io) { io->object_flags |= IO_SCRIPT_STOPPED; }, SM_CHAT, -1, false},
      {"stopped by an error, ON LOAD", IO_FIX, [](IO_RECORD* io) { io->object_flags |= IO_SCRIPT_STOPPED; }, SM_LOAD, 1,
       false},
      {"dead", IO_NPC, dead, SM_CHAT, 1, false},
      {"dead, ON DIE", IO_NPC, dead, SM_DIE, 1, true},
      {"dead, ON INVENTORY2_CLOSE", IO_NPC, dead, SM_INVENTORY2_CLOSE, 1, true},
      {"alive", IO_NPC, [](IO_RECORD* io) { IO_Npc(io)->life = 0.5f; }, SM_CHAT, 1, true},
      {"editor mode", IO_FIX, [](IO_RECORD*) { ORV_OBJECTS_Hooks().editing_mode = [] { return true; }; }, SM_CHAT, 1,
       false},
      {"editor mode, ON INIT", IO_FIX, [](IO_RECORD*) { ORV_OBJECTS_Hooks().editing_mode = [] { return true; }; },
       SM_INIT, 1, true},
      {"CHAT disabled", IO_FIX, [](IO_RECORD* io) { io->class_script.disabled_events = 0x2; }, SM_CHAT, -1, false},
      {"MAIN disabled, CHAT runs", IO_FIX, [](IO_RECORD* io) { io->class_script.disabled_events = 0x40; }, SM_CHAT, 1,
       true},
      {"key within 3000 ms of the borders", IO_FIX,
       [](IO_RECORD*) { ORV_OBJECTS_Hooks().cinemascope_since = [] { return 7001.0f; }; }, SM_KEY_PRESSED, -1, false},
      {"key 3000 ms after the borders", IO_FIX,
       [](IO_RECORD*) { ORV_OBJECTS_Hooks().cinemascope_since = [] { return 7000.0f; }; }, SM_KEY_PRESSED, 1, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The editor and cinemascope rows install hooks that would otherwise still be in force for the
    // rows after them.
    ORV_OBJECTS_Hooks() = OBJECTS_HOOKS{};
    std::string text;
    // Each event from 1 up gets the same counting handler, so a row that expects no run fails if
    // the interpreter reaches any handler at all. Index 0 is left out.
    for (s32 e = 1; e < SM_EVENT_COUNT; ++e) text += std::string(SCRIPT_EVENT_NAMES[e]) + " {\n INC #ran 1\n ACCEPT\n}\n";
    IO_RECORD* io = WithScript(text, c.kind);
    c.prepare(io);
    // #ran is a global and keeps its value from row to row, so the check takes the difference
    // around the run and not the value itself.
    const s32 before = Global("#ran");
    EXPECT_EQ(ORV_SCRIPT_RunEvent(&io->class_script, c.event, "", io, nullptr, 0), c.result);
    EXPECT_EQ(Global("#ran") - before, c.runs ? 1 : 0);
    ORV_INTERACTIVE_ReleaseIO(io);
  }
}

TEST_F(ScriptInterpreter, HandlerLookup) {
  // Three forms of handler: one without a block, one for a numbered event that reads its second
  // parameter, and one known only by its name.
  IO_RECORD* io = WithScript(
      "ON CHAT SET #wrong 1\n"
      "ON HIT { SET #hit ^$PARAM2\n ACCEPT\n}\n"
      "ON OPEN_SESAME { SET #custom 1\n REFUSE\n}\n");
  EXPECT_EQ(Chat(io), 1);  // a handler not opened by "{" is none
  EXPECT_EQ(Global("#wrong"), 0);
  // The parameter text is split at the space, so ^$PARAM2 is the 7 of "3 7".
  EXPECT_EQ(ORV_SCRIPT_RunEvent(&io->class_script, SM_HIT, "3 7", io, nullptr, 0), 1);
  EXPECT_EQ(Global("#hit"), 7);
  // With SM_NULL the handler is looked up by the name passed in. The -1 comes from its REFUSE.
  EXPECT_EQ(ORV_SCRIPT_RunEvent(&io->class_script, SM_NULL, "", io, "OPEN_SESAME", 0), -1);
  EXPECT_EQ(Global("#custom"), 1);
  EXPECT_EQ(ORV_SCRIPT_RunEvent(&io->class_script, SM_NULL, "", io, "OPEN", 0), 1);  // "ON OPEN_..." is not "ON OPEN"
  // This number has no handler in the script, and the answer is 1, as for a named event without
  // one.
  EXPECT_EQ(ORV_SCRIPT_RunEvent(&io->class_script, 90, "", io, nullptr, 0), 1);
  // Both counters rise for each of the five calls above, including the three that found no handler
  // to run.
  EXPECT_EQ(events_total, 5);
  EXPECT_EQ(io->events_received, 5);
}

// IF (A op B) { SET #r 1 } ELSE { SET #r 2 }: 1 when the condition held, 2 when not.
TEST_F(ScriptInterpreter, IfOperators) {
  struct Case {
    const char* condition;
    bool holds;
  };
  // For two texts, == ignores case and != does not, so HELLO and hello satisfy both. ISCLASS
  // accepts either text inside the other, ISIN only the left inside the right, and ISELEMENT needs
  // a whole word of the list. Between a text and a number only != holds here.
  const Case cases[] = {
      // numbers
      {"#one == 1.0", true},
      {"#one == 2", false},
      {"#one != 1", false},
      {"&half != 1", true},
      {"#one <= 1", true},
      {"#one < 1", false},
      {"&half < #one", true},
      {"#one >= 2", false},
      {"#one > 0.5", true},
      {"#one ISCLASS 5", true},
      {"#one isgroup 5", true},
      {"#nothing == 0", true},
      // texts
      {"$up == $low", true},
      {"$up != $low", true},
      {"$up != \"HELLO\"", false},
      {"$up == hello", true},
      {"$up < $low", false},
      {"$up >= $low", false},
      {"$up ISCLASS \"ell\"", true},
      {"$part ISCLASS $up", true},
      {"\"ell\" ISCLASS $up", false},  // a plain word A is a number here: kept
      {"$up ISCLASS \"xyz\"", false},
      {"$low ISELEMENT \"a HELLO b\"", true},
      {"$low ISELEMENT \"a HELLOS b\"", false},
      {"$part ISIN $up", true},
      {"\"ell\" ISIN $up", false},
      {"$up ISIN \"ll\"", false},
      {"$missing == \"\"", true},
      {"SELF ISTYPE WEAPON", true},
      {"SELF ISTYPE RING", false},
      {"nobody ISTYPE WEAPON", false},
      {"SELF ISTYPE nothing", false},
      {"ME ISGROUP door", true},
      {"SELF ISGROUP KEY", false},
      {"SELF !ISGROUP KEY", true},
      {"SELF !ISGROUP DOOR", false},
      {"nobody !ISGROUP KEY", false},
      // one text, one number
      {"$up == #one", false},
      {"$up != #one", true},
      {"#one < $up", false},
      {"#one ISCLASS $up", false},
      // an unknown operator makes the condition hold
      {"#one FOO 2", true},
      {"$up =< $low", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.condition);
    // Without this, #r from the row before could satisfy the check even if neither branch ran.
    ORV_SCRIPT_FreeGlobals();
    // The setup gives the object the group DOOR and the type WEAPON, which the SELF and ME rows
    // test. #after follows both blocks, so it is set only if the run finds its way past the branch
    // not taken.
    IO_RECORD* io = ChatScript(
        std::string(" SET #one 1\n SET &half 0.5\n SET $up HELLO\n SET $low hello\n SET $part ell\n SETGROUP DOOR\n SETOBJECTTYPE WEAPON\n") +
        " IF (" + c.condition + ") {\n SET #r 1\n }\n ELSE {\n SET #r 2\n }\n SET #after 1\n");
    EXPECT_EQ(Chat(io), 1);
    EXPECT_EQ(Global("#r"), c.holds ? 1 : 2);
    EXPECT_EQ(Global("#after"), 1);
    ORV_INTERACTIVE_ReleaseIO(io);
  }
}

TEST_F(ScriptInterpreter, ConditionsWithoutBlocks) {
  // Each false condition must drop its own line and nothing more, which is why a plain SET follows
  // on the next one. NOP takes no words, so the SET beside it runs as a command of its own.
  IO_RECORD* io = ChatScript(
      " IF (1 == 2) SET #a 1\n SET #b 1\n"             // a statement is the rest of the line
      " IFEXISTINTERNAL nobody SET #c 1\n SET #d 1\n"
      " IFEXISTINTERNAL self SET #e 1\n"
      " RANDOM 0 SET #f 1\n RANDOM 100 SET #g 1\n"
      " NOP SET #h 1\n");
  EXPECT_EQ(Chat(io), 1);
  // A global that was never set reads as 0, so 0 here means the SET was skipped.
  EXPECT_EQ(Global("#a"), 0);
  EXPECT_EQ(Global("#b"), 1);
  EXPECT_EQ(Global("#c"), 0);
  EXPECT_EQ(Global("#d"), 1);
  EXPECT_EQ(Global("#e"), 1);
  EXPECT_EQ(Global("#g"), 1);
  EXPECT_EQ(Global("#h"), 1);
}

TEST_F(ScriptInterpreter, Arithmetic) {
  // Variables start at 0 when first used. The literal is broken after \xA7 because a hex escape
  // swallows every hex digit that follows, and the d of "down" is one.
  IO_RECORD* io = ChatScript(
      " INC #n 2.7\n"                           // 0 + 2.7 stored truncated: 2
      " DEC #m 2.5\n"                           // -2.5 truncated toward zero: -2
      " SET #p 7\n MUL #p 1.5\n"                // 10.5: 10
      " SET #q 9\n DIV #q 0\n"                  // by zero: 0
      " SET &r 1\n DIV &r 4\n"                  // 0.25
      " INC @real 1\n ++ @real\n -- \xA7" "down\n ++ #n\n"
      " SET $t word\n INC $t 1\n"               // a text: nothing changes
      " SET #gone 1\n UNSET #gone\n SET \xA7" "lgone 1\n UNSET \xA7" "lgone\n");
  EXPECT_EQ(Chat(io), 1);
  // INC leaves 2 and the later ++ makes it 3; had the fraction been kept, 2.7 + 1 would still
  // truncate to 3, so #m and #p are the clearer proof of truncation.
  EXPECT_EQ(Global("#n"), 3);
  EXPECT_EQ(Global("#m"), -2);
  EXPECT_EQ(Global("#p"), 10);
  EXPECT_EQ(Global("#q"), 0);
  EXPECT_FLOAT_EQ(GlobalReal("&r"), 0.25f);
  EXPECT_FLOAT_EQ(ORV_SCRIPT_GetFloat(io->class_script.locals, io->class_script.local_count, "@real"), 2.0f);
  EXPECT_EQ(Local(io, "\xA7" "down"), -1);
  EXPECT_EQ(GlobalText("$t"), "word");
  // INC on a text logs this and the run goes on to the UNSET lines, unlike ++ on a text below.
  EXPECT_TRUE(Logged("Unable to execute this\nOperation on a String"));
  // Looked up directly because reading the value would give 0 for a missing variable as well as
  // for one set to 0.
  EXPECT_EQ(ORV_SCRIPT_FindVariable(script_globals, script_global_count, "#gone"), nullptr);
  EXPECT_EQ(ORV_SCRIPT_FindVariable(io->class_script.locals, io->class_script.local_count, "\xA7" "lgone"), nullptr);

  IO_RECORD* text = ChatScript(" SET $t word\n ++ $t\n SET #after 1\n");
  EXPECT_EQ(Chat(text), -2);  // ++ on a text ends the run
  EXPECT_EQ(Global("#after"), 0);
}

TEST_F(ScriptInterpreter, GosubReturnAndGoto) {
  // Each level calls the next; ten levels fit the stack, the eleventh does not.
  auto nested = [](int depth) {
    // Builds a chain of subroutines: L1 counts itself in #depth and calls L2, and so on; the last
    // one only returns. #back is set once the whole chain has unwound.
    std::string s = "ON CHAT {\n GOSUB L1\n SET #back 1\n ACCEPT\n}\n";
    for (int i = 1; i <= depth; ++i) {
      s += ">>L" + std::to_string(i) + "\n INC #depth 1\n";
      if (i < depth) s += " GOSUB L" + std::to_string(i + 1) + "\n";
      s += " RETURN\n";
    }
    return s;
  };
  IO_RECORD* ten = WithScript(nested(10));
  EXPECT_EQ(Chat(ten), 1);
  EXPECT_EQ(Global("#depth"), 10);
  EXPECT_EQ(Global("#back"), 1);
  // Clears #back from the run that succeeded, or the check after the failed run would read the old
  // 1.
  ORV_SCRIPT_FreeGlobals();
  IO_RECORD* eleven = WithScript(nested(11));
  // The eleventh GOSUB finds ten return places already held and ends the run with -2, so control
  // never comes back to set #back.
  EXPECT_EQ(Chat(eleven), -2);
  EXPECT_EQ(Global("#back"), 0);

  // RETURN with no GOSUB pending ends the run with the same -2.
  EXPECT_EQ(Chat(ChatScript(" RETURN\n SET #after 1\n")), -2);
  EXPECT_EQ(Global("#after"), 0);
  // A jump to a missing label also ends the run, but with the answer 1, not an error code.
  EXPECT_EQ(Chat(ChatScript(" GOTO nowhere\n SET #after 1\n")), 1);
  EXPECT_EQ(Global("#after"), 0);
  // The label is spelled like the word that opens a handler, so the search has to land on ">>ON"
  // and not on "ON CHAT".
  IO_RECORD* jumps = WithScript("ON CHAT {\n GOTO ON\n SET #skipped 1\n>>ON\n SET #landed 1\n ACCEPT\n}\n");
  EXPECT_EQ(Chat(jumps), 1);
  EXPECT_EQ(Global("#skipped"), 0);
  EXPECT_EQ(Global("#landed"), 1);
  // A nested ACCEPT empties the stack: the RETURN after it finds nothing (kept).
  IO_RECORD* accept = WithScript("ON CHAT {\n GOSUB SUB\n SET #back 1\n ACCEPT\n}\n>>SUB\n ACCEPT\n RETURN\n");
  EXPECT_EQ(Chat(accept), 1);
  // -1 marks an empty place on the stack.
  EXPECT_EQ(accept->class_script.gosub_stack[0], -1);
}

// A word that names no command is skipped alone: the words after it run as commands.
TEST_F(ScriptInterpreter, UnknownCommandsAndBadWords) {
  // SETX, IFF and SETTWOHANDED begin like real commands but must not be taken for them. A // or a
  // >>label drops the rest of its line, while stray braces and a single slash are passed over one
  // by one.
  IO_RECORD* io = ChatScript(" SETX SET #m 4\n IFF SET #n 5\n SETTWOHANDED SET #o 6\n  // SET #c 1\n"
                             " >>label SET #l 1\n { } / SET #p 7\n");
  EXPECT_EQ(Chat(io), 1);
  EXPECT_EQ(Global("#m"), 4);
  EXPECT_EQ(Global("#n"), 5);
  EXPECT_EQ(Global("#o"), 6);
  EXPECT_EQ(Global("#c"), 0);
  EXPECT_EQ(Global("#l"), 0);
  EXPECT_EQ(Global("#p"), 7);
  EXPECT_FALSE(io->object_flags & IO_SCRIPT_STOPPED);

  // A word starting with a digit is an error, not an unknown command. The fixed path and ident 12
  // give the object the name crate_0012 that the message must show.
  IO_RECORD* bad = WithScript("ON CHAT {\n SET #a 1\n 7up one two three four\n SET #b 1\n ACCEPT\n}\n"
                              "ON HIT {\n SET #hit 1\n ACCEPT\n}\n", IO_FIX, "",
                              "graph\\obj3d\\interactive\\fix_inter\\crate\\crate.teo", 12);
  EXPECT_EQ(Chat(bad), -1);
  EXPECT_EQ(Global("#a"), 1);
  EXPECT_EQ(Global("#b"), 0);
  EXPECT_TRUE(bad->object_flags & IO_SCRIPT_STOPPED);
  // The message has the bad word in capitals and three words after it. Position 24 is just past
  // the word: two lines of 10 characters, a space, then 7up at 21 to 23.
  EXPECT_TRUE(Logged("SCRIPT ERROR: crate_0012 7UP one two three [char 24]")) << (log_.empty() ? "" : log_.back());
  // The stop belongs to the object, so its other handlers are refused too.
  EXPECT_EQ(ORV_SCRIPT_RunEvent(&bad->class_script, SM_HIT, "", bad, nullptr, 0), -1);  // stopped
  EXPECT_EQ(Global("#hit"), 0);
  // Without an object the word is only skipped.
  EXPECT_EQ(ORV_SCRIPT_RunEvent(&bad->class_script, SM_CHAT, "", nullptr, nullptr, 0), 1);
  // The same script now gets past 7up and the four words after it, and reaches the second SET.
  EXPECT_EQ(Global("#b"), 1);
}

// The message holds the bad word and the three after it whole, however long they are.
TEST_F(ScriptInterpreter, ErrorMessageHoldsFourLongWords) {
  // Four words of 255 characters and three spaces make 1023 characters before the position. The
  // first word starts with a digit to cause the error and is otherwise in capitals, since the
  // message puts it in capitals anyway.
  const std::string w0 = "1" + std::string(254, 'A'), w1(255, 'b'), w2(255, 'c'), w3(255, 'd');
  IO_RECORD* io = ChatScript(" " + w0 + " " + w1 + " " + w2 + " " + w3 + "\n");
  EXPECT_EQ(Chat(io), -1);
  bool found = false;
  for (const std::string& line : log_)
    found = found || line.find(w0 + " " + w1 + " " + w2 + " " + w3 + " [char ") != std::string::npos;
  EXPECT_TRUE(found);
}

TEST_F(ScriptInterpreter, AnEndlessLoopEndsAsAScriptError) {
  // The loop has no exit of its own, so only the interpreter's bound can end this run.
  IO_RECORD* io = ChatScript(">>AGAIN\n INC #turns 1\n GOTO AGAIN\n");
  EXPECT_EQ(Chat(io), -1);
  EXPECT_TRUE(io->object_flags & IO_SCRIPT_STOPPED);
  // The bound must leave room for long loops that do end; the exact limit is not fixed here.
  EXPECT_GT(Global("#turns"), 1000);
  EXPECT_TRUE(Logged("SCRIPT ERROR"));
  EXPECT_TRUE(Logged("loop"));
}

TEST_F(ScriptInterpreter, CommandsAreRegisteredByFamily) {
  // Static so that the lambda below can count without a capture.
  static s32 calls = 0;
  static const SCRIPT_COMMAND kTest[] = {{"ZZTESTCOUNT", [](SCRIPT_RUN&) { return ++calls, SCRIPT_GO_ON; }},
                                         {"SET", [](SCRIPT_RUN&) { return SCRIPT_REFUSED; }}};
  ORV_SCRIPT_AddCommands(kTest);
  // The name is found although it is written in lower case with underscores. Had the second SET
  // replaced the first, it would have refused the event and left #kept unset.
  EXPECT_EQ(Chat(ChatScript(" zz_test_count\n SET #kept 1\n")), 1);  // SET keeps its first command
  EXPECT_EQ(calls, 1);
  EXPECT_EQ(Global("#kept"), 1);
  // TIMER is found with a name attached to it, but SETNOTHING shows that a command's name at the
  // start of a word is not enough in general.
  EXPECT_EQ(ORV_SCRIPT_FindCommand("TIMERDOOR")->name, std::string("TIMER"));
  EXPECT_EQ(ORV_SCRIPT_FindCommand("SETNOTHING"), nullptr);
}

TEST_F(ScriptInterpreter, AnimationNames) {
  // 0 is a real animation, so a caller must compare with -1 to detect an unknown name. Case does
  // not matter.
  EXPECT_EQ(ORV_SCRIPT_GetAnimNumber("wait"), 0);
  EXPECT_EQ(ORV_SCRIPT_GetAnimNumber("WALK1"), 1);
  EXPECT_EQ(ORV_SCRIPT_GetAnimNumber("Action3"), 10);
  EXPECT_EQ(ORV_SCRIPT_GetAnimNumber("2H_STRIKE_BOTTOM"), 82);
  EXPECT_EQ(ORV_SCRIPT_GetAnimNumber("DAGGER_WAIT"), 87);
  EXPECT_EQ(ORV_SCRIPT_GetAnimNumber("U_TURN_RIGHT_FIGHT"), 159);
  EXPECT_EQ(ORV_SCRIPT_GetAnimNumber("FLY"), -1);
}

}  // namespace
