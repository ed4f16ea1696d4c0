// The S commands: SET, SENDEVENT, SETEVENT, STARTTIMER and STOPTIMER, and the property
// commands.
#include <gtest/gtest.h>

#include <functional>

#include "game/characters/inventory/equipment.h"
#include "game/characters/paths/paths.h"
#include "tests/game/objects/scripts/script_fixture.h"

namespace {

using ScriptSCommands = ScriptTest;

// The first character of a name picks the kind and the home of the variable: `#`, `$` and `&` are
// read back from the globals here, and the remaining marks from the object's own class script. A
// real given to a whole-number variable is cut towards zero, so 3.9 becomes 3, -3.9 becomes -3 and
// -7.8 becomes -7.
TEST_F(ScriptSCommands, Set) {
  // The order of the lines matters: `@r` copies `#count` after it has been cut to 3, so it reads
  // 3.0 and not 3.9. With `-a`, guard12 is stored as guard; without it the text is kept whole.
  IO_RECORD* io = ChatScript(" SET #count 3.9\n SET -a $name guard12\n SET $plain guard12\n SET &real 2.5\n"
                             " SET " LOCAL_LONG "l -7.8\n SET @r #count\n SET \xA3" "t ^ME\n SET plain 5\n"
                             " SET #neg -3.9\n");
  EXPECT_EQ(Chat(io), 1);
  EXPECT_EQ(Global("#count"), 3);
  EXPECT_EQ(Global("#neg"), -3);
  EXPECT_EQ(GlobalText("$name"), "guard");
  EXPECT_EQ(GlobalText("$plain"), "guard12");
  EXPECT_FLOAT_EQ(GlobalReal("&real"), 2.5f);
  EXPECT_EQ(Local(io, LOCAL_LONG "l"), -7);
  EXPECT_FLOAT_EQ(ORV_SCRIPT_GetFloat(io->class_script.locals, io->class_script.local_count, "@r"), 3.0f);
  // `^ME` is compared with the name the object system writes for this object, so the test doesn't
  // depend on how such names are formed.
  char name[64];
  ORV_INTERACTIVE_GetScriptName(io, name, sizeof name);
  EXPECT_STREQ(ORV_SCRIPT_GetText(io->class_script.locals, io->class_script.local_count, "\xA3" "t"), name);
  // A name without a type mark creates no global. The handler still goes on, as `#neg` is set on
  // the line after it.
  EXPECT_EQ(ORV_SCRIPT_FindVariable(script_globals, script_global_count, "plain"), nullptr);
  EXPECT_EQ(ORV_SCRIPT_FindVariable(script_globals, script_global_count, "#count")->kind, SVAR_GLOBAL_LONG);
  // An instance script's locals are its class script's.
  IO_RECORD* pair = WithScript("", IO_FIX, "ON CHAT {\n SET " LOCAL_LONG "shared 4\n ACCEPT\n}\n");
  ORV_SCRIPT_SendObjectEvent(pair, SM_CHAT, "", nullptr);
  EXPECT_EQ(Local(pair, LOCAL_LONG "shared"), 4);
}


// Four ways to address SENDEVENT are run from one sender: by radius, by name, by group and by
// zone. The objects are placed so that a single property, such as kind or distance, decides
// whether each receives. The counters add up from one step to the next, so the expected values
// depend on the order of the steps.
TEST_F(ScriptSCommands, SendEventReceivers) {
  // The receivers share this script: `got` counts the CUSTOM events that arrived, and `p` keeps
  // the first parameter so that the text sent along can be checked as well.
  const std::string answer = "ON CUSTOM {\n INC " LOCAL_LONG "got 1\n SET \xA3" "p ^$PARAM1\n ACCEPT\n}\n"
                             "ON HIT {\n INC " LOCAL_LONG "hit 1\n ACCEPT\n}\n";
  // Each handler that sends holds one form: CHAT sends to items within 500, AGGRESSION to a named
  // object, OUCH to the group held in a variable, and STEAL to fixed objects and items in the zone
  // hall. The sender has its own HIT and CUSTOM handlers so that the test can see when it receives
  // its own event.
  IO_RECORD* self = WithScript("ON CHAT {\n SENDEVENT -ir CUSTOM 500 hello\n ACCEPT\n}\n"
                               "ON HIT {\n INC " LOCAL_LONG "hit 1\n ACCEPT\n}\n"
                               "ON AGGRESSION {\n SENDEVENT hit self 10\n ACCEPT\n}\n"
                               "ON OUCH {\n SENDEVENT -g ~$group~ CUSTOM go\n ACCEPT\n}\n"
                               "ON CUSTOM {\n INC " LOCAL_LONG "got 1\n ACCEPT\n}\n"
                               "ON STEAL {\n SENDEVENT -fiz CUSTOM hall in\n ACCEPT\n}\n",
                               IO_ITEM);
  IO_RECORD* at_radius = WithScript(answer, IO_ITEM);
  IO_RECORD* beyond = WithScript(answer, IO_ITEM);
  IO_RECORD* npc_near = WithScript(answer, IO_NPC);
  // The NPC has life left, so its zero counts further down rest on its kind and not on its being
  // dead.
  IO_Npc(npc_near)->life = 5;
  IO_RECORD* fix_in_zone = WithScript(answer, IO_FIX);
  // The positions straddle the limits: 500 is exactly on the radius and 501 just past it. The NPC
  // at 100 is well inside, so distance can't be what excludes it. For the zone, the NPC and the
  // fixed object are inside the 400 x 400 square and the other two receivers are outside.
  at_radius->position = {500, 0, 0};
  beyond->position = {0, 0, 501};
  npc_near->position = {100, 0, 0};
  fix_in_zone->position = {-100, 0, -100};
  // The sender joins the group too; otherwise its zero count after the group event would prove
  // nothing.
  for (IO_RECORD* io : {self, at_radius, beyond}) ORV_INTERACTIVE_AddGroup(io, "bells");
  auto got = [&](IO_RECORD* io) { return Local(io, LOCAL_LONG "got"); };

  EXPECT_EQ(Chat(self), 1);
  // The sender's count goes up when the command runs. Delivery is a separate step: the receivers'
  // handlers run when the queue is flushed, so their counters are read after that.
  EXPECT_EQ(self->events_sent, 1);
  ORV_SCRIPT_FlushEventQueue();
  EXPECT_EQ(got(at_radius), 1);  // exactly at the radius
  EXPECT_STREQ(ORV_SCRIPT_GetText(at_radius->class_script.locals, at_radius->class_script.local_count, "\xA3" "p"),
               "hello");
  EXPECT_EQ(got(beyond), 0);
  EXPECT_EQ(got(npc_near), 0);  // not an item
  // The sender is itself an item within the radius, yet a radius event leaves it out.
  EXPECT_EQ(got(self), 0);

  // A sender other than `self` is put in place first, so that the queue entry's sender and the
  // value restored afterwards can be told apart.
  event_sender = beyond;
  ORV_SCRIPT_RunEvent(&self->class_script, SM_AGGRESSION, "", self, nullptr, 0);
  // The script writes `hit` in lower case and the queue holds HIT. The entry carries the name with
  // SM_NULL as its number, and the flush still finds the ON HIT handler by that name. Index 0
  // relies on the earlier flush having emptied the queue.
  EXPECT_STREQ(event_queue[0].name, "HIT");
  EXPECT_EQ(event_queue[0].sender, self);
  EXPECT_EQ(event_queue[0].event, SM_NULL);
  EXPECT_EQ(event_sender, beyond);  // restored after posting
  ORV_SCRIPT_FlushEventQueue();
  EXPECT_EQ(Local(self, LOCAL_LONG "hit"), 1);

  // The null first argument sets a global. `~$group~` in the script is replaced by its text, and
  // BELLS still matches the group added as bells, so case makes no difference.
  ORV_SCRIPT_SetVariableFromText(nullptr, "$group", "BELLS");
  ORV_SCRIPT_RunEvent(&self->class_script, SM_OUCH, "", self, nullptr, 0);
  ORV_SCRIPT_FlushEventQueue();
  // One CUSTOM from the radius step plus one from the group makes 2. The object at 501 gets its
  // first here, since a group has no distance limit.
  EXPECT_EQ(got(at_radius), 2);
  EXPECT_EQ(got(beyond), 1);
  EXPECT_EQ(got(self), 0);  // the group but the sender

  // A zone of 400 x 400 about the origin: the sender stands in it with the fixed object.
  PATHWAY corners[4];
  const float square[4][2] = {{-200, -200}, {200, -200}, {200, 200}, {-200, 200}};
  // The corners go round the square in order, with x in offset 0 and z in offset 2.
  for (int i = 0; i < 4; ++i) corners[i].offset[0] = square[i][0], corners[i].offset[2] = square[i][1];
  PATH_ZONE hall;
  // The script asks for `hall` in lower case, so this also covers finding a zone regardless of
  // case.
  std::strcpy(hall.name, "HALL");
  hall.pathways = corners;
  hall.pathway_count = 4;
  hall.height = 100;
  // Height 100 is matched by bounds from y -100 to 0, as up is negative y. The objects at y 0
  // stand on the zone's floor.
  hall.bounds_low[0] = hall.bounds_low[2] = -200, hall.bounds_low[1] = -100;
  hall.bounds_high[0] = hall.bounds_high[2] = 200, hall.bounds_high[1] = 0;
  PATH_ZONE* list[1] = {&hall};
  path_list = list;
  path_count = 1;
  ORV_SCRIPT_RunEvent(&self->class_script, SM_STEAL, "", self, nullptr, 0);
  // The list points at arrays on this function's stack, so it has to be cleared before the test
  // returns. Clearing it ahead of the flush also shows that the receivers are chosen when the
  // event is posted, not when it is delivered.
  path_list = nullptr;
  path_count = 0;
  ORV_SCRIPT_FlushEventQueue();
  // Unlike the radius and group forms, the zone form delivers to the sender as well.
  EXPECT_EQ(got(self), 1);         // the sender is in the zone
  EXPECT_EQ(got(fix_in_zone), 1);
  EXPECT_EQ(got(npc_near), 0);
  EXPECT_EQ(got(beyond), 1);       // outside the zone
  EXPECT_EQ(got(at_radius), 2);
}

TEST_F(ScriptSCommands, SetEventAndScriptTimers) {
  // The timer names count from 1 and the slots from 0, so TIMER1 is `timer_start[0]`. TIMER5 lies
  // beyond the four slots checked below, and starting it must leave them alone. The mixed case of
  // `chat` and `timer1` shows that both commands ignore case.
  IO_RECORD* io = WithScript("ON HIT {\n SETEVENT CHAT OFF\n ACCEPT\n}\nON OUCH {\n SETEVENT chat yes\n ACCEPT\n}\n"
                             "ON CHAT {\n INC #chats 1\n ACCEPT\n}\n"
                             "ON STEAL {\n STARTTIMER TIMER1\n STARTTIMER TIMER5\n STOPTIMER TIMER2\n ACCEPT\n}\n"
                             "ON AGGRESSION {\n SET #t1 ^#TIMER1\n STOPTIMER timer1\n SET #t1b ^#TIMER1\n ACCEPT\n}\n");
  auto run = [&](s32 event) { return ORV_SCRIPT_SendObjectEvent(io, event, "", nullptr); };
  run(SM_HIT);
  // A handler switched off answers -1 instead of the 1 of ACCEPT, and its body doesn't run:
  // `#chats` ends at 1 after two CHAT events.
  EXPECT_EQ(run(SM_CHAT), -1);
  run(SM_OUCH);
  EXPECT_EQ(run(SM_CHAT), 1);
  EXPECT_EQ(Global("#chats"), 1);

  // A start left in TIMER2's slot makes the stop visible; a slot that was already 0 would pass
  // without it.
  io->class_script.timer_start[1] = 77;
  run(SM_STEAL);
  EXPECT_EQ(io->class_script.timer_start[0], 10000u);
  EXPECT_EQ(io->class_script.timer_start[1], 0u);
  EXPECT_EQ(io->class_script.timer_start[2], 0u);
  EXPECT_EQ(io->class_script.timer_start[3], 0u);
  // `^#TIMER1` gives the time since the start: 10250 - 10000 = 250. After STOPTIMER it reads 0.
  GameClock.game_time = 10250.0f;
  run(SM_AGGRESSION);
  EXPECT_EQ(Global("#t1"), 250);
  EXPECT_EQ(Global("#t1b"), 0);
  // A start of 0 is what STOPTIMER leaves, so a timer started at clock 0 must store something else
  // to count as running.
  GameClock.game_time = 0.0f;
  run(SM_STEAL);
  EXPECT_EQ(io->class_script.timer_start[0], 1u);  // a start at time 0 is 1: started
}

// Words without an effect must still take exactly their own arguments. If one took too few or too
// many, the next word on the line would be misread and `#after` would not be set.
TEST_F(ScriptSCommands, MainEventAndTheWordsThatOnlyConsume) {
  IO_RECORD* io = ChatScript(" SETMAINEVENT guard\n SETRIGHTHAND sword SETLEFTHAND 1 SETDETACHABLE x SETSTACKABLE y\n"
                             " SETINTERNALNAME 2\n SAY SETONEHANDED SET #after 1\n");
  EXPECT_EQ(Chat(io), 1);
  EXPECT_STREQ(io->main_event, "guard");
  EXPECT_EQ(Global("#after"), 1);
  EXPECT_FALSE(io->object_flags & IO_SCRIPT_STOPPED);
  // SETSTATUS writes the same field as SETMAINEVENT. Patrol is set first so that the empty text is
  // seen to come from `Main`, which clears the field in spite of its capital.
  IO_RECORD* status = ChatScript(" SETSTATUS patrol\n SETSTATUS Main\n");
  EXPECT_EQ(Chat(status), 1);
  EXPECT_STREQ(status->main_event, "");
  EXPECT_EQ(Chat(ChatScript(" SET #g 1\n SHOWGLOBALS\n SHOWVARS\n")), 1);
  EXPECT_TRUE(Logged("Global Variables"));
  EXPECT_TRUE(Logged("#g = 1"));
  EXPECT_TRUE(Logged("Local Variables"));
}

// Each row: the object's kind, the command, the value it leaves and what reads it.
TEST_F(ScriptSCommands, Properties) {
  using Read = std::function<float(IO_RECORD*)>;
  const Read steal = [](IO_RECORD* io) { return IO_Item(io)->steal_value; };
  const Read light = [](IO_RECORD* io) { return IO_Item(io)->light_value; };
  const Read count = [](IO_RECORD* io) { return IO_Item(io)->count; };
  const Read limit = [](IO_RECORD* io) { return IO_Item(io)->count_limit; };
  const Read trap = [](IO_RECORD* io) { return IO_Fix(io)->trap_value; };
  const Read invisibility = [](IO_RECORD* io) { return io->invisibility; };
  // The low byte is masked off because the loop below leaves those flags on the object, and they
  // would otherwise show up in the result.
  const Read object_flags = [](IO_RECORD* io) { return static_cast<float>(io->object_flags & 0xFFFFFF00u); };
  const Read state_flags = [](IO_RECORD* io) { return static_cast<float>(io->state_flags); };
  // Two values are packed in one number: 20050 is a current durability of 20 with a full
  // durability of 50.
  const Read durability = [](IO_RECORD* io) { return io->durability * 1000 + io->full_durability; };
  struct Case {
    const char* commands;
    u32 kind;
    Read read;
    float expected;
  };
  // Byte fields wrap: 300 - 256 = 44 for SETSTEAL and SETDETECT, and 200 - 256 = -56 for SETFOOD.
  // Counts are clamped instead, between 1 and the limit, so 65537 with a limit of 100 gives 100
  // and not the 1 a 16-bit wrap would leave. Transparency 50 is stored as 1 + 50/100 = 1.5, while
  // 0 stays 0. Blood 0.5 becomes 127 (0x7F), cut from 127.5.
  const Case cases[] = {
      {"SETSTEAL 100", IO_ITEM, steal, -1},
      {"SETSTEAL 99", IO_ITEM, steal, 99},
      {"SETSTEAL 300", IO_ITEM, steal, 44},
      {"SETSTEAL off", IO_ITEM, steal, -1},
      {"SETSTEAL -50", IO_ITEM, steal, -1},
      {"SETLIGHT OFF", IO_ITEM, light, -1},
      {"SETLIGHT 5", IO_ITEM, light, 1},
      {"SETTRAP 120", IO_FIX, trap, 100},
      {"SETTRAP 150", IO_FIX, trap, -1},  // -106 as a signed byte
      {"SETTRAP 30", IO_ITEM, [](IO_RECORD* io) { return IO_Item(io)->steal_value; }, 0},  // needs a fixed object
      {"SETMAXCOUNT 5 SETCOUNT 10", IO_ITEM, count, 5},
      {"SETMAXCOUNT 5 SETCOUNT 0", IO_ITEM, count, 1},
      {"SETMAXCOUNT 0", IO_ITEM, limit, 1},
      {"SETMAXCOUNT 40000", IO_ITEM, limit, 32767},
      {"SETMAXCOUNT 70000 SETCOUNT 70000", IO_ITEM, count, 32767},
      {"SETMAXCOUNT 100 SETCOUNT 65537", IO_ITEM, count, 100},
      {"SETTRANSPARENCY 0", IO_FIX, invisibility, 0},
      {"SETTRANSPARENCY 50", IO_FIX, invisibility, 1.5f},
      {"SETBUMP ON SETBUMP maybe", IO_FIX, object_flags, static_cast<float>(IO_BUMP)},
      {"SETBUMP ON SETBUMP off", IO_FIX, object_flags, 0},
      {"SETSHADOW maybe", IO_FIX, [](IO_RECORD* io) { return static_cast<float>(io->object_flags & IO_NO_SHADOW); },
       static_cast<float>(IO_NO_SHADOW)},
      {"SETSHOP yes", IO_FIX, object_flags, static_cast<float>(0x20000)},
      {"SETUNIQUE ON SETANGULAR on", IO_FIX, object_flags, static_cast<float>(0x10000 | 0x800000)},
      {"SETPLATFORM ON SETELEVATOR ON SETGORE ON", IO_FIX, state_flags, static_cast<float>(0x200 | 0x400)},
      {"SETINTERACTIVITY hide", IO_FIX, state_flags, static_cast<float>(0x10)},
      {"SETINTERACTIVITY NONE", IO_FIX, state_flags, 0},
      {"SETINTERACTIVITY on", IO_FIX, state_flags, 1},
      {"SETGORE OFF", IO_FIX, state_flags, static_cast<float>(0x2000)},
      {"SETGROUP DOOR", IO_FIX, state_flags, static_cast<float>(0x20)},
      {"SETGROUP door SETGROUP KEY SETGROUP -r DOOR", IO_FIX,
       [](IO_RECORD* io) {
         // One group left gives 10, the door flag is gone and gives 0, and membership of key gives
         // 5: together 15.
         return io->group_count * 10.0f + (io->state_flags & 0x20 ? 1 : 0) + (ORV_INTERACTIVE_IsInGroup(io, "key") ? 5 : 0);
       },
       15},
      {"SETDURABILITY 50 SETDURABILITY -c 20", IO_FIX, durability, 20050},
      {"SETDURABILITY 50", IO_NPC, durability, 0},
      {"SETWEIGHT -4", IO_FIX, [](IO_RECORD* io) { return io->weight; }, 0},
      {"SETSPEED 20", IO_FIX, [](IO_RECORD* io) { return io->speed_factor; }, 10},
      {"SETSCALE 150", IO_FIX, [](IO_RECORD* io) { return io->scale; }, 1.5f},
      {"SETPRICE -5", IO_ITEM, [](IO_RECORD* io) { return static_cast<float>(IO_Item(io)->price); }, 0},
      {"SETPRICE 12.9", IO_ITEM, [](IO_RECORD* io) { return static_cast<float>(IO_Item(io)->price); }, 12},
      {"SETFOOD 200", IO_ITEM, [](IO_RECORD* io) { return static_cast<float>(IO_Item(io)->food_value); }, -56},
      {"SETPOISONOUS 5.5 3", IO_FIX, [](IO_RECORD* io) { return io->poison_amount * 10.0f + io->poison_count; }, 53},
      {"SETPOISONOUS 5 3 SETPOISONOUS 9 0", IO_FIX, [](IO_RECORD* io) { return io->poison_amount * 10.0f + io->poison_count; },
       50},
      {"SETLIFE 30", IO_NPC, [](IO_RECORD* io) { return IO_Npc(io)->life + IO_Npc(io)->full_life; }, 60},
      {"SETXPVALUE -3", IO_NPC, [](IO_RECORD* io) { return static_cast<float>(IO_Npc(io)->xp_value); }, 0},
      {"SETSPEAKPITCH 0.2", IO_NPC, [](IO_RECORD* io) { return IO_Npc(io)->speak_pitch; }, 0.6f},
      {"SETDETECT 300", IO_NPC, [](IO_RECORD* io) { return IO_Npc(io)->detect_value; }, 44},
      {"SETBLOOD 1 0 0.5", IO_NPC, [](IO_RECORD* io) { return static_cast<float>(IO_Npc(io)->blood_color & 0xFFFFFF); },
       static_cast<float>(0xFF007F)},
      {"SETIRCOLOR 0.1 0.2 0.3", IO_FIX, [](IO_RECORD* io) { return io->ir_color[1]; }, 0.2f},
      {"SETPLAYERCOLLISION ON SETWORLDCOLLISION ON SETPLAYERCOLLISION off", IO_FIX,
       [](IO_RECORD* io) { return static_cast<float>(io->collision_flags & 3); }, 2},
      {"SETOBJECTTYPE WEAPON SETOBJECTTYPE 1H SETOBJECTTYPE -r weapon", IO_ITEM,
       [](IO_RECORD* io) { return static_cast<float>(io->object_type_flags); }, static_cast<float>(ITEM_TYPE_1H)},
      {"PLAYERSTACKSIZE 500", IO_ITEM, [](IO_RECORD* io) { return static_cast<float>(IO_Item(io)->stack_size); }, 100},
      {"SETEQUIP DAMAGES 4 SETEQUIP -r SET #after 1", IO_ITEM, [](IO_RECORD*) { return static_cast<float>(Global("#after")); },
       1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.commands);
    IO_RECORD* io = ChatScript(std::string(" ") + c.commands + "\n", c.kind);
    // The fields are reset after the object is made and before the script runs, so what is read
    // afterwards comes from the row's commands alone.
    io->object_flags &= 0xFFu;
    io->state_flags = 0;
    io->collision_flags = 0;
    io->durability = io->full_durability = 0;
    EXPECT_EQ(Chat(io), 1);
    EXPECT_FLOAT_EQ(c.read(io), c.expected);
    EXPECT_FALSE(io->object_flags & IO_SCRIPT_STOPPED);
    // Released after the read, since the readers go through the object; the next row then starts
    // with a new one.
    ORV_INTERACTIVE_ReleaseIO(io);
  }
}

TEST_F(ScriptSCommands, TextProperties) {
  // SHOPCATEGORY is given twice to show that the second replaces the first. The name of 100
  // letters is there to overrun its field.
  IO_RECORD* io = ChatScript(" SHOPCATEGORY weapons\n SHOPCATEGORY arms\n SETSTEPMATERIAL FOOT_BARE\n"
                             " SETARMORMATERIAL leather\n SETWEAPONMATERIAL WEAPON\n SETSTRIKESPEECH [guard_hit]\n"
                             " SETNAME " + std::string(100, 'n') + "\n SETMATERIAL WOOD\n SHOPMULTIPLY 1.5\n");
  EXPECT_EQ(Chat(io), 1);
  EXPECT_STREQ(io->shop_category, "arms");
  EXPECT_STREQ(io->step_material, "FOOT_BARE");
  EXPECT_STREQ(io->armor_material, "leather");
  EXPECT_STREQ(io->weapon_material, "WEAPON");
  EXPECT_STREQ(io->strike_speech, "[guard_hit]");
  // An overlong name is cut to 63 characters rather than refused, and the commands after it still
  // run.
  EXPECT_EQ(std::string(io->name_key), std::string(63, 'n'));
  // SETMATERIAL turns its word into a number, whereas the step, armour and weapon materials above
  // keep the text as written.
  EXPECT_EQ(io->material, 6u);
  EXPECT_FLOAT_EQ(io->shop_multiplier, 1.5f);
}

}  // namespace
