// Rooms, portals and the room distances on a chain of three rooms: 1 | 2 | 3 along x, joined
// by the portals 1-2 at x = 400 and 2-3 at x = 700.
#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>

#include "engine/background/background.h"
#include "engine/navigation/path_queue.h"
#include "engine/navigation/room_distances.h"
#include "platform/clock/clock.h"
#include "tests/engine/background/floor_fixture.h"

namespace {

using floor_fixture::Floor;
using floor_fixture::V;

BKG_POLY PortalAt(float x) {
  BKG_POLY p;
  p.v[0] = V(x, 0, 400), p.v[1] = V(x, -200, 400), p.v[2] = V(x, 0, 700), p.v[3] = V(x, -200, 700);
  p.type = BKG_QUAD;
  return p;
}

class Rooms : public floor_fixture::Level {
 protected:
  void SetUp() override {
    Level::SetUp();
    holva_rooms_enabled = true;
    Floor(1, 4, 3, 6, 0, 0, "R_1");
    Floor(4, 4, 6, 6, 0, 0, "R_2");
    Floor(7, 4, 9, 6, 0, 0, "R_3");
    BKG_POLY a = PortalAt(400), b = PortalAt(700);
    HOLVA_AddRoomPolygon(&a, "PORTAL_001_002", 0, 0, 0);
    HOLVA_AddRoomPolygon(&b, "portal_002_003", 0, 0, 0);
    HOLVA_ComputeTilePolyLists();
    HOLVA_PreparePortals();
    HOLVA_ComputeRoomDistances();
  }
  void TearDown() override {
    HOLVA_FreeRoomDistances();
    Level::TearDown();
  }
};

TEST_F(Rooms, PortalsJoinTheirRoomsOnce) {
  ASSERT_NE(portal_set, nullptr);
  EXPECT_EQ(portal_set->room_count, 3);
  ASSERT_EQ(portal_set->portal_count, 2);
  EXPECT_EQ(portal_set->portals[1].room1, 2);
  EXPECT_EQ(portal_set->portals[1].room2, 3);
  EXPECT_FLOAT_EQ(portal_set->portals[0].poly.center.x, 400);
  const HOLVA_VEC3 corner{0, 100, 150}, origin{0, 0, 0};
  EXPECT_NEAR(portal_set->portals[0].poly.normal2.x, HOLVA_Distance(&corner, &origin), 1e-3f);  // the radius
  HOLVA_PreparePortals();  // again: still each bordering portal once
  ASSERT_EQ(portal_set->rooms[2].portal_count, 2);
  EXPECT_EQ(portal_set->rooms[1].portal_count, 1);
  EXPECT_EQ(portal_set->rooms[0].portal_count, 0);
  EXPECT_EQ(portal_set->rooms[3].poly_count, 9);
  HOLVA_VEC3 c{};
  ASSERT_EQ(HOLVA_ComputeRoomCentre(2, &c), 1);
  EXPECT_FLOAT_EQ(c.x, 550);
  EXPECT_EQ(HOLVA_ComputeRoomCentre(0, &c), 0);  // no polygons
  EXPECT_EQ(HOLVA_ComputeRoomCentre(4, &c), 0);  // no such room
}

TEST_F(Rooms, DistancesRunThroughThePortals) {
  HOLVA_VEC3 s{}, e{};
  const float d13 = HOLVA_GetRoomDistance(1, 3, &s, &e);
  EXPECT_GT(d13, 0);
  EXPECT_FLOAT_EQ(s.x, 400);  // the first portal point
  EXPECT_FLOAT_EQ(e.x, 700);  // the last one
  HOLVA_VEC3 s31{}, e31{};
  EXPECT_GT(HOLVA_GetRoomDistance(3, 1, &s31, &e31), 0);
  EXPECT_FLOAT_EQ(s31.x, 700);
  // Neighbours, a room to itself, an empty room and rooms off the table have none.
  for (const auto& [i, j] : {std::pair{1, 2}, std::pair{2, 1}, std::pair{2, 3}, std::pair{1, 1}, std::pair{0, 3},
                            std::pair{-1, 3}, std::pair{1, 4}})
    EXPECT_FLOAT_EQ(HOLVA_GetRoomDistance(i, j, nullptr, nullptr), -1) << i << "," << j;
}

TEST_F(Rooms, TravelDistance) {
  const HOLVA_VEC3 a{150, -50, 550}, b{850, -50, 550}, mid{550, -50, 550}, close{220, -50, 550};
  HOLVA_VEC3 s{}, e{};
  const float through = HOLVA_GetRoomDistance(3, 1, &s, &e);
  EXPECT_FLOAT_EQ(HOLVA_TravelDistance(&a, &b, 1, 3),
                  HOLVA_FastDistance(&b, &s) + through + HOLVA_FastDistance(&a, &e));
  EXPECT_FLOAT_EQ(HOLVA_TravelDistance(&a, &mid, 1, 2), HOLVA_FastDistance(&a, &mid));  // neighbours
  EXPECT_FLOAT_EQ(HOLVA_TravelDistance(&a, &close, 1, 3), HOLVA_FastDistance(&a, &close));  // below 150
  EXPECT_FLOAT_EQ(HOLVA_TravelDistance(&a, &b, -1, 3), HOLVA_FastDistance(&a, &b));  // outside any room
}

// A scene load measures its room distances on the main thread while the path queue's
// worker answers wander requests: the two searches share no state (this runs under
// ThreadSanitizer in CI).
TEST_F(Rooms, MeasuredBesideAWorkingQueue) {
  BKG_GRID grid;
  constexpr int kRow = 10;
  for (int i = 0; i < kRow; ++i) {
    NAV_ANCHOR a;
    a.pos = {i * 100.0f, 0, 0};
    a.radius = 50, a.height = -165;
    HOLVA_AppendAnchor(&grid, a);
  }
  for (int i = 0; i + 1 < kRow; ++i)
    for (const auto& [from, to] : {std::pair{i, i + 1}, std::pair{i + 1, i}}) {
      NAV_ANCHOR& a = grid.anchors[from];
      a.links = static_cast<s32*>(std::realloc(a.links, sizeof(s32) * (a.link_count + 1)));
      a.links[a.link_count++] = to;
    }
  HOLVA_PathQueueHooks().character = [](IO_RECORD*, PATH_CHARACTER* out) {
    out->behaviour = PATH_BEHAVE_WANDER;
    out->behaviour_distance = 500;  // long enough to draw from the search's generator
    out->radius = 50, out->height = -165;
    return true;
  };
  HOLVA_PathQueueStart(&grid);
  struct Walker {
    s32 count = -1;
    s16* list = nullptr;
  } walkers[6];
  for (Walker& w : walkers)
    ASSERT_TRUE(HOLVA_PathQueueAdd(1, 4, 4, &w.count, reinterpret_cast<IO_RECORD*>(&w), &w.list));
  auto answered = [&] {
    for (Walker& w : walkers)
      if (std::atomic_ref<s32>(w.count).load(std::memory_order_acquire) == -1) return false;
    return true;
  };
  for (int i = 0; i < 20000 && !answered(); ++i) {
    HOLVA_ComputeRoomDistances();
    platform::clock::Sleep(1);
  }
  HOLVA_PathQueueStop();
  HOLVA_FreeAnchors(&grid);
  HOLVA_PathQueueHooks() = PATH_QUEUE_HOOKS{};
  for (Walker& w : walkers) {
    EXPECT_GT(w.count, 0);
    std::free(w.list);
  }
  EXPECT_GT(HOLVA_GetRoomDistance(1, 3, nullptr, nullptr), 0);
}

}  // namespace
