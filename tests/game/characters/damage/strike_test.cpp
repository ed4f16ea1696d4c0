// Strikes: what a weapon's action points touch and what each touch does, the resolution of
// one blow (events, critical hit, backstab, to-hit, sounds), a character's blow at its target,
// and the weapon that replaces a broken one.
#include <gtest/gtest.h>

#include <string>

#include "game/characters/inventory/equipment.h"
#include "game/characters/inventory/inventory.h"
#include "game/magic/combat_effects.h"
#include "game/objects/treat_zone/object_strike.h"
#include "tests/game/characters/damage/combat_fixture.h"

namespace {

class Strikes : public CombatWorld {
 protected:
  // A weapon item whose mesh holds one vertex per action point, at the points given.
  static IO_RECORD* Weapon(const std::vector<std::pair<const char*, HOLVA_VEC3>>& points) {
    IO_RECORD* w = Make(IO_ITEM, {0, 0, 0});
    HV3DOBJ* m = HOLVA_NewObject();
    for (const auto& [name, at] : points) {
      OBJ_VERTEX v;
      v.pos = at;
      m->vertexlist3.push_back(v);
      m->vertexlist.push_back(v);
      OBJ_ACTION_POINT a;
      std::snprintf(a.name, sizeof a.name, "%s", name);
      a.vertex = static_cast<s32>(m->vertexlist3.size() - 1);
      m->actionlist.push_back(a);
    }
    w->mesh = m;
    w->presence = IO_IN_INVENTORY;
    w->state_flags &= static_cast<u16>(~IO_STATE_IN_ZONE);
    return w;
  }
  // A character that always hits for its damages (to-hit 100 against armour class 0).
  static IO_RECORD* Fighter(float x, float z, float damages) {
    IO_RECORD* io = Character(x, z);
    NPC_DATA* npc = IO_Npc(io);
    npc->damages = damages;
    npc->to_hit = 100;
    npc->critical = -1;
    npc->backstab_skill = -1;
    return io;
  }
  static s32 Particles(u32 special) {
    s32 n = 0;
    for (const PARTICLE_SLOT& p : particles) n += p.exist && (p.special & special) ? 1 : 0;
    return n;
  }
  static std::vector<std::string> Sounds() {
    std::vector<std::string> out;
    for (s32 i = 0; i < strike_sounds.total && i < STRIKE_SOUND_TRACE_SIZE; ++i)
      out.push_back(std::string(strike_sounds.entries[i].sound_class) + "/" + strike_sounds.entries[i].material);
    return out;
  }
};

// Only "HIT_" and a number names a strike sphere.
TEST_F(Strikes, OnlyHitActionPointsTouch) {
  IO_RECORD* target = Character(520, 500);
  IO_RECORD* attacker = Fighter(400, 500, 5);
  IO_RECORD* blunt = Weapon({{"HIT_", {510, -80, 500}}, {"GRIP_10", {510, -80, 500}}, {"HITS", {510, -80, 500}}});
  EXPECT_EQ(ORV_EQUIPMENT_StrikeCheck(attacker, blunt, 1, 0, STRIKE_EVERY_OBJECT), 0);
  EXPECT_FLOAT_EQ(IO_Npc(target)->life, 20);
  IO_RECORD* sword = Weapon({{"HIT_10", {510, -80, 500}}});
  EXPECT_EQ(ORV_EQUIPMENT_StrikeCheck(attacker, sword, 1, 0, STRIKE_EVERY_OBJECT), 1);
  EXPECT_FLOAT_EQ(IO_Npc(target)->life, 15);
}

// A character's strike spheres are 15 larger than the player's.
TEST_F(Strikes, CharactersReachFifteenFartherThanThePlayer) {
  PlayerBody({0, -100, 0});
  IO_RECORD* body = ORV_INTERACTIVE_Get(0);
  IO_RECORD* target = Character(550, 500);  // its faces' nearest points 45 to 48 from the point
  IO_RECORD* attacker = Fighter(400, 500, 5);
  IO_RECORD* sword = Weapon({{"HIT_15", {500, -80, 500}}});
  EXPECT_EQ(ORV_EQUIPMENT_StrikeCheck(body, sword, 1, 0, STRIKE_EVERY_OBJECT), 0);
  EXPECT_FLOAT_EQ(IO_Npc(target)->life, 20);
  EXPECT_EQ(ORV_EQUIPMENT_StrikeCheck(attacker, sword, 1, 0, STRIKE_EVERY_OBJECT), 1);
  EXPECT_FLOAT_EQ(IO_Npc(target)->life, 15) << "resolved once";
}

// The resolved list lives only during one check: a sphere collection after it (a thrown
// object's) touches the character the blow resolved.
TEST_F(Strikes, TheResolvedListIsEmptyOnceTheCheckReturns) {
  IO_RECORD* target = Character(520, 500);
  IO_RECORD* attacker = Fighter(400, 500, 5);
  IO_RECORD* sword = Weapon({{"HIT_10", {510, -80, 500}}, {"HIT_12", {512, -80, 500}}});
  ASSERT_EQ(ORV_EQUIPMENT_StrikeCheck(attacker, sword, 1, 0, STRIKE_EVERY_OBJECT), 1);
  EXPECT_FLOAT_EQ(IO_Npc(target)->life, 15) << "both spheres touched it, resolved once";
  EXPECT_EQ(strike_resolved_count, 0);
  const HOLVA_SPHERE thrown{{510, -80, 500}, 20};
  EXPECT_EQ(ORV_COLLISION_CollectIOsInSphere(&thrown, Index(attacker), -1), 1);
  ASSERT_EQ(touched_count, 1);
  EXPECT_EQ(touched_objects[0], Index(target));
}

// The later tests of one strike deal nothing: a bleeding character still bleeds, a fresh
// one makes 30 sparks the first time and fewer than 3 afterwards.
TEST_F(Strikes, EffectsOnlyStillBleedAndSpark) {
  IO_RECORD* bleeding = Character(520, 500);
  bleeding->bleed_state = 2;
  IO_RECORD* attacker = Fighter(400, 500, 5);
  IO_RECORD* sword = Weapon({{"HIT_10", {510, -80, 500}}});
  EXPECT_EQ(ORV_EQUIPMENT_StrikeCheck(attacker, sword, 1, STRIKE_EFFECTS_ONLY, STRIKE_EVERY_OBJECT), 0);
  EXPECT_FLOAT_EQ(IO_Npc(bleeding)->life, 20);
  EXPECT_GT(Particles(PARTICLE_BLOOD_DROP), 0);
  EXPECT_EQ(Particles(PARTICLE_STREAK), 0);

  ORV_PARTICLES_ClearAll();
  bleeding->bleed_state = 0;
  ORV_EQUIPMENT_StrikeCheck(attacker, sword, 1, STRIKE_EFFECTS_ONLY, STRIKE_EVERY_OBJECT);
  EXPECT_EQ(Particles(PARTICLE_STREAK), 30);
  EXPECT_EQ(Particles(PARTICLE_BLOOD_DROP), 0);
  EXPECT_EQ(bleeding->bleed_state, 1);
  ORV_PARTICLES_ClearAll();
  ORV_EQUIPMENT_StrikeCheck(attacker, sword, 1, STRIKE_EFFECTS_ONLY, STRIKE_EVERY_OBJECT);
  EXPECT_LT(Particles(PARTICLE_STREAK), 3);
  // A real blow draws blood and resets the marks.
  ORV_EQUIPMENT_StrikeCheck(attacker, sword, 1, 0, STRIKE_EVERY_OBJECT);
  EXPECT_EQ(bleeding->bleed_state, 2);
  EXPECT_GT(Particles(PARTICLE_BLOOD_DROP), 0);
}

// ON CRITICAL and ON BACKSTAB are the attacker's questions: its refusal takes the bonus
// away, the target's scripts have no say.
TEST_F(Strikes, CriticalAndBackstabRefusedByTheAttackerGiveNoBonus) {
  struct {
    const char* attacker_script;
    float expected;
  } cases[] = {
      {"", 10 * 1.5f * 1.5f},
      {"ON CRITICAL {\n REFUSE\n}\n", 10 * 1.5f},
      {"ON BACKSTAB {\n REFUSE\n}\n", 10 * 1.5f},
      {"ON CRITICAL {\n REFUSE\n}\nON BACKSTAB {\n REFUSE\n}\n", 10},
  };
  s32 ident = 1;
  for (const auto& c : cases) {
    IO_RECORD* attacker = Named(Fighter(400, 500, 10), "orc", ident++, c.attacker_script);
    IO_Npc(attacker)->critical = 100;
    IO_Npc(attacker)->backstab_skill = 100;
    IO_RECORD* target =
        Named(Character(450, 500), "goblin", ident++, "ON CRITICAL {\n ACCEPT\n}\nON BACKSTAB {\n REFUSE\n}\n");
    IO_Npc(target)->life = IO_Npc(target)->full_life = 100;
    EXPECT_FLOAT_EQ(ORV_EQUIPMENT_ComputeStrikeDamage(attacker, nullptr, target, 1, nullptr), c.expected)
        << c.attacker_script;
    EXPECT_FLOAT_EQ(IO_Npc(target)->life, 100 - c.expected);
  }
}

// The player backstabs only characters that allow it.
TEST_F(Strikes, ThePlayerBackstabsOnlyCharactersThatAllowIt) {
  PlayerBody({400, -170, 500});
  IO_RECORD* body = ORV_INTERACTIVE_Get(0);
  player.full.damages = 100;  // the player's to-hit and damage
  player.full.critical_hit = -1;
  player.full.skills[PLAYER_SKILL_STEALTH] = 250;
  for (const s32 allowed : {0, 1}) {
    IO_RECORD* target = Character(450, 500 + 100.0f * allowed);
    IO_Npc(target)->life = IO_Npc(target)->full_life = 1000;
    IO_Npc(target)->backstab_flags = allowed;
    EXPECT_FLOAT_EQ(ORV_EQUIPMENT_ComputeStrikeDamage(body, nullptr, target, 1, nullptr), allowed ? 150 : 100);
  }
}

// A miss still sends ON AGGRESSION and plays the armour sound; only a hit plays "FLESH".
TEST_F(Strikes, AMissIsStillAnAggressionWithTheArmourSound) {
  IO_RECORD* attacker = Fighter(400, 500, 10);
  attacker->weapon_material = strdup("SWORD");
  IO_RECORD* target = Named(Character(450, 500), "goblin", 1, "ON AGGRESSION {\n INC #aggressions 1\n ACCEPT\n}\n");
  target->armor_material = strdup("LEATHER");
  IO_Npc(target)->armor_class = 1000;  // nothing gets through
  EXPECT_EQ(ORV_EQUIPMENT_ComputeStrikeDamage(attacker, nullptr, target, 1, nullptr), 0);
  EXPECT_EQ(Global("#aggressions"), 1);
  EXPECT_EQ(Sounds(), (std::vector<std::string>{"LEATHER/SWORD"}));
  EXPECT_FLOAT_EQ(IO_Npc(target)->life, 20);
  IO_Npc(target)->armor_class = 0;
  EXPECT_FLOAT_EQ(ORV_EQUIPMENT_ComputeStrikeDamage(attacker, nullptr, target, 1, nullptr), 10);
  EXPECT_EQ(Global("#aggressions"), 2);
  EXPECT_EQ(Sounds(), (std::vector<std::string>{"LEATHER/SWORD", "LEATHER/SWORD", "FLESH/SWORD"}));
  // A null target or attacker resolves nothing.
  EXPECT_EQ(ORV_EQUIPMENT_ComputeStrikeDamage(nullptr, nullptr, target, 1, nullptr), 0);
  EXPECT_EQ(Global("#aggressions"), 3);
}

// PARALYSE lasts min(damage x 1000, its value) ms; DRAINLIFE gives the attacker at most the
// life the target still has after the blow.
TEST_F(Strikes, ParalyseAndDrainFollowTheDamage) {
  struct {
    float damages, paralyse, drain, target_life;
    s32 duration;
    float gained;
  } cases[] = {{0.002f, 3000, 0, 20, 2, 0}, {10, 3000, 8, 20, 3000, 8}, {10, 3000, 8, 5, 3000, 0}};
  s32 n = 0;
  for (const auto& c : cases) {
    IO_RECORD* target = Character(520, 500 + 300.0f * n);
    IO_Npc(target)->life = c.target_life;
    IO_RECORD* attacker = Fighter(400, 500 + 300.0f * n, c.damages);
    IO_Npc(attacker)->life = 1;
    IO_RECORD* weapon = Weapon({{"HIT_10", {510, -80, 500 + 300.0f * n}}});
    ORV_EQUIPMENT_SetModifier(weapon, "-s", "PARALYSE", c.paralyse, 0);
    if (c.drain > 0) ORV_EQUIPMENT_SetModifier(weapon, "-s", "DRAINLIFE", c.drain, 0);
    for (ACTIVE_SPELL& s : active_spells) s = ACTIVE_SPELL{};
    ASSERT_EQ(ORV_EQUIPMENT_StrikeCheck(attacker, weapon, 1, 0, STRIKE_EVERY_OBJECT), 1);
    const s32 spell = ORV_SPELLS_GetSpellOn(target, SPELL_PARALYSE);
    ASSERT_GE(spell, 0) << n;
    EXPECT_EQ(active_spells[spell].ttl, c.duration) << n;
    EXPECT_EQ(active_spells[spell].caster, Index(weapon));
    EXPECT_FLOAT_EQ(IO_Npc(attacker)->life, std::min(1 + c.gained, IO_Npc(attacker)->full_life)) << n;
    ++n;
  }
}

// A weapon that a reacting script removes ends the check at the next action point with 0.
TEST_F(Strikes, AWeaponRemovedDuringTheCheckEndsIt) {
  IO_RECORD* attacker = Fighter(400, 500, 5);
  IO_RECORD* sword = Named(Weapon({{"HIT_10", {510, -80, 500}}, {"HIT_10", {510, -80, 800}}}), "sword", 7);
  sword->spawned = 1;  // made by a script: destroying it releases it
  IO_RECORD* first = Named(Character(520, 500), "goblin", 1, "ON AGGRESSION {\n DESTROY sword_0007\n ACCEPT\n}\n");
  IO_RECORD* second = Character(520, 800);
  EXPECT_EQ(ORV_EQUIPMENT_StrikeCheck(attacker, sword, 1, 0, STRIKE_EVERY_OBJECT), 0);
  EXPECT_FLOAT_EQ(IO_Npc(first)->life, 15);  // the blow under way is dealt
  EXPECT_FLOAT_EQ(IO_Npc(second)->life, 20);
  EXPECT_EQ(strike_resolved_count, 0) << "the list is emptied on this way out too";
}

// The player's weapon wears a little with every resolved blow, and once a strike with its
// sound; durability 100 never wears.
TEST_F(Strikes, TheWeaponSoundsAndWearsOncePerStrike) {
  IO_RECORD* attacker = Fighter(400, 500, 5);
  IO_RECORD* sword = Weapon({{"HIT_10", {510, -80, 500}}});
  IO_RECORD* crate = Named(Make(IO_FIX, {520, 0, 500}), "crate", 1, "ON HIT {\n ACCEPT\n}\n");
  BoxMesh(crate, {515, -100, 490}, {540, 0, 510});
  crate->material = 6;  // WOOD
  sword->durability = 100;
  ORV_EQUIPMENT_StrikeCheck(attacker, sword, 1, 0, STRIKE_EVERY_OBJECT);
  ORV_EQUIPMENT_StrikeCheck(attacker, sword, 1, STRIKE_EFFECTS_ONLY, STRIKE_EVERY_OBJECT);
  EXPECT_EQ(Sounds(), (std::vector<std::string>{"METAL/WOOD"}));
  EXPECT_EQ(attacker->strike_state & 1, 1);
  EXPECT_FLOAT_EQ(sword->durability, 100);
  EXPECT_LT(crate->durability, 100.0001f);
}

// A strike at a point resolves the characters near it and damages the fixed objects.
TEST_F(Strikes, AStrikeAtAPointTouchesCharactersAndFixedObjects) {
  IO_RECORD* attacker = Fighter(300, 500, 5);
  IO_RECORD* target = Character(500, 500);
  IO_RECORD* crate = Named(Make(IO_FIX, {500, 0, 900}), "crate", 1, "ON OUCH {\n INC #ouch 1\n ACCEPT\n}\n");
  BoxMesh(crate, {490, -50, 890}, {510, 0, 910});
  const HOLVA_VEC3 at{512, -150, 512};  // 15 from a corner of the character's box
  EXPECT_TRUE(ORV_DAMAGE_StrikeAtPoint(&at, 7, 20, Index(attacker)));
  EXPECT_FLOAT_EQ(IO_Npc(target)->life, 15);
  const HOLVA_VEC3 at_crate{500, -40, 900};
  EXPECT_TRUE(ORV_DAMAGE_StrikeAtPoint(&at_crate, 7, 20, -1));
  EXPECT_EQ(Global("#ouch"), 1);
  const HOLVA_VEC3 nowhere{1200, -40, 1200};
  EXPECT_FALSE(ORV_DAMAGE_StrikeAtPoint(&nowhere, 7, 20, Index(attacker)));
}

// A character's blow reaches its target within its reach plus its radius, ahead of it.
TEST_F(Strikes, ACharactersBlowReachesItsTargetAhead) {
  IO_RECORD* attacker = Fighter(500, 500, 6);
  IO_Npc(attacker)->reach = 40;
  attacker->cylinder_radius = 50;
  attacker->angles.y = 0;  // facing +z: the segment ends at (500, -80, 590)
  struct {
    float z;
    float life_after;
  } cases[] = {{640, 14}, {740, 20}};  // its nearest vertices 56 and 145 from the end
  for (const auto& c : cases) {
    IO_RECORD* target = Character(500, c.z);
    HOLVA_FreeObject(target->mesh);
    BoxMesh(target, {487.5f, -120, c.z - 12.5f}, {512.5f, -40, c.z + 12.5f});
    attacker->target = Index(target);
    ORV_NPC_CheckStrikeHit(attacker, 1);
    EXPECT_FLOAT_EQ(IO_Npc(target)->life, c.life_after) << c.z;
    target->presence = IO_HIDDEN;
  }
}

// A broken weapon is replaced by an equally strong one at once, else the weakest weaker one,
// else the strongest stronger one, else the first one that cannot be compared.
TEST_F(Strikes, ABrokenWeaponIsReplacedFromTheBags) {
  auto weapon = [](float damages, bool record) {
    IO_RECORD* w = Make(IO_ITEM, {0, 0, 0});
    w->object_type_flags = ITEM_TYPE_WEAPON | ITEM_TYPE_1H;
    if (record) ORV_EQUIPMENT_SetModifier(w, "", "DAMAGES", damages, 0);
    return w;
  };
  struct {
    std::vector<std::pair<float, bool>> bag;
    s32 chosen;  // position in the bag, -1 none
  } cases[] = {{{{9, true}, {3, true}, {5, true}}, 2}, {{{9, true}, {3, true}, {1, true}}, 2},
               {{{9, true}, {12, true}}, 1},        {{{0, false}, {7, false}}, 0},
               {{}, -1}};
  for (const auto& c : cases) {
    ORV_INVENTORY_ClearPlayerBags();
    pending_weapon = WEAPON_REQUEST{};
    IO_RECORD* broken = weapon(5, true);
    std::vector<IO_RECORD*> in_bag;
    for (const auto& [d, record] : c.bag) {
      in_bag.push_back(weapon(d, record));
      ASSERT_TRUE(ORV_INVENTORY_InsertInBag(in_bag.back(), 0));
    }
    ORV_INVENTORY_FindBreakReplacement(broken);
    EXPECT_EQ(pending_weapon.io, c.chosen >= 0 ? in_bag[static_cast<size_t>(c.chosen)] : nullptr) << c.bag.size();
    EXPECT_EQ(pending_weapon.state, c.chosen >= 0 ? 2 : 0);
  }
  ORV_INVENTORY_ClearPlayerBags();
}

}  // namespace
