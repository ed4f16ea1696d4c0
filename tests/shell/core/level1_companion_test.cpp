// Level1's companion played through the frame step on the fixed clock: double-clicked, it
// greets the player and follows as the player walks away from the hall down the corridor,
// keeping near, going round the hall's wall by the corridor's mouth and walking on behind the
// player where the view does not show it; spoken to again it waits, a third time it follows.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "app/base/player_record.h"
#include "game/characters/npc/npc.h"
#include "game/objects/table/io_record.h"
#include "game/objects/lifecycle/object_lifecycle.h"
#include "game/objects/table/objects.h"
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
  // The screen point the character is picked at nearest the middle of all its picked points
  // (a walking character stays under it for the clicks' frames); false when none.
  bool MiddlePointOver(const IO_RECORD* io, POINT* out) {
    std::vector<POINT> hits;
    for (s32 y = 4; y < 480; y += 6)
      for (s32 x = 4; x < 640; x += 6)
        if (ORV_INTERACTIVE_GetIOUnderCursor(POINT{x, y}, 0) == io) hits.push_back(POINT{x, y});
    if (hits.empty()) return false;
    double mx = 0, my = 0;
    for (const POINT& p : hits) mx += p.x, my += p.y;
    mx /= static_cast<double>(hits.size()), my /= static_cast<double>(hits.size());
    *out = *std::min_element(hits.begin(), hits.end(), [&](const POINT& a, const POINT& b) {
      return std::hypot(a.x - mx, a.y - my) < std::hypot(b.x - mx, b.y - my);
    });
    return true;
  }
  // A double click on the character where the frame shows it.
  void DoubleClickOn(const IO_RECORD* io) {
    POINT at;
    ASSERT_TRUE(PointOver(io, &at)) << "not in view";
    PointAt(at);
    Frames(8);
    // Found again where the last frame shows it: it may have walked meanwhile.
    ASSERT_TRUE(MiddlePointOver(io, &at)) << "out of view";
    PointAt(at);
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

  // Spoken to again in the corridor, it waits there.
  Face(friendly->position);
  Frames(2);
  DoubleClickOn(friendly);
  if (HasFatalFailure()) return;
  EXPECT_EQ(npc->behavior & BEHAVIOUR_MOVE_TO, 0) << "it waits";
  Frames(10);
  const HOLVA_VEC3 waits_at = friendly->position;
  // The player steps on toward the corridor's end.
  const HOLVA_VEC3 feet = Feet();
  Stand({feet.x + 200, feet.y, feet.z}, player.yaw, 0);
  Frames(100);
  EXPECT_LT(std::hypot(friendly->position.x - waits_at.x, friendly->position.z - waits_at.z), 30)
      << "it stayed where it stood";
}

}  // namespace

// Spoken to again it waits where it stands while the player walks on; a third time it
// follows again.
TEST_F(Level1Companion, SpokenToAgainItWaitsAndAThirdTimeFollowsAgain) {
  IO_RECORD* friendly = ORV_INTERACTIVE_Get(ORV_INTERACTIVE_GetIOByName("human_base_0001"));
  ASSERT_NE(friendly, nullptr);
  const NPC_DATA* npc = IO_Npc(friendly);
  ORV_INTERACTIVE_Teleport(friendly, Plan(560, 680), false);
  // The player put 150 from it on its side toward the hall's middle, facing it.
  int spoken = 0;
  auto speak = [&] {
    SCOPED_TRACE(++spoken);
    const HOLVA_VEC3 middle = Plan(400, 550), at = friendly->position;
    const float dx = middle.x - at.x, dz = middle.z - at.z, d = std::max(1.0f, std::hypot(dx, dz));
    Stand({at.x + dx / d * 150, middle.y, at.z + dz / d * 150}, 0, 0);
    Face(friendly->position);
    Frames(12);  // the view settles after the step from afar
    DoubleClickOn(friendly);
  };
  speak();
  if (HasFatalFailure()) return;
  Frames(60);  // the greeting
  ASSERT_NE(npc->behavior & BEHAVIOUR_MOVE_TO, 0) << "it follows";
  EXPECT_LT(WalkTo(700, 420, 200, [] {}), 200) << "the player reached the corridor's mouth";
  Frames(60);

  speak();
  if (HasFatalFailure()) return;
  EXPECT_EQ(npc->behavior & BEHAVIOUR_MOVE_TO, 0) << "it waits";
  Frames(10);
  const HOLVA_VEC3 waits_at = friendly->position;
  EXPECT_LT(WalkTo(700, 420, 200, [] {}), 200);
  EXPECT_LT(WalkTo(1300, 400, 300, [] {}), 300) << "the player walked down the corridor";
  Frames(100);
  EXPECT_LT(std::hypot(friendly->position.x - waits_at.x, friendly->position.z - waits_at.z), 30)
      << "it stayed where it stood";

  speak();
  if (HasFatalFailure()) return;
  EXPECT_NE(npc->behavior & BEHAVIOUR_MOVE_TO, 0) << "it follows again";
  EXPECT_EQ(friendly->target, 0) << "the player";
  // The player walks across the hall, away from it; it comes after him.
  const HOLVA_VEC3 from = friendly->position;
  EXPECT_LT(WalkTo(250, 650, 300, [] {}), 300);
  EXPECT_TRUE(FramesUntil(300, [&] { return Apart(friendly) < 320; })) << "it came after the player";
  EXPECT_GT(std::hypot(friendly->position.x - from.x, friendly->position.z - from.z), 150);
}


