// Anchor generation on synthetic floors: one anchor per flat tile with its links, a
// forbidden floor, two floors of one tile, and the link rules on placed anchors.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/navigation/anchors.h"
#include "engine/navigation/collision.h"
#include "engine/navigation/path_queue.h"
#include "tests/engine/background/floor_fixture.h"
#include "tests/engine/background/grid_digest.h"

namespace {

using floor_fixture::Floor;
using floor_fixture::Quad;
using floor_fixture::V;

// Floors for the recorded graphs below.
void SteppedFloorWithAPit() {
  for (int z = 0; z < 16; ++z)
    for (int x = 0; x < 16; ++x) {
      if (x >= 10 && x <= 12 && z >= 10 && z <= 12) continue;
      const float y = z == 5 ? -30.0f : z == 6 ? -60.0f : z == 9 ? -100.0f : 0.0f;
      Floor(x, z, x, z, y);
    }
  Floor(10, 10, 12, 12, 400);  // a pit too deep to stand over
}
void TwoFloorsAndAForbiddenStrip() {
  Floor(0, 0, 15, 2, 0);
  Floor(0, 3, 15, 3, 0, BKG_ANCHOR_FORBIDDEN);
  Floor(0, 4, 15, 15, 0);
  Floor(5, 5, 10, 10, -300);
}
void SteepRampAndAWall() {
  Floor(0, 0, 15, 15, 0);
  for (int z = 4; z <= 11; ++z)
    for (int x = 3; x <= 12; ++x) {
      const float ax = x * 100.0f, az = z * 100.0f, y0 = -40.0f * (x - 2), y1 = y0 - 40.0f;
      Quad(V(ax, y0, az), V(ax + 100, y1, az), V(ax, y0, az + 100), V(ax + 100, y1, az + 100), BKG_STEEP);
    }
  Quad(V(1400, 0, 200), V(1400, -200, 200), V(1400, 0, 1200), V(1400, -200, 1200));
}
void FloorWithGapsBetweenTiles() {  // as the sample level: 98-unit quads, 2-unit gaps
  for (int z = 0; z < 16; ++z)
    for (int x = 0; x < 16; ++x) {
      const float ax = x * 100.0f + 1, az = z * 100.0f + 1, y = (z % 4 == 0) ? -20.0f : 0.0f;
      Quad(V(ax, y, az), V(ax + 98, y, az), V(ax, y, az + 98), V(ax + 98, y, az + 98));
    }
}

class Anchors : public floor_fixture::Level {
 protected:
  // Generation starts the pathfinder's worker on the grid; as in the program, freeing the
  // anchors stops it first.
  void SetUp() override {
    Level::SetUp();
    saved_hook_ = HOLVA_BackgroundHooks().before_anchors_freed;
    HOLVA_BackgroundHooks().before_anchors_freed = HOLVA_PathQueueStopOnGrid;
  }
  void TearDown() override {
    HOLVA_PathQueueStop();
    HOLVA_BackgroundHooks().before_anchors_freed = saved_hook_;
    Level::TearDown();
  }
  void (*saved_hook_)(BKG_GRID*) = nullptr;
  bool Linked(s32 a, s32 b) const {
    const NAV_ANCHOR& n = grid_->anchors[a];
    for (s32 i = 0; i < n.link_count; ++i)
      if (n.links[i] == b) return true;
    return false;
  }
  s32 Place(float x, float y, float z) {
    NAV_ANCHOR a;
    a.pos = {x, y, z};
    a.radius = 50, a.height = -165;
    const s32 i = HOLVA_AppendAnchor(grid_.get(), a);
    BKG_TILE* t = BKG_Tile(grid_.get(), static_cast<s32>(x / 100), static_cast<s32>(z / 100));
    t->anchors = static_cast<s32*>(std::realloc(t->anchors, sizeof(s32) * (t->anchor_count + 1)));
    t->anchors[t->anchor_count++] = i;
    return i;
  }
};

TEST_F(Anchors, AFlatFloorGetsOneLinkedAnchorPerTile) {
  Floor(0, 0, 15, 15, 0);
  HOLVA_ComputeTilePolyLists();
  HOLVA_GenerateAnchors(grid_.get());
  for (s32 z = 3; z < 13; ++z)
    for (s32 x = 3; x < 13; ++x) ASSERT_EQ(BKG_Tile(grid_.get(), x, z)->anchor_count, 1) << x << "," << z;
  const BKG_TILE* t = BKG_Tile(grid_.get(), 7, 7);
  const NAV_ANCHOR& a = grid_->anchors[t->anchors[0]];
  EXPECT_FLOAT_EQ(a.pos.x, 700);  // the tile's first sample
  EXPECT_FLOAT_EQ(a.pos.z, 700);
  EXPECT_FLOAT_EQ(a.pos.y, 0);
  EXPECT_FLOAT_EQ(a.radius, 50);
  EXPECT_FLOAT_EQ(a.height, -165);
  EXPECT_EQ(a.flags, 0);
  // Linked to every anchor within 200: 4 at 100, 4 at 141, 4 at 200.
  EXPECT_EQ(a.link_count, 12);
  const s32 right = BKG_Tile(grid_.get(), 8, 7)->anchors[0], far = BKG_Tile(grid_.get(), 10, 7)->anchors[0];
  EXPECT_TRUE(Linked(t->anchors[0], right));
  EXPECT_TRUE(Linked(right, t->anchors[0]));
  EXPECT_FALSE(Linked(t->anchors[0], far));  // 300 away
  EXPECT_TRUE(HOLVA_PathQueueRunning());     // restarted over the new anchors
}

// Generation on these floors gives the recorded graphs (anchors, links, flags and the tiles'
// lists), in both modes: faster cylinder tests must not change a single answer.
TEST_F(Anchors, GenerationGivesTheRecordedGraphs) {
  struct Case {
    const char* what;
    void (*build)();
    s32 mode;
    u64 digest;
  };
  const Case cases[] = {
      {"flat", [] { Floor(0, 0, 15, 15, 0); }, 0, 0x6dff944f971fa4adull},
      {"steps and a pit", SteppedFloorWithAPit, 0, 0xb7bf7ecf0a898b4cull},
      {"two floors, forbidden strip", TwoFloorsAndAForbiddenStrip, 0, 0xbe52d47287c366cfull},
      {"steep ramp and a wall", SteepRampAndAWall, 0, 0x19dbb7db79de27efull},
      {"steep ramp and a wall, coarse", SteepRampAndAWall, 1, 0x1bb1267b16455621ull},
      {"gaps between tiles", FloorWithGapsBetweenTiles, 0, 0x090ed66813e63fd2ull},
  };
  for (const Case& c : cases) {
    HOLVA_FreeBackground(grid_.get());
    ASSERT_EQ(HOLVA_InitBackground(grid_.get(), 16, 16, 100, 100), 1);
    c.build();
    HOLVA_ComputeTilePolyLists();
    holva_anchor_generation_mode = c.mode;
    HOLVA_GenerateAnchors(grid_.get());
    holva_anchor_generation_mode = 0;
    EXPECT_EQ(grid_digest::AnchorGraph(grid_.get()), c.digest) << c.what << " (" << grid_->anchor_count << " anchors)";
  }
}

TEST_F(Anchors, AForbiddenFloorGetsNoAnchor) {
  Floor(0, 0, 15, 15, 0);
  HOLVA_FreeBackground(grid_.get());
  ASSERT_EQ(HOLVA_InitBackground(grid_.get(), 16, 16, 100, 100), 1);
  Floor(0, 0, 15, 6, 0);
  Floor(0, 7, 6, 7, 0);
  Floor(7, 7, 7, 7, 0, BKG_ANCHOR_FORBIDDEN);
  Floor(8, 7, 15, 7, 0);
  Floor(0, 8, 15, 15, 0);
  HOLVA_ComputeTilePolyLists();
  HOLVA_GenerateAnchors(grid_.get());
  EXPECT_EQ(BKG_Tile(grid_.get(), 7, 7)->anchor_count, 0);
  EXPECT_EQ(BKG_Tile(grid_.get(), 9, 7)->anchor_count, 1);
}

TEST_F(Anchors, TwoFloorsApartGiveTwoAnchorsFromOneSample) {
  Floor(0, 0, 15, 15, 0);
  Floor(6, 6, 9, 9, -300);
  HOLVA_ComputeTilePolyLists();
  HOLVA_GenerateAnchors(grid_.get());
  const BKG_TILE* t = BKG_Tile(grid_.get(), 7, 7);
  ASSERT_EQ(t->anchor_count, 2);
  const NAV_ANCHOR& low = grid_->anchors[t->anchors[0]];
  const NAV_ANCHOR& high = grid_->anchors[t->anchors[1]];
  EXPECT_FLOAT_EQ(low.pos.y, 0);
  EXPECT_FLOAT_EQ(high.pos.y, -300);
  EXPECT_FLOAT_EQ(low.pos.x, high.pos.x);  // the same sample
  EXPECT_FALSE(Linked(t->anchors[0], t->anchors[1]));  // straight above: no walk
}

TEST_F(Anchors, PassTwoKeepsAnchorsApartOnOneFloorButNotAcrossFloors) {
  struct Case {
    float upper_y;
    bool added;
  };
  for (const Case c : {Case{-100, true}, Case{-80, false}}) {
    HOLVA_FreeBackground(grid_.get());
    ASSERT_EQ(HOLVA_InitBackground(grid_.get(), 16, 16, 100, 100), 1);
    Floor(0, 0, 15, 15, 0);
    Floor(6, 6, 8, 8, c.upper_y);  // a floor above, over both points
    HOLVA_ComputeTilePolyLists();
    Place(720, 0, 720);
    // 40 units along and upper_y up: another floor at 100, too near at 80.
    EXPECT_EQ(HOLVA_AddAnchorPass2(grid_.get(), BKG_Tile(grid_.get(), 7, 7), {760, c.upper_y, 720}), c.added)
        << c.upper_y;
    EXPECT_EQ(grid_->anchor_count, c.added ? 2 : 1);
  }
  // Within 50 in space: never.
  EXPECT_FALSE(HOLVA_AddAnchorPass2(grid_.get(), BKG_Tile(grid_.get(), 7, 7), {730, 0, 720}));
}

TEST_F(Anchors, LinkRules) {
  Floor(0, 0, 15, 15, 0);
  Floor(9, 6, 9, 8, -95);  // a ledge 95 up, 100 along from the anchor at x = 820
  HOLVA_ComputeTilePolyLists();
  const s32 a = Place(720, 0, 720), near = Place(724, 0, 720), next = Place(820, 0, 720), up = Place(920, -95, 720);
  HOLVA_GenerateAnchorLinks(grid_.get());
  EXPECT_FALSE(Linked(a, near));  // 4 apart: never
  EXPECT_TRUE(Linked(a, next));
  EXPECT_TRUE(Linked(next, a));
  EXPECT_FALSE(Linked(next, up));  // a rise of 95 over 100: more than 0.9 of the way
  HOLVA_AddAnchorLink(grid_.get(), a, next);  // no second copy
  EXPECT_EQ(grid_->anchors[a].link_count, 1);
}

}  // namespace
