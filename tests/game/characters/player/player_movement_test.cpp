// The player's mover on the small collision world: fall damage, the jump's fixed passes,
// the landing slowdown, take-off requests, lava, flying with the physics off, footsteps,
// the light in the dark and the speed of an animation that lasts no time.
#include <gtest/gtest.h>

#include <cmath>

#include "app/base/frame_times.h"
#include "engine/animation/animation.h"
#include "game/characters/character_services.h"
#include "game/characters/inventory/inventory.h"
#include "game/characters/player/attractors.h"
#include "game/characters/player/player.h"
#include "game/characters/player/player_movement.h"
#include "game/magic/active_spells.h"
#include "game/magic/particle_pool.h"
#include "game/magic/spell_services.h"
#include "tests/game/characters/player/player_fixture.h"

namespace {

using floor_fixture::Floor;

// Drives the player's mover one pass or one frame at a time and checks what it leaves in the
// player, movement and physics records. A test lays a floor, builds the tile polygon lists, puts
// the player on it with StandAt, sets the state under test and calls the mover. The floor must
// come before the lists and the lists before the pass, since collision works from them. Rows of
// one test share these globals, so they restore what the previous row changed.
class PlayerMoves : public PlayerWorld {
 protected:
  // The speed factor and life are set after the base fixture has created the object and given the
  // player his start values, which would otherwise overwrite them. With 100 life, damage reads as
  // 100 minus what is left.
  void SetUp() override {
    player_dead = false;
    PlayerWorld::SetUp();
    self_->speed_factor = 1;
    player.life = 100;
  }
  void TearDown() override {
    player_dead = false;
    PlayerWorld::TearDown();
  }
  // The player's feet at (x, y, z), standing still and asking to stay there.
  static void StandAt(float x, float y, float z) {
    // The position is the eye, 170 above the feet with y pointing down: feet at 0 give -170. The
    // target equals the position, so no walk is asked for.
    player.pos[0] = x, player.pos[1] = y - 170, player.pos[2] = z;
    player_move.target = {player.pos[0], player.pos[1], player.pos[2]};
    player_move.on_ground_before = true;
  }
  // Asks to walk towards +x (far away) and makes one pass; answers the distance moved.
  static float WalkPass(float t) {
    // The target is 1000 units away, so the distance covered depends on speed alone and is not cut
    // short by arriving.
    const float x = player.pos[0];
    player_move.target = {player.pos[0] + 1000, player.pos[1], player.pos[2]};
    ORV_PLAYER_ManageMovement(t);
    return player.pos[0] - x;
  }
};

TEST_F(PlayerMoves, FallDamageAbove400Units) {
  Floor(0, 0, 15, 15, 0);
  HOLVA_ComputeTilePolyLists();
  struct Case {
    // Damage is the fall beyond 400 times 0.0667: 550 leaves 150 and costs 10, 1000 leaves 600 and
    // costs 40. Exactly 400 is still free.
    float fall;
    float damage;
  } cases[] = {{300, 0}, {400, 0}, {550, 150 * 0.06666667f}, {1000, 600 * 0.06666667f}};
  for (const Case& c : cases) {
    player.life = 100;
    StandAt(800, 0, 800);
    // Standing on the floor with this false makes the pass count as a landing, which is where the
    // fall is charged.
    player_move.on_ground_before = false;  // in the air until this pass
    player.falling = 1;
    player.jump_state = 4;
    player_move.fall_start_time = 5000;
    // Higher is smaller in y, so the start of the fall lies at the present position minus its
    // height.
    player_move.fall_start_height = player.pos[1] - c.fall;
    ORV_PLAYER_ManageMovement(16);
    EXPECT_NEAR(100 - player.life, c.damage, 1e-3) << c.fall;
    EXPECT_EQ(player.falling, 0) << c.fall;
    EXPECT_EQ(player.jump_state, 0) << c.fall;
  }
}

// Gravity pulls 0.02 a millisecond squared while falling and 0.1 otherwise, also in the air
// of a jump; the pass's velocity takes it whole (nothing else pulls a player standing still).
TEST_F(PlayerMoves, GravityIsWeakerWhileFallingThanInAJump) {
  Floor(0, 0, 15, 15, 0);
  HOLVA_ComputeTilePolyLists();
  const struct {
    const char* what;
    s32 falling, jump_state;
    float pull;
  } cases[] = {{"falling", 1, 4, 0.02f}, {"in the air of a jump", 0, 4, 0.1f}, {"walking off", 0, 0, 0.1f}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    StandAt(800, -500, 800);  // high above the floor
    player_move.on_ground_before = false;
    // Velocity left by the previous row would add to the one measured here.
    player_physics = PLAYER_PHYSICS{};
    player_push[0] = player_push[1] = player_push[2] = 0;  // nothing else pulls him
    ORV_ATTRACTOR_ClearAll();
    player.climbing = player.levitating = 0;
    player.firm_ground = 0;
    player.falling = c.falling;
    player.jump_state = c.jump_state;
    player_move.fall_start_time = c.falling ? 5000 : 0;
    ORV_PLAYER_ManageMovement(10);
    // Over 10 ms this expects 0.2 while falling and 1 in the other two rows.
    EXPECT_NEAR(player_physics.block.velocity.y, c.pull * 10, 1e-5);
  }
}

TEST_F(PlayerMoves, JumpMovesInPassesOf25AndKeepsTheRest) {
  Floor(0, 0, 15, 15, 0);
  HOLVA_ComputeTilePolyLists();
  StandAt(800, 0, 800);
  player.jump_state = 4;
  // Two passes of 25 use 50 of the 60 ms, and the remaining 10 wait for the next frame.
  FrameDelta = 60;
  ORV_PLAYER_FrameMovement();
  EXPECT_FLOAT_EQ(player_move.leftover, 10);
  // On the ground the whole budget is one pass.
  StandAt(800, 0, 800);
  player.jump_state = 0;
  ORV_PLAYER_FrameMovement();
  EXPECT_FLOAT_EQ(player_move.leftover, 0);
}

TEST_F(PlayerMoves, LandingHalvesTheSpeedThenItRises) {
  Floor(0, 0, 15, 15, 0);
  HOLVA_ComputeTilePolyLists();
  // The speed does not come back along a straight line: between half at 299 ms and full at 599, a
  // line would give about 0.63 at 375, but 0.75 is expected.
  struct Case {
    float since_landing;
    float factor;
  } cases[] = {{5000, 1}, {100, 0.5f}, {299, 0.5f}, {375, 0.75f}, {599, 1}};
  StandAt(300, 0, 800);
  player.firm_ground = 1;
  // A landing far in the past gives the unslowed distance against which the rows are measured.
  player_move.landing_time = -100000;
  const float full = WalkPass(16);
  ASSERT_GT(full, 0);
  for (const Case& c : cases) {
    StandAt(300, 0, 800);
    // Speed built up in the previous pass would lengthen this one.
    player_physics = PLAYER_PHYSICS{};
    player_move.landing_time = GameClock.game_time - c.since_landing;
    EXPECT_NEAR(WalkPass(16), full * c.factor, full * 1e-3) << c.since_landing;
  }
}

TEST_F(PlayerMoves, JumpRequestTakesOffPendsOrIsCancelledUnderALowCeiling) {
  Floor(0, 0, 15, 15, 0);
  HOLVA_ComputeTilePolyLists();
  StandAt(800, 0, 800);
  // Pressed 1 s before the test: still pending.
  player_move.jump_request = static_cast<u32>(GameClock.game_time) - 1000;
  ORV_PLAYER_ManageMovement(16);
  // A request is the time of the key press, and 0 means that there is none, so nonzero here means
  // still waiting.
  EXPECT_NE(player_move.jump_request, 0u);
  EXPECT_EQ(player.jump_state, 0);
  // Pressed now: take-off.
  StandAt(800, 0, 800);
  player_move.jump_request = static_cast<u32>(GameClock.game_time);
  ORV_PLAYER_ManageMovement(16);
  EXPECT_EQ(player_move.jump_request, 0u);
  EXPECT_EQ(player.jump_state, 1);
}

TEST_F(PlayerMoves, CrouchedUnderALowCeilingTheJumpIsCancelled) {
  Floor(0, 0, 15, 15, 0);
  // The same tiles get a second layer of polygons, 150 above the first and so lower than the
  // standing eye at 170.
  Floor(0, 0, 15, 15, -150);  // a ceiling 150 above the floor
  HOLVA_ComputeTilePolyLists();
  StandAt(800, 0, 800);
  player.move_flags = PLAYER_MOVE_CROUCH;
  // The height is set along with the flag, so that the pass starts from a body already crouched
  // and not from one on its way down.
  player.cylinder_height = PLAYER_CROUCHED_HEIGHT;
  player_move.jump_request = static_cast<u32>(GameClock.game_time);
  ORV_PLAYER_ManageMovement(16);
  // The request is dropped and not left pending, or the player would jump as soon as he had left
  // the low place.
  EXPECT_EQ(player_move.jump_request, 0u);
  EXPECT_EQ(player.jump_state, 0);
  EXPECT_TRUE(player.move_flags & PLAYER_MOVE_CROUCH);
}

TEST_F(PlayerMoves, LavaBurnsByTheFrameAndByTheDistanceLessWithFireProtection) {
  Floor(0, 0, 15, 15, 0, BKG_LAVA);
  HOLVA_ComputeTilePolyLists();
  s32 slot = 0;
  // The list is a local of this test, so it must be taken off the object again before the test
  // returns.
  self_->spells = &slot;
  struct Case {
    float above;
    float protection;  // the FIRE_PROTECTION's level, 0 none
    float damage;
  } cases[] = {{0, 0, 1.6f}, {15, 0, 0.8f}, {0, 5, 0.8f}, {0, 12, 0}};
  for (const Case& c : cases) {
    active_spells[0] = ACTIVE_SPELL{};
    active_spells[0].exist = c.protection > 0, active_spells[0].type = SPELL_FIRE_PROTECTION;
    active_spells[0].level = c.protection;
    self_->spell_count = 1;
    player.life = 100;
    StandAt(800, -c.above, 800);
    player.firm_ground = 1;
    // The particle count is global and grows from row to row, so only the difference is checked.
    const s32 smoke = live_particles;
    ORV_PLAYER_ManageMovement(16);
    EXPECT_NEAR(100 - player.life, c.damage, 1e-3) << c.above << " " << c.protection;
    EXPECT_EQ(live_particles - smoke, 1) << "smoke rises from the body";
  }
  active_spells[0] = ACTIVE_SPELL{};
  self_->spells = nullptr, self_->spell_count = 0;
  ORV_PARTICLES_ClearAll();
}

TEST_F(PlayerMoves, PhysicsOffFliesAt200UnitsASecond) {
  StandAt(800, 0, 800);
  player_move.physics = false;
  FrameDelta = 1000;
  // The target is 1000 away but one second at 200 units a second covers only 200, so z goes from
  // 800 to 1000. No floor is laid, because without physics nothing pulls the player down.
  player_move.target = {800, player.pos[1], 1800};
  ORV_PLAYER_ManageMovement(1000);
  EXPECT_NEAR(player.pos[2], 1000, 1e-3);
  EXPECT_EQ(player_move.footsteps, 0u);
}

TEST_F(PlayerMoves, AFootstepEvery120UnitsWalked) {
  Floor(0, 0, 15, 15, 0);
  HOLVA_ComputeTilePolyLists();
  StandAt(100, 0, 800);
  player.firm_ground = 1;
  float walked = 0;
  for (int i = 0; i < 200; ++i) walked += WalkPass(16);
  // At least two steps must be due, or the count below would prove little.
  ASSERT_GT(walked, 240);
  // The cast drops the unfinished step: 250 units walked make 2 footsteps, with 10 carried in
  // step_distance.
  EXPECT_EQ(player_move.footsteps, static_cast<u32>(walked / 120));
  EXPECT_LT(player_move.step_distance, 120);
}

TEST_F(PlayerMoves, TheDarkGivesMinus15) {
  StandAt(800, 0, 800);  // no floor, no light
  ORV_PLAYER_ManageMovement(16);
  EXPECT_FLOAT_EQ(player.light, -15);
}

TEST_F(PlayerMoves, AnAnimationThatLastsNoTimeGivesTheDefaultSpeed) {
  ANIM_CACHE_SLOT slot;
  HVAnim still;
  // Dividing by this duration would fail, so base and period fall back to 100 units in 1000 ms,
  // the same 0.1 a millisecond as with no animation at all.
  still.anim_time = 0;
  slot.anims.push_back(&still);
  ANIM_LAYER layer;
  layer.cur_anim = &slot;
  float base = 0, period = 0;
  ORV_PLAYER_AnimationSpeed(&layer, &base, &period);
  EXPECT_FLOAT_EQ(base, 100);
  EXPECT_FLOAT_EQ(period, 1000);
  slot.anims.clear();
  layer.cur_anim = nullptr;
  ORV_PLAYER_AnimationSpeed(&layer, &base, &period);
  EXPECT_FLOAT_EQ(base / period, 0.1f);
}

TEST_F(PlayerMoves, StealthMakesFootstepsQuieterAndHarderToHear) {
  Floor(0, 0, 15, 15, 0);
  HOLVA_ComputeTilePolyLists();
  // Stealth needs both the move flag and the skill: the skill without the flag, or the flag with a
  // skill of 0, leaves the step at full volume.
  struct Case {
    u32 flags;
    float stealth;
    float volume, divisor;
  } cases[] = {{0, 50, 1, 1}, {PLAYER_MOVE_STEALTH, 0, 1, 1}, {PLAYER_MOVE_STEALTH, 50, 0.97f, 2.75f}};
  for (const Case& c : cases) {
    player.full.skills[PLAYER_SKILL_STEALTH] = c.stealth;
    player.move_flags = c.flags;
    player_move.step_distance = 130;
    StandAt(800, 0, 800);
    ORV_PLAYER_FootstepCheck();
    EXPECT_FLOAT_EQ(player_move.last_step_volume, c.volume) << c.flags << " " << c.stealth;
    EXPECT_FLOAT_EQ(player_move.last_step_divisor, c.divisor) << c.flags << " " << c.stealth;
    // The step takes 120 of the 130 units and keeps the other 10 towards the next one.
    EXPECT_FLOAT_EQ(player_move.step_distance, 10);
  }
}

TEST_F(PlayerMoves, TheRuneSpeedStatesLengthenTheFramesMovement) {
  Floor(0, 0, 15, 15, 0);
  HOLVA_ComputeTilePolyLists();
  // The leftovers fit bonuses that add up. The first makes 16 ms into 24, too short for a pass;
  // the second makes 40, one pass of 25 and 15 left; both make 48, leaving 23.
  struct Case {
    bool a, b;
    float leftover;  // of a 16 ms frame in a jump, after its passes of 25
  } cases[] = {{false, false, 16}, {true, false, 24}, {false, true, 15}, {true, true, 23}};
  for (const Case& c : cases) {
    rune_bonus_a = c.a, rune_bonus_b = c.b;
    StandAt(800, 0, 800);
    player.jump_state = 4;
    // Time left by the previous row would count towards this frame.
    player_move.leftover = 0;
    ORV_PLAYER_FrameMovement();
    EXPECT_FLOAT_EQ(player_move.leftover, c.leftover) << c.a << c.b;
  }
  rune_bonus_a = rune_bonus_b = false;
}

TEST_F(PlayerMoves, TheContainerPanelSlidesAndAHiddenPanelEndsStealing) {
  IO_RECORD* chest = Make(IO_FIX, {0, 0, 0});
  CONTAINER_GRID grid;
  // The panel moves a third of a unit a millisecond, 5.33 in 16 ms, between -160 hidden and 0
  // open. From -2 it would reach 3.33 and stops at 0; from -158 it would reach -163.33 and stops
  // at -160. Stopping clears the direction. Combat slides it shut although the direction still
  // says open.
  struct Case {
    const char* what;
    float offset, direction;
    u16 interface_flags;
    float after, direction_after;
    bool containers_kept;
  } cases[] = {
      {"opening", -160, 1, 0, -160 + 16.0f / 3, 1, true},
      {"opened", -2, 1, 0, 0, 0, true},
      {"closing", 0, -1, 0, -16.0f / 3, -1, true},
      {"combat closes it", -100, 1, 0x40, -100 - 16.0f / 3, 1, true},
      {"hidden", -158, -1, 0x100, -160, 0, false},
      {"still", -50, 0, 0, -50, 0, true},
  };
  for (const Case& c : cases) {
    inventory_screen.container_slide = c.offset;
    inventory_state.panel_direction = c.direction;
    inventory_state.open_container = inventory_state.shown_container = &grid;
    inventory_state.steal_target = chest;
    player.interface_flags = c.interface_flags;
    ORV_PLAYER_SlideContainerPanel(16);
    EXPECT_NEAR(inventory_screen.container_slide, c.after, 1e-4) << c.what;
    EXPECT_FLOAT_EQ(inventory_state.panel_direction, c.direction_after) << c.what;
    EXPECT_EQ(inventory_state.shown_container != nullptr, c.containers_kept) << c.what;
    EXPECT_EQ(inventory_state.steal_target != nullptr, c.containers_kept) << c.what;
    // Once hidden, the panel lets go of its containers and the steal target, and flag 0x100 goes
    // with them.
    if (!c.containers_kept) {
      EXPECT_EQ(player.interface_flags & 0x100, 0) << c.what;
    }
  }
  // The state still points to the local grid and to the chest, so it is cleared before they are
  // gone.
  inventory_state = INVENTORY_STATE{};
  inventory_screen = INVENTORY_SCREEN{};
}

}  // namespace
