// Damage to the player, characters and fixed objects: the grouped ON OUCH reports, a refused
// ON HIT, death and its notices, draining, poison charges, damage in a sphere by mode and
// distance, wear, repair and its price, and the flash's phases.
#include <gtest/gtest.h>

#include <cmath>

#include "game/characters/inventory/equipment.h"
#include "tests/game/characters/damage/combat_fixture.h"

namespace {

class Damage : public CombatWorld {};

// Hits at 0, 300 and 600 ms: the first reports at once with its own damage, the second
// waits, the third reports the second's and its own.
TEST_F(Damage, OuchReportsTheFirstHitAtOnceAndSumsTheNextWithin500Ms) {
  IO_RECORD* goblin = Named(Character(500, 500), "goblin", 1,
                            "ON OUCH {\n INC #ouches 1\n SET &reported ^&PARAM1\n ACCEPT\n}\n");
  const float hits[][2] = {{10000, 1}, {10300, 2}, {10600, 4}};
  const s32 expected_reports[] = {1, 1, 2};
  const float expected_value[] = {1, 1, 6};
  for (int i = 0; i < 3; ++i) {
    GameClock.game_time = hits[i][0];
    EXPECT_FLOAT_EQ(ORV_DAMAGE_DamageNPC(goblin, hits[i][1], -1, 0, nullptr), hits[i][1]);
    EXPECT_EQ(Global("#ouches"), expected_reports[i]) << i;
    EXPECT_FLOAT_EQ(GlobalReal("&reported"), expected_value[i]) << i;
  }
  EXPECT_FLOAT_EQ(IO_Npc(goblin)->life, 20 - 7);
  EXPECT_FLOAT_EQ(goblin->ouch_sum, 0);
}

// A refused ON HIT cancels the loss of life, not the report or the poisoning before it.
TEST_F(Damage, RefusedHitCostsNoLifeButReportsAndPoisons) {
  IO_RECORD* target =
      Named(Character(500, 500), "goblin", 1, "ON OUCH {\n INC #ouches 1\n ACCEPT\n}\nON HIT {\n REFUSE\n}\n");
  IO_RECORD* attacker = Named(Character(600, 500), "spider", 1);
  attacker->poison_amount = 3;
  attacker->poison_count = -1;
  IO_Npc(target)->resist_poison = -1;  // below every roll
  EXPECT_EQ(ORV_DAMAGE_DamageNPC(target, 5, Index(attacker), 0, nullptr), 0.0f);
  EXPECT_FLOAT_EQ(IO_Npc(target)->life, 20);
  EXPECT_EQ(Global("#ouches"), 1);
  EXPECT_FLOAT_EQ(IO_Npc(target)->poison, 3);
  // Any other answer than 1 cancels too: a RETURN with nowhere to go (-2).
  IO_RECORD* other = Named(Character(700, 500), "goblin", 2, "ON HIT {\n RETURN\n}\n");
  EXPECT_EQ(ORV_DAMAGE_DamageNPC(other, 5, Index(attacker), 0, nullptr), 0.0f);
  EXPECT_FLOAT_EQ(IO_Npc(other)->life, 20);
}

// A hit of exactly the life left kills: the result is that life, the body is "DEAD", ON DIE
// ran, and the character that was after it gets TARGET_DEATH through the queue and loses
// its target.
TEST_F(Damage, ExactlyTheLifeLeftKillsAndTheAttackersAreToldLater) {
  IO_RECORD* victim = Named(Character(500, 500), "goblin", 3, "ON DIE {\n SET #died 1\n ACCEPT\n}\n");
  IO_Npc(victim)->life = 7;
  IO_Npc(victim)->xp_value = 40;
  IO_RECORD* friend_ = Named(Character(800, 500), "goblin", 4,
                             "ON TARGET_DEATH {\n SET $killer ^$PARAM1\n ACCEPT\n}\n");
  friend_->target = Index(victim);
  IO_RECORD* killer = Named(Character(600, 500), "spider", 9);
  EXPECT_FLOAT_EQ(ORV_DAMAGE_DamageNPC(victim, 7, Index(killer), 0, nullptr), 7);
  EXPECT_EQ(IO_Npc(victim)->life, 0);
  EXPECT_STREQ(victim->main_event, "DEAD");
  EXPECT_EQ(Global("#died"), 1);
  EXPECT_EQ(friend_->target, -2);
  EXPECT_EQ(Posted(friend_), (std::vector<std::string>{"TARGET_DEATH:spider_0009"}));
  EXPECT_EQ(GlobalText("$killer"), "");  // not yet: posted
  ORV_SCRIPT_DeliverQueuedEvents();
  EXPECT_EQ(GlobalText("$killer"), "spider_0009");
  // A dead body takes no more damage; a second death is ignored.
  EXPECT_EQ(ORV_DAMAGE_DamageNPC(victim, 7, Index(killer), 0, nullptr), 0.0f);
  ORV_DAMAGE_ForceDeath(victim, killer);
  EXPECT_TRUE(Posted(friend_).empty());
}

// A character whose ON HIT vanishes it (TELEPORT behind) on the killing blow loses the timer
// that would bring it back: its body stays in the scene where it stood, seen, to be searched.
TEST_F(Damage, ABodyKilledAsItVanishesStaysWhereItStood) {
  IO_RECORD* victim = Named(Character(500, 500), "goblin", 3, "ON HIT {\n TELEPORT behind\n ACCEPT\n}\n");
  IO_Npc(victim)->life = 5;
  const HOLVA_VEC3 at = victim->position;
  IO_RECORD* killer = Named(Character(600, 500), "spider", 9);
  ORV_DAMAGE_DamageNPC(victim, 5, Index(killer), 0, nullptr);
  ASSERT_EQ(IO_Npc(victim)->life, 0);
  EXPECT_EQ(victim->presence, IO_IN_SCENE);
  EXPECT_EQ(victim->state_flags & IO_STATE_INVISIBLE, 0);
  EXPECT_EQ(ORV_TIMER_FindForObject(victim, TIMER_WANDER_NAME), -1);
  EXPECT_FLOAT_EQ(victim->position.x, at.x);
  EXPECT_FLOAT_EQ(victim->position.z, at.z);
}

// A drain-life hit of 10 on a player with 4 life left kills the player and gives the source
// 4; the player's death reaches the characters after it through the queue, not mid-death.
TEST_F(Damage, DrainingThePlayerGivesTheLifeLeftAndItsDeathIsPosted) {
  PlayerBody({500, -100, 500});
  player.life = 4;
  IO_RECORD* wraith = Named(Character(600, 500), "wraith", 1, "ON TARGET_DEATH {\n SET $killer ^$PARAM1\n ACCEPT\n}\n");
  wraith->target = 0;
  IO_Npc(wraith)->life = 10;
  ORV_DAMAGE_DealDamage(0, 10, Index(wraith), DAMAGE_KIND_DRAIN_LIFE, nullptr);
  EXPECT_EQ(player.life, 0);
  EXPECT_TRUE(player_dead);
  EXPECT_FLOAT_EQ(IO_Npc(wraith)->life, 14);
  EXPECT_EQ(GlobalText("$killer"), "");
  EXPECT_EQ(Posted(wraith), (std::vector<std::string>{"TARGET_DEATH:wraith_0001"}));
  ORV_SCRIPT_DeliverQueuedEvents();
  EXPECT_EQ(GlobalText("$killer"), "wraith_0001");
  // The first report of a hurt player shakes the screen by its share of the maximum life.
  ASSERT_EQ(RecordedShakes().size(), 1u);
  EXPECT_FLOAT_EQ(RecordedShakes()[0].intensity, 10.0f / 100 * 220 * 3.5f);
  EXPECT_EQ(RecordedShakes()[0].duration, static_cast<s32>(3 * 22 + 500));
}

// A weapon with charges -1 poisons on every hit; with 1 charge once, then never again.
TEST_F(Damage, PoisonChargesLastForeverOrRunOut) {
  PlayerBody({500, -100, 500});
  struct {
    s16 charges;
    float poison_after_three;
    s16 charges_after;
  } cases[] = {{-1, 6, -1}, {1, 2, 0}};
  for (const auto& c : cases) {
    IO_RECORD* spider = Named(Character(600, 500), "spider", c.charges == -1 ? 1 : 2);
    IO_RECORD* fang = Make(IO_ITEM, {600, 0, 500});
    IO_Npc(spider)->weapon = fang;
    fang->poison_amount = 2;
    fang->poison_count = c.charges;
    player = PLAYER_STATE{};
    player.resist_poison = 0;
    for (int i = 0; i < 3; ++i) {
      GameClock.game_time += 1000;
      ORV_DAMAGE_DamagePlayer(1, DAMAGE_KIND_GENERIC, Index(spider));
    }
    EXPECT_FLOAT_EQ(player.poison, c.poison_after_three) << c.charges;
    EXPECT_EQ(fang->poison_count, c.charges_after) << c.charges;
  }
}

// A sphere of damage 10 and radius 100 against the player whose nearest vertex is d away:
// mode 0 gives about 10 x (130 - d) / 100 (distances are the fast ones), mode 2 about
// 10 x (130 - d / 2) / 100, others 10; nothing at 131 units.
TEST_F(Damage, SphereDamageFollowsTheModeAndTheDistance) {
  IO_RECORD* body = PlayerBody({0, 0, 0});
  struct {
    float d;
    s32 mode;
    float expected;
  } cases[] = {{50, 0, 8}, {129, 0, 0.1f}, {131, 0, 0}, {50, 2, 10.5f}, {131, 2, 0}, {50, 1, 10}, {131, 1, 0}};
  for (const auto& c : cases) {
    OneVertexMesh(body, {500 + c.d, -100, 500});
    player.life = 100;
    body->ouch_time = 0;
    const HOLVA_VEC3 centre{500, -100, 500};
    ORV_DAMAGE_DamageInSphere(&centre, 10, 100, c.mode, DAMAGE_KIND_GENERIC, -1);
    EXPECT_NEAR(100 - player.life, c.expected, 0.3f) << c.d << " mode " << c.mode;
  }
}

// A character's share is multiplied by how much of its mesh the sphere covers; a mesh of one
// vertex counts as fully covered (half its vertex count is 0.5) and one just outside the
// radius as not at all.
TEST_F(Damage, SphereCoverageOfAOneVertexMeshAndASphereOfRadiusZero) {
  IO_RECORD* inside = Named(Make(IO_NPC, {500, 0, 500}), "goblin", 1);
  OneVertexMesh(inside, {550, -100, 500});
  IO_RECORD* beyond = Named(Make(IO_NPC, {500, 0, 900}), "goblin", 2);
  OneVertexMesh(beyond, {500, -100, 610});
  IO_Npc(inside)->life = IO_Npc(beyond)->life = 100;
  IO_Npc(inside)->full_life = IO_Npc(beyond)->full_life = 100;
  const HOLVA_VEC3 centre{500, -100, 500};
  EXPECT_TRUE(ORV_DAMAGE_DamageInSphere(&centre, 10, 100, 0, DAMAGE_KIND_GENERIC, -1));
  EXPECT_NEAR(100 - IO_Npc(inside)->life, 2 * 8, 0.6f);  // coverage 2 x share 8
  EXPECT_FLOAT_EQ(IO_Npc(beyond)->life, 100);
  GameClock.game_time += 1000;
  IO_RECORD* at_centre = Named(Make(IO_NPC, {500, 0, 400}), "goblin", 3);
  OneVertexMesh(at_centre, centre);
  // The modes whose fall-off divides by the radius do nothing with a radius of 0; mode 1
  // has no fall-off and still strikes what stands at the centre.
  for (const s32 mode : {0, 2}) {
    EXPECT_FALSE(ORV_DAMAGE_DamageInSphere(&centre, 10, 0, mode, DAMAGE_KIND_GENERIC, -1)) << mode;
    EXPECT_FLOAT_EQ(IO_Npc(at_centre)->life, 20) << mode;
  }
  EXPECT_NEAR(100 - IO_Npc(inside)->life, 16, 0.6f);
  EXPECT_TRUE(ORV_DAMAGE_DamageInSphere(&centre, 10, 0, 1, DAMAGE_KIND_GENERIC, -1));
  EXPECT_LT(IO_Npc(at_centre)->life, 20);
}

// A fixed object wears under blows and receives ON BREAK when its durability is gone; it is
// told of every hit with the attacker's way of striking.
TEST_F(Damage, FixedObjectsWearUnderBlowsAndBreakOnce) {
  IO_RECORD* crate = Named(Make(IO_FIX, {500, 0, 500}), "crate", 1,
                           "ON HIT {\n SET $how ^$PARAM2\n ACCEPT\n}\nON BREAK {\n INC #broke 1\n ACCEPT\n}\n");
  crate->durability = crate->full_durability = 10;
  PlayerBody({0, -100, 0});
  ORV_DAMAGE_DamageFix(crate, 4, 0, 0);
  EXPECT_FLOAT_EQ(crate->durability, 8);
  EXPECT_EQ(GlobalText("$how"), "BARE");
  ORV_DAMAGE_DamageFix(crate, 30, 0, 1);
  EXPECT_EQ(crate->durability, 0);
  EXPECT_EQ(Global("#broke"), 1);
  // Destroyed by its ON BREAK, it is neither hit nor broken again.
  crate->presence = IO_DESTROYED;
  EXPECT_EQ(ORV_DAMAGE_DamageFix(crate, 30, 0, 0), 0);
  EXPECT_EQ(Global("#broke"), 1);
  EXPECT_EQ(GlobalText("$how"), "BARE") << "no ON HIT";
  // Objects without class script text take no hits.
  IO_RECORD* rock = Make(IO_FIX, {700, 0, 500});
  EXPECT_EQ(ORV_DAMAGE_DamageFix(rock, 30, 0, 0), 0);
  EXPECT_FLOAT_EQ(rock->durability, 100);
}

// Equipment of durability 100 never wears; worn equipment loses at most 1 per hit and breaks.
TEST_F(Damage, EquipmentWearsUnlessAtFullDurabilityAndBreaks) {
  IO_RECORD* helmet = Named(Make(IO_ITEM, {0, 0, 0}), "helmet", 1, "ON BREAK {\n INC #broke 1\n ACCEPT\n}\n");
  IO_RECORD* ring = Make(IO_ITEM, {0, 0, 0});
  player.equipment[6] = static_cast<s16>(Index(helmet));
  player.equipment[0] = static_cast<s16>(Index(ring));
  helmet->durability = 0.5f;
  for (int i = 0; i < 50; ++i) ORV_DAMAGE_DamageEquipment(100);
  EXPECT_FLOAT_EQ(ring->durability, 100);
  EXPECT_LE(helmet->durability, 0);
  EXPECT_GE(Global("#broke"), 1);
  for (int i = 0; i < 50; ++i) ORV_DAMAGE_WearItem(ring, 5);
  EXPECT_FLOAT_EQ(ring->durability, 100);
}

// Repairs: skill 100 restores fully; a lesser skill restores its share of what is missing and
// wears the maximum and the price; an item of no maximum cannot be repaired (nothing to
// divide by) and does not break.
TEST_F(Damage, RepairRestoresItsShareAndWearsTheMaximumAndThePrice) {
  IO_RECORD* sword = Named(Make(IO_ITEM, {0, 0, 0}), "sword", 1, "ON BREAK {\n INC #broke 1\n ACCEPT\n}\n");
  IO_Item(sword)->price = 100;
  sword->full_durability = 50, sword->durability = 25;
  ORV_DAMAGE_Repair(sword, 100);
  EXPECT_FLOAT_EQ(sword->durability, 50);
  EXPECT_EQ(IO_Item(sword)->price, 100);

  sword->durability = 25;
  ORV_DAMAGE_Repair(sword, 60);
  EXPECT_LT(sword->full_durability, 50);
  EXPECT_LT(IO_Item(sword)->price, 100);
  EXPECT_FLOAT_EQ(sword->durability, std::min(25 + 0.6f * 25, sword->full_durability));

  IO_RECORD* odd = Named(Make(IO_ITEM, {0, 0, 0}), "sword", 2, "ON BREAK {\n INC #broke 1\n ACCEPT\n}\n");
  IO_Item(odd)->price = 100;
  odd->full_durability = 0, odd->durability = 5;
  ORV_DAMAGE_Repair(odd, 50);
  EXPECT_FLOAT_EQ(odd->durability, 5);
  EXPECT_FLOAT_EQ(odd->full_durability, 0);
  EXPECT_EQ(IO_Item(odd)->price, 100);
  EXPECT_EQ(Global("#broke"), 0);
}

TEST_F(Damage, RepairPriceIsTheWornShareOfThePrice) {
  IO_RECORD* smith = Make(IO_NPC, {0, 0, 0});
  IO_RECORD* item = Make(IO_ITEM, {0, 0, 0});
  IO_Item(item)->price = 100;
  struct {
    float full, durability, factor, expected;
  } cases[] = {{50, 25, 0, 50}, {50, 25, 2, 100}, {1000, 999.9f, 0, 1}, {50, 50, 0, -1}, {0, 0, 0, -1}};
  for (const auto& c : cases) {
    item->full_durability = c.full, item->durability = c.durability;
    smith->shop_multiplier = c.factor;
    EXPECT_FLOAT_EQ(ORV_DAMAGE_GetRepairPrice(item, smith), c.expected) << c.full << " " << c.durability;
  }
  EXPECT_EQ(ORV_DAMAGE_GetRepairPrice(smith, nullptr), -1);
}

// The flash: white to red over 40 ms, held for 100 ms + 200 ms per share of the life lost,
// back to white over 300 ms, then off; green instead of red while the player is poisoned.
TEST_F(Damage, FlashRisesHoldsAndFadesRedOrGreenWhenPoisoned) {
  PlayerBody({0, -100, 0});
  static int slides = 0;  // each hurt slides the heads-up display in
  slides = 0;
  ORV_OBJECTS_Hooks().reset_hud_slide_timer = [] { ++slides; };
  u32 colour = 0;
  EXPECT_FALSE(ORV_DAMAGE_FlashColour(&colour));
  ORV_DAMAGE_DamagePlayer(10, DAMAGE_KIND_GENERIC, -1);
  EXPECT_EQ(damage_flash.hold, 120);
  EXPECT_EQ(slides, 1);
  FrameDelta = 20;
  ORV_DAMAGE_DrawFlash(nullptr);
  ASSERT_TRUE(ORV_DAMAGE_FlashColour(&colour));
  EXPECT_EQ(colour, 0xFFFF7F7Fu);  // halfway: (255, 127, 127)
  ORV_DAMAGE_DrawFlash(nullptr);
  ORV_DAMAGE_DrawFlash(nullptr);
  ASSERT_TRUE(ORV_DAMAGE_FlashColour(&colour));
  EXPECT_EQ(colour, 0xFFFF0000u);  // full red, held
  // A second hit while it runs holds it longer.
  GameClock.game_time += 1000;
  ORV_DAMAGE_DamagePlayer(10, DAMAGE_KIND_GENERIC, -1);
  EXPECT_EQ(damage_flash.hold, 200);
  EXPECT_EQ(slides, 2);
  player.poison = 2;
  ASSERT_TRUE(ORV_DAMAGE_FlashColour(&colour));
  EXPECT_EQ(colour, 0xFF00FF00u);
  player.poison = 0;
  for (int i = 0; i < 10; ++i) ORV_DAMAGE_DrawFlash(nullptr);  // 200 ms held
  EXPECT_FLOAT_EQ(damage_flash.phase, 1.0001f);
  for (int i = 0; i < 8; ++i) ORV_DAMAGE_DrawFlash(nullptr);  // fading: 1 + 20 / 300 a frame
  ASSERT_TRUE(ORV_DAMAGE_FlashColour(&colour));
  EXPECT_GT(colour & 0xFF, 0x60u);
  for (int i = 0; i < 20; ++i) ORV_DAMAGE_DrawFlash(nullptr);
  EXPECT_EQ(damage_flash.phase, 0);
  EXPECT_FALSE(ORV_DAMAGE_FlashColour(&colour));
}

// The player: invulnerable or already at 0 takes nothing; while the life switch is on the life
// stays but the result is the life taken; damage not above 0 only flashes.
TEST_F(Damage, PlayerDamageResultAndTheLifeSwitch) {
  PlayerBody({0, -100, 0});
  player.life = 30;
  damage_life_frozen = true;
  EXPECT_FLOAT_EQ(ORV_DAMAGE_DamagePlayer(50, DAMAGE_KIND_GENERIC, -1), 30);
  EXPECT_FLOAT_EQ(player.life, 30);
  damage_life_frozen = false;
  player.flags |= PLAYER_FLAG_INVULNERABLE;
  EXPECT_EQ(ORV_DAMAGE_DamagePlayer(50, DAMAGE_KIND_GENERIC, -1), 0);
  player.flags = 0;
  EXPECT_EQ(ORV_DAMAGE_DamagePlayer(0, DAMAGE_KIND_GENERIC, -1), 0);
  EXPECT_FLOAT_EQ(player.life, 30);
  EXPECT_EQ(ORV_DAMAGE_DamagePlayer(NAN, DAMAGE_KIND_GENERIC, -1), 0);
  EXPECT_FLOAT_EQ(player.life, 30);
}

// An infinite blow is lethal, to the player, to a character and dealt from a source; a blow
// that is no number is ignored, and so is an infinite poisoning.
TEST_F(Damage, AnInfiniteBlowKillsAndANaNOneIsIgnored) {
  PlayerBody({0, -100, 0});
  player.life = 30;
  EXPECT_FLOAT_EQ(ORV_DAMAGE_DamagePlayer(INFINITY, DAMAGE_KIND_GENERIC, -1), 30);
  EXPECT_EQ(player.life, 0);

  IO_RECORD* goblin = Named(Character(500, 500), "goblin", 1);
  IO_RECORD* spider = Named(Character(600, 500), "spider", 1);
  EXPECT_EQ(ORV_DAMAGE_DamageNPC(goblin, NAN, Index(spider), 0, nullptr), 0.0f);
  EXPECT_FLOAT_EQ(IO_Npc(goblin)->life, 20);
  ORV_DAMAGE_DealDamage(Index(goblin), INFINITY, Index(spider), DAMAGE_KIND_POISON, nullptr);
  EXPECT_FLOAT_EQ(IO_Npc(goblin)->poison, 0) << "no infinite poison";
  EXPECT_FLOAT_EQ(ORV_DAMAGE_DamageNPC(goblin, INFINITY, Index(spider), 0, nullptr), 20);
  EXPECT_EQ(IO_Npc(goblin)->life, 0);
  EXPECT_STREQ(goblin->main_event, "DEAD");
  IO_RECORD* other = Named(Character(700, 500), "goblin", 2);
  ORV_DAMAGE_DealDamage(Index(other), INFINITY, Index(spider), DAMAGE_KIND_GENERIC, nullptr);
  EXPECT_EQ(IO_Npc(other)->life, 0);
}

}  // namespace
