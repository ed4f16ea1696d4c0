// The path records: the position on a path at a time (straight and curved segments, the
// end, a curve without its end point), the bounds and the zone test.
#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

#include "game/characters/paths/paths.h"

namespace {

struct POINT_SPEC {
  float x, z;
  s32 flags;
  float time;
};

// A path at origin (1000, 0, 2000) through the points given (the first at offset 0).
PATH_ZONE* MakePath(const std::vector<POINT_SPEC>& points, s32 height = 0) {
  const float origin[3] = {1000, 0, 2000};
  PATH_ZONE* path = ORV_PATHS_Create("test", origin);
  path->height = height;
  path->pathway_count = static_cast<s32>(points.size());
  path->pathways = static_cast<PATHWAY*>(std::calloc(points.size(), sizeof(PATHWAY)));
  for (size_t i = 0; i < points.size(); ++i) {
    path->pathways[i].offset[0] = points[i].x;
    path->pathways[i].offset[2] = points[i].z;
    path->pathways[i].flags = points[i].flags;
    path->pathways[i].time = points[i].time;
  }
  ORV_PATHS_ComputeBounds(path);
  ORV_PATHS_Append(path);
  return path;
}

class Paths : public ::testing::Test {
 protected:
  void TearDown() override { ORV_PATHS_FreeAll(); }
};

TEST_F(Paths, PositionAtATime) {
  // Straight 0 -> (100, 0) in 1000 ms, curved through (100, 100) to (200, 100) in 2000 ms,
  // then straight to (200, 300) in 500 ms.
  PATH_ZONE* path = MakePath({{0, 0, 0, 0}, {100, 0, 1, 1000}, {100, 100, 0, 0}, {200, 100, 0, 2000}, {200, 300, 0, 500}});
  struct Case {
    float elapsed;
    s32 answer;
    float x, z;  // offsets from the origin
    bool past_end;
  } cases[] = {
      {-1, -1, 0, 0, false},   // not started: position untouched (checked as the sentinel below)
      {0, 0, 0, 0, false},
      {500, 0, 50, 0, false},
      {1000, 2, 100, 0, false},  // exactly at a point: its index + 1
      // The curve at t = 0.5: P1 + (P2 - P1) / 2 + (P3 - P2) / 4.
      {2000, 2, 100 + 0 + 25, 0 + 50 + 0, false},
      {3000, 4, 200, 100, false},
      {3250, 3, 200, 200, false},
      {3500, 5, 200, 300, false},
      {3600, -2, 200, 300, true},
  };
  for (const Case& c : cases) {
    USE_PATH use;
    use.path = path;
    use.start_time = 1000;
    use.current_time = 1000 + c.elapsed;
    use.flags = USE_PATH_PAST_END;
    float at[3] = {-7, -7, -7};
    EXPECT_EQ(ORV_PATHS_Interpolate(&use, at), c.answer) << c.elapsed;
    if (c.answer == -1) {
      EXPECT_FLOAT_EQ(at[0], -7);
      continue;
    }
    EXPECT_NEAR(at[0], 1000 + c.x, 1e-3) << c.elapsed;
    EXPECT_NEAR(at[2], 2000 + c.z, 1e-3) << c.elapsed;
    if (c.elapsed > 0) {
      EXPECT_EQ((use.flags & USE_PATH_PAST_END) != 0, c.past_end) << c.elapsed;
    }
  }
  USE_PATH none;
  float at[3];
  EXPECT_EQ(ORV_PATHS_Interpolate(&none, at), -1) << "no path";
}

// A curve flag on the segment before the last has no end point: the segment runs straight
// to the last pathway and the path ends there, nothing beyond the array is read.
TEST_F(Paths, ACurveWithoutItsEndPointRunsStraightToTheLastPathway) {
  PATH_ZONE* path = MakePath({{0, 0, 0, 0}, {100, 0, 1, 1000}, {100, 100, 0, 1000}});
  // Under the sanitizers the array holds exactly its three pathways.
  USE_PATH use;
  use.path = path;
  use.current_time = 1500;
  float at[3];
  EXPECT_EQ(ORV_PATHS_Interpolate(&use, at), 1);
  EXPECT_NEAR(at[0], 1100, 1e-3);
  EXPECT_NEAR(at[2], 2050, 1e-3);
  use.current_time = 2500;
  EXPECT_EQ(ORV_PATHS_Interpolate(&use, at), -2);
  EXPECT_NEAR(at[2], 2100, 1e-3);
}

TEST_F(Paths, BoundsAndZoneMembership) {
  PATH_ZONE* zone = MakePath({{0, 0, 0, 0}, {100, 0, 0, 0}, {100, 100, 0, 0}, {0, 100, 0, 0}}, 200);
  EXPECT_FLOAT_EQ(zone->bounds_low[0], 1000);
  EXPECT_FLOAT_EQ(zone->bounds_high[2], 2100);
  EXPECT_FLOAT_EQ(zone->bounds_low[1], -200);
  EXPECT_FLOAT_EQ(zone->bounds_high[1], 0);
  EXPECT_EQ(ORV_PATHS_IsPointInZone(zone, 1050, -100, 2050), 1);
  EXPECT_EQ(ORV_PATHS_IsPointInZone(zone, 1050, -250, 2050), 0) << "above the zone";
  EXPECT_EQ(ORV_PATHS_IsPointInZone(zone, 1150, -100, 2050), 0);
  PATH_ZONE* plain = MakePath({{0, 0, 0, 0}, {50, 0, 0, 10}});
  EXPECT_FLOAT_EQ(plain->bounds_low[1], -1e8f);
  EXPECT_EQ(ORV_PATHS_FindByName("TEST"), zone) << "the first of that name, any case";
  ORV_PATHS_FreeAll();
  EXPECT_EQ(path_count, 0);
  EXPECT_EQ(ORV_PATHS_FindByName("test"), nullptr);
}

}  // namespace
