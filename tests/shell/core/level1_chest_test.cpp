// Level1's chest played through the frame step from a new game: the player's first view of the
// hall shows it, and walking up to it and double-clicking it opens it: its bags show what it
// holds, and its glow goes out.
#include <gtest/gtest.h>

#include <cmath>

#include "app/base/player_record.h"
#include "game/characters/inventory/inventory.h"
#include "game/objects/table/io_record.h"
#include "game/objects/table/objects.h"
#include "tests/shell/core/level1_play_fixture.h"

namespace {

using Level1Chest = Level1Play;

TEST_F(Level1Chest, TheFirstViewShowsItAndADoubleClickWithinReachOpensIt) {
  IO_RECORD* chest = ORV_INTERACTIVE_Get(ORV_INTERACTIVE_GetIOByName("chest_0001"));
  ASSERT_TRUE(chest && chest->container);
  // The new game's first frames, the player untouched at the start: the chest is drawn in
  // the frame, well inside its edges (out of reach yet).
  const s16* drawn = chest->screen_bounds;
  EXPECT_GT(drawn[0], 40);
  EXPECT_LT(drawn[2], 600);
  EXPECT_GT(drawn[1], 0);
  EXPECT_LT(drawn[3], 480);

  // Walked straight towards it (forward only, turned towards it each frame) until near.
  Key(kUp, true);
  int walked = 0;
  for (; walked < 200; ++walked) {
    const float dx = chest->position.x - player.pos[0], dz = chest->position.z - player.pos[2];
    if (std::hypot(dx, dz) < 120) break;
    const float yaw = std::atan2(-dx, dz) * 57.29578f;
    player.yaw = player.desired_yaw = yaw < 0 ? yaw + 360 : yaw;
    player.pitch = player.desired_pitch = 20;
    Frame();
    if (HasFatalFailure()) return;
  }
  Key(kUp, false);
  Frames(2);
  ASSERT_LT(walked, 200) << "nothing on the way stops the player";

  POINT at;
  ASSERT_TRUE(PointOver(chest, &at)) << "before the player";
  DoubleClickAt(at);
  ASSERT_NE(inventory_state.open_container, nullptr) << "the chest did not open";
  EXPECT_EQ(inventory_state.open_container->owner, chest);
  EXPECT_EQ(chest->halo.flags & 1, 0) << "its glow goes out once it is opened";
  const IO_RECORD* key = ORV_INTERACTIVE_Get(ORV_INTERACTIVE_GetIOByName("key_0001"));
  bool held = false;
  for (s32 x = 0; x < chest->container->size_x; ++x)
    for (s32 y = 0; y < chest->container->size_y; ++y) held |= key && chest->container->cells[x][y].object == key;
  EXPECT_TRUE(held) << "the door's key lies in it";
}

}  // namespace
