// Level1's guard killed by the player's sword through the frame step on the fixed clock: it
// plays its death and lies still; its body is searched by a double click and what it carried
// is taken; with gore on, a full-charge blow at the dead body's arm cuts the arm off, and the
// arm falls as a physics box and bursts.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string_view>

#include "app/base/config_values.h"
#include "app/base/interface_values.h"
#include "app/base/player_record.h"
#include "engine/objects/object.h"
#include "engine/navigation/path_queue.h"
#include "game/characters/damage/damage.h"
#include "game/characters/damage/dismemberment.h"
#include "game/characters/physics/falling_physics.h"
#include "game/magic/particle_pool.h"
#include "game/characters/inventory/inventory.h"
#include "game/characters/npc/npc.h"
#include "game/objects/table/io_record.h"
#include "game/objects/table/objects.h"
#include "platform/random/random.h"
#include "platform/strings/strings.h"
#include "tests/platform/d3d/golden.h"
#include "tests/shell/core/level1_melee_fixture.h"

namespace {

namespace di = platform::dinput;
using namespace level1_melee;

// The height of the body's highest posed point above its feet (the vertical axis grows
// downwards).
float Height(const IO_RECORD* io) {
  float top = io->position.y;
  for (const OBJ_VERTEX& v : io->mesh->vertexlist3) top = std::min(top, v.pos.y);
  return io->position.y - top;
}

// The severed part in the table cut last (its stamp is when it was cut), if any.
IO_RECORD* SeveredPart() {
  IO_RECORD* last = nullptr;
  for (s32 i = 1; i < interactive_table.count; ++i)
    if (IO_RECORD* io = interactive_table.io[i];
        io && (io->state_flags & IO_STATE_SEVERED) && io->presence != IO_DESTROYED && (!last || io->anim_stamp > last->anim_stamp))
      last = io;
  return last;
}

class Level1GuardDeath : public Level1Melee {
 protected:
  void SetUp() override {
    Level1Melee::SetUp();
    if (HasFatalFailure()) return;
    guard_ = Named("human_base_0002");
    ASSERT_NE(guard_, nullptr);
    npc_ = IO_Npc(guard_);
    ASSERT_NE(npc_, nullptr);
    life_ = player.life;
  }

  // While his arms wait, the player steps up to the point `aim` gives (`reach` off it, on
  // his side, facing it) and strikes with a blow held `held` frames; his life is put back
  // each frame (the fight's course depends on rolls). Every frame `watch` runs. The blows
  // struck until `done`.
  template <class Aim, class Done, class Watch>
  int StrikeUntil(int limit, int held, float reach, Aim&& aim, Done&& done, Watch&& watch) {
    const float* anchor = level_content.anchor;
    int blows = 0;
    for (int f = 0; f < limit && !done() && !HasFatalFailure(); ++f) {
      player.life = life_;
      if (ArmsPlay("1H_WAIT")) {
        const HOLVA_VEC3 at = aim();
        const float dx = player.pos[0] - at.x, dz = player.pos[2] - at.z;
        const float d = std::max(1.0f, std::hypot(dx, dz));
        StandFacing(at.x + dx / d * reach - anchor[0], at.z + dz / d * reach - anchor[2], at);
        Button(true);
        for (int k = 0; k < held; ++k, watch()) {
          Frame();
          player.life = life_;
        }
        Button(false);
        ++blows;
      }
      Frame();
      watch();
    }
    return blows;
  }

  // The guard fought with full-charge blows until it dies; the blows it took.
  int KillTheGuard() {
    DrawTheSword();
    StandFacing(1850, 330, guard_->position);
    return StrikeUntil(2000, kFullCharge, 80, [&] { return guard_->position; }, [&] { return npc_->life <= 0; }, [] {});
  }

  // The dead body laid in the open middle of the room, whichever wall or channel the fight
  // ended by (where it falls depends on the fight's rolls), with room about it.
  void LayTheBodyInTheOpen() {
    const float* anchor = level_content.anchor;
    guard_->position.x = 2000 + anchor[0];
    guard_->position.z = 550 + anchor[2];
  }

  // The wind-up, then the whole aim time: a blow at full power.
  static constexpr int kFullCharge = 50;

  IO_RECORD* guard_ = nullptr;
  NPC_DATA* npc_ = nullptr;
  float life_ = 0;
};

// Killed by the sword, the guard plays DIE (its class ON DIE forces it) and lies on the floor;
// with the sword drawn a double click on it does nothing (combat mode); put away, a double
// click opens its bags, and Return takes the gold and the potion.
TEST_F(Level1GuardDeath, KilledBySwordItFallsLiesDeadAndItsBodyIsSearched) {
  ASSERT_GT(Height(guard_), 150) << "standing";
  const int blows = KillTheGuard();
  ASSERT_EQ(npc_->life, 0) << "still alive after " << blows << " blows";
  EXPECT_GT(blows, 2) << "a fight of several blows";
  EXPECT_STREQ(guard_->main_event, "DEAD");
  EXPECT_TRUE(Plays(guard_, 0, "DIE")) << "the death is played";
  Frames(60);
  EXPECT_TRUE(Plays(guard_, 0, "DIE")) << "it stays in its death pose";
  EXPECT_LT(Height(guard_), 80) << "it lies on the floor";
  ASSERT_NE(guard_->container, nullptr);

  // The player stands before the body, laid in the open, and looks down at it; the point it is
  // picked at.
  LayTheBodyInTheOpen();
  StandFacing(2000, 470, guard_->position);
  player.pitch = player.desired_pitch = 40;
  Frames(2);
  POINT over{};
  ASSERT_TRUE(PointOver(guard_, &over)) << "the body is in view";
  DoubleClickAt(over);
  EXPECT_EQ(inventory_state.open_container, nullptr) << "with the sword drawn the double click is a strike";

  Tap(di::DIK_TAB);
  ASSERT_TRUE(FramesUntil(100, [] { return !(player.interface_flags & INTERFACE_FLAG_COMBAT); }));
  Frames(30);
  ASSERT_TRUE(PointOver(guard_, &over));
  DoubleClickAt(over);
  ASSERT_NE(inventory_state.open_container, nullptr) << "the body's bags open";
  EXPECT_EQ(inventory_state.open_container->owner, guard_);

  IO_RECORD* potion = nullptr;
  for (s32 i = 1; i < interactive_table.count; ++i)
    if (IO_RECORD* io = interactive_table.io[i];
        io && platform::strings::FindNoCase(io->model_path, "potion") != std::string_view::npos &&
        ORV_INVENTORY_IsInOpenContainer(io))
      potion = io;
  ASSERT_NE(potion, nullptr) << "it carries a potion";
  const s32 gold = player.gold;
  Tap(di::DIK_RETURN);
  EXPECT_EQ(player.gold, gold + 12) << "the gold taken";
  EXPECT_TRUE(ORV_INVENTORY_IsInPlayerBags(potion)) << "the potion in the player's bags";
}

// With gore on, a full-charge blow at a part of the dead guard cuts it off: the body loses the
// part's faces, the part falls as a physics box of its own and bursts in blood 300 ms later.
// The blows are aimed at where the part's first point lies (a cut takes the part whose first
// point is nearest where the blade first touched, so another part may go first, as the body
// lies); `bits` are the cut bits that may answer (either side).
class Level1GuardCut : public Level1GuardDeath {
 protected:
  void CutsOff(const char* selection, s16 bits) {
    ASSERT_EQ(g_gore, 1);
    // Killed outright, not in a fight: how a fight ends turns and lays the body by its rolls.
    DrawTheSword();
    ORV_DAMAGE_ForceDeath(guard_, ORV_INTERACTIVE_Get(0));
    ASSERT_EQ(npc_->life, 0);
    LayTheBodyInTheOpen();  // so that a cut part has room to fly
    Frames(60);  // it lies still
    // The blows' and the cut's rolls from a sequence of their own, whatever the level's other
    // objects drew before (a glow in view draws every frame).
    platform::random::Seed(3);
    IO_RECORD* part = nullptr;
    u32 serial = 0;
    HOLVA_VEC3 cut_at{};
    float flew = 0;
    bool falling = false, burst = false;
    auto watch = [&] {
      if (!part) {
        // When the part's bit shows, it is the part cut last.
        if ((npc_->cut_bits & bits) && (part = SeveredPart())) {
          serial = part->serial;
          falling = part->mesh && part->mesh->pbox && part->mesh->pbox->active == PHYS_BOX_FALLING;
          cut_at = part->position;
        }
      } else if (!burst) {
        burst = !ORV_INTERACTIVE_StillInTable(part, serial) || part->presence == IO_DESTROYED;
        if (!burst) flew = std::max(flew, HOLVA_Distance(&part->position, &cut_at));
      }
    };
    const s32 sel = HOLVA_FindSelection(guard_->mesh, selection);
    ASSERT_GE(sel, 0);
    auto at_part = [&] { return guard_->mesh->vertexlist3[guard_->mesh->selections[sel].indices[0]].pos; };
    const int blows = StrikeUntil(600, kFullCharge, 60, at_part, [&] { return burst; }, watch);
    ASSERT_NE(npc_->cut_bits & bits, 0) << "no cut after " << blows << " blows (bits " << npc_->cut_bits << ")";
    EXPECT_TRUE(falling) << "the part falls as a physics box";
    // How far depends on the random throw (up to 20 degrees up or down) and where it lands.
    EXPECT_GT(flew, 5) << "it flew off the body before it burst";
    EXPECT_TRUE(burst) << "and bursts";
  }
};

// The dead guard's left arm cut off where it lies in the open, the player looking down at it:
// 300 ms later the arm bursts in blood (a golden frame, taken when the drops have spread). No
// path is answered by the pathfinder on the way, and the random numbers start from one seed, so
// the frame is the same on every run.
TEST_F(Level1GuardDeath, TheDeadGuardsArmCutOffBurstsInBlood) {
  ASSERT_EQ(g_gore, 1);
  HOLVA_PathQueueHold(true);
  struct Release {
    ~Release() { HOLVA_PathQueueHold(false); }
  } release;
  ORV_DAMAGE_ForceDeath(guard_, ORV_INTERACTIVE_Get(0));
  ASSERT_EQ(npc_->life, 0);
  Frames(60);  // the death played, the body still
  LayTheBodyInTheOpen();
  StandFacing(2000, 430, guard_->position);
  player.pitch = player.desired_pitch = 35;
  Frames(5);
  platform::random::Seed(11);
  const s32 arm = HOLVA_FindSelection(guard_->mesh, "CUT_LARM");
  ASSERT_GE(arm, 0);
  const HOLVA_VEC3 at = guard_->mesh->vertexlist3[guard_->mesh->selections[arm].indices[0]].pos;
  ORV_NPC_TryCutMember(guard_, &at);
  ASSERT_EQ(npc_->cut_bits & CUT_LEFT_ARM, CUT_LEFT_ARM);
  IO_RECORD* part = SeveredPart();
  ASSERT_NE(part, nullptr);
  const u32 serial = part->serial;
  ASSERT_TRUE(FramesUntil(20, [&] {
    return !ORV_INTERACTIVE_StillInTable(part, serial) || part->presence == IO_DESTROYED;
  })) << "the arm bursts";
  const s32 drops = live_particles;
  Frames(3);
  EXPECT_GE(drops, 10 * 12) << "its ten bursts";
  EXPECT_EQ(golden::CompareIn("tests/shell/core/golden", "level1_guard_arm_burst", BackBuffer()), "");
}

TEST_F(Level1GuardCut, AFullChargeBlowAtTheDeadGuardsArmCutsItOffAndItFallsAndBursts) {
  CutsOff("CUT_LARM", CUT_LEFT_ARM | CUT_RIGHT_ARM);
}
TEST_F(Level1GuardCut, AFullChargeBlowAtTheDeadGuardsLegCutsItOff) {
  CutsOff("CUT_LLEG", CUT_LEFT_LEG | CUT_RIGHT_LEG);
}

}  // namespace
