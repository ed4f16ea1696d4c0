// Level1's ranged fights played through the real frame step on the fixed clock: the player
// takes the bow and the stack of ten arrows by the start (the bow used where it lies, the
// arrows taken with the stealth key held), enters combat mode and shoots: arrows fly with
// trails, stick in the wall, hurt the humanoid they hit, and the stack runs out after ten
// shots. The corridor's fire trap, armed by the hall's north lever, throws fireballs across
// the corridor that burst on the far wall and hurt the player standing near.
#include <gtest/gtest.h>

#include <cmath>

#include "app/base/player_record.h"
#include "game/characters/inventory/equipment.h"
#include "game/characters/inventory/equipment_fight.h"
#include "game/characters/physics/missiles.h"
#include "game/characters/npc/npc.h"
#include "game/characters/physics/thrown_objects.h"
#include "game/objects/table/io_record.h"
#include "game/objects/scripts/script_events.h"
#include "shell/core/player_fight.h"
#include "tests/shell/core/level1_play_fixture.h"
#include "tools/make-sample-game/sample_fire_trap.h"

namespace {

IO_RECORD* Named(const char* name) { return ORV_INTERACTIVE_Get(ORV_INTERACTIVE_GetIOByName(name)); }

s32 InUse() {
  s32 n = 0;
  for (const PROJECTILE_SLOT& p : projectiles) n += (p.flags & PROJECTILE_IN_USE) != 0;
  return n;
}

bool LayerPlays(IO_RECORD* io, s32 layer, const char* name) {
  const ANIM_CACHE_SLOT* a = ORV_EQUIPMENT_NamedAnim(io, name);
  return a && io->layers[layer].cur_anim == a;
}

// A point of the level file's scene, where the level put it.
HOLVA_VEC3 Scene(float x, float y, float z) {
  const float* a = level_content.anchor;
  return {x + a[0], y + a[1], z + a[2]};
}

// The yaw that faces from one point to another (yaw 0 looks along +z, 270 along +x).
float YawTowards(const HOLVA_VEC3& from, const HOLVA_VEC3& to) {
  const float yaw = std::atan2(-(to.x - from.x), to.z - from.z) * 57.29578f;
  return yaw < 0 ? yaw + 360 : yaw;
}

class Level1Bow : public Level1Play {
 protected:
  // Frames until the player's arms play the animation (at most four seconds).
  void WaitFor(IO_RECORD* self, const char* name) {
    for (int i = 0; i < 100 && !LayerPlays(self, 1, name); ++i) Frames(1);
    ASSERT_TRUE(LayerPlays(self, 1, name)) << name;
  }
};

TEST_F(Level1Bow, TakeTheBowAndArrowsShootUntilTheStackRunsOut) {
  IO_RECORD* self = ORV_INTERACTIVE_Get(0);
  IO_RECORD* bow = Named("bow_0001");
  IO_RECORD* arrows = Named("arrows_0001");
  IO_RECORD* humanoid = Named("human_base_0001");
  ASSERT_TRUE(self && bow && arrows && humanoid);
  ASSERT_TRUE(ORV_EQUIPMENT_NamedAnim(self, "MISSILE_WAIT")) << "the companion gave the player its fight animations";

  // The bow, used where it lies by the mouse-look key pressed and released over it, is
  // equipped; the arrows, clicked with the stealth key held, go into the bags.
  Stand({bow->position.x, bow->position.y, bow->position.z + 110}, 180, 40);
  POINT at;
  ASSERT_TRUE(PointOver(bow, &at)) << "the bow is drawn and picked before the player";
  PointAt(at);
  Press(kMouseLook);
  EXPECT_EQ(player.equipment[2], ORV_INTERACTIVE_GetIndex(bow)) << "the bow is equipped";
  EXPECT_EQ(ORV_EQUIPMENT_GetPlayerWeaponKind(), 4);

  Stand({arrows->position.x, arrows->position.y, arrows->position.z + 110}, 180, 40);
  ASSERT_TRUE(PointOver(arrows, &at));
  PointAt(at);
  Click();
  EXPECT_FALSE(ORV_INVENTORY_IsInPlayerBags(arrows)) << "a plain click only tells it ON CLICKED";
  Key(kShift, true);
  Click();
  Key(kShift, false);
  Frames(1);
  ASSERT_TRUE(ORV_INVENTORY_IsInPlayerBags(arrows));
  EXPECT_EQ(KREPA_CountArrows(), 10);

  // Combat mode: the bow is readied and waits with an arrow to shoot.
  const HOLVA_VEC3 across = Scene(420, 0, 480);  // across the hall from the humanoid
  Stand(across, YawTowards(across, humanoid->position), 0);
  PointAt(POINT{320, 240});
  Press(kTab);
  WaitFor(self, "MISSILE_WAIT");

  // The first shot, held to full charge while the player turns after the humanoid, flies at
  // it and hurts it.
  const float life = IO_Npc(humanoid)->life;
  Button(true);
  for (int i = 0; i < 50; ++i) {
    player.yaw = player.desired_yaw = YawTowards(HOLVA_VEC3{player.pos[0], 0, player.pos[2]}, humanoid->position);
    Frames(1);
  }
  Button(false);
  Frames(1);
  ASSERT_EQ(InUse(), 1) << "an arrow flies";
  const PROJECTILE_SLOT* flying = nullptr;
  for (const PROJECTILE_SLOT& p : projectiles)
    if (p.flags & PROJECTILE_IN_USE) flying = &p;
  ASSERT_NE(flying->trail, nullptr) << "with its trail";
  EXPECT_GT(flying->speed, 1.2f) << "at full charge";
  EXPECT_EQ(KREPA_CountArrows(), 9);
  Frames(30);
  EXPECT_LT(IO_Npc(humanoid)->life, life) << "the arrow hurt the humanoid";
  EXPECT_EQ(InUse(), 0) << "and is gone";
  // Struck, the humanoid fights back (its class script) and runs at the player: it is calmed
  // and stood aside, out of the shots at the wall.
  EXPECT_NE(IO_Npc(humanoid)->behavior & BEHAVIOUR_FIGHT, 0) << "it fights back";
  ORV_NPC_SetBehaviour(humanoid, BEHAVIOUR_FRIENDLY, 0);
  ORV_INTERACTIVE_Teleport(humanoid, Scene(640, 0, 480), false);

  // The next shots go at the hall's south wall and stick there.
  Stand(Scene(300, 0, 150), 180, 0);
  ORV_PROJECTILE_ClearAll();
  for (int shot = 2; shot <= 10; ++shot) {
    SCOPED_TRACE(shot);
    WaitFor(self, "MISSILE_WAIT");
    Click(5);
  }
  Frames(30);
  EXPECT_EQ(KREPA_CountArrows(), 0) << "ten shots used the stack up";
  EXPECT_FALSE(ORV_INTERACTIVE_ValidIOAddress(arrows) && arrows->presence != IO_DESTROYED) << "the empty stack is gone";
  s32 stuck = 0;
  for (const PROJECTILE_SLOT& p : projectiles)
    if ((p.flags & PROJECTILE_IN_USE) && !(p.flags & PROJECTILE_MOVING)) {
      ++stuck;
      // Stopped where it was when the wall came within its reach ahead.
      EXPECT_GT(p.position.z, Scene(0, 0, 0).z) << "before the south wall";
      EXPECT_LT(p.position.z, Scene(0, 0, 100).z) << "in reach of the south wall";
    }
  EXPECT_EQ(stuck, 9);

  // Without arrows the bow stays waiting: a click shoots nothing.
  WaitFor(self, "MISSILE_WAIT");
  Click(5);
  Frames(20);
  EXPECT_EQ(InUse(), 9);
  EXPECT_TRUE(LayerPlays(self, 1, "MISSILE_WAIT"));
}

using Level1FireTrap = Level1Play;

TEST_F(Level1FireTrap, TheNorthLeverArmsFireballsThatBurstOnTheFarWallAndHurtThePlayerNear) {
  IO_RECORD* trap = Named("marker_0002");
  IO_RECORD* lever = Named("lever_0002");
  ASSERT_TRUE(trap && lever);
  const float* anchor = level_content.anchor;
  Frames(100);  // four seconds: nothing is thrown before the lever is pulled
  for (const MISSILE_SLOT& m : missiles) EXPECT_EQ(m.type, 0);

  // Pulled, away from the corridor: a fireball flies across it and bursts on the far wall.
  Stand(Scene(300, 0, 700), 270, 0);
  const float life = player.life;
  ORV_SCRIPT_SendObjectEvent(lever, SM_ACTION, "", nullptr);
  Frames(1);
  const MISSILE_SLOT* fireball = nullptr;
  for (const MISSILE_SLOT& m : missiles)
    if (m.type == MISSILE_FIREBALL) fireball = &m;
  ASSERT_NE(fireball, nullptr) << "thrown at once";
  EXPECT_NEAR(fireball->start.z, SAMPLE_FIRE_TRAP_Z + anchor[2], 1);
  EXPECT_GT(fireball->velocity.z, 0.7f) << "across the corridor, towards its north wall";
  Frames(10);
  EXPECT_EQ(fireball->type, 0) << "it burst";
  EXPECT_NEAR(fireball->position.z, 500 + anchor[2], 40) << "at the far wall";
  EXPECT_FLOAT_EQ(player.life, life) << "far from the player";

  // The next one, four seconds on, bursts by the player walking down the corridor into its way.
  Stand(Scene(SAMPLE_FIRE_TRAP_X + 150, 0, 400), 90, 0);  // facing -x
  Frames(SAMPLE_FIRE_TRAP_PERIOD_MS / 40 - 13 - 6);
  Key(kUp, true);
  Frames(12);
  Key(kUp, false);
  Frames(2);
  EXPECT_LT(player.life, life) << "the blast hurt the player";
}

}  // namespace
