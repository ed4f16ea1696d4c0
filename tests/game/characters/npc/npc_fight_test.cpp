// A character's fight animations on fake animations of set lengths, played frame by frame:
// the hold between half and all of the aim time, the touches of a release, readying and
// putting away a weapon with its relinking, the bow, casting holding the fight back, the
// dodges before a striking player, and the head look's limits.
#include "game/characters/npc/npc_fight.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include "app/base/frame_times.h"
#include "engine/animation/animation.h"
#include "engine/objects/links.h"
#include "game/characters/npc/body_look.h"
#include "game/characters/inventory/equipment.h"
#include "game/characters/npc/npc_fight_internal.h"
#include "game/objects/lifecycle/object_creation.h"
#include "game/objects/lifecycle/object_lifecycle.h"
#include "game/objects/scripts/script_run.h"
#include "tests/engine/objects/object_fixtures.h"
#include "tests/game/characters/damage/combat_fixture.h"
#include "tests/game/characters/fake_animations.h"
#include "tests/support/stepped_time.h"

namespace {

// Plays one character's fight frame by frame on fake animations and checks what it decides. The
// fixture puts hooks into the fight world that log strikes to g_calls, and gives the character a
// body whose attach points can be told apart. A test places it in a state with Put, Weapon and the
// weapon state, then Frame moves the clock and the layers on before asking ORV_NPC_DecideStrike.
// Results are read back from the layer names, the links on the body and g_calls. The hooks and
// globals are shared, so SetUp resets them and TearDown takes the fight hooks out.
std::vector<std::string> g_calls;
// What the weapon hook returns: with 1, the calls after the first in the same release come with
// flags 1 instead of 0.
s32 g_weapon_answer = 0;
// What the player's charge hook returns; a held blow counts as striking from 301, not yet at 300.
u32 g_player_charge = 0;

class NpcFight : public CombatWorld {
 protected:
  void SetUp() override {
    CombatWorld::SetUp();
    g_calls.clear();
    g_weapon_answer = 0;
    g_player_charge = 0;
    NPC_FIGHT_WORLD& w = ORV_NPC_FightWorld();
    // The log holds the flags and the time of layer 1, so one string such as "weapon 0 at 260"
    // checks both the kind of strike and its moment.
    w.weapon_strike = [](IO_RECORD* io, IO_RECORD*, float, s32 flags, s32) -> s32 {
      g_calls.push_back("weapon " + std::to_string(flags) + " at " + std::to_string(io->layers[1].ctime));
      return g_weapon_answer;
    };
    w.bare_strike = [](IO_RECORD* io, float) { g_calls.push_back("bare at " + std::to_string(io->layers[1].ctime)); };
    w.strike_event = [](IO_RECORD*, const char* word) { g_calls.push_back(std::string("strike ") + word); };
    // Each move is allowed here, so the dodge shares depend on the random draw alone; the last
    // test puts the default check back.
    w.can_move = [](IO_RECORD*, s32) { return true; };
    ORV_OBJECTS_Hooks().player_strike_charge = []() -> u32 { return g_player_charge; };
    // At 10 a frame, an animation of 1000 takes 100 frames, which is where the tests' frame counts
    // and the touch times in tens come from.
    FrameDelta = 10;
    player_io_ = PlayerBody({0, 0, 0});
    io_ = Character(0, 100);
    // Freed before the next line overwrites the pointer to it.
    HOLVA_FreeObject(io_->mesh);  // the box the fixture gave it
    io_->mesh = Body();
    npc_ = IO_Npc(io_);
    npc_->behavior = BEHAVIOUR_FIGHT;
    npc_->aim_time = 1000;
    npc_->reached_target = 1;
    io_->target = 0;
    // -1 means no spell is being drawn; the casting test sets 3 to hold the fight back and -1
    // again to let the cast go on.
    io_->cast_state[0] = -1;
    // Five stance animations and four directions of three strike phases make 17 for each prefix,
    // 85 in all, so a random strike direction finds its animation whichever one is drawn.
    for (const char* p : {"BARE", "DAGGER", "1H", "2H", "MISSILE"}) {
      const std::string k = p;
      for (const char* s : {"_WAIT", "_READY_PART_1", "_READY_PART_2", "_UNREADY_PART_1", "_UNREADY_PART_2"})
        Anim(k + s);
      for (const char* d : {"LEFT", "RIGHT", "TOP", "BOTTOM"})
        for (const char* s : {"_START", "_CYCLE", ""}) Anim(k + "_STRIKE_" + d + s);
    }
    // FIGHT_WALK_FORWARD is left out on purpose: the last test needs a move the character has no
    // animation for.
    for (const char* s : {"MISSILE_STRIKE_PART_1", "MISSILE_STRIKE_PART_2", "MISSILE_STRIKE_CYCLE", "MISSILE_STRIKE",
                          "SHIELD_START", "SHIELD_CYCLE", "SHIELD_END", "CAST_START", "CAST_CYCLE", "CAST",
                          "CAST_END", "WAIT", "FIGHT_WAIT", "FIGHT_WALK_BACKWARD", "FIGHT_STRAFE_LEFT",
                          "FIGHT_STRAFE_RIGHT", "ACTION1"})
      Anim(s);
    time_.Start();
  }
  void TearDown() override {
    time_.Stop();
    ORV_NPC_ResetFightWorld();
    // The slots belong to anims_, not to the characters, so the pointers are dropped before the
    // base teardown handles the objects. io_ is null after the test that releases its character,
    // hence the check.
    for (IO_RECORD* io : {io_, player_io_})
      if (io) std::fill(std::begin(io->animations), std::end(io->animations), nullptr);
    CombatWorld::TearDown();
  }

  // A body with the weapon points, all in one group, and the head look's groups.
  static HV3DOBJ* Body() {
    HV3DOBJ* m = HOLVA_NewObject();
    for (s32 i = 0; i < 4; ++i) {
      m->vertexlist.push_back(objfix::V(static_cast<float>(i), -100, 100));
      m->vertexlist3.push_back(objfix::V(static_cast<float>(i), -100, 100));
    }
    objfix::Group(m, "all", 0, {0, 1, 2, 3});
    // These follow "all", which is group 0, so head is 1, neck 2, chest 3 and belt 4; the look
    // test checks the numbers 1 and 4.
    for (const char* g : {"head", "neck", "chest", "belt"}) objfix::Group(m, g, 0, {0});
    // Action k sits on vertex k, so LinkedAt tells the points apart: 0 is the hand, 1 the back, 2
    // the bow's arrow. Reordering these lines or the vertices breaks the numbers the tests compare
    // with.
    objfix::Action(m, "PRIMARY_ATTACH", 0);
    objfix::Action(m, "WEAPON_ATTACH", 1);
    objfix::Action(m, "LEFT_ATTACH", 2);
    objfix::Action(m, "ATTACH", 3);
    return m;
  }
  // The character's (or the player's) animation of that name, made on first use.
  ANIM_CACHE_SLOT* Anim(const std::string& name, float length = 1000, IO_RECORD* on = nullptr) {
    return anims_.Give(on ? on : io_, name, length);
  }
  void Put(s32 layer, const std::string& name, u32 flags = 0, IO_RECORD* on = nullptr) {
    // Sets the layer directly, past the fight's own way of changing animations. Passing ANIM_ENDED
    // makes an animation look finished, so the very next decision takes the step that follows it.
    IO_RECORD* io = on ? on : io_;
    ANIM_LAYER& l = io->layers[layer];
    l.cur_anim = Anim(name, 1000, io);
    l.flags = flags;
    l.ctime = 0;
  }
  bool On(s32 layer, const std::string& name, IO_RECORD* on = nullptr) const {
    return Playing(layer, on) == name;
  }
  std::string Playing(s32 layer, IO_RECORD* on = nullptr) const {
    // An empty layer gives an empty name, which is how the tests check that nothing plays.
    return anims_.NameOf((on ? on : io_)->layers[layer].cur_anim);
  }
  // One frame: the clock and the character's layers advance by the frame time (a layer that
  // does not loop ends at its length), then the fight decides.
  void Frame() {
    time_.Step(FrameDelta);
    // Layers move before the decision, so an animation's end is acted on in the frame that reaches
    // it. From 990, a looping layer goes to 1000 and wraps to 0, while another stays at 1000 with
    // ANIM_ENDED set.
    for (ANIM_LAYER& l : io_->layers) {
      if (!l.cur_anim) continue;
      const s32 length = static_cast<s32>(l.cur_anim->anims[0]->anim_time);
      l.ctime += static_cast<s32>(FrameDelta);
      if (l.ctime < length) continue;
      if (l.flags & ANIM_LOOP) l.ctime %= length;
      else l.ctime = length, l.flags |= ANIM_ENDED;
    }
    ORV_NPC_DecideStrike(io_, 100);
  }
  // Frames until layer 1 leaves the animation it plays (at most the limit); the animations
  // it went through, each once.
  std::vector<std::string> Sequence(s32 frames) {
    // Starts with what plays now and runs all the given frames. Only neighbouring repeats are
    // folded, so an animation that comes back later is listed again.
    std::vector<std::string> seen{Playing(1)};
    for (s32 i = 0; i < frames; ++i) {
      Frame();
      if (Playing(1) != seen.back()) seen.push_back(Playing(1));
    }
    return seen;
  }
  IO_RECORD* Weapon(u32 type) {
    // Makes a new object on each call and hands it to the character, but leaves the weapon state
    // to the test. The mesh needs its own PRIMARY_ATTACH, since linking joins that point to one on
    // the body.
    IO_RECORD* w = Make(IO_ITEM, {0, 0, 100});
    w->object_type_flags = type;
    w->mesh = HOLVA_NewObject();
    w->mesh->vertexlist.push_back(objfix::V(0, 0, 0));
    w->mesh->vertexlist3.push_back(objfix::V(0, 0, 0));
    objfix::Group(w->mesh, "all", 0, {0});
    objfix::Action(w->mesh, "PRIMARY_ATTACH", 0);
    npc_->weapon = w;
    return w;
  }
  // Gives -1 when the object is not linked to the body.
  s32 LinkedAt(const HV3DOBJ* attached) const { return TEST_LinkedAt(io_->mesh, attached); }

  FAKE_ANIMATIONS anims_;
  orv_test::STEPPED_GAME_TIME time_;
  IO_RECORD* player_io_ = nullptr;
  IO_RECORD* io_ = nullptr;
  NPC_DATA* npc_ = nullptr;
};

TEST(NpcStrikeDirection, FourTimesRoundedKeepsItsUnevenShares) {
  const struct {
    float r;
    // The shares come from rounding 4r and capping at 3: 0.12 gives 0.48, so 0, and 0.13 gives
    // 0.52, so 1, while 0.9 gives 3.6, rounds to 4 and is capped to 3. Direction 0 thus gets an
    // eighth of the range, 1 and 2 a quarter each, and 3 the remaining three eighths.
    s32 direction;
  } kCases[] = {{0, 0}, {0.12f, 0}, {0.13f, 1}, {0.37f, 1}, {0.38f, 2}, {0.62f, 2}, {0.63f, 3}, {0.9f, 3}, {1, 3}};
  for (const auto& c : kCases) EXPECT_EQ(ORV_NPC_StrikeDirection(c.r), c.direction) << c.r;
}

TEST_F(NpcFight, AHoldLastsBetweenHalfAndAllOfTheAimTime) {
  s32 shortest = 1 << 30, longest = 0;
  for (u32 seed = 1; seed <= 40; ++seed) {
    // A fixed seed for each round makes the 40 hold lengths repeatable while still spreading them
    // over the range.
    platform::random::Seed(seed);
    // A finished wind-up, so the next frame enters the hold and the measured time starts there.
    Put(1, "BARE_STRIKE_TOP_START", ANIM_ENDED);
    Frame();
    ASSERT_TRUE(On(1, "BARE_STRIKE_TOP_CYCLE"));
    const float start = GameClock.game_time;
    // 200 frames are 2000, twice the aim time, so a hold that does not end fails the check below
    // instead of looping on.
    for (s32 i = 0; i < 200 && !On(1, "BARE_STRIKE_TOP"); ++i) Frame();
    ASSERT_TRUE(On(1, "BARE_STRIKE_TOP"));
    const s32 held = static_cast<s32>(GameClock.game_time - start);
    shortest = std::min(shortest, held);
    longest = std::max(longest, held);
  }
  EXPECT_GT(shortest, 500);
  EXPECT_LT(shortest, 1000);  // some blows come early
  EXPECT_LE(longest, 1010);   // none later than the first frame past the aim time
  EXPECT_EQ(g_calls.back(), "strike BARE");
}

TEST_F(NpcFight, AHoldGoesOnWhileTheTargetIsOutOfReach) {
  player_io_->position = {0, 0, 400};  // 300 away
  Put(1, "1H_STRIKE_LEFT_CYCLE", ANIM_LOOP);
  Weapon(ITEM_TYPE_1H);
  npc_->weapon_state = 1;
  npc_->strike_cycle_start = static_cast<u32>(GameClock.game_time);
  // 300 frames are 3000, three times the aim time, so only the distance can be keeping the blow
  // back. Once the player is near again a single frame releases it.
  for (s32 i = 0; i < 300; ++i) Frame();
  EXPECT_TRUE(On(1, "1H_STRIKE_LEFT_CYCLE"));
  player_io_->position = {0, 0, 0};
  Frame();
  EXPECT_TRUE(On(1, "1H_STRIKE_LEFT"));
  EXPECT_EQ(g_calls, std::vector<std::string>{"strike 1H"});
}

TEST_F(NpcFight, TheReleaseTouchesOnlyInItsMiddle) {
  // Bare hands touch once per release; a weapon strikes with damage until it struck, then
  // only for its effects; each release starts afresh.
  const struct {
    u32 type;
    const char* release;
    s32 answer;
    std::vector<std::string> calls;
  } kCases[] = {
      {0, "BARE_STRIKE_LEFT", 0, {"bare at 260"}},
      {ITEM_TYPE_1H, "1H_STRIKE_LEFT", 1, {"weapon 0 at 260", "weapon 1 at 270", "weapon 1 at 800"}},
      {ITEM_TYPE_DAGGER, "DAGGER_STRIKE_LEFT", 0, {"weapon 0 at 260", "weapon 0 at 270", "weapon 0 at 800"}},
  };
  for (const auto& c : kCases) {
    // The weapon is not taken away between rows, so the bare-handed row has to stay first.
    if (c.type) Weapon(c.type);
    npc_->weapon_state = 1;
    g_weapon_answer = c.answer;
    // The second round shows that the touched flag and the struck state do not carry over from one
    // release to the next.
    for (s32 round = 0; round < 2; ++round) {
      g_calls.clear();
      Put(1, c.release);
      // 100 frames bring the release exactly to its end at 1000, so the last one also runs the
      // ending that clears the flag and the delay.
      for (s32 i = 0; i < 100; ++i) Frame();
      ASSERT_GE(g_calls.size(), c.calls.size()) << c.release;
      EXPECT_EQ(g_calls.front(), c.calls[0]) << c.release;
      if (c.calls.size() > 1) {
        EXPECT_EQ(g_calls[1], c.calls[1]) << c.release;
        EXPECT_EQ(g_calls.back(), c.calls[2]) << c.release;
        EXPECT_EQ(g_calls.size(), 55u) << c.release;  // 260 to 800 in steps of 10
      } else {
        EXPECT_EQ(g_calls.size(), 1u) << c.release;
      }
      EXPECT_FALSE(io_->object_flags & IO_STRIKE_TOUCHED);
      EXPECT_EQ(npc_->strike_delay, 0) << "the delay starts again at the release's end";
    }
  }
}

TEST_F(NpcFight, AStrikeWhoseScriptsReleaseTheCharacterLeavesItAlone) {
  Weapon(ITEM_TYPE_1H);
  npc_->weapon_state = 1;
  ORV_NPC_FightWorld().weapon_strike = [](IO_RECORD* io, IO_RECORD*, float, s32, s32) -> s32 {
    // Cleared first, as in TearDown, because the slots are not the character's to release.
    std::fill(std::begin(io->animations), std::end(io->animations), nullptr);
    ORV_INTERACTIVE_ReleaseIO(io);
    return 1;
  };
  Put(1, "1H_STRIKE_TOP");
  // Halfway through the release, inside the touching span of 260 to 800, so one decision is enough
  // to reach the hook.
  io_->layers[1].ctime = 500;
  // Read now, because the object can no longer be asked for its index once it is released.
  const s32 slot = ORV_INTERACTIVE_GetIndex(io_);
  IO_RECORD* gone = io_;
  // Keeps TearDown off the released character. The decision is also called directly below, since
  // Frame would go through io_'s layers.
  io_ = nullptr;
  ORV_NPC_DecideStrike(gone, 100);  // the touch releases it: nothing is written to it after
  EXPECT_EQ(interactive_table.io[slot], nullptr);
}

TEST_F(NpcFight, BareHandsLeaveTheLayerAtTheReleaseEndUnlessAtTheTarget) {
  for (s32 at : {1, 0}) {
    npc_->reached_target = at;
    Put(1, "BARE_STRIKE_RIGHT", ANIM_ENDED);
    Frame();
    EXPECT_EQ(Playing(1), at ? "BARE_WAIT" : "") << at;
  }
}

TEST_F(NpcFight, OneHandedReadyAndUnreadyMoveTheWeaponBetweenHandAndBack) {
  player_io_->position = {0, 0, 1000};  // out of reach: no blow starts from the wait
  // Without a weapon name the animations run the same way, but the drawn weapon stays linked at
  // the back.
  for (bool named : {true, false}) {
    IO_RECORD* sword = Weapon(ITEM_TYPE_1H);
    std::snprintf(npc_->weapon_name, sizeof npc_->weapon_name, "%s", named ? "sword" : "");
    ORV_INTERACTIVE_AttachWeaponToBack(io_);
    const s32 back = LinkedAt(sword->mesh);
    ASSERT_EQ(back, 1);
    io_->layers[1] = ANIM_LAYER{};
    // -1 asks for drawing and becomes 1 when the weapon is ready; 2 asks for putting away and
    // becomes 0 when that is done.
    npc_->weapon_state = -1;
    // The two parts take about 200 frames; the rest check that the wait then holds.
    EXPECT_EQ(Sequence(250), (std::vector<std::string>{"", "1H_READY_PART_1", "1H_READY_PART_2", "1H_WAIT"}));
    EXPECT_EQ(npc_->weapon_state, 1);
    EXPECT_EQ(LinkedAt(sword->mesh), named ? 0 : back) << "in the hand only when named";
    npc_->weapon_state = 2;
    EXPECT_EQ(Sequence(250), (std::vector<std::string>{"1H_WAIT", "1H_UNREADY_PART_1", "1H_UNREADY_PART_2", ""}));
    EXPECT_EQ(npc_->weapon_state, 0);
    EXPECT_EQ(LinkedAt(sword->mesh), back);
    // The next round makes another sword, so this one's link must not stay on the shared body.
    HOLVA_DetachLinkedObject(io_->mesh, sword->mesh);
  }
}

TEST_F(NpcFight, AShieldIsRaisedWhileDrawingAndLoweredWhenPuttingAway) {
  Weapon(ITEM_TYPE_1H);
  npc_->shield = Make(IO_ITEM, {0, 0, 100});
  npc_->weapon_state = -1;
  Frame();
  EXPECT_TRUE(On(3, "SHIELD_START"));
  // 100 frames take SHIELD_START to its end, and the cycle follows in that same frame.
  for (s32 i = 0; i < 100; ++i) Frame();
  EXPECT_TRUE(On(3, "SHIELD_CYCLE"));
  npc_->weapon_state = 2;
  Frame();
  EXPECT_TRUE(On(3, "SHIELD_END"));
  for (s32 i = 0; i < 100; ++i) Frame();
  EXPECT_EQ(io_->layers[3].cur_anim, nullptr);
}

TEST_F(NpcFight, TheBowNocksHoldsAndLoosesItsArrow) {
  HV3DOBJ* arrow = HOLVA_NewObject();
  arrow->vertexlist.push_back(objfix::V(0, 0, 0));
  arrow->vertexlist3.push_back(objfix::V(0, 0, 0));
  objfix::Group(arrow, "all", 0, {0});
  objfix::Action(arrow, "ATTACH", 0);
  // The arrow model is shared by the whole program, so the old one is kept here and put back
  // before the test's arrow is freed.
  HV3DOBJ* saved = shared_object_models.arrow;
  shared_object_models.arrow = arrow;
  Weapon(ITEM_TYPE_BOW);
  npc_->weapon_state = 1;
  npc_->strike_delay = 5;
  Put(1, "MISSILE_WAIT", ANIM_LOOP);
  std::vector<std::string> seen{Playing(1)};
  bool nocked_in_cycle = false;
  // Stops at the first logged strike, which is the loosing, so the links are checked in the frame
  // where the arrow leaves.
  for (s32 i = 0; i < 500 && g_calls.empty(); ++i) {
    Frame();
    if (Playing(1) != seen.back()) seen.push_back(Playing(1));
    // Written again in each frame of the hold, so the last one counts: the arrow must still be at
    // LEFT_ATTACH, vertex 2, just before the release.
    if (On(1, "MISSILE_STRIKE_CYCLE")) nocked_in_cycle = LinkedAt(arrow) == 2;
  }
  EXPECT_EQ(seen, (std::vector<std::string>{"MISSILE_WAIT", "MISSILE_STRIKE_PART_1", "MISSILE_STRIKE_PART_2",
                                            "MISSILE_STRIKE_CYCLE", "MISSILE_STRIKE"}));
  EXPECT_TRUE(nocked_in_cycle);
  EXPECT_EQ(LinkedAt(arrow), -1);
  EXPECT_EQ(g_calls, std::vector<std::string>{"strike BOW"});
  for (s32 i = 0; i < 100; ++i) Frame();
  EXPECT_TRUE(On(1, "MISSILE_WAIT"));
  shared_object_models.arrow = saved;
  // Detached even though it should be gone already, so that a failed check above cannot leave the
  // body linked to freed memory.
  HOLVA_DetachLinkedObject(io_->mesh, arrow);
  HOLVA_FreeObject(arrow);
}

TEST_F(NpcFight, CastingNeverStartsNorReleasesAStrike) {
  // Drawing a spell: no wind-up from the wait, no release from a hold long past its aim time.
  io_->cast_state[0] = 3;
  npc_->strike_delay = 500;
  Put(1, "BARE_WAIT", ANIM_LOOP);
  for (s32 i = 0; i < 50; ++i) Frame();
  EXPECT_TRUE(On(1, "BARE_WAIT"));
  Put(1, "BARE_STRIKE_TOP_CYCLE", ANIM_LOOP);
  npc_->strike_cycle_start = 0;
  for (s32 i = 0; i < 50; ++i) Frame();
  EXPECT_TRUE(On(1, "BARE_STRIKE_TOP_CYCLE"));
  EXPECT_TRUE(g_calls.empty());
  // The casting animations run their course; a cast animation on the layer holds the fight
  // back even when no spell is drawn.
  Put(1, "CAST_START");
  Frame();
  EXPECT_TRUE(On(1, "CAST_START")) << "still drawing";
  io_->cast_state[0] = -1;
  Frame();
  EXPECT_TRUE(On(1, "CAST"));
  // CAST and CAST_END take about 200 of the 250 frames; the rest show that the layer then stays
  // empty and no blow begins.
  EXPECT_EQ(Sequence(250), (std::vector<std::string>{"CAST", "CAST_END", ""}));
  EXPECT_TRUE(g_calls.empty());
}

TEST_F(NpcFight, ACharacterStepsBackInAFifthOfTheFramesBeforeAStrikingPlayer) {
  npc_->behavior = BEHAVIOUR_MOVE_TO;  // not fighting itself: only the dodge moves it
  Put(1, "BARE_STRIKE_LEFT", 0, player_io_);
  // Seeded so the counted shares come out the same on each run.
  platform::random::Seed(41);
  std::map<std::string, s32> moves;
  const s32 frames = 4000;
  for (s32 i = 0; i < frames; ++i) {
    // Putting the stance back makes each round a fresh draw; otherwise the first dodge would still
    // be playing in the next.
    Put(0, "FIGHT_WAIT", ANIM_LOOP);
    ORV_NPC_DecideStrike(io_, 100);
    ++moves[Playing(0)];
  }
  // A fifth steps back and the other four fifths split evenly left and right: about 800, 1600 and
  // 1600 of 4000. The margin of 0.02 is 80 rounds, roughly three standard deviations.
  EXPECT_NEAR(moves["FIGHT_WALK_BACKWARD"] / static_cast<double>(frames), 0.2, 0.02);
  EXPECT_NEAR(moves["FIGHT_STRAFE_LEFT"] / static_cast<double>(frames), 0.4, 0.03);
  EXPECT_NEAR(moves["FIGHT_STRAFE_RIGHT"] / static_cast<double>(frames), 0.4, 0.03);
  // Without a striking player it stands.
  player_io_->layers[1] = ANIM_LAYER{};
  Put(0, "FIGHT_WAIT", ANIM_LOOP);
  for (s32 i = 0; i < 100; ++i) ORV_NPC_DecideStrike(io_, 100);
  EXPECT_TRUE(On(0, "FIGHT_WAIT"));
}

TEST_F(NpcFight, ThePlayerStrikesWithAReleaseOrALongHeldBlowOfItsWeapon) {
  const struct {
    const char* anim;
    u32 charge;
    u32 weapon;
    bool striking;
  } kCases[] = {
      {"BARE_STRIKE_TOP", 0, 0, true},          {"BARE_STRIKE_TOP_CYCLE", 300, 0, false},
      {"BARE_STRIKE_TOP_CYCLE", 301, 0, true},  {"BARE_WAIT", 5000, 0, false},
      {"1H_STRIKE_RIGHT", 0, 0, false},         {"1H_STRIKE_RIGHT", 0, ITEM_TYPE_1H, true},
      {"MISSILE_STRIKE", 0, ITEM_TYPE_BOW, false}, {"DAGGER_STRIKE_BOTTOM_CYCLE", 400, ITEM_TYPE_DAGGER, true},
  };
  for (const auto& c : kCases) {
    // 0 stands for no weapon, so a row without one does not inherit the weapon of the row before.
    player.equipment[2] = 0;
    if (c.weapon) {
      IO_RECORD* w = Make(IO_ITEM, {0, 0, 0});
      w->object_type_flags = c.weapon;
      player.equipment[2] = static_cast<s16>(ORV_INTERACTIVE_GetIndex(w));
    }
    g_player_charge = c.charge;
    Put(1, c.anim, 0, player_io_);
    EXPECT_EQ(ORV_NPC_IsPlayerStriking(), c.striking) << c.anim << " " << c.charge;
  }
  player.equipment[2] = 0;
}

TEST_F(NpcFight, TheStrikeDelayStopsAtItsLargestValue) {
  npc_->strike_delay = 32760;
  // 32760 and 50 would make 32810, past the largest signed 16-bit value of 32767, so the sum has
  // to stop there instead of wrapping to a negative delay.
  FrameDelta = 50;
  ORV_NPC_DecideStrike(io_, 100);
  EXPECT_EQ(npc_->strike_delay, 32767);
  Put(1, "BARE_WAIT", ANIM_LOOP);
  ORV_NPC_DecideStrike(io_, 100);
  EXPECT_FALSE(On(1, "BARE_WAIT")) << "a long wait still strikes";
}

TEST_F(NpcFight, TheWeaponLayerIsKeptReadyAndFinishedMovesEnd) {
  const struct {
    u32 weapon;
    s32 state;
    const char* playing;
    const char* after;
  } kReady[] = {
      {0, 0, "", "BARE_WAIT"},         {ITEM_TYPE_1H, 1, "ACTION1", "1H_WAIT"},
      {ITEM_TYPE_2H, 1, "2H_STRIKE_TOP", "2H_STRIKE_TOP"}, {ITEM_TYPE_1H, -1, "", ""},
      {ITEM_TYPE_BOW, 0, "CAST", "CAST"}, {ITEM_TYPE_BOW, 1, "MISSILE_STRIKE_CYCLE", "MISSILE_STRIKE_CYCLE"},
  };
  for (const auto& c : kReady) {
    npc_->weapon = nullptr;
    if (c.weapon) Weapon(c.weapon);
    npc_->weapon_state = c.state;
    npc_->strike_delay = 7;
    io_->layers[1] = ANIM_LAYER{};
    if (c.playing[0]) Put(1, c.playing);
    ORV_NPC_KeepFightReady(io_);
    EXPECT_EQ(Playing(1), c.after) << c.playing;
    // The type is brought up to date from the weapon even in the rows whose layer is left alone.
    EXPECT_EQ(npc_->weapon_type, c.weapon);
  }
  // Finished: a sidestep gives way to the stance, an action to the wait; a finished weapon
  // animation leaves its layer, an action stays.
  Put(0, "FIGHT_STRAFE_LEFT", ANIM_ENDED);
  ORV_NPC_EndFightMoves(io_);
  EXPECT_TRUE(On(0, "FIGHT_WAIT"));
  EXPECT_TRUE(io_->layers[0].flags & ANIM_LOOP);
  Put(0, "ACTION1", ANIM_ENDED);
  ORV_NPC_EndFightMoves(io_);
  EXPECT_TRUE(On(0, "WAIT"));
  Put(1, "ACTION1", ANIM_ENDED);
  ORV_NPC_StopWeaponLayer(io_);
  EXPECT_TRUE(On(1, "ACTION1"));
  Put(1, "1H_WAIT", ANIM_ENDED);
  ORV_NPC_StopWeaponLayer(io_);
  EXPECT_EQ(Playing(1), "");
}

TEST_F(NpcFight, TheLookStopsAt120AndTheHeadAt45TimesTheStareFactor) {
  for (float stare : {1.0f, 0.5f}) {
    npc_->stare_factor = stare;
    delete npc_->body_look;
    // With no look left, the next ORV_NPC_FaceTarget makes a new one, so the angles of the
    // previous stare factor cannot raise the maximum measured here.
    npc_->body_look = nullptr;
    io_->angles.y = 0;
    // The target straight behind one side, then the other.
    for (float x : {100.0f, -100.0f}) {
      // 100 to the side and 300 behind is about 162 degrees from straight ahead, well past the
      // limit of 120.
      io_->target_position = {io_->position.x + x, 0, io_->position.z - 300};
      float most = 0;
      // Enough frames for the head to swing from one limit right across to the other when the side
      // changes.
      for (s32 i = 0; i < 400; ++i) {
        ORV_NPC_FaceTarget(io_);
        ASSERT_NE(npc_->body_look, nullptr);
        most = std::max(most, std::fabs(npc_->body_look->angles[0].y));
        EXPECT_LE(std::fabs(io_->head_angle), 120.0f);
      }
      EXPECT_FLOAT_EQ(std::fabs(io_->head_angle), 120.0f) << x;
      EXPECT_FLOAT_EQ(most, 45.0f * stare);
      // The second group has its own cap of 60, but with these factors it stops at 45 and 22.5
      // like the first.
      EXPECT_FLOAT_EQ(std::fabs(npc_->body_look->angles[1].y), std::min(60.0f, 45.0f * stare));
    }
  }
  // The groups found by name; at rest the yaws lose a third a frame, then stop at 0.
  EXPECT_EQ(npc_->body_look->groups[0], 1);
  EXPECT_EQ(npc_->body_look->groups[3], 4);
  npc_->body_look->angles[0].y = 30;
  ORV_NPC_HeadAtRest(io_);
  EXPECT_FLOAT_EQ(npc_->body_look->angles[0].y, 20);
  // Shrinking alone would leave about 0.000002 of the 20 after 40 frames, so the exact 0 below
  // shows that small yaws are set to zero.
  for (s32 i = 0; i < 40; ++i) ORV_NPC_HeadAtRest(io_);
  EXPECT_EQ(npc_->body_look->angles[0].y, 0);
}

TEST_F(NpcFight, TheLookTurnsTheShortWayAndOnlyForAnAwakeCharacter) {
  io_->angles.y = 0;
  io_->target_position = {io_->position.x + 300, 0, io_->position.z};
  ORV_NPC_FaceTarget(io_);
  const float first = io_->head_angle;
  EXPECT_NE(first, 0);
  // Starts again from the middle, so the second turn can be compared with the first as its mirror
  // image.
  io_->head_angle = 0;
  io_->target_position = {io_->position.x - 300, 0, io_->position.z};
  ORV_NPC_FaceTarget(io_);
  EXPECT_FLOAT_EQ(io_->head_angle, -first) << "the other side turns the other way";
  // The target is still off to the side, so an angle of 0 here means the behaviour stopped the
  // look.
  for (s32 behaviour : {BEHAVIOUR_NONE, BEHAVIOUR_FLEE}) {
    npc_->behavior = behaviour;
    io_->head_angle = 0;
    ORV_NPC_FaceTarget(io_);
    EXPECT_EQ(io_->head_angle, 0) << behaviour;
  }
}

TEST_F(NpcFight, LookingAroundSwaysBackPast30Degrees) {
  npc_->behavior = BEHAVIOUR_LOOK_AROUND;
  io_->target_position = {io_->position.x, 0, io_->position.z + 500};
  io_->layers[0] = ANIM_LAYER{};
  platform::random::Seed(3);
  float low = 0, high = 0;
  for (s32 i = 0; i < 2000; ++i) {
    ORV_NPC_LookAround(io_);
    low = std::min(low, npc_->body_look->angles[0].y);
    high = std::max(high, npc_->body_look->angles[0].y);
  }
  EXPECT_LT(low, -30);
  EXPECT_GT(high, 30);
  // The sway turns back only after passing 30, so it overshoots a little, but by less than 2.
  EXPECT_GT(low, -32);
  EXPECT_LT(high, 32);
  // The groups turn in fixed proportion: with the first at 30, the last is at 18.
  EXPECT_FLOAT_EQ(npc_->body_look->angles[3].y / npc_->body_look->angles[0].y, 0.9f / 1.5f);
}

TEST_F(NpcFight, AMoveIsPlayedOnlyWhereTheCharacterCanMakeIt) {
  // Takes out the fixture's hook that allows each move, so the default check decides here.
  ORV_NPC_ResetFightWorld();
  EXPECT_TRUE(ORV_NPC_CanPlayMove(io_, "FIGHT_STRAFE_LEFT"));
  EXPECT_FALSE(ORV_NPC_CanPlayMove(io_, "FIGHT_WALK_FORWARD")) << "an animation it lacks";
  Put(0, "FIGHT_WAIT", ANIM_LOOP);
  ORV_NPC_PlayFightMove(io_, "FIGHT_STRAFE_LEFT", 0);
  EXPECT_TRUE(On(0, "FIGHT_STRAFE_LEFT"));
  // A refused move leaves the layer as it was, with the earlier strafe still playing.
  ORV_NPC_PlayFightMove(io_, "FIGHT_WALK_FORWARD", 0);
  EXPECT_TRUE(On(0, "FIGHT_STRAFE_LEFT"));
}

}  // namespace
