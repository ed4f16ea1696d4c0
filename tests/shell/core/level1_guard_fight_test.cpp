// The guard behind the door struck by the player, played through the frame step on the fixed
// clock with injected keys and mouse buttons: struck, it fights on at the player; hurt below
// half its life it runs away, and some seconds later comes back and fights again.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "app/base/player_record.h"
#include "app/math/vector.h"
#include "game/characters/inventory/equipment_fight.h"
#include "game/characters/npc/npc.h"
#include "game/objects/table/io_record.h"
#include "game/objects/table/objects.h"
#include "game/objects/scripts/script_events.h"
#include "game/objects/scripts/script_run.h"
#include "game/persistence/level_content.h"
#include "platform/dinput/dik.h"
#include "tests/shell/core/level1_play_fixture.h"

namespace {

IO_RECORD* ByName(const char* name) { return ORV_INTERACTIVE_Get(ORV_INTERACTIVE_GetIOByName(name)); }

bool OnLayer(const IO_RECORD* io, s32 layer, std::initializer_list<const char*> names) {
  for (const char* name : names) {
    const s32 n = ORV_SCRIPT_GetAnimNumber(name);
    if (n >= 0 && io->animations[n] && io->layers[layer].cur_anim == io->animations[n]) return true;
  }
  return false;
}

bool Striking(const IO_RECORD* io) {
  return OnLayer(io, 1, {"1H_STRIKE_LEFT", "1H_STRIKE_RIGHT", "1H_STRIKE_TOP", "1H_STRIKE_BOTTOM"});
}

class Level1GuardFight : public Level1Play {
 protected:
  void SetUp() override {
    Level1Play::SetUp();
    if (HasFatalFailure()) return;
    guard_ = ByName("human_base_0002");
    ASSERT_NE(guard_, nullptr);
    npc_ = IO_Npc(guard_);
    // The hall's sword taken up and drawn by the combat key.
    IO_RECORD* sword = ByName("sword_0001");
    ASSERT_NE(sword, nullptr);
    ORV_SCRIPT_SendObjectEvent(sword, SM_ACTION, "", nullptr);
    Tap(platform::dinput::DIK_TAB);
    ASSERT_TRUE(FramesUntil(100, [] { return ArmsWait(); })) << "the sword is drawn";
    life_ = player.life;
    // Before the guard's room's doorway, facing the guard: it sees the player and comes.
    Face(Plan(1850, 330));
  }

  static bool ArmsWait() {
    IO_RECORD* self = ORV_INTERACTIVE_Get(0);
    return self->layers[1].cur_anim && self->layers[1].cur_anim == ORV_EQUIPMENT_NamedAnim(self, "1H_WAIT");
  }
  static HOLVA_VEC3 Plan(float x, float z) {
    const float* a = level_content.anchor;
    return {x + a[0], a[1], z + a[2]};
  }
  static float Apart(const IO_RECORD* io) {
    return std::hypot(player.pos[0] - io->position.x, player.pos[2] - io->position.z);
  }
  // The player's feet put at the point, facing the guard.
  void Face(const HOLVA_VEC3& feet) {
    player.pos[0] = feet.x;
    player.pos[1] = feet.y + PLAYER_EYE_HEIGHT;
    player.pos[2] = feet.z;
    const float yaw = std::atan2(-(guard_->position.x - feet.x), guard_->position.z - feet.z) * 57.29578f;
    player.yaw = player.desired_yaw = yaw < 0 ? yaw + 360 : yaw;
    player.pitch = player.desired_pitch = 0;
  }
  // A frame with the player kept alive (his life put back): the fight's course depends on
  // rolls and on when the pathfinder answers.
  void Live() {
    Frame();
    player.life = life_;
  }
  // The player steps up to the guard (80 units off, facing it) and strikes with the button
  // held for 25 frames, until the blow takes some of its life; false after `limit` frames.
  bool StrikeUntilHurt(int limit) {
    const float before = npc_->life;
    for (int f = 0; f < limit && npc_->life >= before && !HasFatalFailure(); ++f) {
      if (!ArmsWait()) {
        Live();
        continue;
      }
      const float dx = player.pos[0] - guard_->position.x, dz = player.pos[2] - guard_->position.z;
      const float d = std::max(1.0f, std::hypot(dx, dz));
      Face({guard_->position.x + dx / d * 80, guard_->position.y, guard_->position.z + dz / d * 80});
      Button(true);
      for (int i = 0; i < 25; ++i) Live();
      Button(false);
      for (int i = 0; i < 100 && !ArmsWait(); ++i) Live();
    }
    return npc_->life < before;
  }
  // The guard comes to fight: it has drawn and closed within 250 of the player.
  void LetItCome() {
    ASSERT_TRUE(FramesUntil(300, [&] {
      player.life = life_;
      return npc_->weapon_state == 1 && Apart(guard_) < 250;
    })) << "the guard never came (" << Apart(guard_) << " off)";
  }

  IO_RECORD* guard_ = nullptr;
  NPC_DATA* npc_ = nullptr;
  float life_ = 0;
};

constexpr s32 kFight = BEHAVIOUR_MOVE_TO | BEHAVIOUR_FIGHT;

// The level's first frames burn nobody: before anything is drawn every mesh's points still
// lie about the origin, where the brazier's would seem to touch the player's and the
// companion's, and the companion, struck, would set off after the brazier.
TEST_F(Level1GuardFight, TheFirstFramesBurnNobodyFarFromTheBrazier) {
  EXPECT_FLOAT_EQ(player.life, player.full.max_life);
  const IO_RECORD* companion = ByName("human_base_0001");
  ASSERT_NE(companion, nullptr);
  EXPECT_EQ(IO_Npc(companion)->behavior & kFight, 0) << "struck";
}

// Struck, it fights on: it keeps the fight behaviour and the player as its target, and
// strikes again.
TEST_F(Level1GuardFight, StruckItFightsOn) {
  LetItCome();
  ASSERT_TRUE(StrikeUntilHurt(400)) << "the player's blows never hurt it";
  EXPECT_GE(npc_->life, 20) << "one blow took it below half";
  EXPECT_EQ(npc_->behavior & kFight, kFight) << "behaviour " << npc_->behavior;
  EXPECT_EQ(guard_->target, 0) << "the player";
  EXPECT_EQ(npc_->weapon_state, 1) << "the sword stays drawn";
  bool struck = false;
  for (int f = 0; f < 200 && !struck; ++f) {
    Live();
    struck = Striking(guard_);
  }
  EXPECT_TRUE(struck) << "it struck again";
  EXPECT_EQ(npc_->behavior & kFight, kFight);
}

// Struck again and again, it stays before the player's eyes: it steps aside at times, but it
// never vanishes to come back behind the player (blows from nothing visible would kill him).
TEST_F(Level1GuardFight, StruckItStaysInThePlayersView) {
  LetItCome();
  for (int hit = 0; hit < 6 && !HasFatalFailure(); ++hit) {
    SCOPED_TRACE(hit);
    npc_->life = 40;  // whole again: it fights on instead of fleeing
    ASSERT_TRUE(StrikeUntilHurt(400)) << "the player's blows never hurt it";
    const float yaw = player.yaw * 0.017453293f;
    for (int f = 0; f < 25; ++f) {
      Live();
      // The player looks along (-sin yaw, cos yaw) on the floor.
      const float dx = guard_->position.x - player.pos[0], dz = guard_->position.z - player.pos[2];
      const float d = std::max(1.0f, std::hypot(dx, dz));
      const float ahead = (-std::sin(yaw) * dx + std::cos(yaw) * dz) / d;
      ASSERT_GT(ahead, 0.0f) << "frame " << f << " after the hit: the guard is behind the player (" << dx << ", " << dz << ")";
      ASSERT_LT(d, 400.0f) << "frame " << f << " after the hit";
      ASSERT_EQ(guard_->presence, IO_IN_SCENE) << "frame " << f << " after the hit: it vanished";
      ASSERT_EQ(guard_->state_flags & IO_STATE_INVISIBLE, 0u) << "frame " << f << " after the hit: unseen";
    }
  }
}

// Below half its life it runs away, beyond the reach of the player standing still, and some
// seconds later it comes back and fights.
TEST_F(Level1GuardFight, BelowHalfItsLifeItFleesAndComesBackToFight) {
  LetItCome();
  // Hurt as if by earlier blows: the next takes it below half.
  npc_->life = 21;
  ASSERT_TRUE(StrikeUntilHurt(400)) << "the player's blows never hurt it";
  ASSERT_LT(npc_->life, 20);
  EXPECT_NE(npc_->behavior & BEHAVIOUR_FLEE, 0) << "it flees on the blow that took it below half";
  const float struck_at = Apart(guard_);
  float farthest = struck_at;
  bool ran = false;
  int frames = 0;
  for (; frames < 250 && (npc_->behavior & BEHAVIOUR_FLEE); ++frames) {
    Live();
    farthest = std::max(farthest, Apart(guard_));
    ran = ran || OnLayer(guard_, 0, {"RUN"});
  }
  EXPECT_GT(farthest, struck_at + 200) << "it ran away";
  EXPECT_TRUE(ran) << "running";
  EXPECT_GT(frames, 100) << "it turned back at once";
  ASSERT_EQ(npc_->behavior & kFight, kFight) << "it came back to fight (behaviour " << npc_->behavior << ")";
  bool near = false, struck = false;
  for (int f = 0; f < 400 && !struck; ++f) {
    Live();
    near = near || Apart(guard_) < 250;
    struck = Striking(guard_);
  }
  EXPECT_TRUE(near) << "it came back to the player (" << Apart(guard_) << " off)";
  EXPECT_TRUE(struck) << "and strikes";
}

}  // namespace
