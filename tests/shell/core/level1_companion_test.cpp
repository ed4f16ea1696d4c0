// Level1's companion played through the frame step on the fixed clock: double-clicked, it
// greets the player and follows as the player walks away from the hall down the corridor,
// keeping near, going round the hall's wall by the corridor's mouth and walking on behind the
// player where the view does not show it.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "app/base/player_record.h"
#include "game/characters/npc.h"
#include "game/objects/io_record.h"
#include "game/objects/object_lifecycle.h"
#include "game/objects/objects.h"
#include "game/persistence/level_content.h"
#include "tests/shell/core/level1_play_fixture.h"

namespace {

// The point (x, z) of the level's plan, on the floor.
HOLVA_VEC3 Plan(float x, float z) {
  const float* a = level_content.anchor;
  return {x + a[0], a[1], z + a[2]};
}
float PlanX(const HOLVA_VEC3& p) { return p.x - level_content.anchor[0]; }
float PlanZ(const HOLVA_VEC3& p) { return p.z - level_content.anchor[2]; }

class Level1Companion : public Level1Play {
 protected:
  static HOLVA_VEC3 Feet() { return {player.pos[0], player.pos[1] - PLAYER_EYE_HEIGHT, player.pos[2]}; }
  static float Apart(const IO_RECORD* io) {
    const HOLVA_VEC3 f = Feet();
    return std::hypot(f.x - io->position.x, f.z - io->position.z);
  }
  // The player turned toward the point of the plan (yaw as the view takes it), looking level.
  static void Face(const HOLVA_VEC3& at) {
    const float yaw = std::atan2(-(at.x - player.pos[0]), at.z - player.pos[2]) * 57.29578f;
    player.yaw = player.desired_yaw = yaw < 0 ? yaw + 360 : yaw;
    player.pitch = player.desired_pitch = 0;
  }
  // A double click on the character where the frame shows it.
  void DoubleClickOn(const IO_RECORD* io) {
    POINT at;
    ASSERT_TRUE(PointOver(io, &at)) << "not in view";
    PointAt(at);
    Frames(8);
    Button(true);
    Frame();
    Button(false);
    Frame();
    Button(true);
    Frame();
    Button(false);
    Frame();
  }
  // The player walks (the stealth key held: walking, not running) toward the point of the
  // plan until within 40 of it or the frames run out; the frames walked. each(): every frame.
  template <class F>
  int WalkTo(float x, float z, int limit, F&& each) {
    const HOLVA_VEC3 goal = Plan(x, z);
    Key(kShift, true);
    Key(kUp, true);
    int f = 0;
    for (; f < limit && std::hypot(goal.x - player.pos[0], goal.z - player.pos[2]) > 40; ++f) {
      Face(goal);
      Frame();
      if (HasFatalFailure()) break;
      each();
    }
    Key(kUp, false);
    Key(kShift, false);
    Frame();
    return f;
  }
};

TEST_F(Level1Companion, ItFollowsThePlayerRoundTheWallAndDownTheCorridor) {
  IO_RECORD* friendly = ORV_INTERACTIVE_Get(ORV_INTERACTIVE_GetIOByName("human_base_0001"));
  ASSERT_NE(friendly, nullptr);
  const NPC_DATA* npc = IO_Npc(friendly);
  ASSERT_NE(npc, nullptr);
  // The companion stands in the hall's south-east part, the player before it; the way from
  // there into the corridor runs round the hall's east wall by the corridor's mouth.
  ORV_INTERACTIVE_Teleport(friendly, Plan(560, 680), false);
  Stand(Plan(440, 680), 0, 0);
  Face(friendly->position);
  Frames(2);
  DoubleClickOn(friendly);
  if (HasFatalFailure()) return;
  EXPECT_NE(npc->behavior & BEHAVIOUR_MOVE_TO, 0) << "it follows";
  EXPECT_EQ(friendly->target, 0) << "the player";
  Frames(60);  // the greeting, with the hall's camera

  float farthest = 0;
  auto track = [&] { farthest = std::max(farthest, Apart(friendly)); };
  EXPECT_LT(WalkTo(700, 420, 200, track), 200) << "the player reached the corridor's mouth";
  EXPECT_LT(WalkTo(1300, 400, 300, track), 300) << "and walked down the corridor";
  // It keeps up, coming within reach once the player stands.
  for (int i = 0; i < 150; ++i) {
    Frame();
    track();
  }
  EXPECT_LT(farthest, 700) << "fell behind";
  EXPECT_LT(Apart(friendly), 320);
  EXPECT_GT(PlanX(friendly->position), 820) << "in the corridor, past the hall's wall";
  EXPECT_GT(PlanZ(friendly->position), 300);
  EXPECT_LT(PlanZ(friendly->position), 500);
}

}  // namespace
