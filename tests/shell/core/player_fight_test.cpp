// The player's fighting on a player object with fake animations of set lengths: the melee
// blow of each weapon kind, the strike windows and their hit tests (watched through the
// fighting's world calls), the strike power, readying and putting away, the shield, the
// action buttons, and the bow with its arrows.
#include "shell/core/player_fight.h"

#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "app/base/config_values.h"
#include "app/base/frame_times.h"
#include "app/base/game_clock.h"
#include "app/base/interface_values.h"
#include "app/base/player_record.h"
#include "app/input/input_object.h"
#include "engine/animation/animation.h"
#include "engine/objects/links.h"
#include "game/characters/inventory/equipment.h"
#include "game/characters/inventory/equipment_fight.h"
#include "game/characters/physics/thrown_objects.h"
#include "game/interface/combat_mode.h"
#include "game/interface/hud_slide.h"
#include "game/interface/interface_services.h"
#include "game/interface/interface_staging.h"
#include "game/interface/interface_hooks.h"
#include "game/magic/spell_services.h"
#include "game/objects/lifecycle/object_creation.h"
#include "tests/game/characters/fake_animations.h"
#include "tests/support/stepped_time.h"
#include "tests/game/characters/inventory/inventory_fixture.h"

namespace {

// Drives the fight step by step: a test puts a named animation on a layer of the player's body,
// sets the button, the flags or the clock, calls the fight code once for a frame, and looks at
// which animation plays next. The world calls are replaced by hooks that write into g_calls and
// give preset answers, so hits are chosen by the test and their order can be checked. Time and
// animation ends are set by hand. The bow tests build on the same fixture and also look at the
// projectiles.
struct Call {
  std::string what;
  float value;
  s32 mode;
};
// The hooks capture nothing, so they log and take their answers through these file-level
// variables. SetUp resets them, and tests that loop over cases clear the log again before each
// case.
std::vector<Call> g_calls;
s32 g_strike_answer = 0;
s32 g_sphere_answer = 0;

class Fight : public InventoryTest {
 protected:
  void SetUp() override {
    InventoryTest::SetUp();
    // The body takes index 0 of the object table, so a 0 in player.equipment stands for an empty
    // hand and not for a weapon.
    body_ = ORV_INTERACTIVE_AllocIO(0);
    // The order matters: the points become vertices 0, 1 and 2, the numbers that LinkedAt is
    // compared with further down.
    body_->mesh = Mesh({"PRIMARY_ATTACH", "WEAPON_ATTACH", "LEFT_ATTACH"});
    player_fight_state = PLAYER_FIGHT_STATE{};
    player_fight = PLAYER_FIGHT_SWITCHES{};
    input_window.mouse_button_flags = 0;
    player.full.aim_time = 1500;
    spell_slowdown = 1.0f;
    rune_bonus_b = false;
    g_calls.clear();
    g_strike_answer = g_sphere_answer = 0;
    PLAYER_FIGHT_WORLD& w = KREPA_FightWorld();
    // Only mode 0 gives the preset answer; other modes are logged and answer 0. The test can so
    // tell the search for a hit from the follow-through by the mode alone.
    w.strike_check = [](IO_RECORD*, IO_RECORD*, float power, s32 mode, s32) {
      g_calls.push_back({"check", power, mode});
      return mode == 0 ? g_strike_answer : 0;
    };
    w.sphere_collides = [](const HOLVA_SPHERE* s, s32, u32, s32* hit) {
      g_calls.push_back({"sphere", s->radius, 0});
      *hit = -1;
      return g_sphere_answer;
    };
    // The value logged here is the radius, not the power as in the strike check.
    w.strike_at_point = [](const HOLVA_VEC3*, float power, float radius, s32) {
      g_calls.push_back({"point", radius, 0});
      (void)power;
      return false;
    };
    w.strike_event = [](IO_RECORD*, const char* word) { g_calls.push_back({std::string("strike ") + word, 0, 0}); };
    w.strike_speech = [](IO_RECORD*, const char* name) { g_calls.push_back({std::string("say ") + name, 0, 0}); };
    arrow_ = Mesh({"ATTACH"});
    saved_arrow_ = shared_object_models.arrow;
    shared_object_models.arrow = arrow_;
    ORV_PROJECTILE_ClearAll();
    // Every fight animation the player may be asked for.
    for (const char* p : {"BARE", "DAGGER", "1H", "2H"}) {
      const std::string k = p;
      for (const char* s : {"_WAIT", "_READY", "_UNREADY", "_READY_PART_1", "_READY_PART_2", "_UNREADY_PART_1",
                            "_UNREADY_PART_2"})
        Anim(k + s);
      for (const char* d : {"LEFT", "RIGHT", "TOP", "BOTTOM"})
        for (const char* s : {"_START", "_CYCLE", ""}) Anim(k + "_STRIKE_" + d + s);
    }
    for (const char* s : {"READY_PART_1", "READY_PART_2", "UNREADY_PART_1", "UNREADY_PART_2", "WAIT",
                          "STRIKE_PART_1", "STRIKE_PART_2", "STRIKE_CYCLE", "STRIKE"})
      Anim(std::string("MISSILE_") + s);
    for (const char* s : {"SHIELD_START", "SHIELD_CYCLE", "SHIELD_HIT", "SHIELD_END", "CAST", "CAST_END"}) Anim(s);
    time_.Start();
  }
  void TearDown() override {
    time_.Stop();
    ORV_PROJECTILE_ClearAll();
    KREPA_ResetFightWorld();
    // The animations belong to anims_, so the body lets go of them before the base fixture's
    // teardown runs.
    for (IO_RECORD* io : {body_}) std::fill(std::begin(io->animations), std::end(io->animations), nullptr);
    // The shared model is put back before the test's arrow is freed, so the global never points at
    // a freed mesh.
    shared_object_models.arrow = saved_arrow_;
    HOLVA_FreeObject(arrow_);
    rune_bonus_b = false;
    input_window.mouse_button_flags = 0;
    InventoryTest::TearDown();
  }

  // A mesh with one vertex per named action point, all in one group.
  static HV3DOBJ* Mesh(std::initializer_list<const char*> points) {
    HV3DOBJ* m = HOLVA_NewObject();
    OBJ_GROUP g;
    std::snprintf(g.name, sizeof g.name, "all");
    for (const char* name : points) {
      OBJ_VERTEX v;
      // The count is read before the vertex is added, so x equals the vertex's own index: the
      // third point lies at x 2. After the push the same index is nbvertex() - 1.
      v.pos = {static_cast<float>(m->nbvertex()), -100, 0};
      m->vertexlist.push_back(v);
      m->vertexlist3.push_back(v);
      g.indices.push_back(m->nbvertex() - 1);
      OBJ_ACTION_POINT ap;
      std::snprintf(ap.name, sizeof ap.name, "%s", name);
      ap.vertex = m->nbvertex() - 1;
      m->actionlist.push_back(ap);
    }
    m->grouplist.push_back(g);
    return m;
  }
  // The player's animation of that name, made with the length on first use.
  ANIM_CACHE_SLOT* Anim(const std::string& name, float length = 1000) { return anims_.Give(body_, name, length); }
  // Replaces the layer's flags as a whole, so an ANIM_ENDED left from an earlier step goes away
  // unless it is passed again. The fraction becomes a time in the animation: 0.5 of the default
  // length 1000 gives a ctime of 500.
  void Put(s32 layer, const std::string& name, u32 flags = 0, float fraction = 0) {
    ANIM_LAYER& l = body_->layers[layer];
    l.cur_anim = Anim(name);
    l.flags = flags;
    l.ctime = static_cast<s32>(fraction * Anim(name)->anims[0]->anim_time);
  }
  bool On(s32 layer, const std::string& name) { return anims_.NameOf(body_->layers[layer].cur_anim) == name; }
  // Marks the animation as ended without running its time out; the next call of the fight code
  // then sees a finished animation.
  void End(s32 layer) { body_->layers[layer].flags |= ANIM_ENDED; }
  // The hand holds the weapon's index in the object table, not a pointer. The mesh gets its own
  // PRIMARY_ATTACH point, by the same name as the one on the body.
  IO_RECORD* Wield(u32 type, const char* name = "sword") {
    IO_RECORD* weapon = Typed(name, type);
    weapon->mesh = Mesh({"PRIMARY_ATTACH", "TEST"});
    player.equipment[2] = static_cast<s16>(ORV_INTERACTIVE_GetIndex(weapon));
    return weapon;
  }
  IO_RECORD* Typed(const char* name, u32 type) {
    IO_RECORD* io = Item(name);
    io->object_type_flags = type;
    return io;
  }
  // A stack keeps its number of arrows in its durability, so ArrowStack(5) counts as five arrows
  // and a shot lowers the durability by one.
  IO_RECORD* ArrowStack(float count) {
    IO_RECORD* io = Item("Arrows");
    io->durability = io->full_durability = count;
    EXPECT_TRUE(ORV_INVENTORY_PlayerInsert(io));
    return io;
  }
  void Hold(bool held) {
    if (held) input_window.mouse_button_flags |= MOUSE_LEFT_HELD;
    else input_window.mouse_button_flags &= ~MOUSE_LEFT_HELD;
  }
  // The body point an attached mesh hangs from, -1 when it is not linked.
  s32 LinkedAt(const HV3DOBJ* attached) const { return TEST_LinkedAt(body_->mesh, attached); }

  FAKE_ANIMATIONS anims_;
  orv_test::STEPPED_GAME_TIME time_;
  IO_RECORD* body_ = nullptr;
  HV3DOBJ* arrow_ = nullptr;
  HV3DOBJ* saved_arrow_ = nullptr;
};

// The kind is the value for last_kind, the prefix starts the animation names, and the word is what
// the strike event is given. Type 0 means that nothing is wielded.
const struct Kind {
  s32 kind;
  u32 type;
  const char* prefix;
  const char* word;
} kMelee[] = {{0, 0, "BARE", "BARE"}, {1, ITEM_TYPE_DAGGER, "DAGGER", "DAGGER"},
              {2, ITEM_TYPE_1H, "1H", "1H"}, {3, ITEM_TYPE_2H, "2H", "2H"}};

TEST_F(Fight, ReleasingDuringTheWindUpStillGivesTheBlow) {
  for (const Kind& k : kMelee) {
    g_calls.clear();
    player.equipment[2] = 0;
    if (k.type) Wield(k.type);
    const std::string p = k.prefix;
    player_fight_state.last_kind = k.kind;
    player_fight_state.strike_direction = 1;
    Put(1, p + "_WAIT", ANIM_LOOP);
    Hold(true);
    KREPA_ManagePlayerFight();
    ASSERT_TRUE(On(1, p + "_STRIKE_RIGHT_START")) << p;
    Hold(false);  // let go during the wind-up
    KREPA_ManagePlayerFight();
    EXPECT_TRUE(On(1, p + "_STRIKE_RIGHT_START")) << p;
    // The wind-up has to end before the released button counts. The next call goes to the cycle
    // even though the button is up, and the call after that strikes from there.
    End(1);
    time_.Step(100);
    KREPA_ManagePlayerFight();
    EXPECT_TRUE(On(1, p + "_STRIKE_RIGHT_CYCLE")) << p;
    EXPECT_NE(body_->layers[1].flags & ANIM_LOOP, 0u);
    EXPECT_TRUE(g_calls.empty()) << p;
    KREPA_ManagePlayerFight();  // the button is up: the blow
    EXPECT_TRUE(On(1, p + "_STRIKE_RIGHT")) << p;
    ASSERT_FALSE(g_calls.empty());
    EXPECT_EQ(g_calls.back().what, std::string("strike ") + k.word);
    // The chosen direction (1, RIGHT) is used up by the blow, so the next one does not inherit it.
    EXPECT_EQ(player_fight_state.strike_direction, 0);
    End(1);
    KREPA_ManagePlayerFight();
    EXPECT_TRUE(On(1, p + "_WAIT")) << p;
  }
}

// The rows run in order on one blow and share its state. At 0.35 the mode 0 check hits, so 0.5 and
// 0.69 ask in mode 1. At 0.8 and 0.89 the window is closed but mode 1 goes on, and at 0.95 nothing
// is checked.
TEST_F(Fight, AWeaponHitsOnceThenFollowsThroughUntilNinetyPercent) {
  Wield(ITEM_TYPE_1H);
  player_fight_state.last_kind = 2;
  g_strike_answer = 1;
  struct Step {
    float fraction;
    bool window;
    const char* calls;  // the checks made this frame, by mode
  } steps[] = {{0.2f, false, ""}, {0.35f, true, "0"}, {0.5f, true, "1"}, {0.69f, true, "1"},
               {0.8f, false, "1"}, {0.89f, false, "1"}, {0.95f, false, ""}};
  // A negative time means no hit yet. Without it the first check would not be made in mode 0, and
  // the last line could not tell that a hit was recorded.
  player_fight_state.hit_time = -1;
  for (const Step& s : steps) {
    g_calls.clear();
    Put(1, "1H_STRIKE_TOP", 0, s.fraction);
    KREPA_ManagePlayerFight();
    std::string modes;
    for (const Call& c : g_calls)
      if (c.what == "check") modes += std::to_string(c.mode);
    EXPECT_EQ(modes, s.calls) << s.fraction;
    EXPECT_EQ(KREPA_StrikeWindowWasOpen(), s.window) << s.fraction;
  }
  EXPECT_GE(player_fight_state.hit_time, 0);
}

// Unlike a weapon, the fist goes on testing after a hit: the rows at 0.25, 0.5 and 0.79 each
// expect a sphere test and then a strike at the point. The bonus doubles the sphere from 25 to 50,
// while the strike's radius stays 40.
TEST_F(Fight, TheFistIsTestedBetweenTwentyAndEightyPercentWithItsSphere) {
  player_fight_state.last_kind = 0;
  g_sphere_answer = 1;
  struct Case {
    float fraction;
    bool bonus;
    float radius;  // 0: no test
  } cases[] = {{0.1f, false, 0}, {0.25f, false, 25}, {0.5f, true, 50}, {0.79f, false, 25}, {0.85f, false, 0}};
  for (const Case& c : cases) {
    g_calls.clear();
    player_fight.effect_flags = c.bonus ? PLAYER_EFFECT_STRIKE_BONUS : 0;
    Put(1, "BARE_STRIKE_BOTTOM", 0, c.fraction);
    KREPA_ManagePlayerFight();
    if (c.radius == 0) {
      EXPECT_TRUE(g_calls.empty()) << c.fraction;
      continue;
    }
    ASSERT_GE(g_calls.size(), 2u) << c.fraction;
    EXPECT_EQ(g_calls[0].what, "sphere");
    EXPECT_FLOAT_EQ(g_calls[0].value, c.radius);
    EXPECT_EQ(g_calls[1].what, "point");
    EXPECT_FLOAT_EQ(g_calls[1].value, 40);
  }
}

// The power is the elapsed time over the aim time, kept between 0.1 and 1: 750 of 1500 gives 0.5,
// and 100 of 1500 would give 0.067 and is raised to 0.1. A blow counts as full somewhat before the
// power reaches 1, as 1300 of 1500 (0.867) shows. An aim time of zero or less gives full power at
// once.
TEST_F(Fight, StrikePowerGrowsWithTheChargeUpToTheAimTime) {
  struct Case {
    float elapsed;
    s32 aim;
    float power;
    bool full;
  } cases[] = {{0, 1500, 0.1f, false}, {100, 1500, 0.1f, false}, {750, 1500, 0.5f, false},
               {1500, 1500, 1.0f, true},  {1501, 1500, 1.0f, true},   {1300, 1500, 1300.0f / 1500, true},
               {10, 0, 1.0f, true},       {0, 0, 1.0f, true},         {10, -20, 1.0f, true}};
  for (const Case& c : cases) {
    player.full.aim_time = c.aim;
    time_.To(20000);
    player_fight_state.strike_start = static_cast<u32>(20000 - c.elapsed);
    EXPECT_EQ(KREPA_ComputeStrikePower(), c.full) << c.elapsed << " " << c.aim;
    EXPECT_NEAR(player_fight_state.strike_power, c.power, 1e-5) << c.elapsed << " " << c.aim;
    // With both times 0 a plain division would give 0/0, which is not a number.
    EXPECT_TRUE(std::isfinite(player_fight_state.strike_power));
  }
}

TEST_F(Fight, AFullBlowSaysTheWeaponsStrikeSpeech) {
  IO_RECORD* sword = Wield(ITEM_TYPE_1H);
  sword->strike_speech = const_cast<char*>("[Hyah]");
  player_fight_state.last_kind = 2;
  // The button is up, so one call in the cycle releases the blow. Held for 200 of 1500 the power
  // is about 0.13 and nothing is said; 1600 is past the aim time, and the speech comes first in
  // the log, ahead of the strike event.
  for (const float held : {200.0f, 1600.0f}) {
    g_calls.clear();
    Put(1, "1H_STRIKE_LEFT_CYCLE", ANIM_LOOP);
    player_fight_state.strike_start = 10000;
    time_.To(10000 + held);
    KREPA_ManagePlayerFight();
    const bool said = !g_calls.empty() && g_calls.front().what == "say [Hyah]";
    EXPECT_EQ(said, held > 1500) << held;
  }
  // The speech points at a string literal, so it is taken off the weapon before the teardown.
  sword->strike_speech = nullptr;
}

TEST_F(Fight, ReadyingAndPuttingAwayMoveTheWeaponBetweenHandAndBody) {
  const s32 hand = 0, back = 1;  // the body mesh's PRIMARY_ATTACH and WEAPON_ATTACH vertices
  for (const Kind& k : kMelee) {
    if (k.kind == 0) continue;
    player.interface_flags = INTERFACE_FLAG_COMBAT | INTERFACE_FLAG_COMBAT_FROM_MOUSE_LOOK;
    IO_RECORD* weapon = Wield(k.type);
    const std::string p = k.prefix;
    Put(1, p + "_READY_PART_1", ANIM_ENDED);
    KREPA_ManageWeaponReady();
    EXPECT_EQ(LinkedAt(weapon->mesh), hand) << p;
    EXPECT_TRUE(On(1, p + "_READY_PART_2")) << p;
    End(1);
    KREPA_ManageWeaponReady();
    EXPECT_TRUE(On(1, p + "_WAIT")) << p;  // entered from mouse look: ready, not striking
    EXPECT_EQ(player.interface_flags & INTERFACE_FLAG_COMBAT_FROM_MOUSE_LOOK, 0);
    // The same ended animation as before, but the mouse look flag was cleared by the last call, so
    // this time readying leads straight into a wind-up.
    Put(1, p + "_READY_PART_2", ANIM_ENDED);
    KREPA_ManageWeaponReady();
    EXPECT_TRUE(On(1, p + "_STRIKE_LEFT_START")) << p;
    Put(1, p + "_UNREADY_PART_1", ANIM_ENDED);
    KREPA_ManageWeaponReady();
    EXPECT_EQ(LinkedAt(weapon->mesh), back) << p;
    EXPECT_TRUE(On(1, p + "_UNREADY_PART_2")) << p;
    // Cleared first, so that the weapon-away bit checked below can only come from the next call.
    player_fight.record_flags = 0;
    End(1);
    KREPA_ManageWeaponReady();
    EXPECT_EQ(body_->layers[1].cur_anim, nullptr) << p;
    EXPECT_NE(player_fight.record_flags & PLAYER_RECORD_WEAPON_AWAY, 0u);
    // The body is shared by the three weapon kinds, so the links are dropped before the next one
    // is readied.
    HOLVA_ClearObjectLinks(body_->mesh);
  }
  // Bare hands.
  player.equipment[2] = 0;
  player.interface_flags = INTERFACE_FLAG_COMBAT | INTERFACE_FLAG_COMBAT_FROM_MOUSE_LOOK;
  Put(1, "BARE_READY", ANIM_ENDED);
  KREPA_ManageWeaponReady();
  EXPECT_TRUE(On(1, "BARE_WAIT"));
  EXPECT_NE(body_->layers[1].flags & ANIM_LOOP, 0u);
}

TEST_F(Fight, TheKeyEntersAndLeavesCombatModeThroughTheWeaponAnimations) {
  Wield(ITEM_TYPE_1H);
  player.interface_flags = 0;
  ORV_INTERFACE_SetCombatMode(COMBAT_MODE_ENTER_FROM_MOUSE_LOOK);
  // 0x240 is the two flags together: entering from mouse look sets the combat flag and also
  // remembers how it was entered.
  EXPECT_EQ(player.interface_flags & (INTERFACE_FLAG_COMBAT | INTERFACE_FLAG_COMBAT_FROM_MOUSE_LOOK), 0x240);
  EXPECT_TRUE(On(1, "1H_READY_PART_1"));
  ORV_INTERFACE_SetCombatMode(COMBAT_MODE_ENTER);  // already on: nothing
  EXPECT_TRUE(On(1, "1H_READY_PART_1"));
  ORV_INTERFACE_SetCombatMode(COMBAT_MODE_LEAVE);
  EXPECT_EQ(player.interface_flags & 0x240, 0);
  // Leaving does not wait for the readying to finish: its first part is replaced at once by the
  // first part of putting away.
  EXPECT_TRUE(On(1, "1H_UNREADY_PART_1"));
}

// Entering closes an open book; entering from mouse look turns mouse look on only with the
// settings' toggle, as player activity; while the arms play other than their idle animation
// (the weapon being put away) entering is refused.
TEST_F(Fight, EnteringClosesTheBookAndFromMouseLookFollowsTheToggle) {
  Wield(ITEM_TYPE_1H);
  CONFIG_VALUES config;
  CONFIG_VALUES* const saved = g_config;
  g_config = &config;
  for (const bool toggle : {false, true}) {
    SCOPED_TRACE(toggle ? "toggle on" : "toggle off");
    config.mouse_look_toggle = toggle;
    mouse_look = false;
    player.interface_flags = 0;
    // The round before leaves the putting-away animation on this layer, and entering would be
    // refused with it still there.
    body_->layers[1].cur_anim = nullptr;
    ORV_INTERFACE_BookOpenClose(1, 0);
    ASSERT_NE(player.interface_flags & INTERFACE_FLAG_BOOK_OPEN, 0);
    GameClock.game_time = 5000;
    hud_slide.last_activity = 0;
    ORV_INTERFACE_SetCombatMode(COMBAT_MODE_ENTER_FROM_MOUSE_LOOK);
    // Compares the whole field and not just the two bits, so a book flag left standing would fail
    // here.
    EXPECT_EQ(player.interface_flags, INTERFACE_FLAG_COMBAT | INTERFACE_FLAG_COMBAT_FROM_MOUSE_LOOK) << "the book closed";
    EXPECT_FALSE(interface_book.open);
    EXPECT_EQ(mouse_look, toggle);
    EXPECT_EQ(hud_slide.last_activity, toggle ? 5000.0f : 0.0f);
    ORV_INTERFACE_SetCombatMode(COMBAT_MODE_LEAVE);
    ASSERT_TRUE(On(1, "1H_UNREADY_PART_1"));
    ORV_INTERFACE_SetCombatMode(COMBAT_MODE_ENTER);
    EXPECT_EQ(player.interface_flags & INTERFACE_FLAG_COMBAT, 0) << "refused while the weapon goes away";
  }
  // The global points at a local of this test, so it must be set back before the function returns.
  g_config = saved;
  mouse_look = false;
  GameClock.game_time = 0;
  hud_slide = HUD_SLIDE{};
}

TEST_F(Fight, CombatModeEndsMagicModeAndStaysAsItIsInTheEditorsPlayMode) {
  Wield(ITEM_TYPE_1H);
  player.interface_flags = 0;
  for (s32 mode : {COMBAT_MODE_ENTER, COMBAT_MODE_LEAVE}) {
    player.magic_mode = 2;  // drawing runes
    ORV_INTERFACE_SetCombatMode(mode);
    EXPECT_EQ(player.magic_mode, 0) << mode;
  }
  // Static, so that the hook's lambda can read it without a capture.
  static bool play_mode = true;
  ORV_INTERFACE_Hooks().editor_play_mode = [] { return play_mode; };
  player.interface_flags = 0;
  ORV_INTERFACE_SetCombatMode(COMBAT_MODE_ENTER);
  EXPECT_EQ(player.interface_flags & INTERFACE_FLAG_COMBAT, 0) << "not entered";
  player.interface_flags = INTERFACE_FLAG_COMBAT;
  ORV_INTERFACE_SetCombatMode(COMBAT_MODE_LEAVE);
  EXPECT_EQ(player.interface_flags & INTERFACE_FLAG_COMBAT, INTERFACE_FLAG_COMBAT) << "not left";
  // The hooks are global; left in place, the play mode answer would stop later tests from entering
  // combat mode.
  ORV_INTERFACE_Hooks() = INTERFACE_HOOKS{};
}

TEST_F(Fight, TheShieldStartsHoldsAndEnds) {
  player_fight.defend = true;
  KREPA_UpdatePlayerShield();
  EXPECT_TRUE(On(3, "SHIELD_START"));
  // An arbitrary time as a mark: starting the animation again would lose it.
  body_->layers[3].ctime = 100;
  KREPA_UpdatePlayerShield();  // still raising: not started again
  EXPECT_EQ(body_->layers[3].ctime, 100);
  End(3);
  KREPA_UpdatePlayerShield();
  EXPECT_TRUE(On(3, "SHIELD_CYCLE"));
  EXPECT_NE(body_->layers[3].flags & ANIM_LOOP, 0u);
  // The block's hit animation has not ended, so the update leaves it alone although the shield is
  // still held up.
  Put(3, "SHIELD_HIT");
  KREPA_UpdatePlayerShield();
  EXPECT_TRUE(On(3, "SHIELD_HIT"));
  Put(3, "SHIELD_CYCLE", ANIM_LOOP);
  player.move_flags = PLAYER_MOVE_LEAN_LEFT;  // leaning: the shield is left alone
  // Letting go while leaning has no effect yet. The lowering starts on the first update after the
  // lean is over.
  player_fight.defend = false;
  KREPA_UpdatePlayerShield();
  EXPECT_TRUE(On(3, "SHIELD_CYCLE"));
  player.move_flags = 0;
  KREPA_UpdatePlayerShield();
  EXPECT_TRUE(On(3, "SHIELD_END"));
  End(3);
  KREPA_UpdatePlayerShield();
  EXPECT_EQ(body_->layers[3].cur_anim, nullptr);
}

TEST_F(Fight, TheActionButtonsAndTheDoubleClick) {
  CDirectInput* saved_input = direct_input;
  CONFIG_VALUES* saved_config = g_config;
  CDirectInput input;
  CONFIG_VALUES config;
  config.keys[11] = {INPUT_CODE_MOUSE + 0, INPUT_CODE_NONE, 0};
  config.keys[10] = {INPUT_CODE_MOUSE + 1, INPUT_CODE_NONE, 0};
  direct_input = &input;
  g_config = &config;
  u32& flags = input_window.mouse_button_flags;
  flags = 0;
  INPUT_MOUSE_BUTTON& left = input.buttons[0];
  // The first two values are the button's state now and in the frame before: {1, 0} is a press,
  // {1, 1} a hold and {0, 1} a release. The last two carry the time between presses and the number
  // of presses.
  left = {1, 0, 0, 0, 1};  // pressed this frame, the first press
  KREPA_MapActionButtons();
  EXPECT_EQ(flags, MOUSE_LEFT_HELD);
  left = {0, 1, 0, 0, 1};  // released
  KREPA_MapActionButtons();
  EXPECT_EQ(flags, 0u);
  left = {1, 0, 0, 120, 2};  // the second press within 300 ms
  KREPA_MapActionButtons();
  // The second press gives the double click alone, without the held flag, so it does not also
  // begin an ordinary hold.
  EXPECT_EQ(flags, MOUSE_DOUBLE_CLICK);
  EXPECT_EQ(input_window.previous_mouse_button_flags, MOUSE_DOUBLE_CLICK);
  left = {0, 1, 0, 0, 0};
  KREPA_MapActionButtons();
  EXPECT_EQ(flags, 0u);
  input.buttons[1] = {1, 0, 0, 0, 1};  // the secondary action
  KREPA_MapActionButtons();
  EXPECT_EQ(flags, MOUSE_RIGHT_HELD);
  input.buttons[1] = {1, 1, 0, 0, 1};
  KREPA_MapActionButtons();
  EXPECT_EQ(flags, MOUSE_RIGHT_HELD);
  input.buttons[1] = {0, 1, 0, 0, 0};
  KREPA_MapActionButtons();
  EXPECT_EQ(flags, 0u);
  direct_input = saved_input;
  g_config = saved_config;
}

class Bow : public Fight {
 protected:
  void SetUp() override {
    Fight::SetUp();
    bow_ = Wield(ITEM_TYPE_BOW, "bow");
    // The bow is kind 4, following the melee kinds 0 to 3.
    player_fight_state.last_kind = 4;
    FrameDelta = RealFrameDelta = 100;
  }
  // From MISSILE_WAIT to the aim cycle with the button held.
  void Draw() {
    Put(1, "MISSILE_WAIT", ANIM_LOOP);
    Hold(true);
    KREPA_ManagePlayerFight();
    ASSERT_TRUE(On(1, "MISSILE_STRIKE_PART_1"));
    End(1);
    KREPA_ManagePlayerFight();
    ASSERT_TRUE(On(1, "MISSILE_STRIKE_PART_2"));
    EXPECT_EQ(LinkedAt(arrow_), 2);  // the arrow at LEFT_ATTACH
    End(1);
    KREPA_ManagePlayerFight();
    ASSERT_TRUE(On(1, "MISSILE_STRIKE_CYCLE"));
  }
  void Charge(int frames) {
    for (int i = 0; i < frames; ++i) KREPA_ManagePlayerFight();
  }
  void Release() {
    Hold(false);
    KREPA_ManagePlayerFight();
  }
  IO_RECORD* bow_ = nullptr;
};

TEST_F(Bow, WithoutArrowsTheBowStaysWaiting) {
  Put(1, "MISSILE_WAIT", ANIM_LOOP);
  Hold(true);
  KREPA_ManagePlayerFight();
  EXPECT_TRUE(On(1, "MISSILE_WAIT"));
  EXPECT_EQ(KREPA_CountArrows(), 0);
}

TEST_F(Bow, AFullChargeShootsAtFullPowerAndTheLastArrowsStackGoes) {
  ArrowStack(1);
  EXPECT_EQ(KREPA_CountArrows(), 1);
  Draw();
  // Ten frames of 100 would make 1000, well past the limit, so this checks that the charge is
  // capped and not merely reached.
  Charge(10);  // 100 ms a frame: the charge stops at 710
  EXPECT_FLOAT_EQ(player_fight_state.bow_charge, BOW_FULL_CHARGE);
  Release();
  EXPECT_TRUE(On(1, "MISSILE_STRIKE"));
  EXPECT_EQ(LinkedAt(arrow_), -1);
  EXPECT_FLOAT_EQ(player_fight_state.strike_power, 1.0f);
  ASSERT_EQ(active_projectiles, 1);
  EXPECT_NEAR(projectiles[0].speed, 1.3f, 1e-6);
  // The y axis points down, so up is -1.
  EXPECT_FLOAT_EQ(projectiles[0].up.y, -1);
  EXPECT_EQ(g_calls.back().what, "strike BOW");
  EXPECT_EQ(KREPA_CountArrows(), 0);
  End(1);
  KREPA_ManagePlayerFight();
  EXPECT_TRUE(On(1, "MISSILE_WAIT"));
  EXPECT_FLOAT_EQ(player_fight_state.bow_charge, 0);
}

// Two poison charges serve three shots: the first two arrows carry 7, and the third has none.
// Using the last charge also clears the stack's poison amount. Five arrows less three shots leave
// 2.
TEST_F(Bow, PoisonChargesGoWithTheArrowsUntilTheLast) {
  IO_RECORD* stack = ArrowStack(5);
  stack->poison_amount = 7;
  stack->poison_count = 2;
  for (float expected : {7.0f, 7.0f, 0.0f}) {
    // Empties the projectiles of the round before, so that the count is 1 again and index 0 is the
    // new arrow.
    ORV_PROJECTILE_ClearAll();
    Draw();
    Release();
    ASSERT_EQ(active_projectiles, 1);
    EXPECT_FLOAT_EQ(projectiles[0].poison, expected);
  }
  EXPECT_EQ(stack->poison_count, 0);
  EXPECT_EQ(stack->poison_amount, 0);
  EXPECT_EQ(KREPA_CountArrows(), 2);
}

// The stack is looked for again at the release. With it out of the bags the bow still plays its
// shot, but no arrow flies and the stack keeps its 3.
TEST_F(Bow, AStackDroppedWhileAimingLeavesNothingToShoot) {
  IO_RECORD* stack = ArrowStack(3);
  Draw();
  ORV_INVENTORY_RemoveIO(stack);
  Release();
  EXPECT_TRUE(On(1, "MISSILE_STRIKE"));
  EXPECT_EQ(active_projectiles, 0);
  EXPECT_FLOAT_EQ(stack->durability, 3);
}

TEST_F(Bow, TheBonusModeShootsFiveArrowsFanningOut) {
  ArrowStack(10);
  rune_bonus_b = true;
  player.yaw = 0, player.pitch = 0;
  Draw();
  Release();
  ASSERT_EQ(active_projectiles, 5);
  // The yaw offsets in the order the arrows are launched, straight ahead first. A yaw of b gives
  // the direction (-sin b, cos b) in x and z, so 8 degrees is about (-0.139, 0.990).
  const float yaws[5] = {0, 8, -8, 4, -4};
  for (int i = 0; i < 5; ++i) {
    const float b = yaws[i] * HOLVA_DEG2RAD;
    EXPECT_NEAR(projectiles[i].direction.x, -std::sin(b), 1e-5) << i;
    EXPECT_NEAR(projectiles[i].direction.z, std::cos(b), 1e-5) << i;
    // The stack itself is not poisoned, so this poison comes from the bonus mode.
    EXPECT_GE(projectiles[i].poison, 3);
  }
  // The five arrows cost a single one from the stack.
  EXPECT_EQ(KREPA_CountArrows(), 9);
}

// The first arrow leaves from the mesh's eye point ("View_attach"), the four bonus arrows from
// 40 above the player's eyes (y grows downwards).
TEST_F(Bow, TheBonusArrowsLeaveFrom40AboveTheEyes) {
  ArrowStack(10);
  rune_bonus_b = true;
  player.yaw = 0, player.pitch = 0;
  player.pos[0] = 100, player.pos[1] = -170, player.pos[2] = 50;
  HV3DOBJ* m = body_->mesh;
  OBJ_VERTEX eye;
  eye.pos = {7, -150, 9};
  // The body already has vertices 0 to 2, so the eye point becomes vertex 3. It goes into both
  // vertex lists, as Mesh does, to keep them the same length.
  m->vertexlist.push_back(eye);
  m->vertexlist3.push_back(eye);
  OBJ_ACTION_POINT ap;
  std::snprintf(ap.name, sizeof ap.name, "View_attach");
  ap.vertex = m->nbvertex() - 1;
  m->actionlist.push_back(ap);
  // Launches directly, with no drawing or release, so the starting points do not depend on the
  // animations.
  KREPA_LaunchArrows(0.5f, 0);
  ASSERT_EQ(active_projectiles, 5);
  EXPECT_FLOAT_EQ(projectiles[0].start.y, -150) << "from the eye point";
  for (int i = 1; i < 5; ++i) {
    EXPECT_FLOAT_EQ(projectiles[i].start.x, 100) << i;
    // The eyes are at -170, and 40 higher is -170 - 40 = -210, because y grows downwards.
    EXPECT_FLOAT_EQ(projectiles[i].start.y, -210) << i;
    EXPECT_FLOAT_EQ(projectiles[i].start.z, 50) << i;
  }
}

}  // namespace
