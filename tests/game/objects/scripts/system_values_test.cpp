// The system values ("^" names) whose sources exist: the running object and its kind data,
// the player's record, the game time, the event parameters and sender, the active spells.
#include <cstring>
#include <cmath>
#include <string>

#include "app/base/config_values.h"
#include "app/base/game_clock.h"
#include "game/magic/active_spells.h"
#include "platform/random/random.h"
#include "tests/game/objects/objects_fixture.h"

namespace {

// Sets up a player body, a sword, a guard and a chest, writes known values into their records and
// into the shared state (player, GameClock, active_spells, event_sender), and reads them back by
// their "^" names. Reads go through Get, which wraps ORV_SCRIPT_GetSystemVar, or through
// ORV_SCRIPT_ValueAsNumber and ORV_SCRIPT_ValueAsText, which convert the result. The returned kind
// says which of the three outputs carries the value. The fixture restores the clock and clears the
// spells, since both outlive a test.
constexpr const char* kSword = "graph\\obj3d\\interactive\\items\\weapons\\sword\\sword.pxo";
constexpr const char* kGuard = "graph\\obj3d\\interactive\\npc\\guard\\guard.pxo";
constexpr const char* kChest = "graph\\obj3d\\interactive\\fix_inter\\chest\\chest.pxo";

// Only the member that belongs to kind carries the result; the first table of cases also checks
// that the others stay empty or 0.
struct VALUE {
  int kind = 0;
  std::string text;
  float real = 0;
  s32 whole = 0;
};

// The copy has no bound, so a name and its terminator must fit SCRIPT_WORD_SIZE. The text buffer
// starts unset and is read whatever the kind, so the call has to terminate it for numbers too.
VALUE Get(const char* name, IO_RECORD* io, SCRIPT_RECORD* script = nullptr) {
  char n[SCRIPT_WORD_SIZE];
  std::strcpy(n, name);
  char text[SCRIPT_WORD_SIZE];
  VALUE v;
  v.kind = ORV_SCRIPT_GetSystemVar(script, io, n, text, sizeof text, &v.real, &v.whole);
  v.text = text;
  return v;
}

class SystemValues : public ObjectsTest {
 protected:
  void SetUp() override {
    // The base is set up before the objects are made and torn down after the clock and the spells
    // are put back.
    ObjectsTest::SetUp();
    saved_time_ = GameClock.game_time;
    for (ACTIVE_SPELL& s : active_spells) s = ACTIVE_SPELL{};
    // Slot 0 is the player's, which is why this object is called PLAYER and why target 0 or caster
    // 0 means the player.
    body = ORV_INTERACTIVE_AllocIO(0);
    ORV_INTERACTIVE_SetModelPath(body, "graph\\obj3d\\interactive\\npc\\human_base\\human_base.pxo");
    // The second argument is the ident that ends the script name: sword_0001, guard_0002,
    // chest_0003.
    sword = Make(kSword, 1);
    guard = Make(kGuard, 2, IO_NPC);
    chest = Make(kChest, 3, IO_FIX);
  }
  void TearDown() override {
    for (ACTIVE_SPELL& s : active_spells) s = ACTIVE_SPELL{};
    GameClock.game_time = saved_time_;
    ObjectsTest::TearDown();
  }
  // The cast holds only while guard is an IO_NPC; kind_data has another type for other kinds of
  // object.
  NPC_DATA* Npc() { return static_cast<NPC_DATA*>(guard->kind_data); }
  ITEM_DATA* Item() { return static_cast<ITEM_DATA*>(sword->kind_data); }
  IO_RECORD *body = nullptr, *sword = nullptr, *guard = nullptr, *chest = nullptr;

 private:
  float saved_time_ = 0;
};

TEST_F(SystemValues, ValuesOfTheRunningObject) {
  Npc()->life = 12.5f;
  Npc()->full_life = 30;
  Npc()->mana = 4;
  Npc()->full_mana = 8;
  Npc()->to_hit = 49.9f;
  Npc()->resist_fire = 35;
  Npc()->poison = 2;
  Npc()->behavior = 0x2 | 0x100 | 0x2000 | 0x4000;
  Item()->count = 3;
  Item()->price = 40;
  sword->durability = 60;
  sword->full_durability = 80;
  sword->scale = 0.5f;
  sword->poison_amount = 6;
  guard->target = 0;
  // A slot without an object, so the target's name is NONE.
  chest->target = 99;
  // A name that fits nothing is no error but a whole number 0. A value that the object's kind
  // lacks keeps the kind of its name: ^LIFE of the chest is still a real, 0. Scale is given in
  // percent, 0.5 as 50.
  const struct {
    const char* name;
    IO_RECORD* io;
    int kind;
    const char* text;
    float real;
    s32 whole;
  } cases[] = {
      {"^LIFE", guard, SYSVAR_FLOAT, "", 12.5f, 0},
      {"^LIFE", chest, SYSVAR_FLOAT, "", 0, 0},  // a fixed object has no life
      {"^MAXLIFE", guard, SYSVAR_FLOAT, "", 30, 0},
      {"^MANA", guard, SYSVAR_FLOAT, "", 4, 0},
      {"^MAXMANA", guard, SYSVAR_FLOAT, "", 8, 0},
      {"^NPC_TOHIT", guard, SYSVAR_LONG, "", 0, 49},  // truncated
      {"^npc_resist_fire", guard, SYSVAR_LONG, "", 0, 35},
      {"^NPC_REACH", sword, SYSVAR_LONG, "", 0, 0},
      {"^POISONED", guard, SYSVAR_FLOAT, "", 2, 0},
      {"^BEHAVIOR", guard, SYSVAR_TEXT, "LFRA", 0, 0},
      {"^BEHAVIOR", sword, SYSVAR_TEXT, "", 0, 0},
      {"^AMOUNT", sword, SYSVAR_FLOAT, "", 3, 0},
      {"^AMOUNTS_AND_MORE", sword, SYSVAR_FLOAT, "", 3, 0},  // a prefix match
      {"^AMOUNT", chest, SYSVAR_FLOAT, "", 0, 0},
      {"^PRICE", sword, SYSVAR_FLOAT, "", 40, 0},
      {"^DURABILITY", sword, SYSVAR_FLOAT, "", 60, 0},
      {"^MAXDURABILITY", sword, SYSVAR_FLOAT, "", 80, 0},
      {"^SCALE", sword, SYSVAR_FLOAT, "", 50, 0},
      {"^POISONOUS", sword, SYSVAR_FLOAT, "", 6, 0},
      {"^ME", sword, SYSVAR_TEXT, "sword_0001", 0, 0},
      {"^ME", body, SYSVAR_TEXT, "PLAYER", 0, 0},
      {"^ME", nullptr, SYSVAR_TEXT, "NONE", 0, 0},
      {"^TARGET", guard, SYSVAR_TEXT, "PLAYER", 0, 0},
      {"^TARGET", chest, SYSVAR_TEXT, "NONE", 0, 0},
      {"^FOCAL", sword, SYSVAR_LONG, "", 0, 0},  // not a camera: nothing else matches
      {"^INPLAYERINVENTORY", sword, SYSVAR_LONG, "", 0, 0},
      {"^SPEAKING", guard, SYSVAR_LONG, "", 0, 0},
      {"^NOSUCHVALUE", guard, SYSVAR_LONG, "", 0, 0},
      {"^#PARAM", guard, SYSVAR_LONG, "", 0, 0},   // whole names only
      {"^", guard, SYSVAR_LONG, "", 0, 0},
      {"^LIFE", nullptr, SYSVAR_FLOAT, "", 0, 0},
  };
  for (const auto& c : cases) {
    const VALUE v = Get(c.name, c.io);
    EXPECT_EQ(v.kind, c.kind) << c.name;
    EXPECT_EQ(v.text, c.text) << c.name;
    EXPECT_FLOAT_EQ(v.real, c.real) << c.name;
    EXPECT_EQ(v.whole, c.whole) << c.name;
  }
}

// The same name that gives a whole 0 for the sword gives a real for a camera, so the kind depends
// on the object as well as on the name.
TEST_F(SystemValues, CameraFocal) {
  IO_RECORD* cam = Make("graph\\obj3d\\interactive\\system\\camera\\camera.pxo", 1, IO_CAMERA);
  static_cast<CAMERA_DATA*>(cam->kind_data)->cam.transform.focal = CAMERA_OBJECT_FOCAL;
  const VALUE v = Get("^FOCAL", cam);
  EXPECT_EQ(v.kind, SYSVAR_FLOAT);
  EXPECT_FLOAT_EQ(v.real, 350);
}

TEST_F(SystemValues, DistancesAndPositions) {
  // The player is 300 along x and the sword 400 along z, so the distance is the root of 90,000 +
  // 160,000, which is 500.
  player.pos[0] = 300;
  sword->position = {0, 0, 400};
  chest->position = {0, 0, 1000};
  sword->initial_position = sword->position;
  const float fast = Get("^&PLAYERDIST", sword).real;
  EXPECT_NEAR(fast, 500, 500 * 0.05);  // the fast square root
  // The whole form rounds to the nearest number instead of truncating. It is compared with the
  // real form just read, because the fast root need not give exactly 500.
  EXPECT_EQ(Get("^#PLAYERDIST", sword).whole, static_cast<s32>(std::nearbyint(fast)));
  EXPECT_NEAR(Get("^DIST_PLAYER", sword).real, 500, 500 * 0.05);
  // 1000 - 400 along z.
  EXPECT_NEAR(Get("^DIST_CHEST_0003", sword).real, 600, 600 * 0.05);
  // An object that cannot be found is put very far away, so a script's test for "near" fails
  // without a case of its own.
  EXPECT_EQ(Get("^DIST_NOBODY_0001", sword).real, 1e11f);
  EXPECT_NEAR(Get("^DIST_SELF", sword).real, 0.0f, 1e-6);
  chest->presence = IO_HIDDEN;
  EXPECT_EQ(Get("^DIST_CHEST_0003", sword).real, 1e11f);  // only objects in the scene
  EXPECT_EQ(Get("^REALDIST_CHEST_0003", sword).real, 1e11f);
  chest->presence = IO_IN_SCENE;
  EXPECT_NEAR(Get("^REALDIST_CHEST_0003", sword).real, 600, 600 * 0.05);  // no rooms: straight
  EXPECT_EQ(Get("^ININITPOS", sword).whole, 1);
  // One unit away from the initial position is enough to count as moved.
  sword->position.x = 1;
  EXPECT_EQ(Get("^ININITPOS", sword).whole, 0);
  EXPECT_EQ(Get("^#PLAYERDIST", nullptr).whole, 0);
}

TEST_F(SystemValues, GameTime) {
  // Milliseconds are first cut to whole seconds, then six game seconds pass for each: 2500 ms
  // gives 2 * 6 = 12, not 15. So 7,800,000 ms are 7800 * 6 / 3600 = 13 hours. The ORVTIME forms
  // wrap only past their limit, so 12 hours and 60 minutes stay and 13 and 61 become 1. ^ORVDAYS
  // counts 7,200,000 ms to a day.
  const struct {
    const char* name;
    float ms;
    s32 value;
  } cases[] = {
      {"^GAMESECONDS", 61999, 61},
      {"^GAMEMINUTES", 3599999, 59},
      {"^GAMEHOURS", 7200000, 2},
      {"^GAMEDAYS", 86400000 * 2.5f, 2},
      {"^ORVHOURS", 7800000, 13},
      {"^ORVTIME_HOURS", 7200000, 12},  // twelve o'clock stays 12
      {"^ORVTIME_HOURS", 7800000, 1},   // and thirteen is 1
      {"^ORVTIME_HOURS", 15000000, 1},  // 25 hours
      {"^ORVMINUTES", 610000, 61},
      {"^ORVTIME_MINUTES", 610000, 1},
      {"^ORVTIME_MINUTES", 600000, 60},
      {"^ORVSECONDS", 2500, 12},
      {"^ORVTIME_SECONDS", 11000, 6},   // 66 seconds
      {"^ORVDAYS", 7200000 * 3.0f, 3},
  };
  for (const auto& c : cases) {
    GameClock.game_time = c.ms;
    EXPECT_EQ(Get(c.name, nullptr).whole, c.value) << c.name << " at " << c.ms;
  }
}

TEST_F(SystemValues, TimersOfTheScript) {
  GameClock.game_time = 5000;
  // Timer names count from 1 and the array from 0, so this is TIMER2: 5000 - 1500 = 3500 ms have
  // passed.
  guard->class_script.timer_start[1] = 1500;
  guard->instance_script.master = &guard->class_script;
  EXPECT_EQ(Get("^#TIMER2", guard, &guard->instance_script).whole, 3500);  // the master's starts
  // A start of 0 stands for a timer that is not running; taken as a time it would give 5000.
  EXPECT_EQ(Get("^#TIMER1", guard, &guard->instance_script).whole, 0);     // not started
  EXPECT_EQ(Get("^#TIMER2", nullptr, &guard->instance_script).whole, 0);   // no object
}

TEST_F(SystemValues, ParametersAndSender) {
  ORV_SCRIPT_SplitParams("2.5 7 hello four five six seven");
  EXPECT_EQ(Get("^$PARAM1", nullptr).text, "2.5");
  EXPECT_EQ(Get("^$PARAM3", nullptr).text, "hello");
  // The three prefixes read the same stored word differently: 2.5 is the text "2.5", the whole
  // number 2 and the real 2.5. A word without a number counts as 0.
  EXPECT_EQ(Get("^#PARAM1", nullptr).whole, 2);
  EXPECT_FLOAT_EQ(Get("^&PARAM1", nullptr).real, 2.5f);
  EXPECT_EQ(Get("^#PARAM3", nullptr).whole, 0);
  EXPECT_EQ(Get("^SENDER", nullptr).text, "NONE");
  event_sender = guard;
  EXPECT_EQ(Get("^SENDER", nullptr).text, "guard_0002");
  last_spawned_object = sword;
  EXPECT_EQ(Get("^LAST_SPAWNED", nullptr).text, "sword_0001");
  ORV_INTERACTIVE_ReleaseIO(sword);  // a released object is no name
  // The member must not go on pointing at the released record.
  sword = nullptr;
  EXPECT_EQ(Get("^LAST_SPAWNED", nullptr).text, "NONE");
}

// A real-valued system value read as a number gives its value, a text value its leading
// number.
TEST_F(SystemValues, ValuesAsNumbersAndTexts) {
  Npc()->life = 12.5f;
  ORV_SCRIPT_SplitParams("3.25 x");
  EXPECT_FLOAT_EQ(ORV_SCRIPT_ValueAsNumber("^LIFE", nullptr, guard), 12.5f);
  EXPECT_STREQ(ORV_SCRIPT_ValueAsText("^LIFE", nullptr, guard), "12.500000");
  // The parameter's text "3.25" is parsed here, whereas ^LIFE above passes its real value on
  // directly.
  EXPECT_FLOAT_EQ(ORV_SCRIPT_ValueAsNumber("^$PARAM1", nullptr, guard), 3.25f);
  EXPECT_STREQ(ORV_SCRIPT_ValueAsText("^#PARAM1", nullptr, guard), "3");
  EXPECT_FLOAT_EQ(ORV_SCRIPT_ValueAsNumber("^UNKNOWN", nullptr, guard), 0);
  EXPECT_STREQ(ORV_SCRIPT_ValueAsText("^me", nullptr, guard), "guard_0002");
}

TEST_F(SystemValues, ThePlayer) {
  player.runes = 0x4 | 0x80000;
  player.gold = 120;
  player.hunger = 55;
  player.poison = 1.5f;
  player.life = 42;
  player.full.max_life = 90;
  player.full.dexterity = 14;
  player.full.skills[PLAYER_SKILL_CLOSE_COMBAT] = 30;
  player.full.skills[PLAYER_SKILL_STEALTH] = 17;
  player.full.critical_hit = 9;
  player.full.mind = 11;
  g_gore = 1;
  // Equipment slots hold the object's number in the table, not a pointer.
  player.equipment[3] = static_cast<s16>(Slot(sword));
  // ^PLAYER_CRIT_DEFAULT is worked out from dexterity and close combat: (14 - 9) * 2 + 30 * 0.2 =
  // 16. It does not use the critical_hit of 9, which ^PLAYER_CRITICAL returns.
  const struct {
    const char* name;
    float real;
    s32 whole;
  } cases[] = {
      {"^RUNE_MEGA", 0, 4},  // its bit, not 1
      {"^RUNE_FRIDD", 0, 0x80000},
      {"^RUNE_AAM", 0, 0},
      {"^RUNE_NOTARUNE", 0, 0},
      {"^PLAYER_GOLD", 120, 0},
      {"^PLAYER_HUNGER", 55, 0},
      {"^PLAYER_POISON", 1.5f, 0},
      {"^PLAYER_LIFE", 42, 0},
      {"^PLAYER_MAXLIFE", 90, 0},
      {"^PLAYER_ATTRIBUTE_MIND", 11, 0},
      {"^PLAYER_SKILL_STEALTH", 17, 0},
      {"^PLAYER_CRITICAL", 9, 0},
      {"^PLAYER_CRIT_DEFAULT", (14 - 9) * 2 + 30 * 0.2f, 0},
      {"^GORE", 0, 1},
      {"^POSSESS_SWORD_0001", 0, 2},  // in an equipment slot
      {"^POSSESS_CHEST_0003", 0, 0},
      {"^POSSESS_NOBODY_0009", 0, 0},
      {"^FIGHTING", 0, 0},
  };
  for (const auto& c : cases) {
    const VALUE v = Get(c.name, guard);
    EXPECT_FLOAT_EQ(v.real, c.real) << c.name;
    EXPECT_EQ(v.whole, c.whole) << c.name;
  }
  EXPECT_EQ(Get("^PLAYER_ZONE", nullptr).text, "NONE");
  player.interface_flags = 0x40;  // combat mode
  EXPECT_EQ(Get("^FIGHTING", nullptr).whole, 1);
}

TEST_F(SystemValues, SpellsOfTheObjectAndThePlayer) {
  EXPECT_EQ(Get("^MYSPELL_FIREBALL", guard).whole, 0);
  active_spells[3].exist = 1;
  active_spells[3].type = 12;  // FIREBALL
  // The caster is a slot number too; ^MYSPELL compares it with the slot of the object asking, so
  // the chest does not see the guard's spell.
  active_spells[3].caster = Slot(guard);
  EXPECT_EQ(Get("^MYSPELL_FIREBALL", guard).whole, 1);
  EXPECT_EQ(Get("^MYSPELL_FIREBALL", chest).whole, 0);
  EXPECT_EQ(Get("^MYSPELL_NOSUCHSPELL", guard).whole, 0);
  // A spell is active, but the guard cast it.
  EXPECT_EQ(Get("^PLAYERCASTING", nullptr).whole, 0);
  active_spells[5].exist = 1;
  active_spells[5].type = 40;  // LIFE_DRAIN, by the player
  active_spells[5].caster = 0;
  EXPECT_EQ(Get("^PLAYERCASTING", nullptr).whole, 1);
  EXPECT_EQ(Get("^PLAYERSPELL_LIFE_DRAIN", nullptr).whole, 1);
  EXPECT_EQ(Get("^PLAYERSPELL_INVISIBILITY", nullptr).whole, 0);
  body->invisibility = 0.5f;  // invisible without the spell
  EXPECT_EQ(Get("^PLAYERSPELL_INVISIBILITY", nullptr).whole, 1);
}

TEST_F(SystemValues, RandomAndRepairPrice) {
  // A fixed seed gives the same twenty draws on each run.
  platform::random::Seed(3);
  for (int i = 0; i < 20; ++i) {
    const float r = Get("^RND_10", nullptr).real;
    EXPECT_GE(r, 0);
    EXPECT_LE(r, 10);
  }
  // Without a number after the prefix the upper bound is 0.
  EXPECT_EQ(Get("^RND_", nullptr).real, 0);
  // A quarter of the durability of 100 is gone, so the repair costs 100 * 0.25 = 25, doubled by
  // the guard's multiplier to 50.
  Item()->price = 100;
  sword->durability = 75;
  guard->shop_multiplier = 2;
  EXPECT_FLOAT_EQ(Get("^REPAIRPRICE_SWORD_0001", guard).real, 50);
  EXPECT_FLOAT_EQ(Get("^REPAIRPRICE_NOTHING_0001", guard).real, 0);
  // Wear of 0.1 percent on a price of 1 comes to 0.001, which is raised to 1.
  sword->durability = 99.9f;
  Item()->price = 1;
  EXPECT_FLOAT_EQ(Get("^REPAIRPRICE_SWORD_0001", chest).real, 1);  // at least 1 when worn at all
}

}  // namespace
