// The senders, the posted-event queue, the main event and the script timers.
#include <gtest/gtest.h>

#include "game/characters/game_reset.h"
#include "game/objects/scripts/commands/script_commands.h"
#include "tests/game/objects/scripts/script_fixture.h"

namespace {

using ScriptSenders = ScriptTest;

// Stands in for the commands that release their own object (DESTROY SELF, REPLACEME).
s32 ReleaseSelf(SCRIPT_RUN& run) {
  // Frees the record in the middle of its own handler, so the sender must not touch the object
  // again when the handler returns.
  ORV_INTERACTIVE_ReleaseIO(run.io);
  return SCRIPT_ACCEPTED;
}
// Takes the object out of the table and keeps its record, so that a script run on it after
// would show.
s32 LeaveTable(SCRIPT_RUN& run) {
  // Only the table slot is cleared here, so whoever uses this command must still release the
  // record afterwards.
  interactive_table.io[ORV_INTERACTIVE_GetIndex(run.io)] = nullptr;
  return SCRIPT_ACCEPTED;
}
const SCRIPT_COMMAND kReleaseSelf[] = {{"ZZRELEASESELF", ReleaseSelf}, {"ZZLEAVETABLE", LeaveTable}};

TEST_F(ScriptSenders, InstanceThenClass) {
  // The first text becomes the class script and the third the instance script. The instance's
  // REFUSE ends the send with -1 before the class handler can set #class.
  IO_RECORD* refuses = WithScript("ON CHAT {\n SET #class 1\n ACCEPT\n}\n", IO_FIX, "ON CHAT {\n REFUSE\n}\n");
  EXPECT_EQ(ORV_SCRIPT_SendObjectEvent(refuses, SM_CHAT, "", nullptr), -1);
  EXPECT_EQ(Global("#class"), 0);

  // Both handlers run here. The instance script copies #class while it is still 0, and the class
  // script then raises it to 1, so the two values together prove the order.
  IO_RECORD* both = WithScript("ON CHAT {\n INC #class 1\n REFUSE\n}\n", IO_FIX,
                               "ON CHAT {\n SET #instance #class\n ACCEPT\n}\n");
  EXPECT_EQ(ORV_SCRIPT_SendObjectEvent(both, SM_CHAT, "", nullptr), -1);  // the class script's answer wins
  EXPECT_EQ(Global("#instance"), 0);                                        // the instance script ran first
  EXPECT_EQ(Global("#class"), 1);

  // A record that was never entered in the interactive table is answered with -1, the same as a
  // null pointer, in either sending order.
  IO_RECORD stray{};
  EXPECT_EQ(ORV_SCRIPT_SendObjectEvent(&stray, SM_CHAT, "", nullptr), -1);
  EXPECT_EQ(ORV_SCRIPT_SendObjectEvent(nullptr, SM_CHAT, "", nullptr), -1);
  EXPECT_EQ(ORV_SCRIPT_SendObjectEventClassFirst(&stray, SM_CHAT, "", nullptr), -1);
}

// SM_INIT reverses the usual order: the class script runs before the instance script. Each handler
// raises #init and notes its value, so the class script sees 1 and the instance script 2.
TEST_F(ScriptSenders, InitGoesClassFirstAndRunsEachHandlerOnce) {
  IO_RECORD* io = WithScript("ON INIT {\n INC #init 1\n SET #class_at #init\n ACCEPT\n}\n"
                             "ON INITEND {\n INC #end 1\n ACCEPT\n}\n",
                             IO_FIX, "ON INIT {\n INC #init 1\n SET #instance_at #init\n ACCEPT\n}\n");
  EXPECT_EQ(ORV_SCRIPT_SendObjectEvent(io, SM_INIT, "", nullptr), 1);
  EXPECT_EQ(Global("#init"), 2);
  EXPECT_EQ(Global("#class_at"), 1);
  EXPECT_EQ(Global("#instance_at"), 2);

  // With the order reversed, a refusal by the class script is what stops the instance script, so
  // #ran stays 0.
  IO_RECORD* refuses = WithScript("ON INIT {\n REFUSE\n}\n", IO_FIX, "ON INIT {\n SET #ran 1\n ACCEPT\n}\n");
  EXPECT_EQ(ORV_SCRIPT_SendObjectEvent(refuses, SM_INIT, "", nullptr), -1);
  EXPECT_EQ(Global("#ran"), 0);

  // Clearing the globals makes the counts below belong to this one call: two INIT handlers give
  // #init 2, and the class script's INITEND gives #end 1.
  ORV_SCRIPT_FreeGlobals();
  EXPECT_EQ(ORV_SCRIPT_SendInitEvents(io), 1);
  EXPECT_EQ(Global("#init"), 2);
  EXPECT_EQ(Global("#end"), 1);  // the instance script has no ON INITEND
}

// The class script is not run on an object its instance handler released.
TEST_F(ScriptSenders, AnObjectReleasedByItsInstanceHandlerSkipsItsClassHandler) {
  // The two test commands must be registered before a script that uses them is run.
  ORV_SCRIPT_AddCommands(kReleaseSelf);
  IO_RECORD* io = WithScript("ON CHAT {\n SET #class 1\n ACCEPT\n}\n", IO_FIX, "ON CHAT {\n ZZLEAVETABLE\n}\n");
  IO_RECORD* other = WithScript("ON CHAT {\n INC #other 1\n ACCEPT\n}\n");
  // The answer is the instance handler's own ACCEPT, since the class handler is skipped once the
  // object has left the table.
  EXPECT_EQ(ORV_SCRIPT_SendObjectEvent(io, SM_CHAT, "", nullptr), 1);
  EXPECT_EQ(Global("#class"), 0);
  // ZZLEAVETABLE kept the record, so the test releases it here.
  ORV_INTERACTIVE_ReleaseIO(io);
  // This time the record itself is freed during the send. The pass over the table must survive
  // that and still reach the other object, whose #other becomes 1.
  io = WithScript("ON CHAT {\n SET #class 1\n ACCEPT\n}\n", IO_FIX, "ON CHAT {\n ZZRELEASESELF\n}\n");
  EXPECT_EQ(ORV_SCRIPT_SendEventToAll(SM_CHAT, ""), 1);
  EXPECT_EQ(Global("#class"), 0);
  EXPECT_EQ(Global("#other"), 1);
  (void)other;
}

TEST_F(ScriptSenders, ToAllAndTheHelpers) {
  WithScript("ON CHAT {\n INC #n 1\n ACCEPT\n}\n");
  WithScript("ON CHAT {\n INC #n 1\n REFUSE\n}\n");
  WithScript("");
  // One refusal turns the combined answer into -1 although another object accepted. #n at 2 shows
  // that both handlers ran.
  EXPECT_EQ(ORV_SCRIPT_SendEventToAll(SM_CHAT, ""), -1);
  EXPECT_EQ(Global("#n"), 2);
  // None of the three scripts handles SM_HIT, and an event without a handler counts as accepted.
  EXPECT_EQ(ORV_SCRIPT_SendEventToAll(SM_HIT, ""), 1);

  IO_RECORD* dies = WithScript("ON DIE {\n ACCEPT\n}\n", IO_NPC);
  EXPECT_EQ(ORV_SCRIPT_SendAndResetOnDie(dies, SM_DIE), 1);
  EXPECT_EQ(dies->ir_color[2], 1.0f);
  EXPECT_EQ(dies->ir_color[0], 0.0f);

  IO_RECORD* io = WithScript("ON INIT {\n INC #reinit 1\n ACCEPT\n}\n");
  // The disabled events, the main event and the NEW flag are all given values other than their
  // defaults first, so that the checks after the reset can tell a real reset from an untouched
  // field.
  io->class_script.disabled_events = 0x2;
  ORV_SCRIPT_SetMainEvent(io, "PATROL");
  EXPECT_STREQ(io->main_event, "PATROL");
  io->state_flags |= IO_STATE_NEW;
  // With true as the second argument, the reset also runs ON INIT again, which is why #reinit
  // becomes 1.
  ORV_SCRIPT_FreeObjectVars(io, true);
  EXPECT_EQ(Global("#reinit"), 1);
  EXPECT_EQ(io->class_script.disabled_events, 0u);
  EXPECT_STREQ(io->main_event, "");
  EXPECT_FALSE(io->state_flags & IO_STATE_NEW);
  // An object marked as spawned is passed over by the re-initialisation, so #reinit stays at 1
  // instead of reaching 2.
  io->spawned = 1;
  ORV_SCRIPT_FreeAllObjectVars(true);  // made by a script: not re-initialised
  EXPECT_EQ(Global("#reinit"), 1);
}

TEST_F(ScriptSenders, SenderIsRestoredAndStatistics) {
  IO_RECORD* a = WithScript("ON CHAT {\n SET $s ^SENDER\n ACCEPT\n}\n");
  IO_RECORD* b = WithScript("");
  // Sending an event may change the global sender while the handler runs, but the earlier value
  // must be back afterwards, because a send can happen inside another handler.
  event_sender = b;
  ORV_SCRIPT_SendObjectEvent(a, SM_CHAT, "", nullptr);
  EXPECT_EQ(event_sender, b);
  // The one event sent so far went to a, so a leads the first ranking, while the second ranking
  // still has no candidate. Resetting the statistics clears the total and the leader.
  EXPECT_EQ(ORV_SCRIPT_MostActiveObject(), a);
  EXPECT_EQ(ORV_SCRIPT_MostActiveObject2(), nullptr);
  ORV_SCRIPT_ResetEventStats();
  EXPECT_EQ(events_total, 0);
  EXPECT_EQ(ORV_SCRIPT_MostActiveObject(), nullptr);
}

// ---- posted events ----------------------------------------------------------------------
s32 Waiting() {
  s32 n = 0;
  for (const EVENT_QUEUE_ENTRY& e : event_queue) n += e.used ? 1 : 0;
  return n;
}

TEST_F(ScriptSenders, QueueLimitsAndFlush) {
  IO_RECORD* io = WithScript("ON PING {\n INC #pings 1\n ACCEPT\n}\n");
  // Posts one event more than the table can hold. The surplus is dropped without disturbing those
  // already waiting.
  for (s32 i = 0; i < EVENT_QUEUE_SIZE + 1; ++i) ORV_SCRIPT_PostEvent(io, SM_NULL, "", "PING");
  EXPECT_EQ(Waiting(), EVENT_QUEUE_SIZE);  // the 801st is dropped
  // One call delivers at most the per-frame limit, here 20 of the 800 waiting events.
  ORV_SCRIPT_DeliverQueuedEvents();
  EXPECT_EQ(Global("#pings"), 20);
  // The flush delivers the other 780 in one go, which brings #pings to 800, and leaves the
  // per-frame limit at its normal value.
  ORV_SCRIPT_FlushEventQueue();
  EXPECT_EQ(Global("#pings"), EVENT_QUEUE_SIZE);
  EXPECT_EQ(Waiting(), 0);
  EXPECT_EQ(queue_limit, EVENT_QUEUE_PER_FRAME);
}

// Delivery follows the entry number, not the time of posting. Each handler raises #n and stores
// it, so the stored numbers give the order in which the handlers ran.
TEST_F(ScriptSenders, QueueDeliversInTableOrder) {
  IO_RECORD* io = WithScript("ON ONE {\n INC #n 1\n SET #one #n\n ACCEPT\n}\n"
                             "ON TWO {\n INC #n 1\n SET #two #n\n ACCEPT\n}\n"
                             "ON THREE {\n INC #n 1\n SET #three #n\n SET #param ^$PARAM1\n ACCEPT\n}\n");
  ORV_SCRIPT_PostEvent(io, SM_NULL, "", "ONE");
  ORV_SCRIPT_PostEvent(io, SM_NULL, "", "TWO");
  // A limit of one lets the test post between two deliveries. ONE leaves entry 0, THREE takes it,
  // and THREE therefore runs second, ahead of TWO, which has waited longer in entry 1.
  queue_limit = 1;
  ORV_SCRIPT_DeliverQueuedEvents();              // ONE; its entry is free again
  ORV_SCRIPT_PostEvent(io, SM_NULL, "5", "THREE");  // lands in entry 0
  ORV_SCRIPT_DeliverQueuedEvents();
  // The limit is a global, so it is put back before the last delivery.
  queue_limit = EVENT_QUEUE_PER_FRAME;
  EXPECT_EQ(Global("#one"), 1);
  EXPECT_EQ(Global("#three"), 2);
  EXPECT_EQ(Global("#param"), 5);
  EXPECT_EQ(Global("#two"), 0);
  ORV_SCRIPT_DeliverQueuedEvents();
  EXPECT_EQ(Global("#two"), 3);
}

TEST_F(ScriptSenders, VanishedTargetOrSender) {
  IO_RECORD* target = WithScript("ON PING {\n INC #pings 1\n SET $from ^SENDER\n ACCEPT\n}\n");
  IO_RECORD* sender = WithScript("");
  IO_RECORD* gone = WithScript("ON PING {\n SET #wrong 1\n ACCEPT\n}\n");
  ORV_SCRIPT_PostEvent(gone, SM_NULL, "", "PING");
  // The sender is noted at the time of posting. Clearing the global again before delivery shows
  // that the queue relies on its own copy of the pointer.
  event_sender = sender;
  ORV_SCRIPT_PostEvent(target, SM_NULL, "", "PING");
  event_sender = nullptr;
  // Releasing the target of a waiting event removes that event, which leaves only entry 1 in use.
  ORV_INTERACTIVE_ReleaseIO(gone);
  EXPECT_EQ(Waiting(), 1);
  // Releasing the sender is milder: the event stays and is still delivered, but without a sender,
  // so ^SENDER reads NONE.
  ORV_INTERACTIVE_ReleaseIO(sender);
  // A released object is no longer the sender, even should a new object take its address.
  EXPECT_EQ(event_queue[1].sender, nullptr);
  WithScript("");
  ORV_SCRIPT_DeliverQueuedEvents();
  EXPECT_EQ(Global("#wrong"), 0);
  EXPECT_EQ(Global("#pings"), 1);
  EXPECT_EQ(GlobalText("$from"), "NONE");
}

// The full reset frees what the waiting events own (the sanitizer build sees a leak else).
TEST_F(ScriptSenders, TheFullResetFreesTheWaitingEvents) {
  IO_RECORD* io = WithScript("");
  // Parameters and a name are both given, so the entry has text of each kind to free.
  ORV_SCRIPT_PostEvent(io, SM_NULL, "some parameters", "NAMED");
  ORV_GAME_ResetAll(GAME_RESET_KEEP_MIXER);
  EXPECT_EQ(Waiting(), 0);
}

TEST_F(ScriptSenders, PostToCharacters) {
  // Two characters and one item: the item must not receive an event. The posted events are
  // numbered ones, so their name stays null.
  for (u32 kind : {IO_NPC, IO_NPC, IO_ITEM}) WithScript("", kind);
  ORV_SCRIPT_PostEventToNPCs(SM_CHAT, "");
  EXPECT_EQ(Waiting(), 2);
  EXPECT_EQ(event_queue[0].event, SM_CHAT);
  EXPECT_EQ(event_queue[0].name, nullptr);
}

// ---- the main event ---------------------------------------------------------------------
TEST_F(ScriptSenders, MainEventCursorOverTwentyFiveObjects) {
  const std::string text = "ON MAIN {\n INC " LOCAL_LONG "mains 1\n ACCEPT\n}\nON PATROL {\n INC #patrols 1\n ACCEPT\n}\n";
  IO_RECORD* first = ORV_INTERACTIVE_AllocIO(0);
  SetText(&first->class_script, text);
  std::vector<IO_RECORD*> all = {first};
  while (interactive_table.count < 25 || all.size() < 25) all.push_back(WithScript(text));
  ASSERT_EQ(interactive_table.count, 25);
  // The main event reaches only objects marked as in the zone, so the flag is set on each of them
  // and then taken from object 5 as the counter-example.
  for (IO_RECORD* io : all) io->state_flags |= IO_STATE_IN_ZONE;
  all[5]->state_flags &= static_cast<u16>(~IO_STATE_IN_ZONE);
  // Object 7 receives PATROL in place of MAIN, so its own counter stays 0 while #patrols counts
  // its two turns.
  ORV_SCRIPT_SetMainEvent(all[7], "PATROL");
  // The objects are served in portions, with a cursor kept between frames. Six frames reach each
  // object exactly twice, without skipping or repeating one where a portion ends.
  for (int frame = 0; frame < 6; ++frame) ORV_SCRIPT_SendMainEvents();
  for (size_t i = 0; i < all.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(Local(all[i], LOCAL_LONG "mains"), i == 5 || i == 7 ? 0 : 2);
  }
  EXPECT_EQ(Global("#patrols"), 2);
  // Editing mode and a held clock each suppress the main event. The hook is restored before the
  // clock is held, so the two conditions are tested apart, and the counter must stay at 2.
  ORV_OBJECTS_Hooks().editing_mode = [] { return true; };
  ORV_SCRIPT_SendMainEvents();
  ORV_OBJECTS_Hooks().editing_mode = [] { return false; };
  GameClock.held = 1;
  ORV_SCRIPT_SendMainEvents();
  EXPECT_EQ(Local(all[0], LOCAL_LONG "mains"), 2);
}

// ---- timers -----------------------------------------------------------------------------
void Frame(float ms) {
  GameClock.game_time = ms;
  ORV_SCRIPT_RunTimers();
}

// TIMERBELL -m 3 100 means three firings, 100 milliseconds apart, of the rest of its line. Without
// -m the interval is read as seconds.
TEST_F(ScriptSenders, TimersByName) {
  IO_RECORD* io = WithScript("ON CHAT {\n TIMERBELL -m 3 100 INC #bell 1\n SET #after 1\n ACCEPT\n}\n"
                             "ON HIT {\n TIMERBELL OFF\n ACCEPT\n}\n"
                             "ON OUCH {\n TIMER -m 1 50 INC #anon 1\n TIMER -m 1 50 INC #anon 1\n ACCEPT\n}\n");
  EXPECT_EQ(Chat(io), 1);
  EXPECT_EQ(Global("#after"), 1);  // the handler goes on at the next line
  EXPECT_EQ(Global("#bell"), 0);
  EXPECT_EQ(Chat(io), 1);          // started again: replaced
  EXPECT_EQ(timers_active, 1);
  EXPECT_NE(ORV_TIMER_FindForObject(io, "bell"), -1);
  // Steps of 50 ms up to 10600 leave room for six firings, but only those at 10100, 10200 and
  // 10300 happen.
  for (float t = 10000; t <= 10600; t += 50) Frame(t);
  EXPECT_EQ(Global("#bell"), 3);  // count 3: three firings, then it is gone
  EXPECT_EQ(timers_active, 0);

  EXPECT_EQ(Chat(io), 1);
  // The handler's TIMERBELL OFF stops the timer that the line before started again.
  EXPECT_EQ(ORV_SCRIPT_RunEvent(&io->class_script, SM_HIT, "", io, nullptr, 0), 1);
  EXPECT_EQ(timers_active, 0);

  // Timers without a name get generated, numbered ones, so the second does not replace the first.
  ORV_SCRIPT_RunEvent(&io->class_script, SM_OUCH, "", io, nullptr, 0);
  EXPECT_EQ(timers_active, 2);
  EXPECT_NE(ORV_TIMER_FindByName("TIMER_1"), -1);
  EXPECT_NE(ORV_TIMER_FindByName("TIMER_2"), -1);
}

TEST_F(ScriptSenders, KillLocalFreesTheInstanceScriptsTimers) {
  // The timer CLASS is started by the class script and LOCAL by the instance script. KILL_LOCAL
  // goes by the script that owns a timer, not by the timer's name.
  IO_RECORD* io = WithScript("ON CHAT {\n TIMERCLASS 0 10 NOP\n ACCEPT\n}\nON HIT {\n TIMERX KILL_LOCAL\n ACCEPT\n}\n",
                             IO_FIX, "ON CHAT {\n TIMERLOCAL 0 10 NOP\n ACCEPT\n}\n");
  IO_RECORD* other = WithScript("ON CHAT {\n TIMERLOCAL 0 10 NOP\n ACCEPT\n}\n");
  ORV_SCRIPT_SendObjectEvent(io, SM_CHAT, "", nullptr);
  ORV_SCRIPT_SendObjectEvent(other, SM_CHAT, "", nullptr);
  EXPECT_EQ(timers_active, 3);
  // One of three timers goes. The other object's timer is also called LOCAL, but it belongs to
  // another object and to a class script, so it stays.
  ORV_SCRIPT_SendObjectEvent(io, SM_HIT, "", nullptr);
  EXPECT_EQ(timers_active, 2);
  EXPECT_EQ(ORV_TIMER_FindForObject(io, "LOCAL"), -1);
  EXPECT_NE(ORV_TIMER_FindForObject(io, "CLASS"), -1);
  // Releasing the object frees the timer its class script still had, which leaves the other
  // object's.
  ORV_INTERACTIVE_ReleaseIO(io);
  EXPECT_EQ(timers_active, 1);
}

// A count of 0 repeats without end. At 10550 the firings of 10100 to 10500 are due, five in all,
// and each frame makes up one of them.
TEST_F(ScriptSenders, MissedFiringsAreCaughtUpOneAFrame) {
  IO_RECORD* io = ChatScript(" TIMERT -m 0 100 INC #t 1\n");
  Chat(io);
  Frame(10550);
  EXPECT_EQ(Global("#t"), 1);
  for (int i = 0; i < 3; ++i) Frame(10550);
  EXPECT_EQ(Global("#t"), 4);
  for (int i = 0; i < 5; ++i) Frame(10550);
  EXPECT_EQ(Global("#t"), 5);  // caught up: the next is due at 10600
}

TEST_F(ScriptSenders, AnOutsideTimerDoesNotBurstOnReturn) {
  IO_RECORD* io = ChatScript(" TIMERT -mi 0 100 INC #t 1\n");
  io->state_flags |= IO_STATE_IN_ZONE;
  Chat(io);
  io->state_flags &= static_cast<u16>(~IO_STATE_IN_ZONE);
  // While the object is out of the zone the timer's start is moved along instead of firing,
  // although ten intervals pass by 11050.
  for (float t = 10000; t <= 11050; t += 50) Frame(t);
  EXPECT_EQ(Global("#t"), 0);
  io->state_flags |= IO_STATE_IN_ZONE;
  // One overdue firing is left after the return, not ten, so five frames at the same time raise #t
  // just once.
  for (int i = 0; i < 5; ++i) Frame(11050);
  EXPECT_EQ(Global("#t"), 1);
}

// An outside timer of interval 0 or less must not step its start forward for ever.
TEST_F(ScriptSenders, AnOutsideTimerOfIntervalZeroEnds) {
  IO_RECORD* io = ChatScript(" TIMERZ -mi 0 0 INC #z 1\n TIMERN -mi 0 -5 INC #z 1\n");
  Chat(io);
  Frame(20000);  // returns
  EXPECT_EQ(Global("#z"), 0);
  // Back in the zone, each of the two timers fires once in the frame, so #z becomes 2.
  io->state_flags |= IO_STATE_IN_ZONE;
  Frame(20000);
  EXPECT_EQ(Global("#z"), 2);
}

// Seconds beyond 32 bits of milliseconds are held there.
TEST_F(ScriptSenders, ALongIntervalInSecondsIsHeld) {
  IO_RECORD* io = ChatScript(" TIMERLONG 1 5000000 INC #long 1\n TIMERSHORT 1 3 INC #short 1\n");
  Chat(io);
  const s32 slot = ORV_TIMER_FindForObject(io, "LONG");
  ASSERT_NE(slot, -1);
  // 5000000 seconds are 5000000000 ms, more than the 2147483647 a signed 32-bit value can hold.
  // Without the limit the interval could wrap and fire far too early.
  EXPECT_EQ(script_timers[slot].interval, INT32_MAX);
  EXPECT_EQ(script_timers[ORV_TIMER_FindForObject(io, "SHORT")].interval, 3000);
  // 13000 is exactly 10000 plus 3000, so a timer fires at its due time and not only after it.
  Frame(13000);
  EXPECT_EQ(Global("#short"), 1);
  EXPECT_EQ(Global("#long"), 0);
}

// A resumed line runs to its end only, unless it jumps away.
TEST_F(ScriptSenders, ResumedLines) {
  // TIMERA must stop at its own line end, before SET #not. TIMERB leaves its line through GOTO, so
  // it runs on from the label until ACCEPT.
  IO_RECORD* io = WithScript("ON CHAT {\n TIMERA -m 1 10 SET #a 1 // note\n SET #not 1\n"
                             " TIMERB -m 1 10 GOTO AWAY\n SET #not 1\n ACCEPT\n}\n"
                             ">>AWAY\n SET #b 1\n SET #c 1\n ACCEPT\n");
  Chat(io);
  ORV_SCRIPT_FreeGlobals();  // what the handler itself set
  Frame(10010);
  EXPECT_EQ(Global("#a"), 1);
  EXPECT_EQ(Global("#not"), 0);
  EXPECT_EQ(Global("#b"), 1);
  EXPECT_EQ(Global("#c"), 1);  // past the end of the resumed line
}

TEST_F(ScriptSenders, TimerTableHelpers) {
  // A requested size of 5 is raised to the smallest table, 100 entries.
  ORV_TIMER_InitTable(5);
  EXPECT_EQ(script_timer_count, 100);
  IO_RECORD* io = WithScript("");
  EXPECT_EQ(ORV_TIMER_FindForObject(io, "X"), -1);
  // Empty names let the table number the timers itself, so a hundred starts fill it with TIMER_1
  // to TIMER_100.
  for (s32 i = 0; i < 100; ++i) ORV_TIMER_Start(io, &io->class_script, "", 1, 10, 0, false);
  EXPECT_EQ(ORV_TIMER_FindFreeSlot(), -1);
  EXPECT_EQ(ORV_TIMER_Start(io, &io->class_script, "FULL", 1, 10, 0, false), -1);
  EXPECT_EQ(ORV_TIMER_GetActiveCount(), 100);
  // The name is matched without regard to case, and the freed number 7 is the one given out next,
  // not 101.
  ORV_TIMER_FreeNamed("timer_7", io);
  char name[32];
  ORV_TIMER_MakeFreeName(name, sizeof name);
  EXPECT_STREQ(name, "TIMER_7");
  ORV_TIMER_ClearForObject(io);
  EXPECT_EQ(timers_active, 0);
}

}  // namespace
