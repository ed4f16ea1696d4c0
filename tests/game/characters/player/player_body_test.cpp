// The player's body beside its mover: the look toward an object and its fall-back beyond 400
// units, the body look's tilt with the pitch, the player set on the background, paralysis,
// U-turns while looking down, the moves an animation makes, meditation's glowing hands and
// the reset of the per-frame states.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <vector>

#include "app/base/frame_times.h"
#include "app/base/player_record.h"
#include "app/math/angle.h"
#include "engine/animation/animation.h"
#include "engine/lights/lights.h"
#include "game/characters/npc/body_look.h"
#include "game/characters/character_services.h"
#include "game/characters/player/player.h"
#include "game/characters/player/player_avatar.h"
#include "game/characters/player/player_internal.h"
#include "game/characters/player/player_movement.h"
#include "game/magic/active_spells.h"
#include "game/magic/particle_pool.h"
#include "game/magic/spell_services.h"
#include "game/objects/scripts/script_run.h"
#include "tests/game/characters/player/player_fixture.h"

namespace {

using floor_fixture::Floor;

// Exercises the per-frame work on the player's body: taking over the desired angles, choosing and
// advancing animations, tilting the body look, and resetting states. The fixture adds spells,
// animations and meshes to the player object that PlayerWorld puts in slot 0. Tests set the global
// player, mover and spell records by hand, call the function for one frame, then read the result
// back from the object's animation layers, the avatar state or the lights. Since these records are
// global, the fixture clears the ones it touches both before and after a test.
class PlayerBody : public PlayerWorld {
 protected:
  void SetUp() override {
    player_avatar = PLAYER_AVATAR_STATE{};
    PlayerWorld::SetUp();
    for (ACTIVE_SPELL& s : active_spells) s = ACTIVE_SPELL{};
    HOLVA_ResetDynLights();
  }
  // The hand lights go first, because their indices live in player_avatar and would be lost once
  // it is overwritten. The animation and layer pointers are dropped because they point into
  // slots_, which the fixture owns, and the spell list is freed here because SpellOnPlayer
  // allocates it.
  void TearDown() override {
    PLAYER_ReleaseHandLights();
    for (ACTIVE_SPELL& s : active_spells) s = ACTIVE_SPELL{};
    for (s32 i = 0; i < IO_ANIMATION_COUNT; ++i) self_->animations[i] = nullptr;
    for (ANIM_LAYER& l : self_->layers) l = ANIM_LAYER{};
    std::free(self_->spells);
    self_->spells = nullptr, self_->spell_count = 0;
    player_avatar = PLAYER_AVATAR_STATE{};
    player_paralysed = false;
    PlayerWorld::TearDown();
  }
  // A spell of the type in slot 0 acting on the player.
  void SpellOnPlayer(s32 type, float level = 1) {
    // Caster and target 0 are the player's own object. The object's spell list holds indices into
    // active_spells, so the single zeroed entry from calloc already names slot 0.
    active_spells[0].exist = 1, active_spells[0].type = type, active_spells[0].level = level;
    active_spells[0].caster = 0, active_spells[0].target = 0;
    self_->spells = static_cast<s32*>(std::calloc(1, sizeof(s32)));
    self_->spell_count = 1;
  }
  // A one-second animation in the player's slot of that name.
  ANIM_CACHE_SLOT* Animation(const char* name) {
    // The unique_ptrs keep the addresses stable when the vectors grow, so the raw pointers stored
    // in the object stay valid over several calls.
    slots_.push_back(std::make_unique<ANIM_CACHE_SLOT>());
    anims_.push_back(std::make_unique<HVAnim>());
    anims_.back()->anim_time = 1000;
    slots_.back()->anims.push_back(anims_.back().get());
    slots_.back()->alt_nb = 1;
    self_->animations[ORV_SCRIPT_GetAnimNumber(name)] = slots_.back().get();
    return slots_.back().get();
  }
  // A mesh of the given world points, the origin the first.
  static HV3DOBJ* Points(IO_RECORD* io, const std::vector<HOLVA_VEC3>& world) {
    // Both vertex lists get the same positions, so a test can move a point in vertexlist3 alone,
    // as the look-at test does.
    HV3DOBJ* m = HOLVA_NewObject();
    for (const HOLVA_VEC3& w : world) {
      OBJ_VERTEX v;
      v.pos = w;
      m->vertexlist.push_back(v);
      m->vertexlist3.push_back(v);
    }
    m->origin = 0;
    io->mesh = m;
    return m;
  }
  // Owners of what the player's animation table and layers point to; they must outlive those
  // pointers.
  std::vector<std::unique_ptr<ANIM_CACHE_SLOT>> slots_;
  std::vector<std::unique_ptr<HVAnim>> anims_;
};

TEST_F(PlayerBody, LookAtAimsAtTheOriginVertexOrThePositionBeyond400) {
  player.pos[0] = 0, player.pos[1] = -170, player.pos[2] = 0;
  IO_RECORD* target = Make(IO_ITEM, {0, -170, 1000});
  // The vertex lies 300 to the side of a target 1000 ahead, so aiming at it needs a yaw of about
  // 16.7 degrees, while aiming at the position needs none.
  Points(target, {{300, -170, 1000}});  // 300 from the position: aimed at
  ORV_PLAYER_LookAt(target);
  // Folds the yaw into -180 to 180 and drops its sign, so the check holds for the size of the turn
  // but not for its side.
  EXPECT_NEAR(std::fabs(HOLVA_AngleMod360(player.yaw + 180) - 180), std::atan2(300.0f, 1000.0f) * 57.29578f, 0.5f);
  EXPECT_FLOAT_EQ(player.desired_yaw, player.yaw);
  target->mesh->vertexlist3[0].pos.x = 500;  // 500 away: the position instead
  // A yaw far from the answer shows that the second call really sets it.
  player.yaw = 123;
  ORV_PLAYER_LookAt(target);
  // Shifting by 1 before the wrap and back after it lets an angle just below 360 count as near
  // zero: 359.999 becomes 0.999, then -0.001.
  EXPECT_NEAR(HOLVA_AngleMod360(player.yaw + 1) - 1, 0, 0.01f);
  EXPECT_NEAR(HOLVA_AngleMod360(player.pitch + 1) - 1, 0, 0.01f);
  EXPECT_FLOAT_EQ(player.roll, 0);
}

TEST_F(PlayerBody, TheBodyTiltsWithThePitch) {
  HV3DOBJ* mesh = HOLVA_NewObject();
  self_->mesh = mesh;
  // The body look finds its groups by name; "belt" is added last, hence the index 3 expected in
  // groups[3].
  for (const char* name : {"head", "neck", "chest", "belt"}) {
    OBJ_GROUP g;
    std::snprintf(g.name, sizeof g.name, "%s", name);
    mesh->grouplist.push_back(g);
  }
  ORV_PLAYER_MakeBodyLook(self_);
  BODY_LOOK_RECORD* look = IO_Npc(self_)->body_look;
  ASSERT_NE(look, nullptr);
  EXPECT_EQ(look->groups[3], 3);
  // A pitch of 330 counts as -30, and the four tilts add up to -30 in each row. Outside combat
  // they share it equally, -7.5 each; with a bow the belt takes it whole; with a sword head and
  // neck take a tenth each, chest and belt four tenths each.
  struct Case {
    const char* what;
    u16 interface_flags;
    s32 weapon;
    float tilt[4];
  } cases[] = {{"outside combat", 0, 0, {-7.5f, -7.5f, -7.5f, -7.5f}},
               {"combat with a bow", 0x40, 4, {0, 0, 0, -30}},
               {"combat with a sword", 0x40, 2, {-3, -3, -12, -12}}};
  for (const Case& c : cases) {
    player.pitch = 330;  // 30 degrees up
    player.interface_flags = c.interface_flags;
    player.full.weapon_kind = c.weapon;
    // Set again for each row, because tilting in combat clears the flag and outside combat leaves
    // it.
    look->flags = BODY_LOOK_ACTIVE;
    ORV_PLAYER_TiltBodyLook();
    for (int i = 0; i < 4; ++i) EXPECT_NEAR(look->angles[i].x, c.tilt[i], 1e-4) << c.what << " " << i;
    EXPECT_EQ(look->flags, c.interface_flags ? 0 : BODY_LOOK_ACTIVE) << c.what;
  }
  ORV_PLAYER_ResetBodyLookAngles();
  EXPECT_FLOAT_EQ(look->angles[3].x, 0);
  // A mesh without the four groups makes no record.
  IO_RECORD* other = Make(IO_NPC, {0, 0, 0});
  other->mesh = HOLVA_NewObject();
  ORV_PLAYER_MakeBodyLook(other);
  EXPECT_EQ(IO_Npc(other)->body_look, nullptr);
}

TEST_F(PlayerBody, PlacedOnTheLastTileWithPolygons) {
  Floor(2, 3, 2, 3, -40);
  Floor(5, 1, 5, 1, -80);
  HOLVA_ComputeTilePolyLists();
  ORV_PLAYER_PlaceOnBackground();
  // Rows run slowest: tile (2, 3) comes after tile (5, 1).
  EXPECT_NEAR(player.pos[0], 250, 1e-3);
  // The y axis points down and the position is the eye, 170 above the feet, so a floor at -40 puts
  // it at -210. In x and z the player stands in the middle of a tile of 100 units.
  EXPECT_NEAR(player.pos[1], -40 - 170, 1e-3);
  EXPECT_NEAR(player.pos[2], 350, 1e-3);
  // The mover's target has to follow, or its next pass would still head for the old height.
  EXPECT_FLOAT_EQ(player_move.target.y, player.pos[1]);
}

// The frame's start takes the angles input and the look-at asked for.
TEST_F(PlayerBody, TheFrameStartTakesTheDesiredAngles) {
  player.pitch = 0, player.yaw = 0;
  player.desired_pitch = 20, player.desired_yaw = 135;
  ORV_PLAYER_PrepareFrame();
  EXPECT_FLOAT_EQ(player.pitch, 20);
  EXPECT_FLOAT_EQ(player.yaw, 135);
}

// The rune recogniser's hidden states regenerate life and mana while alive, up to the full
// values, and give the player their halo; with neither on nothing changes.
TEST_F(PlayerBody, TheHiddenRuneStatesRegenerateAndGiveAHalo) {
  // A long frame makes the rates readable: 0.1 life in 100 ms is 0.001 a millisecond, 0.5 is
  // 0.005.
  FrameDelta = 100;
  player.full.max_life = 50, player.full.max_mana = 40;
  player.life = 10, player.base.mana = 39.9f;
  ORV_PLAYER_ManageAnimations();
  EXPECT_FLOAT_EQ(player.life, 10);
  EXPECT_EQ(self_->halo.flags, 0);
  struct Case {
    bool a, b;
    float life, mana;  // after one 100 ms frame from 10 and 39.9
    float red, green;
  };
  // With both states on, the second one's rate and colour stand alone: 10 becomes 10.5, not 10.6.
  // Mana has only 0.1 to go, so it ends at the full 40 in all three rows.
  const Case cases[] = {{true, false, 10.1f, 40, 1.0f, 0.8f}, {false, true, 10.5f, 40, 1.0f, 0.2f},
                        {true, true, 10.5f, 40, 1.0f, 0.2f}};
  for (const Case& c : cases) {
    rune_bonus_a = c.a, rune_bonus_b = c.b;
    // The halo is cleared for each row so that its flag and colours can only come from this call.
    player.life = 10, player.base.mana = 39.9f, self_->halo = OBJECT_HALO{};
    ORV_PLAYER_ManageAnimations();
    EXPECT_FLOAT_EQ(player.life, c.life) << c.a << c.b;
    EXPECT_FLOAT_EQ(player.base.mana, c.mana);
    EXPECT_TRUE(self_->halo.flags & HALO_ON);
    EXPECT_FLOAT_EQ(self_->halo.rgb[0], c.red);
    EXPECT_FLOAT_EQ(self_->halo.rgb[1], c.green);
    EXPECT_GT(self_->halo.radius, 0);
  }
  // Both states are still on from the last row, so only the missing life holds regeneration back.
  player.life = 0;  // dead: no life comes back
  ORV_PLAYER_ManageAnimations();
  EXPECT_FLOAT_EQ(player.life, 0);
  // These flags are globals that the fixtures do not reset.
  rune_bonus_a = rune_bonus_b = false;
}

// The feet stand on firm ground from the floor under the eye up to 30 above it; higher, or
// sunk below it, they do not, nor in a jump.
TEST_F(PlayerBody, FirmGroundIsTheFeetWithin30AboveTheFloor) {
  Floor(0, 0, 15, 15, 0);
  HOLVA_ComputeTilePolyLists();
  // The rows take both sides of the limit, 30 and 31. The last one is at a height that would pass,
  // so the jump alone makes it fail.
  const struct {
    float above;
    s32 jump_state;
    s32 firm;
  } cases[] = {{0, 0, 1}, {10, 0, 1}, {30, 0, 1}, {31, 0, 0}, {-10, 0, 0}, {10, 4, 0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.above);
    // With y pointing down, being higher above the floor at 0 means a smaller y, and 170 more
    // gives the eye.
    player.pos[0] = 800, player.pos[1] = -c.above - 170, player.pos[2] = 800;
    player.jump_state = c.jump_state;
    player_move.platform_contact = false;
    ORV_PLAYER_ManageAnimations();
    EXPECT_EQ(player.firm_ground, c.firm);
  }
  player.jump_state = 0;
}

TEST_F(PlayerBody, ParalysisFreezesTheBodyUntilTheSpellEnds) {
  SpellOnPlayer(SPELL_PARALYSE);
  // Set by hand before the spell is seen: it must survive while the paralysis lasts and be taken
  // away when it ends.
  self_->object_flags |= IO_SCRIPT_STOPPED;
  ORV_PLAYER_PrepareFrame();
  EXPECT_TRUE(player_avatar.paralysed);
  EXPECT_TRUE(player_paralysed);
  EXPECT_TRUE(self_->object_flags & IO_SCRIPT_STOPPED);
  // With a wait animation available, an empty layer afterwards can only come from the freeze.
  Animation("WAIT_SHORT");
  ORV_PLAYER_ManageAnimations();
  EXPECT_EQ(self_->layers[0].cur_anim, nullptr) << "frozen: nothing is chosen";
  // The paralysis is lifted by PrepareFrame when it no longer finds the spell, so that call must
  // come before animations are chosen again.
  active_spells[0].exist = 0;
  ORV_PLAYER_PrepareFrame();
  EXPECT_FALSE(player_paralysed);
  EXPECT_FALSE(self_->object_flags & IO_SCRIPT_STOPPED);
  ORV_PLAYER_ManageAnimations();
  EXPECT_NE(self_->layers[0].cur_anim, nullptr);
}

TEST_F(PlayerBody, LookingDownWhileTurningPlaysAUTurnAtTheTurnSpeed) {
  ANIM_CACHE_SLOT* right = Animation("U_TURN_RIGHT");
  ANIM_CACHE_SLOT* left = Animation("U_TURN_LEFT");
  ANIM_CACHE_SLOT* wait = Animation("WAIT_SHORT");
  // Both pitches are set alike, so the frame sees a steady look down and no change of pitch.
  player.pitch = player_avatar.previous_pitch = 70;
  player.move_flags = PLAYER_MOVE_TURN;
  player_move.turn_speed = 2.3f;
  ORV_PLAYER_ManageAnimations();
  ASSERT_EQ(self_->layers[0].cur_anim, right);
  EXPECT_TRUE(self_->layers[0].flags & 0x80);
  // The turn request is given anew before each call, so the test does not depend on whether the
  // call keeps it.
  player.move_flags = PLAYER_MOVE_TURN;
  ORV_PLAYER_ManageAnimations();  // 2.3 x 5 = 11.5: 12 now, -0.5 carried
  EXPECT_EQ(self_->layers[0].ctime, 12);
  // Layer time counts in whole milliseconds, so the half rounded up now is owed to the next frame
  // and the average speed stays right.
  EXPECT_NEAR(self_->anim_time_carry, -0.5f, 1e-4);
  player.move_flags = PLAYER_MOVE_TURN;
  // The sign of the turn speed picks the side: negative turns left.
  player_move.turn_speed = -1;
  ORV_PLAYER_ManageAnimations();
  EXPECT_EQ(self_->layers[0].cur_anim, left);
  // Looking ahead, the turn waits.
  player.pitch = player_avatar.previous_pitch = 10;
  player.move_flags = PLAYER_MOVE_TURN;
  ORV_PLAYER_ManageAnimations();
  EXPECT_EQ(self_->layers[0].cur_anim, wait);
}

TEST_F(PlayerBody, AnAnimationThatMovesTheObjectCarriesThePlayer) {
  ANIM_CACHE_SLOT* wait = Animation("WAIT_SHORT");
  ANIM_CACHE_SLOT moving;
  // The animation is put on the layer directly and not in the player's table, so only leaving it
  // alone can keep it there.
  self_->layers[0].cur_anim = &moving;
  self_->layers[0].flags = 0x40;
  // One frame's move takes the player from (100, 100) to (110, 95) in x and z. The mover's target
  // shifts with him; left behind, it would ask him to walk back.
  self_->move = {10, 0, -5};
  player.pos[0] = 100, player.pos[2] = 100;
  player_move.target = {100, 0, 100};
  ORV_PLAYER_ManageAnimations();
  EXPECT_FLOAT_EQ(player.pos[0], 110);
  EXPECT_FLOAT_EQ(player.pos[2], 95);
  EXPECT_FLOAT_EQ(player_move.target.x, 110);
  EXPECT_EQ(self_->layers[0].cur_anim, &moving) << "nothing else is chosen meanwhile";
  // Once the animation has ended the pending move is dropped unapplied, so the player stays at
  // 110, and the normal choice resumes.
  self_->layers[0].flags |= ANIM_ENDED;
  ORV_PLAYER_ManageAnimations();
  EXPECT_FLOAT_EQ(player.pos[0], 110);
  EXPECT_FLOAT_EQ(self_->move.x, 0);
  EXPECT_EQ(self_->layers[0].cur_anim, wait);
}

TEST_F(PlayerBody, AFlyingEyeMakesThePlayerMeditateWithGlowingHands) {
  Animation("MEDITATION");
  // The hands differ in the sign of x, so the light's position tells which attach point it came
  // from: -10 is the left one, kept in hand_lights[1].
  HV3DOBJ* mesh = Points(self_, {{0, 0, 0}, {10, -100, 0}, {-10, -100, 0}});
  // Action points are given the address of a vertex, so they are added after the vertex list is
  // complete; growing it could move the vertices.
  HOLVA_AddActionPoint(mesh, "PRIMARY_ATTACH", 0, 0, &mesh->vertexlist[1]);
  HOLVA_AddActionPoint(mesh, "LEFT_ATTACH", 0, 0, &mesh->vertexlist[2]);
  active_spells[3].exist = 1, active_spells[3].type = SPELL_FLYING_EYE;
  const s32 particles_before = live_particles;
  ORV_PLAYER_ManageAnimations();
  EXPECT_EQ(self_->layers[0].cur_anim, self_->animations[ORV_SCRIPT_GetAnimNumber("MEDITATION")]);
  ASSERT_GE(player_avatar.hand_lights[0], 0);
  ASSERT_GE(player_avatar.hand_lights[1], 0);
  const LIGHT_RECORD& l = dynamic_lights[player_avatar.hand_lights[1]];
  EXPECT_FLOAT_EQ(l.pos.x, -10);
  EXPECT_FLOAT_EQ(l.intensity, 1.3f);
  EXPECT_FLOAT_EQ(l.fall_end, 180);
  EXPECT_EQ(live_particles - particles_before, 4) << "two flames a hand";
  // Remembered before the glow ends, because the avatar state then holds -1 and no longer says
  // which light to ask about.
  const s32 slot = player_avatar.hand_lights[0];
  active_spells[3].exist = 0;
  ORV_PLAYER_ManageAnimations();
  EXPECT_EQ(player_avatar.hand_lights[0], -1);
  EXPECT_FALSE(HOLVA_DynLightIsActive(slot)) << "the lights go with the glow";
}

TEST_F(PlayerBody, ResettingTheStateEndsThePlayersSpellsUnlessKept) {
  // Without keep, levitation and the flying eye end but armour runs on; with keep, levitation runs
  // on too.
  struct Case {
    bool keep;
    s32 type;
    bool ends;
  } cases[] = {{false, SPELL_LEVITATE, true}, {false, SPELL_FLYING_EYE, true}, {false, SPELL_ARMOR, false},
               {true, SPELL_LEVITATE, false}};
  for (const Case& c : cases) {
    active_spells[1] = ACTIVE_SPELL{};
    // The time to live starts above zero, so a 0 afterwards means that the reset ended the spell.
    active_spells[1].exist = 1, active_spells[1].type = c.type, active_spells[1].caster = 0, active_spells[1].ttl = 5000;
    player.interface_flags = 0x40;
    player.move_flags = PLAYER_MOVE_FORWARD;
    ORV_PLAYER_ResetState(c.keep);
    EXPECT_EQ(active_spells[1].ttl == 0, c.ends) << c.type << " " << c.keep;
    EXPECT_EQ(player.interface_flags & 0x40, 0) << "combat mode is left";
    EXPECT_EQ(player.move_flags, 0u);
  }
  // Leaving combat mode puts the weapon away; outside it layer 1 is left alone.
  ANIM_CACHE_SLOT* unready = Animation("BARE_UNREADY");
  // The rows above reset the player while in combat, so the layer is emptied to start from a known
  // state.
  self_->layers[1] = ANIM_LAYER{};
  ORV_PLAYER_ResetState(1);
  EXPECT_EQ(self_->layers[1].cur_anim, nullptr);
  player.interface_flags = 0x40;
  ORV_PLAYER_ResetState(1);
  EXPECT_EQ(self_->layers[1].cur_anim, unready);
}

}  // namespace
