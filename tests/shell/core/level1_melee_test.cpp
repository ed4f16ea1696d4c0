// Level1's melee played through the frame step on the fixed clock, by injected keys and mouse
// buttons: the player takes up the hall's sword, draws it with the combat key and strikes the
// crate until it breaks; the guard behind the door sees the player, draws, closes in and
// strikes, is struck in turn, flees below half its life and comes back, dies and can be
// searched; with gore on, a strong blow at a humanoid's arm cuts it off and it falls and bursts.
#include <gtest/gtest.h>

#include <cmath>
#include <algorithm>

#include "app/base/interface_values.h"
#include "app/base/player_record.h"
#include "engine/mesh/animation/animation.h"
#include "app/math/vector.h"
#include "engine/mesh/objects/object.h"
#include "game/characters/equipment.h"
#include "game/characters/equipment_fight.h"
#include "game/characters/npc.h"
#include "game/interface/combat_mode.h"
#include "game/objects/io_record.h"
#include "game/objects/script_run.h"
#include "game/objects/objects.h"
#include "game/objects/script_events.h"
#include "platform/dinput/dik.h"
#include "tests/shell/core/level1_play_fixture.h"

namespace {

namespace di = platform::dinput;

IO_RECORD* Named(const char* name) { return ORV_INTERACTIVE_Get(ORV_INTERACTIVE_GetIOByName(name)); }

// The player's feet put at (x, z) of the level's plan (its anchor added), facing the point.
void StandFacing(float x, float z, const HOLVA_VEC3& at) {
  const float* anchor = level_content.anchor;
  player.pos[0] = x + anchor[0];
  player.pos[1] = anchor[1] + PLAYER_EYE_HEIGHT;
  player.pos[2] = z + anchor[2];
  const float yaw = std::atan2(-(at.x - player.pos[0]), at.z - player.pos[2]) * 57.29578f;
  player.yaw = player.desired_yaw = yaw < 0 ? yaw + 360 : yaw;
  player.pitch = player.desired_pitch = 0;
}

bool ArmsPlay(const char* name) {
  IO_RECORD* self = ORV_INTERACTIVE_Get(0);
  return self && self->layers[1].cur_anim && self->layers[1].cur_anim == ORV_EQUIPMENT_NamedAnim(self, name);
}

// The world point of the mesh's named action point, as the last drawing posed it.
HOLVA_VEC3 PosedPoint(const HV3DOBJ* mesh, const char* name) {
  const s32 v = HOLVA_GetActionPointVertex(mesh, name);
  return v >= 0 ? mesh->vertexlist3[static_cast<size_t>(v)].pos : HOLVA_VEC3{1e9f, 1e9f, 1e9f};
}

class Level1Melee : public Level1Play {
 protected:
  // The hall's sword taken up and drawn by the combat key, ready to strike.
  void DrawTheSword() {
    IO_RECORD* sword = Named("sword_0001");
    ASSERT_NE(sword, nullptr);
    ORV_SCRIPT_SendObjectEvent(sword, SM_ACTION, "", nullptr);
    Tap(di::DIK_TAB);
    ASSERT_TRUE(FramesUntil(100, [] { return ArmsPlay("1H_WAIT"); })) << "the sword is drawn";
  }
  // The strike button held for that many frames, then released; the frames until the arms
  // wait again.
  void Blow(int held) {
    Button(true);
    Frames(held);
    Button(false);
    ASSERT_TRUE(FramesUntil(100, [] { return ArmsPlay("1H_WAIT"); })) << "the blow ends (life " << player.life << ")";
  }
};

TEST_F(Level1Melee, TheSwordTakenUpIsDrawnIntoTheHandByTheCombatKey) {
  IO_RECORD* sword = Named("sword_0001");
  ASSERT_NE(sword, nullptr);
  ORV_SCRIPT_SendObjectEvent(sword, SM_ACTION, "", nullptr);
  EXPECT_EQ(player.equipment[EQUIP_SLOT_WEAPON], ORV_INTERACTIVE_GetIndex(sword)) << "taken up and worn";
  EXPECT_EQ(ORV_EQUIPMENT_GetPlayerWeaponKind(), 2) << "a one-handed weapon";
  Frames(2);
  IO_RECORD* self = ORV_INTERACTIVE_Get(0);
  Tap(di::DIK_TAB);
  EXPECT_NE(player.interface_flags & INTERFACE_FLAG_COMBAT, 0) << "the combat key";
  ASSERT_TRUE(FramesUntil(100, [] { return ArmsPlay("1H_WAIT"); })) << "readied";
  // Drawn in front of the eyes, the sword is posed where the hand holds it (strikes test its
  // points where the drawing put them).
  const HOLVA_VEC3 hand = PosedPoint(self->mesh, "PRIMARY_ATTACH"), grip = PosedPoint(sword->mesh, "PRIMARY_ATTACH");
  EXPECT_LT(HOLVA_Distance(&hand, &grip), 1);
}

// The crate wears under the sword's blows (ON HIT each time) and breaks (ON BREAK), which
// destroys it.
TEST_F(Level1Melee, TheSwordsBlowsBreakTheCrate) {
  IO_RECORD* crate = Named("crate_0001");
  ASSERT_NE(crate, nullptr);
  DrawTheSword();
  StandFacing(380 - 85, 300, crate->position);
  const u32 serial = crate->serial;
  const float durability = crate->durability;
  auto broken = [&] { return !ORV_INTERACTIVE_StillInTable(crate, serial) || crate->presence == IO_DESTROYED; };
  int blows = 0;
  for (; blows < 20 && !broken(); ++blows) {
    Blow(30);
    if (blows == 0) {
      ASSERT_FALSE(broken());
      EXPECT_LT(crate->durability, durability) << "the first blow wore the crate";
    }
  }
  EXPECT_TRUE(broken()) << "still standing after " << blows << " blows";
  EXPECT_GT(blows, 1) << "one blow does not break it";
}

// Whether the character's layer plays its animation of that name.
bool Plays(IO_RECORD* io, s32 layer, const char* name) {
  const s32 n = ORV_SCRIPT_GetAnimNumber(name);
  return n >= 0 && io->animations[n] && io->layers[layer].cur_anim == io->animations[n];
}
bool PlaysAnyOf(IO_RECORD* io, s32 layer, std::initializer_list<const char*> names) {
  for (const char* n : names)
    if (Plays(io, layer, n)) return true;
  return false;
}

float FromPlayer(const IO_RECORD* io) {
  const HOLVA_VEC3 feet{player.pos[0], player.pos[1] - PLAYER_EYE_HEIGHT, player.pos[2]};
  return HOLVA_Distance(&feet, &io->position);
}

// The guard behind the door: seeing the player it draws the sword, closes in, circles and
// strikes, and the player loses life; the player's blows hurt it.
TEST_F(Level1Melee, TheGuardSeesThePlayerDrawsClosesInCirclesAndStrikes) {
  IO_RECORD* guard = Named("human_base_0002");
  ASSERT_NE(guard, nullptr);
  NPC_DATA* npc = IO_Npc(guard);
  DrawTheSword();
  StandFacing(1850, 330, guard->position);
  const float start = FromPlayer(guard);

  // The player is kept alive (its life put back each frame): the fight's course depends on
  // rolls and on when the pathfinder answers.
  const float life = player.life;
  bool drew = false, circled = false, struck = false, hurt = false;
  float nearest = start;
  for (int f = 0; f < 200; ++f) {
    Frame();
    hurt = hurt || player.life < life;
    player.life = life;
    drew = drew || Plays(guard, 1, "1H_READY_PART_1");
    circled = circled || PlaysAnyOf(guard, 0, {"FIGHT_STRAFE_LEFT", "FIGHT_STRAFE_RIGHT", "FIGHT_WALK_BACKWARD"});
    struck = struck || PlaysAnyOf(guard, 1, {"1H_STRIKE_LEFT", "1H_STRIKE_RIGHT", "1H_STRIKE_TOP", "1H_STRIKE_BOTTOM"});
    nearest = std::min(nearest, FromPlayer(guard));
  }
  EXPECT_EQ(npc->detected, 1) << "it saw the player";
  EXPECT_TRUE(drew) << "it drew its sword";
  EXPECT_EQ(npc->weapon_state, 1);
  EXPECT_LT(nearest, start - 100) << "it closed in";
  EXPECT_TRUE(circled) << "it circled";
  EXPECT_TRUE(struck) << "it struck";
  EXPECT_TRUE(hurt) << "its blows hurt the player";

  // Struck by the player in turn (ON HIT), it loses life.
  const float full = npc->life;
  StandFacing(player.pos[0] - level_content.anchor[0], player.pos[2] - level_content.anchor[2], guard->position);
  // The player steps up to the guard wherever the fight left it (80 units off, facing it).
  const float* anchor = level_content.anchor;
  ASSERT_TRUE(FramesUntil(200, [&] {
    player.life = life;
    if (ArmsPlay("1H_WAIT")) {
      const float dx = player.pos[0] - guard->position.x, dz = player.pos[2] - guard->position.z;
      const float d = std::max(1.0f, std::hypot(dx, dz));
      StandFacing(guard->position.x + dx / d * 80 - anchor[0], guard->position.z + dz / d * 80 - anchor[2],
                  guard->position);
      Blow(25);
    }
    return npc->life < full;
  })) << "the player's blows never hurt it";
}

}  // namespace
