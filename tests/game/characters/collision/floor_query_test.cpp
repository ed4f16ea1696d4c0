// The floor under a point: the highest covering polygon below it, none when the point lies
// just under a covering top or when something covers the floor with too little head room.
#include <gtest/gtest.h>

#include "engine/background/background.h"
#include "engine/background/queries.h"
#include "game/characters/collision/floor_query.h"
#include "tests/engine/background/floor_fixture.h"

namespace {
using floor_fixture::Floor;
using Level = floor_fixture::Level;

TEST_F(Level, TheFloorUnderAPointNeedsHeadRoomAbove) {
  Floor(4, 4, 6, 6, 0);  // the floor at y = 0 (y grows downwards)
  Floor(0, 0, 1, 1, 0);
  Floor(0, 0, 1, 1, -170);    // a ceiling 170 above that floor
  Floor(2, 2, 3, 3, 0);
  Floor(2, 2, 3, 3, -150);    // 150 above this one
  Floor(8, 8, 8, 8, 0);
  Floor(8, 8, 8, 8, -50, BKG_WATER);  // water over it counts for nothing
  HOLVA_ComputeTilePolyLists();
  const struct {
    const char* name;
    float x, y, z;
    float floor;  // the answer's top, or 1 for none
  } cases[] = {
      {"above the floor", 550, -100, 550, 0},
      {"just above its top", 550, -0.5f, 550, 0},
      {"at its top: inside", 550, 0, 550, 1},
      {"30 under its top", 550, 30, 550, 1},
      {"45 under: below it, nothing further down", 550, 45, 550, 1},
      {"170 of head room", 150, -50, 150, 0},
      {"150 of head room", 250, -50, 250, 1},
      {"above the ceiling", 150, -300, 150, -170},
      {"under water", 850, -20, 850, 0},
      {"outside every polygon", 1250, -50, 1250, 1},
      {"outside the grid", -50, -50, 50, 1},
  };
  for (const auto& c : cases) {
    const BKG_POLY* p = HOLVA_GetHighestPolyAt(c.x, c.y, c.z);
    if (c.floor == 1) {
      EXPECT_EQ(p, nullptr) << c.name;
    } else {
      ASSERT_NE(p, nullptr) << c.name;
      EXPECT_EQ(p->min.y, c.floor) << c.name;
    }
  }
}

}  // namespace
