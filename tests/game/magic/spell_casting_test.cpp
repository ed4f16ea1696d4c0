// Objects casting: a character plays its casting animation, draws the spell's runes one after
// the other for their time, and the spell is launched after the last; an interrupted casting
// animation drops the cast; the request's flags that launch at once or skip the drawing; the
// requests refused.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

#include "app/base/frame_times.h"
#include "app/math/vector.h"
#include "app/spells/spell_table.h"
#include "game/magic/active_spells.h"
#include "game/magic/rune_drawing.h"
#include "game/magic/rune_symbols.h"
#include "game/magic/spell_requests.h"
#include "tests/game/characters/collision/collision_fixture.h"
#include "tests/game/characters/fake_animations.h"
#include "tests/support/stepped_time.h"

namespace {

// Drives spell casts for one character with fake animations and a stepped clock. The fixture gives
// it mana, a three-rune fireball and animations of known length; a test then requests a cast and
// either steps whole frames or calls the symbol update directly. Results are read from the
// object's cast_state, symbol_draw and animation layer 1, and from the global active_spells table.
// That table and the spell descriptors outlive a test, so they are reset or restored around each
// one.
constexpr s32 kFireball = 12;

class SpellCasting : public CollisionWorld {
 protected:
  void SetUp() override {
    CollisionWorld::SetUp();
    for (ACTIVE_SPELL& s : active_spells) s = ACTIVE_SPELL{};
    // The whole descriptor is kept before its runes are overwritten, because the table is global
    // and TearDown has to put it back.
    saved_runes_ = spell_descriptors[kFireball];
    // The -1 slots hold no rune, so a cast draws exactly three whatever the table had before.
    const s8 runes[SPELL_RUNE_SLOTS] = {RUNE_AAM, RUNE_YOK, RUNE_TAAR, -1, -1, -1};
    std::copy(std::begin(runes), std::end(runes), spell_descriptors[kFireball].runes);
    FrameDelta = 10;
    io_ = Make(IO_NPC, {0, 0, 0});
    io_->cast_state[0] = -1;
    io_->speed_factor = 1.0f;
    IO_Npc(io_)->mana = 10;
    anims_.Give(io_, "CAST_START", 200);
    anims_.Give(io_, "CAST_CYCLE", 500);
    anims_.Give(io_, "CAST", 300);
    anims_.Give(io_, "WAIT", 1000);
    time_.Start();
  }
  void TearDown() override {
    time_.Stop();
    // The animations came from anims_, so the object's slots are emptied before the base teardown
    // runs.
    std::fill(std::begin(io_->animations), std::end(io_->animations), nullptr);
    std::free(io_->symbol_draw);
    io_->symbol_draw = nullptr;
    spell_descriptors[kFireball] = saved_runes_;
    for (ACTIVE_SPELL& s : active_spells) s = ACTIVE_SPELL{};
    CollisionWorld::TearDown();
  }
  // One frame: the clock and the layers advance (a layer that does not loop ends at its
  // length, as the animation layers do), then the symbol drawing runs.
  void Frame() {
    time_.Step(FrameDelta);
    for (ANIM_LAYER& l : io_->layers) {
      if (!l.cur_anim) continue;
      // The flag is recomputed each frame. A finished layer that does not loop is clamped to its
      // length and flagged again, while a looping one wraps, 500 of 500 becoming 0, and is never
      // flagged.
      l.flags &= ~ANIM_ENDED;
      const s32 length = static_cast<s32>(l.cur_anim->anims[0]->anim_time);
      l.ctime += static_cast<s32>(FrameDelta);
      if (l.ctime < length) continue;
      if (l.flags & ANIM_LOOP) l.ctime %= length;
      else l.ctime = length, l.flags |= ANIM_ENDED;
    }
    // Runs after the layers so that it sees an animation's end in the same frame.
    ORV_RUNES_UpdateSymbolDraws();
  }
  std::string Layer1() const { return anims_.NameOf(io_->layers[1].cur_anim); }
  static s32 Running() {
    s32 n = 0;
    for (const ACTIVE_SPELL& s : active_spells) n += s.exist;
    return n;
  }

  IO_RECORD* io_ = nullptr;
  FAKE_ANIMATIONS anims_;
  orv_test::STEPPED_GAME_TIME time_;
  SPELL_INFO saved_runes_{};
};

TEST_F(SpellCasting, ACharacterDrawsEachRuneForItsTimeThenTheSpellIsLaunched) {
  ORV_SPELLS_NpcCast(io_, kFireball, 5, 4000, 0, 0);
  EXPECT_EQ(Layer1(), "CAST_START");
  EXPECT_EQ(io_->cast_state[0], kFireball) << "pending";
  EXPECT_EQ(Running(), 0);

  // Each rune drawn in turn, the next taken the frame after the last one's record went.
  std::vector<std::pair<s32, s32>> drawn;  // rune, duration
  const float start = GameClock.game_time;
  float launched_at = -1;
  std::string cycle_seen;
  for (s32 i = 0; i < 400 && launched_at < 0; ++i) {
    const bool had_symbol = io_->symbol_draw != nullptr;
    Frame();
    // A rune counts when the record goes from null to set across one frame. This relies on at
    // least one frame without a record between two runes; a direct replacement would go unnoticed.
    if (io_->symbol_draw && !had_symbol) drawn.emplace_back(io_->symbol_draw->rune, io_->symbol_draw->duration);
    if (io_->symbol_draw) cycle_seen = Layer1();
    if (Running() > 0) launched_at = GameClock.game_time - start;
  }
  // A three-rune spell at level 5 and speed 1: 1000 - 60 x 5 ms a rune.
  EXPECT_EQ(drawn, (std::vector<std::pair<s32, s32>>{{RUNE_AAM, 700}, {RUNE_YOK, 700}, {RUNE_TAAR, 700}}));
  EXPECT_EQ(cycle_seen, "CAST_CYCLE") << "the runes are drawn while the cycle plays";
  EXPECT_GE(launched_at, 200 + 3 * 700) << "after the wind-up and the three runes";
  // Allows each rune 20 ms, two frames, over its 700 and another 20 ms at the end: 2380 at most,
  // against 2300 at least.
  EXPECT_LE(launched_at, 200 + 3 * 720 + 20);
  // The table was emptied in SetUp, so the only spell launched is expected in slot 0.
  const ACTIVE_SPELL& s = active_spells[0];
  EXPECT_EQ(s.type, kFireball);
  EXPECT_EQ(s.caster, ORV_INTERACTIVE_GetIndex(io_));
  EXPECT_EQ(s.target, 0);
  EXPECT_EQ(s.level, 5);
  EXPECT_EQ(s.ttl, 4000);
  EXPECT_EQ(io_->cast_state[0], -1) << "nothing pending after the launch";
  EXPECT_EQ(Layer1(), "CAST");
}

// The time is (1000 - 60 x level) x speed, with speed raised to at least 0.01. Level 5 gives 700,
// so speed 0.5 makes 350 and speed 0 makes 7 rather than nothing.
TEST_F(SpellCasting, ARunesTimeFollowsTheLevelAndTheSpeedHeldAboveAHundredth) {
  const struct {
    float speed;
    s32 level, ms;
  } kCases[] = {{1.0f, 1, 940}, {1.0f, 10, 400}, {0.5f, 5, 350}, {0.0f, 5, 7}};
  for (const auto& c : kCases) {
    // A cast still pending from the previous case would make this request refused.
    io_->cast_state[0] = -1;
    io_->speed_factor = c.speed;
    ORV_SPELLS_NpcCast(io_, kFireball, c.level, -1, 0, 0);
    // Ending the wind-up by hand lets a single update start the first rune without stepping 200 ms
    // of frames.
    io_->layers[1].flags |= ANIM_ENDED;  // the wind-up over
    ORV_RUNES_UpdateSymbolDraws();
    ASSERT_NE(io_->symbol_draw, nullptr) << c.speed;
    EXPECT_EQ(io_->symbol_draw->duration, c.ms) << c.speed << " " << c.level;
    std::free(io_->symbol_draw);
    io_->symbol_draw = nullptr;
  }
}

TEST_F(SpellCasting, AnInterruptedCastingAnimationDropsTheCast) {
  ORV_SPELLS_NpcCast(io_, kFireball, 5, -1, 0, 0);
  // 300 ms: the 200 of the wind-up, then about 100 of the first rune's 700.
  for (s32 i = 0; i < 30; ++i) Frame();  // into the first rune
  ASSERT_NE(io_->symbol_draw, nullptr);
  io_->layers[1].cur_anim = anims_.Give(io_, "WAIT");
  // 3000 ms is longer than all three runes take, so a cast that had survived would have launched
  // by now.
  for (s32 i = 0; i < 300; ++i) Frame();
  EXPECT_EQ(io_->cast_state[0], -1);
  EXPECT_EQ(Running(), 0) << "never launched";
}

TEST_F(SpellCasting, TheFlagsThatLaunchAtOnceOrSkipTheDrawing) {
  const struct {
    const char* what;
    s32 flags;
    bool at_once;
  } kCases[] = {
      {"no drawing, at once", SPELL_FLAG_NO_DRAW | SPELL_FLAG_AT_ONCE, true},
      {"a precast", SPELL_FLAG_PRECAST, true},
      {"no drawing: the next update", SPELL_FLAG_NO_DRAW, false},
  };
  for (const auto& c : kCases) {
    for (ACTIVE_SPELL& s : active_spells) s = ACTIVE_SPELL{};
    io_->cast_state[0] = -1;
    // Clears the previous case's animation, which the check for an empty name would otherwise
    // find.
    io_->layers[1].cur_anim = nullptr;
    ORV_SPELLS_NpcCast(io_, kFireball, 3, -1, c.flags, 0);
    EXPECT_EQ(Running(), c.at_once ? 1 : 0) << c.what;
    EXPECT_EQ(io_->cast_state[2] & SPELL_FLAG_AT_ONCE, 0) << c.what << ": the bit is handled";
    ORV_RUNES_UpdateSymbolDraws();
    // Holds for both kinds: a delayed cast launches in this update, and one launched at once is
    // not launched a second time.
    EXPECT_EQ(Running(), 1) << c.what;
    EXPECT_EQ(io_->symbol_draw, nullptr) << c.what << ": no rune drawn";
    if (c.flags & SPELL_FLAG_NO_DRAW) {
      EXPECT_EQ(Layer1(), "") << c.what << ": no casting animation";
    }
  }
}

TEST_F(SpellCasting, RequestsRefused) {
  // A cast already pending, a character without mana (unless free), an unknown type.
  ORV_SPELLS_NpcCast(io_, kFireball, 5, -1, 0, 0);
  // A precast launches within the call, so a count still at zero shows it was refused and not
  // merely waiting.
  ORV_SPELLS_NpcCast(io_, SPELL_ARMOR, 5, -1, SPELL_FLAG_PRECAST, 0);
  EXPECT_EQ(io_->cast_state[0], kFireball);
  EXPECT_EQ(Running(), 0);

  io_->cast_state[0] = -1;
  IO_Npc(io_)->mana = 0;
  ORV_SPELLS_NpcCast(io_, SPELL_ARMOR, 5, -1, SPELL_FLAG_PRECAST, 0);
  EXPECT_EQ(Running(), 0) << "no mana";
  ORV_SPELLS_NpcCast(io_, SPELL_ARMOR, 5, -1, SPELL_FLAG_PRECAST | SPELL_FLAG_FREE, 0);
  EXPECT_EQ(Running(), 1) << "free of mana";

  io_->cast_state[0] = -1;
  // The values just outside the table on either side; mana is waived so that only the type can
  // cause the refusal.
  for (s32 type : {-1, SPELL_DESCRIPTOR_COUNT}) {
    ORV_SPELLS_NpcCast(io_, type, 5, -1, SPELL_FLAG_PRECAST | SPELL_FLAG_FREE, 0);
    EXPECT_EQ(io_->cast_state[0], -1) << type;
  }
  // The one spell is the free cast from above; neither bad type added another.
  EXPECT_EQ(Running(), 1);
}

}  // namespace
