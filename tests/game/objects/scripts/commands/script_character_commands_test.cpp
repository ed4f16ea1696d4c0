// The commands that cast, spawn, target and arm for characters: SPELLCAST's level, duration,
// flags and K (the casts finished: a character plays its casting animation and draws the
// spell's runes first), SPAWN of characters (beside the place), items and fireballs with its model
// path kept inside the game directory and nothing made while a level is entered, SETTARGET's
// previous target, SETWEAPON, SETMOVEMODE, SETHUNGER and STEALNPC.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/base/interface_values.h"
#include "app/base/player_record.h"
#include "app/math/vector.h"
#include "app/sys/paths.h"
#include "game/characters/inventory/inventory.h"
#include "game/characters/physics/missiles.h"
#include "game/magic/active_spells.h"
#include "game/magic/rune_drawing.h"
#include "game/objects/object_hooks.h"
#include "game/objects/treat_zone/treat_zone.h"
#include "tests/game/objects/game_dir_fixture.h"
#include "tests/game/characters/fake_animations.h"
#include "tests/game/objects/scripts/script_fixture.h"

namespace {

class CharacterCommands : public WithGameDir<ScriptTest> {
 protected:
  void SetUp() override {
    WithGameDir<ScriptTest>::SetUp();
    for (ACTIVE_SPELL& s : active_spells) s = ACTIVE_SPELL{};
    ORV_MISSILE_ClearAll();
    inventory_state = INVENTORY_STATE{};
    // The player in slot 0, as the game has it.
    IO_RECORD* p = ORV_INTERACTIVE_AllocIO(0);
    ASSERT_EQ(Slot(p), 0);
    p->object_flags |= IO_NPC;
    p->kind_data = new NPC_DATA{};
    p->cast_state[0] = -1;  // drawing no spell, as a made object
  }
  void TearDown() override {
    for (ACTIVE_SPELL& s : active_spells) s = ACTIVE_SPELL{};
    ORV_MISSILE_ClearAll();
    ORV_TREATZONE_Empty();
    inventory_state = INVENTORY_STATE{};
    WithGameDir<ScriptTest>::TearDown();
  }
  // Runs the lines as the object's ON CHAT, then marks #after: the handler went on.
  static s32 RunLine(IO_RECORD* io, const std::string& line) {
    SetText(&io->class_script, "ON CHAT {\n" + line + "\n SET #after 1\n ACCEPT\n}\n");
    ORV_SCRIPT_SetLong(&script_globals, &script_global_count, "#after", 0);
    return Chat(io);
  }
  // A character of radius 40 at (100, 0, 200) facing the heading, with casting animations.
  IO_RECORD* Guard(float heading = 0) {
    IO_RECORD* io = WithScript("", IO_NPC, "", "graph\\obj3d\\interactive\\npc\\guard\\guard.teo");
    io->cylinder_radius = 40;
    io->cast_state[0] = -1;
    io->position = {100, 0, 200};
    io->angles = {0, heading, 0};
    for (const char* a : {"CAST_START", "CAST_CYCLE", "CAST"}) anims_.Give(io, a, 100);
    return io;
  }
  // Frames of 50 ms until every object's cast is launched (each casting animation played out
  // at once).
  static void FinishCasts() {
    for (s32 frame = 0; frame < 1000; ++frame) {
      bool pending = false;
      for (s32 i = 0; i < interactive_table.count; ++i)
        if (IO_RECORD* io = interactive_table.io[i]) {
          pending |= io->cast_state[0] >= 0;
          io->layers[1].flags |= ANIM_ENDED;
        }
      if (!pending) return;
      GameClock.game_time += 50;
      ORV_RUNES_UpdateSymbolDraws();
    }
  }
  FAKE_ANIMATIONS anims_;
  static std::vector<IO_RECORD*> Made(const char* base) {
    std::vector<IO_RECORD*> v;
    for (s32 i = 1; i < interactive_table.count; ++i)
      if (IO_RECORD* io = interactive_table.io[i]; io && io->spawned && StringContainsNoCase(io->model_path, base))
        v.push_back(io);
    return v;
  }
  static bool InTreatZone(const IO_RECORD* io) {
    for (s32 i = 0; i < treat_zone.count; ++i)
      if (treat_zone.entries[i].io == io) return true;
    return false;
  }
  static std::string Name(const IO_RECORD* io) {
    char name[64];
    ORV_INTERACTIVE_GetScriptName(io, name, sizeof name);
    return name;
  }
  static const ACTIVE_SPELL* Spell(s32 type) {
    for (const ACTIVE_SPELL& s : active_spells)
      if (s.exist && s.type == type) return &s;
    return nullptr;
  }
};

constexpr s32 kFireball = 12, kHeal = 5, kArmor = 7;

// ---- SPELLCAST ---------------------------------------------------------------------------
TEST_F(CharacterCommands, SpellCastLevelDurationFlagsAndTarget) {
  static const struct {
    const char* line;
    s32 type, level, ttl, flags;
    bool on_player;  // else on the caster itself
  } kCases[] = {
      {"SPELLCAST 15 FIREBALL PLAYER", kFireball, 10, 21000, 0x20, true},  // held to 10: 10 x 2000 + 1000
      {"SPELLCAST 0 FIREBALL PLAYER", kFireball, 1, 3000, 0x20, true},     // and to 1
      {"SPELLCAST 2.9 HEAL SELF", kHeal, 2, 5000, 0x20, false},            // truncated
      {"SPELLCAST -d 0 3 HEAL SELF", kHeal, 3, 99999999, 0x20, false},     // a duration below 1
      {"SPELLCAST -d 1234 3 HEAL none", kHeal, 3, 1234, 0x20, false},      // "none" is the caster
      {"SPELLCAST -xmz 4 ARMOR nobody", kArmor, 4, 9000, 0x40 | 0x20 | 0x80, false},  // 0x1 is the request's
      {"SPELLCAST -sf 4 ARMOR PLAYER", kArmor, 4, 9000, 0x22 | 0x24, true},
  };
  for (const auto& c : kCases) {
    for (ACTIVE_SPELL& s : active_spells) s = ACTIVE_SPELL{};
    IO_RECORD* caster = Guard();
    EXPECT_EQ(RunLine(caster, c.line), SCRIPT_ACCEPTED) << c.line;
    EXPECT_EQ(Global("#after"), 1) << c.line;
    FinishCasts();
    const ACTIVE_SPELL* s = Spell(c.type);
    ASSERT_NE(s, nullptr) << c.line;
    EXPECT_EQ(s->level, static_cast<float>(c.level)) << c.line;
    EXPECT_EQ(s->ttl, c.ttl) << c.line;
    EXPECT_EQ(s->flags, c.flags) << c.line;
    EXPECT_EQ(s->caster, Slot(caster)) << c.line;
    EXPECT_EQ(s->target, c.on_player ? 0 : Slot(caster)) << c.line;
    ORV_INTERACTIVE_ReleaseIO(caster);
  }
}

TEST_F(CharacterCommands, SpellCastByThePlayerHasNoCasterFlagAndUnknownSpellsCastNothing) {
  IO_RECORD* player_io = ORV_INTERACTIVE_Get(0);
  RunLine(player_io, "SPELLCAST 5 HEAL SELF");
  FinishCasts();
  ASSERT_NE(Spell(kHeal), nullptr);
  EXPECT_EQ(Spell(kHeal)->flags, 0);
  EXPECT_EQ(Spell(kHeal)->target, 0);
  IO_RECORD* caster = Guard();
  RunLine(caster, "SPELLCAST 5 NO_SUCH_SPELL PLAYER");
  FinishCasts();
  s32 running = 0;
  for (const ACTIVE_SPELL& s : active_spells) running += s.exist;
  EXPECT_EQ(running, 1);
}

TEST_F(CharacterCommands, SpellCastKEndsTheCastersFireballAndReadsNothingMore) {
  IO_RECORD* caster = Guard();
  IO_RECORD* other = Guard();
  RunLine(other, "SPELLCAST 5 FIREBALL PLAYER");
  RunLine(caster, "SPELLCAST 5 FIREBALL PLAYER");
  FinishCasts();
  EXPECT_EQ(RunLine(caster, "SPELLCAST -k FIREBALL"), SCRIPT_ACCEPTED);
  EXPECT_EQ(Global("#after"), 1) << "the next word is the next command";
  for (const ACTIVE_SPELL& s : active_spells) {
    if (!s.exist) continue;
    EXPECT_EQ(s.ttl, s.caster == Slot(caster) ? 0 : 11000) << "only its own";
  }
}

// ---- SPAWN -------------------------------------------------------------------------------
class Spawn : public CharacterCommands {
 protected:
  void SetUp() override {
    CharacterCommands::SetUp();
    Model("Graph/Obj3D/Interactive/NPC/guard/guard", false);
    dir_.Put("Graph/Obj3D/Interactive/NPC/guard/guard.osl", "ON INIT {\n PHYSICAL RADIUS 40\n ACCEPT\n}\n");
    Model("Graph/Obj3D/Interactive/Items/coin/coin");
    Model("Graph/Obj3D/Interactive/outside/outside", false);
    platform::fs::InvalidateCache();
  }
};

// Beside a character: the two radii and 10 along its heading; at another object its place.
TEST_F(Spawn, ACharacterIsMadeBesideTheCharacterItIsSpawnedAt) {
  static const struct {
    float heading, x, z;
  } kCases[] = {{0, 100, 290}, {90, 10, 200}, {180, 100, 110}};
  for (const auto& c : kCases) {
    IO_RECORD* place = Guard(c.heading);
    RunLine(place, "SPAWN npc guard\\guard SELF");
    const std::vector<IO_RECORD*> made = Made("guard\\guard.");
    ASSERT_EQ(made.size(), 1u) << c.heading;
    IO_RECORD* io = made[0];
    EXPECT_NEAR(io->position.x, c.x, 1e-3) << c.heading;
    EXPECT_NEAR(io->position.z, c.z, 1e-3) << c.heading;
    EXPECT_EQ(io->angles.y, c.heading);
    EXPECT_EQ(io->initial_position.z, 200.0f) << "it was made at the place";
    EXPECT_EQ(io->spawned, 1);
    EXPECT_GT(io->instance_number, 0);
    EXPECT_EQ(last_spawned_object, io);
    EXPECT_TRUE(InTreatZone(io));
    ORV_TREATZONE_Empty();
    ORV_INTERACTIVE_ReleaseIO(io);
    ORV_INTERACTIVE_ReleaseIO(place);
  }
  IO_RECORD* box = WithScript("", IO_FIX);
  box->position = {5, 6, 7};
  RunLine(box, "SPAWN NPC guard\\guard SELF");
  ASSERT_EQ(Made("guard\\guard.").size(), 1u);
  EXPECT_EQ(Made("guard\\guard.")[0]->position.x, 5.0f) << "no side step beside an object that is no character";
}

TEST_F(Spawn, AnItemTakesAFreeInstanceAndEntersTheTreatZoneAtThePlace) {
  IO_RECORD* place = Guard(90);
  IO_RECORD* other = Guard();
  ORV_INTERACTIVE_SetIdent(other, 1);
  RunLine(place, "SPAWN ITEM coin\\coin " + Name(other));
  const std::vector<IO_RECORD*> made = Made("coin");
  ASSERT_EQ(made.size(), 1u);
  EXPECT_EQ(made[0]->position.z, 200.0f);
  EXPECT_EQ(made[0]->position.x, 100.0f) << "items are not stepped aside";
  EXPECT_GT(made[0]->instance_number, 0);
  EXPECT_TRUE(InTreatZone(made[0]));
  EXPECT_EQ(made[0]->spawned, 1);
}

// The model word stays below its kind's folder in the game directory; an unknown place, an
// unknown kind and a level being entered make nothing either.
TEST_F(Spawn, NothingIsMadeOutsideTheFolderOrWhileALevelIsEntered) {
  IO_RECORD* place = Guard();
  for (const char* line : {"SPAWN NPC ..\\outside\\outside SELF", "SPAWN ITEM ..\\..\\outside\\outside SELF",
                           "SPAWN NPC \\guard\\guard SELF", "SPAWN NPC c:\\guard\\guard SELF",
                           "SPAWN NPC guard\\guard nobody", "SPAWN GHOST guard\\guard SELF"}) {
    EXPECT_EQ(RunLine(place, line), SCRIPT_ACCEPTED) << line;
    EXPECT_EQ(Global("#after"), 1) << line;
  }
  EXPECT_TRUE(Made("outside").empty());
  EXPECT_TRUE(Made("guard\\guard.").empty());
  ORV_OBJECTS_Hooks().level_loading = [] { return true; };
  RunLine(place, "SPAWN NPC guard\\guard SELF\n SPAWN FIREBALL");
  EXPECT_TRUE(Made("guard\\guard.").empty());
  EXPECT_EQ(missiles[0].type, 0);
  ORV_OBJECTS_Hooks().level_loading = [] { return false; };
  RunLine(place, "SPAWN NPC guard\\guard SELF");
  EXPECT_EQ(Made("guard\\guard.").size(), 1u) << "the same line once the level is in";
}

// A model whose first events spawn its own kind makes a few, not a recursion without end.
TEST_F(Spawn, AModelThatSpawnsItselfWhenMadeStopsAfterAFewNestedSpawns) {
  dir_.Put("Graph/Obj3D/Interactive/NPC/guard/guard.osl", "ON INIT {\n SPAWN NPC guard\\guard SELF\n ACCEPT\n}\n");
  platform::fs::InvalidateCache();
  IO_RECORD* place = Guard();
  EXPECT_EQ(RunLine(place, "SPAWN NPC guard\\guard SELF"), SCRIPT_ACCEPTED);
  EXPECT_EQ(Made("guard\\guard.").size(), 8u);
  RunLine(place, "SPAWN NPC guard\\guard SELF");
  EXPECT_EQ(Made("guard\\guard.").size(), 16u) << "the count of nested spawns went back to 0";
}

TEST_F(Spawn, AFireballLeavesACharacter80Higher) {
  IO_RECORD* place = Guard();
  place->target = 0;
  IO_Npc(place)->behavior = BEHAVIOUR_FIGHT;  // an idle character aims at itself
  player.pos[0] = 100, player.pos[1] = 0, player.pos[2] = 1200;
  RunLine(place, "SPAWN FIREBALL");
  ASSERT_EQ(missiles[0].type, MISSILE_FIREBALL);
  EXPECT_EQ(missiles[0].start.y, -80.0f);
  EXPECT_EQ(missiles[0].start.z, 200.0f);
  EXPECT_GT(missiles[0].velocity.z, 0.0f) << "toward its target";
  EXPECT_EQ(missiles[0].owner, Slot(place));
}

// ---- SETTARGET ---------------------------------------------------------------------------
// Here on an object that is no character, which no path request turns toward its target.
TEST_F(CharacterCommands, SetTargetNamesThePathNoneOrAnObject) {
  IO_RECORD* io = WithScript("", IO_FIX);
  IO_RECORD* other = Guard();
  ORV_INTERACTIVE_SetIdent(other, 7);
  const std::string other_name = Name(other);
  static const struct {
    std::string line;
    s32 target;  // -1: the other's index
  } kCases[] = {
      {"SETTARGET NONE", -2},
      {"SETTARGET path", -3},
      {"SETTARGET PLAYER", 0},
      {"SETTARGET OBJECT " + other_name, -1},
      {"SETTARGET -a " + other_name, -1},
  };
  for (const auto& c : kCases) {
    io->target = 5;
    RunLine(io, c.line);
    EXPECT_EQ(io->target, c.target == -1 ? Slot(other) : c.target) << c.line;
  }
  io->target = 5;
  RunLine(io, "SETTARGET nobody");
  EXPECT_EQ(io->target, 5) << "an unknown name leaves the target";
}

// A character that has not reached its target is still sent toward index -1 by NONE: the
// path request then makes it its own target.
TEST_F(CharacterCommands, SetTargetNoneStillSendsACharacterTowardNoObject) {
  IO_RECORD* io = Guard();
  IO_Npc(io)->behavior = BEHAVIOUR_MOVE_TO;
  io->target = 0;
  RunLine(io, "SETTARGET NONE");
  EXPECT_EQ(io->target, Slot(io));
}

TEST_F(CharacterCommands, SetTargetOptionsSetThePathFlagsAfresh) {
  IO_RECORD* io = Guard();
  IO_Npc(io)->path_flags = 0x7 | 0x100;
  static const struct {
    const char* line;
    s32 flags;
  } kCases[] = {{"SETTARGET PLAYER", 0x100}, {"SETTARGET -a PLAYER", 0x101}, {"SETTARGET -SN PLAYER", 0x106},
                {"SETTARGET -san NONE", 0x107}};
  for (const auto& c : kCases) {
    RunLine(io, c.line);
    EXPECT_EQ(IO_Npc(io)->path_flags, c.flags) << c.line;
  }
}

// The previous target counts only for a character that reached it, neither wandering nor
// fleeing: naming it again keeps its arrival; otherwise the character is sent afresh.
TEST_F(CharacterCommands, SetTargetClearsTheArrivalUnlessItNamesThePreviousTargetAgain) {
  static const struct {
    s32 behavior;
    const char* name;
    s32 reached_after;
  } kCases[] = {
      {BEHAVIOUR_NONE, "PLAYER", 1},           // the same target: nothing changes
      {BEHAVIOUR_NONE, "NONE", 0},             // another one
      {BEHAVIOUR_FLEE, "PLAYER", 0},           // fleeing: no previous target
      {BEHAVIOUR_WANDER_AROUND, "PLAYER", 0},  // wandering: none either
  };
  for (const auto& c : kCases) {
    IO_RECORD* io = Guard();
    io->target = 0;
    IO_Npc(io)->reached_target = 1;
    IO_Npc(io)->behavior = c.behavior;
    RunLine(io, std::string("SETTARGET ") + c.name);
    EXPECT_EQ(IO_Npc(io)->reached_target, c.reached_after) << c.name << " " << c.behavior;
    ORV_INTERACTIVE_ReleaseIO(io);
  }
}

// ---- arming and the rest -----------------------------------------------------------------
TEST_F(CharacterCommands, SetWeaponKeepsTheNameAndOptionHKeepsItOffTheBack) {
  Model("Graph/Obj3D/Interactive/Items/Weapons/sword/sword");
  platform::fs::InvalidateCache();
  IO_RECORD* io = Guard();
  RunLine(io, "SETWEAPON -h sword");
  EXPECT_STREQ(IO_Npc(io)->weapon_name, "sword");
  EXPECT_TRUE(io->state_flags & IO_STATE_WEAPON_OFF_BACK);
  ASSERT_NE(IO_Npc(io)->weapon, nullptr);
  EXPECT_EQ(IO_Npc(io)->weapon->spawned, 2);
  RunLine(io, "SETWEAPON sword");
  EXPECT_FALSE(io->state_flags & IO_STATE_WEAPON_OFF_BACK);
  IO_RECORD* box = WithScript("", IO_FIX);
  RunLine(box, "SETWEAPON sword\n SETSHIELD shield\n SETMOVEMODE RUN\n SETNPCSTAT life 3");
  EXPECT_EQ(Global("#after"), 1) << "other kinds skip them";
}

TEST_F(CharacterCommands, SetMoveModeTakesItsFourWordsAsWritten) {
  IO_RECORD* io = Guard();
  static const struct {
    const char* word;
    s32 mode;
  } kCases[] = {{"RUN", 1}, {"NONE", 2}, {"SNEAK", 3}, {"WALK", 0}, {"run", 0}, {"FLY", 0}};
  for (const auto& c : kCases) {
    RunLine(io, std::string("SETMOVEMODE ") + c.word);
    EXPECT_EQ(IO_Npc(io)->move_mode, c.mode) << c.word;
  }
}

TEST_F(CharacterCommands, SetHungerAndStealNpc) {
  IO_RECORD* first = Guard();
  IO_RECORD* second = Guard();
  RunLine(first, "SETHUNGER 42.5");
  EXPECT_EQ(player.hunger, 42.5f);
  RunLine(first, "STEALNPC");
  EXPECT_EQ(inventory_state.steal_target, first);
  EXPECT_TRUE(player.interface_flags & INTERFACE_FLAG_STEALING);
  EXPECT_EQ(inventory_state.steal_fade, 1.0f);
  SetText(&first->instance_script, "ON STEAL {\n SET $stolen ~^$PARAM1~\n ACCEPT\n}\n");
  RunLine(second, "STEALNPC");
  EXPECT_EQ(GlobalText("$stolen"), "OFF") << "the first is told its stealing ended";
  EXPECT_EQ(inventory_state.steal_target, second);
}

// CLOSESTEALBAG closes the stealing only when the character running it is the one robbed
// (its container open beside the bags): another character's changes nothing.
TEST_F(CharacterCommands, OnlyTheRobbedCharacterClosesTheStealBag) {
  IO_RECORD* robbed = Guard();
  IO_RECORD* other = Guard();
  SetText(&robbed->instance_script, "ON INVENTORY2_CLOSE {\n INC #closed 1\n ACCEPT\n}\n");
  robbed->instance_script.master = &robbed->class_script;
  inventory_state.open_container = ORV_INVENTORY_MakeContainer(robbed, 3, 3);
  player.interface_flags |= INTERFACE_FLAG_STEALING;
  RunLine(other, "CLOSESTEALBAG");
  EXPECT_EQ(inventory_state.open_container, robbed->container) << "another character's";
  EXPECT_TRUE(player.interface_flags & INTERFACE_FLAG_STEALING);
  EXPECT_EQ(Global("#closed"), 0);
  RunLine(robbed, "CLOSESTEALBAG");
  EXPECT_EQ(inventory_state.open_container, nullptr);
  EXPECT_FALSE(player.interface_flags & INTERFACE_FLAG_STEALING);
  EXPECT_EQ(Global("#closed"), 1);
  ORV_INVENTORY_FreeContainer(robbed);
}

}  // namespace
