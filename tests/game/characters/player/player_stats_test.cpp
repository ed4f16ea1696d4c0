// The player's record and progression: the start values and derived values as a table, the
// bytes held to their ranges, the floors of the full values, experience and level-ups, the
// hungry remark, poison, the random spending of points, keys and bags.
#include <gtest/gtest.h>

#include <cmath>

#include <string>

#include "app/base/game_clock.h"
#include "app/base/player_record.h"
#include "game/characters/damage/damage.h"
#include "game/characters/player/player.h"
#include "platform/random/random.h"

namespace {

class PlayerRecord : public ::testing::Test {
 protected:
  void SetUp() override {
    saved_time_ = GameClock.game_time;
    GameClock.game_time = 10000.0f;
    player = PLAYER_STATE{};
    player_dead = false;
    player_last_hunger_remark = 0;
    ORV_PLAYER_Init();
    ORV_PLAYER_ClearKeyring();
  }
  void TearDown() override {
    GameClock.game_time = saved_time_;
    player = PLAYER_STATE{};
    player_dead = false;
    ORV_PLAYER_ClearKeyring();
  }
  // Two passes: the derived values read the full values of the pass before.
  static void Compute() {
    ORV_PLAYER_ComputeFullStats();
    ORV_PLAYER_ComputeFullStats();
  }
  float saved_time_ = 0;
};

TEST_F(PlayerRecord, StartValuesAndDerivedValues) {
  struct Case {
    const char* what;
    float attributes;  // all four base attributes
    float skills;      // all nine base skills
    float max_life, max_mana;
    u8 armor_class, resist_poison;
    s32 aim_time;
    float damages;
  };
  const Case cases[] = {
      // 6: armour (18 * 0.1 - 1) truncates to 0 and is stored as 1.
      {"fresh", 6, 0, 12, 6, 1, 16, 1580, 1 + 18 * 0.1f},
      {"plus four", 10, 2, 20, 10, 2, 28, 1500, 1 + (2 + 10 + 20) * 0.1f},
      // Dexterity 100 would take 1800 off the aim time: it stays 1500.
      {"strong", 100, 0, 200, 100, 29, 255, 1500, 45.0f + 300 * 0.1f},
      // Nothing at all: the armour class byte would be -1 (255 once wrapped): it is 1.
      {"nothing", 0, 0, 0, 0, 1, 0, 1700, 1},
  };
  for (const Case& c : cases) {
    player.base.strength = player.base.dexterity = player.base.constitution = player.base.mind = c.attributes;
    for (float& s : player.base.skills) s = c.skills;
    Compute();
    EXPECT_FLOAT_EQ(player.full.max_life, c.max_life) << c.what;
    EXPECT_FLOAT_EQ(player.full.max_mana, c.max_mana) << c.what;
    EXPECT_EQ(player.armor_class, c.armor_class) << c.what;
    EXPECT_EQ(player.resist_poison, c.resist_poison) << c.what;
    EXPECT_EQ(player.full.aim_time, c.aim_time) << c.what;
    EXPECT_NEAR(player.full.damages, c.damages, 1e-4) << c.what;
  }
}

// Attributes and skills a script or an equipment sets beyond every range: each derived byte
// and whole number is held to its range before it becomes whole (a bare conversion of 1e30
// is undefined, and gave the lowest value).
TEST_F(PlayerRecord, ValuesBeyondEveryRangeAreHeldBeforeTheyBecomeWhole) {
  for (const float v : {1e30f, INFINITY}) {
    player.base.strength = player.base.dexterity = player.base.constitution = player.base.mind = v;
    for (float& s : player.base.skills) s = v;
    Compute();
    EXPECT_EQ(player.armor_class, 255) << v;
    EXPECT_EQ(player.resist_poison, 255) << v;
    EXPECT_EQ(player.full.aim_time, 1500) << v;
  }
  player.base.strength = player.base.dexterity = player.base.constitution = player.base.mind = NAN;
  for (float& s : player.base.skills) s = NAN;
  Compute();
  EXPECT_EQ(player.armor_class, 1);
}

TEST_F(PlayerRecord, PresetPlus4GivesTwentyLifeAndTenMana) {
  Compute();
  EXPECT_FLOAT_EQ(player.full.max_life, 12);
  EXPECT_FLOAT_EQ(player.full.max_mana, 6);
  ORV_PLAYER_PresetPlus4();
  Compute();
  EXPECT_FLOAT_EQ(player.base.strength, 10);
  EXPECT_FLOAT_EQ(player.base.skills[PLAYER_SKILL_DEFENSE], 2);
  EXPECT_EQ(player.attribute_points, 0);
  EXPECT_FLOAT_EQ(player.full.max_life, 20);
  EXPECT_FLOAT_EQ(player.full.max_mana, 10);
}

TEST_F(PlayerRecord, BytesHeldToTheirRangesNotWrapped) {
  // Constitution 900: armour 269 and resist poison 3150 would wrap to 13 and 78.
  player.base.constitution = 900;
  player.base.mind = 900;
  Compute();
  EXPECT_EQ(player.armor_class, 255);
  EXPECT_EQ(player.resist_poison, 255);
  EXPECT_EQ(player.resist_magic, 255);
  // A full skill may be negative; the full armour class is floored at 0.
  player.base.constitution = 0;
  player.base.skills[PLAYER_SKILL_STEALTH] = -50;
  Compute();
  EXPECT_LT(player.full.skills[PLAYER_SKILL_STEALTH], 0);
  EXPECT_GE(player.full.armor_class, 0);
}

TEST_F(PlayerRecord, ExperienceRaisesSeveralLevelsButNotPastTen) {
  EXPECT_EQ(ORV_PLAYER_XPForLevel(4), 10000);
  EXPECT_EQ(ORV_PLAYER_XPForLevel(14), 750000);
  EXPECT_EQ(ORV_PLAYER_XPForLevel(20), 1200000);
  ORV_PLAYER_AddXP(10000);
  EXPECT_EQ(player.level, 4);
  EXPECT_EQ(player.skill_points, 18 + 60);
  EXPECT_EQ(player.attribute_points, 16 + 4);
  EXPECT_FLOAT_EQ(player.life, player.base.max_life);
  ORV_PLAYER_AddXP(400000);
  EXPECT_EQ(player.level, 10);
  ORV_PLAYER_AddXP(1000000);
  EXPECT_EQ(player.level, 10);
}

TEST_F(PlayerRecord, Level10HeroKnowsEveryRuneAtFullLife) {
  ORV_PLAYER_MakeLevel10Hero();
  EXPECT_EQ(player.level, 10);
  EXPECT_EQ(player.experience, 178000);
  EXPECT_FLOAT_EQ(player.base.skills[PLAYER_SKILL_CASTING], 82);
  EXPECT_FLOAT_EQ(player.life, 18 * 12);
  EXPECT_EQ(player.runes, (1 << 20) - 1);
}

TEST_F(PlayerRecord, HungryRemarkOnCrossingTenThenEvery180Seconds) {
  Compute();
  // Crossing 10 from above: one remark now.
  player.hunger = 10.000001f;
  ORV_PLAYER_ManageHungerAndRegen(1000);
  EXPECT_LE(player.hunger, 10);
  EXPECT_FLOAT_EQ(player_last_hunger_remark, 10000);
  // Below 10: nothing until 180 s have passed.
  GameClock.game_time = 10000 + 180000;
  ORV_PLAYER_ManageHungerAndRegen(16);
  EXPECT_FLOAT_EQ(player_last_hunger_remark, 10000);
  GameClock.game_time = 10000 + 180001;
  ORV_PLAYER_ManageHungerAndRegen(16);
  EXPECT_FLOAT_EQ(player_last_hunger_remark, 190001);
  // Well fed: no remark however long.
  player.hunger = 50;
  GameClock.game_time = 900000;
  ORV_PLAYER_ManageHungerAndRegen(16);
  EXPECT_FLOAT_EQ(player_last_hunger_remark, 190001);
}

TEST_F(PlayerRecord, StarvingLosesLifeFedGainsIt) {
  Compute();
  player.life = 5;
  ORV_PLAYER_ManageHungerAndRegen(1000);
  EXPECT_GT(player.life, 5);
  player.hunger = -10;
  player.life = 5;
  ORV_PLAYER_ManageHungerAndRegen(1000);
  EXPECT_LT(player.life, 5);
  EXPECT_FLOAT_EQ(player.hunger, -10);
}

TEST_F(PlayerRecord, PoisonBelowATenthIsClearedAndABigBiteKills) {
  Compute();
  player.poison = 0.1f;
  ORV_PLAYER_ManageHungerAndRegen(16);
  EXPECT_EQ(player.poison, 0.0f);
  // Resist 0 and much poison: every draw bites; a bite above the life goes through the
  // damage code and the player dies.
  player.resist_poison = 0;
  player.poison = 1000;
  player.life = 0.01f;
  ORV_PLAYER_ManageHungerAndRegen(1000);
  EXPECT_TRUE(player_dead);
  EXPECT_EQ(player.life, 0.0f);
  EXPECT_GT(player.poison, 900);  // a bite cures a tenth
}

TEST_F(PlayerRecord, SpendPointsRandomlyKeepsEveryValueAtMost18) {
  for (u32 seed : {1u, 7u, 12345u}) {
    platform::random::Seed(seed);
    player.skin = 3;
    ORV_PLAYER_SpendPointsRandomly();
    const PLAYER_BASE_VALUES& b = player.base;
    EXPECT_EQ(player.skin, 3) << seed;
    EXPECT_EQ(player.attribute_points, 0) << seed;
    EXPECT_EQ(player.skill_points, 0) << seed;
    EXPECT_FLOAT_EQ(b.strength + b.dexterity + b.constitution + b.mind, 24 + 16) << seed;
    float skills = 0;
    for (float s : b.skills) {
      EXPECT_LE(s, 18) << seed;
      skills += s;
    }
    EXPECT_FLOAT_EQ(skills, 18) << seed;
    for (float a : {b.strength, b.dexterity, b.constitution, b.mind}) EXPECT_LE(a, 18) << seed;
  }
}

TEST_F(PlayerRecord, LongKeyNamesAreCutAndBagsStopAtThree) {
  EXPECT_EQ(ORV_PLAYER_CombineKeys(nullptr), 0);  // an empty keyring offers nothing
  const std::string long_name(100, 'k');
  ORV_PLAYER_AddKey(long_name.c_str());
  ORV_PLAYER_AddKey("door_key");
  ASSERT_EQ(ORV_PLAYER_Keyring().size(), 2u);
  EXPECT_EQ(std::string(ORV_PLAYER_Keyring()[0].name), long_name.substr(0, 63));
  EXPECT_STREQ(ORV_PLAYER_Keyring()[1].name, "door_key");
  for (int i = 0; i < 5; ++i) ORV_PLAYER_AddBag();
  EXPECT_EQ(player.bag_count, 3);
}

TEST_F(PlayerRecord, InvulnerablePlayerTakesNoDamage) {
  player.life = 5;
  ORV_PLAYER_SetInvulnerable(true);
  ORV_DAMAGE_DamagePlayer(50, DAMAGE_KIND_GENERIC, -1);
  EXPECT_FLOAT_EQ(player.life, 5);
  ORV_PLAYER_SetInvulnerable(false);
  ORV_DAMAGE_DamagePlayer(50, DAMAGE_KIND_GENERIC, -1);
  EXPECT_EQ(player.life, 0.0f);
  EXPECT_TRUE(player_dead);
}

}  // namespace
