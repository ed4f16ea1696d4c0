// The vertex normals after a conversion: a floor meeting a slope bends its shared vertices
// towards the slope, a face turned away beyond 90 degrees takes no part, vertices away from
// the edge keep the floor's normal, and each polygon's radius is stored.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "engine/background/background.h"
#include "engine/background/rooms.h"
#include "game/characters/collision/background_normals.h"
#include "tests/engine/background/floor_fixture.h"

namespace {
using floor_fixture::Quad;
using floor_fixture::Tri;
using floor_fixture::V;
using Level = floor_fixture::Level;

TEST_F(Level, SmoothingBendsSharedVerticesTowardsFacesWithin90Degrees) {
  Quad(V(100, 0, 100), V(200, 0, 100), V(100, 0, 200), V(200, 0, 200));       // the floor, facing up
  Quad(V(200, 0, 100), V(300, -100, 100), V(200, 0, 200), V(300, -100, 200));  // a slope rising to +x
  BKG_POLY under = Tri(V(200, 0, 100), V(250, 0, 100), V(200, 0, 50));          // facing down
  HOLVA_InsertPolygon(&under, nullptr);
  ASSERT_EQ(HOLVA_CountBkgPolys(grid_.get()), 3);
  HOLVA_SmoothBackgroundNormals();

  int shared = 0, alone = 0;
  for (s32 i = 0; i < grid_->size_x * grid_->size_z; ++i) {
    BKG_TILE& tile = grid_->tiles[i];
    for (s32 k = 0; k < tile.poly_count; ++k) {
      const BKG_POLY& p = tile.polys[k];
      if (p.type & BKG_QUAD) {
        EXPECT_NEAR(p.v[0].rhw, p.normal.x == 0 ? 70.71f : 86.60f, 0.01f);  // half diagonals
      }
      if (!(p.type & BKG_QUAD) || p.normal.x != 0) continue;  // the floor only
      for (int v = 0; v < 4; ++v) {
        const HOLVA_VEC3& n = p.nrml[v];
        EXPECT_NEAR(n.z, 0, 1e-4);
        if (p.v[v].sx == 200) {  // on the slope's edge: between the two normals
          ++shared;
          EXPECT_LT(n.x, -0.05f);
          EXPECT_GT(n.x, -0.7f);
          EXPECT_LT(n.y, -0.7f);
        } else {
          ++alone;
          EXPECT_NEAR(n.x, 0, 1e-4);
          EXPECT_NEAR(n.y, p.normal.y, 1e-4);
        }
      }
    }
  }
  EXPECT_EQ(shared, 2);
  EXPECT_EQ(alone, 2);
}

TEST_F(Level, CoplanarQuadsShareTheirNormalsAndAWallKeepsItsOwn) {
  // Two floor quads sloping down to +z share the edge at x = 200; a wall standing at x = 300
  // (at 90 degrees to them) shares the second quad's far edge.
  Quad(V(100, 0, 100), V(200, 0, 100), V(100, 50, 200), V(200, 50, 200));
  Quad(V(200, 0, 100), V(300, 0, 100), V(200, 50, 200), V(300, 50, 200));
  Quad(V(300, -100, 100), V(300, -100, 200), V(300, 0, 100), V(300, 0, 200));
  HOLVA_SmoothBackgroundNormals();
  int floor_vertices = 0, wall_vertices = 0;
  for (s32 i = 0; i < grid_->size_x * grid_->size_z; ++i) {
    BKG_TILE& tile = grid_->tiles[i];
    for (s32 k = 0; k < tile.poly_count; ++k) {
      const BKG_POLY& p = tile.polys[k];
      ASSERT_TRUE(p.type & BKG_QUAD);
      const bool wall = std::fabs(p.normal.y) < 0.01f;
      for (int v = 0; v < 4; ++v) {
        const HOLVA_VEC3& n = p.nrml[v];
        const HOLVA_VEC3& want = p.normal;  // both quads: the same slope
        EXPECT_NEAR(n.x, want.x, 1e-4) << k << " " << v;
        EXPECT_NEAR(n.y, want.y, 1e-4) << k << " " << v;
        EXPECT_NEAR(n.z, want.z, 1e-4) << k << " " << v;
        if (!wall) {
          EXPECT_NEAR(want.y, -2 * want.z, 1e-4);  // the slope's direction, (0, -2, 1)
        }
        ++(wall ? wall_vertices : floor_vertices);
      }
    }
  }
  EXPECT_EQ(floor_vertices, 8);
  EXPECT_EQ(wall_vertices, 4);
}

}  // namespace
