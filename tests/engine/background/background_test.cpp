// The background grid: creation and release, inserting triangles and merging them into quads,
// materials from texture names, room names and the per-tile reference lists.
#include <gtest/gtest.h>

#include <cstring>

#include "app/textures/texture_entry.h"
#include "engine/background/background.h"
#include "engine/background/rooms.h"
#include "floor_fixture.h"

namespace {

using floor_fixture::V;

// Builds an unstored triangle; a null tex stands for an untextured one.
BKG_POLY Triangle(const platform::d3d::D3DTLVERTEX& a, const platform::d3d::D3DTLVERTEX& b,
                  const platform::d3d::D3DTLVERTEX& c, TEXTURE_ENTRY* tex = nullptr) {
  BKG_POLY p = floor_fixture::Tri(a, b, c);
  p.tex = tex;
  return p;
}

class Background : public floor_fixture::Level {};

TEST_F(Background, InitialisesEmptyTilesAndRowExtents) {
  EXPECT_EQ(HOLVA_InitBackground(nullptr, 1, 1, 1, 1), 0);
  EXPECT_EQ(grid_->exists, 1);
  EXPECT_FLOAT_EQ(grid_->inv_tile_size_x, 0.01f);
  EXPECT_EQ(BKG_Tile(grid_.get(), 15, 15)->empty, 1);
  // An empty row has its low end above its high end, so the first tile entered can set both by
  // plain minimum and maximum.
  EXPECT_EQ(grid_->row_extents[15].low_x, 9999);
  EXPECT_EQ(grid_->row_extents[15].high_x, -1);
  // The two sizes are corrected separately and only a size of zero or less is replaced: -5 becomes
  // 1 here, while the 50 for z is valid.
  ASSERT_EQ(HOLVA_InitBackground(grid_.get(), 4, 4, -5, 50), 1);  // re-created
  EXPECT_EQ(grid_->tile_size_x, 1);
  ASSERT_EQ(HOLVA_InitBackground(grid_.get(), 4, 4, 0, 0), 1);  // 0 like a negative size
  EXPECT_EQ(grid_->tile_size_x, 1);
  EXPECT_EQ(grid_->tile_size_z, 1);
  EXPECT_FLOAT_EQ(grid_->inv_tile_size_z, 1.0f);
  EXPECT_EQ(HOLVA_CountBkgPolys(grid_.get()), 0);
}

TEST_F(Background, TwoTrianglesSharingAnEdgeBecomeOneQuad) {
  TEXTURE_ENTRY tex;
  std::strcpy(tex.name, "GRAPH\\FLOOR.BMP");
  // Both triangles lie in tile (1, 1), as 110 to 190 divided by the tile size of 100 gives 1. They
  // agree on position and texture coordinates at the shared corners (190, 110) and (110, 190),
  // which the merge depends on.
  BKG_POLY a = Triangle(V(110, 0, 110, 0, 0), V(190, 0, 110, 1, 0), V(110, 0, 190, 0, 1), &tex);
  BKG_POLY b = Triangle(V(190, 0, 110, 1, 0), V(190, 0, 190, 1, 1), V(110, 0, 190, 0, 1), &tex);
  EXPECT_EQ(HOLVA_InsertPolygon(&a, "R_1"), 1);
  EXPECT_EQ(HOLVA_InsertPolygon(&b, "R_1"), 0);  // merged
  ASSERT_EQ(HOLVA_CountBkgPolys(grid_.get()), 1);
  const BKG_POLY& q = BKG_Tile(grid_.get(), 1, 1)->polys[0];
  EXPECT_TRUE(q.type & BKG_QUAD);
  EXPECT_EQ(HOLVA_CountBkgVertices(), 4);
  // The unmatched corners are 0 and 3, the shared diagonal 1-2.
  EXPECT_EQ(q.v[0].sx, 110);
  EXPECT_EQ(q.v[0].sz, 110);
  EXPECT_EQ(q.v[3].sx, 190);
  EXPECT_EQ(q.v[3].sz, 190);
  // The centre is taken again over four corners: (110 + 190 + 110 + 190) / 4 = 150.
  EXPECT_FLOAT_EQ(q.center.x, 150);
  EXPECT_FLOAT_EQ(q.max.z, 190);
  // A third triangle along an edge of the quad is stored on its own.
  BKG_POLY c = Triangle(V(190, 0, 110, 1, 0), V(270, 0, 110, 2, 0), V(190, 0, 190, 1, 1), &tex);
  EXPECT_EQ(HOLVA_InsertPolygon(&c, "R_1"), 1);
  EXPECT_EQ(HOLVA_CountBkgPolys(grid_.get()), 2);
}

TEST_F(Background, MaterialBitsFromTheTextureName) {
  struct Case {
    const char* name;
    u32 bit;
  };
  const Case cases[] = {{"BOIS_FLOOR", BKG_STONE}, {"OLD_WOOD", BKG_WOOD}, {"PIERRE", BKG_STONE},
                        {"GAVIER", BKG_GRAVEL},    {"EARTH", BKG_EARTH},   {"PLAIN", 0}};
  for (const Case& c : cases) {
    TEXTURE_ENTRY tex;
    std::strcpy(tex.name, c.name);
    BKG_POLY a = Triangle(V(110, 0, 110), V(190, 0, 110), V(110, 0, 190), &tex);
    ASSERT_EQ(HOLVA_InsertPolygon(&a, nullptr), 1);
    BKG_TILE* t = BKG_Tile(grid_.get(), 1, 1);
    // The triangles of all cases pile up in the same tile, so the newest is the last one. The mask
    // covers the four material bits together, so a second material set by mistake fails the case
    // too, and PLAIN must have none.
    EXPECT_EQ(t->polys[t->poly_count - 1].type & (BKG_STONE | BKG_WOOD | BKG_GRAVEL | BKG_EARTH), c.bit) << c.name;
    a.tex = nullptr;
  }
}

TEST_F(Background, MergeRefusals) {
  const BKG_POLY a = Triangle(V(110, 0, 110, 0, 0), V(190, 0, 110, 1, 0), V(110, 0, 190, 0, 1));
  const BKG_POLY b = Triangle(V(190, 0, 110, 1, 0), V(190, 0, 190, 1, 1), V(110, 0, 190, 0, 1));
  // Every case changes copies of one mergeable pair, so a refusal is due to that change alone. The
  // lambdas capture nothing and therefore convert to the plain function pointer.
  struct Case {
    const char* what;
    void (*change)(BKG_POLY* a, BKG_POLY* b);
    s32 merged;
  };
  const Case cases[] = {
      {"equal", [](BKG_POLY*, BKG_POLY*) {}, 1},
      {"u differs by 0.02", [](BKG_POLY*, BKG_POLY* b) { b->v[0].tu += 0.02f; }, 0},
      {"flags differ", [](BKG_POLY* a, BKG_POLY*) { a->type |= BKG_WATER; }, 0},
      {"opposite normals", [](BKG_POLY*, BKG_POLY* b) { std::swap(b->v[0], b->v[1]); }, 1},
      {"transparency differs",
       [](BKG_POLY* a, BKG_POLY* b) {
         // Both triangles get the flag so that their types still agree; otherwise the case would
         // repeat the refusal for differing flags and never reach the transparency value.
         a->type |= BKG_TRANSPARENT, b->type |= BKG_TRANSPARENT;
         a->transval = 0.5f;
       },
       0},
  };
  for (const Case& c : cases) {
    BKG_POLY pa = a, pb = b;
    c.change(&pa, &pb);
    // The normal is worked out again because swapping two corners of b reverses its winding and
    // leaves the stored normal out of date. No case moves a corner of a, so a needs no such step.
    const HOLVA_VEC3 p0{pb.v[0].sx, pb.v[0].sy, pb.v[0].sz}, p1{pb.v[1].sx, pb.v[1].sy, pb.v[1].sz},
        p2{pb.v[2].sx, pb.v[2].sy, pb.v[2].sz};
    HOLVA_FaceNormalFast(&pb.normal, &p0, &p1, &p2);
    // The 0.1 passed here does not loosen the texture match: a u that is off by 0.02 is still
    // refused.
    EXPECT_EQ(HOLVA_MergeTrianglesToQuad(&pa, &pb, 0.1f), c.merged) << c.what;
  }
}

TEST_F(Background, RoomsEnabledMergesOnlyWithinARoomObject) {
  holva_rooms_enabled = true;
  // This is the pair that merges under the name R_1 when rooms are off. Only the flag and the
  // object name differ here.
  BKG_POLY a = Triangle(V(110, 0, 110, 0, 0), V(190, 0, 110, 1, 0), V(110, 0, 190, 0, 1));
  BKG_POLY b = Triangle(V(190, 0, 110, 1, 0), V(190, 0, 190, 1, 1), V(110, 0, 190, 0, 1));
  EXPECT_EQ(HOLVA_InsertPolygon(&a, "wall"), 1);
  EXPECT_EQ(HOLVA_InsertPolygon(&b, "wall"), 1);  // not a room: stored, never merged
  EXPECT_EQ(HOLVA_CountBkgPolys(grid_.get()), 2);
}

TEST_F(Background, RoomsEnabledMergesTheTrianglesOfOneRoomAndRecordsTheRoom) {
  holva_rooms_enabled = true;
  BKG_POLY a = Triangle(V(110, 0, 110, 0, 0), V(190, 0, 110, 1, 0), V(110, 0, 190, 0, 1));
  BKG_POLY b = Triangle(V(190, 0, 110, 1, 0), V(190, 0, 190, 1, 1), V(110, 0, 190, 0, 1));
  BKG_POLY c = Triangle(V(510, 0, 110), V(590, 0, 110), V(510, 0, 190));
  EXPECT_EQ(HOLVA_InsertPolygon(&a, "R_2"), 1);
  // A return of 0 means that no new polygon was stored. It covers a merge as well as a dropped
  // triangle, so the polygon count below is needed to tell them apart.
  EXPECT_EQ(HOLVA_InsertPolygon(&b, "R_2"), 0);  // merged into the stored triangle of room 2
  EXPECT_EQ(HOLVA_InsertPolygon(&c, "room_0"), 1);
  ASSERT_EQ(HOLVA_CountBkgPolys(grid_.get()), 2);
  const BKG_POLY& q = BKG_Tile(grid_.get(), 1, 1)->polys[0];
  EXPECT_TRUE(q.type & BKG_QUAD);
  EXPECT_EQ(q.room, 2);
  ASSERT_NE(portal_set, nullptr);
  // room_count holds the highest room number, not how many rooms there are, so a loop over the
  // rooms has to include it.
  EXPECT_EQ(portal_set->room_count, 2);  // rooms 0..2 exist
  // The merged triangle adds no second entry to the room; the one entry names the tile and the
  // index of the quad within it.
  ASSERT_EQ(portal_set->rooms[2].poly_count, 1);
  EXPECT_EQ(portal_set->rooms[2].polys[0].tile_x, 1);
  EXPECT_EQ(portal_set->rooms[2].polys[0].index, 0);
  EXPECT_EQ(portal_set->rooms[0].poly_count, 1);
  EXPECT_EQ(portal_set->rooms[1].poly_count, 0);
  EXPECT_EQ(holva_portal_mode, 4);
}

TEST_F(Background, TrianglesOutsideTheGridOrHeightLimitAreDropped) {
  BKG_POLY out = Triangle(V(-150, 0, 10), V(-140, 0, 10), V(-150, 0, 20));
  // The limit is 8 tiles of 100, or 800 units, so -900 is beyond it. x and z lie in tile (0, 0),
  // which leaves the height as the only reason to refuse.
  BKG_POLY high = Triangle(V(10, -900, 10), V(20, -900, 10), V(10, -900, 20));  // 16 tiles: +-8 up/down
  EXPECT_EQ(HOLVA_InsertPolygon(&out, nullptr), 0);
  EXPECT_EQ(HOLVA_InsertPolygon(&high, nullptr), 0);
  EXPECT_EQ(HOLVA_CountBkgPolys(grid_.get()), 0);
}

TEST_F(Background, RoomAndPortalNames) {
  struct Case {
    const char* name;
    s32 kind, first, second;
  };
  // Kind 2 is a room, 1 a portal and 0 neither. Text after a room number is ignored, a missing
  // number reads as 0 and case does not matter. Numbers run from 0 to 511, for portals as well,
  // where 900 is refused. PORTAL_1_2 fails although portal_012_5 passes, so the first portal
  // number needs its padding and the second does not.
  const Case cases[] = {
      {"r_12", 2, 12, 0},
      {"Room_7x", 2, 7, 0},
      {"R_", 2, 0, 0},
      {"R_511", 2, 511, 0},
      {"R_512", 0, 0, 0},                 // room numbers are bounded
      {"R_99999999999999999999", 0, 0, 0},
      {"PORTAL_012_034", 1, 12, 34},
      {"portal_012_5", 1, 12, 5},
      {"portal_5", 0, 0, 0},              // too short to hold the second number
      {"PORTAL_1_2", 0, 0, 0},
      {"PORTAL_012_", 0, 0, 0},
      {"PORTAL_900_001", 0, 0, 0},
      {"ROOMS", 0, 0, 0},
      {"wall", 0, 0, 0},
      {nullptr, 0, 0, 0},
  };
  for (const Case& c : cases) {
    // Starting from -1 shows that both outputs are written even when the name is refused, where
    // they become 0.
    s32 a = -1, b = -1;
    EXPECT_EQ(HOLVA_ParseRoomName(c.name, &a, &b), c.kind) << (c.name ? c.name : "null");
    EXPECT_EQ(a, c.first) << (c.name ? c.name : "null");
    EXPECT_EQ(b, c.second) << (c.name ? c.name : "null");
  }
}

TEST_F(Background, ReferenceListsReachNeighboursButNotTheLastRowOrFarCentres) {
  // A triangle in tile (3, 3) reaching into tile (4, 3), and one in the last column.
  BKG_POLY a = Triangle(V(350, 0, 350), V(405, -20, 350), V(350, 10, 390));
  BKG_POLY last = Triangle(V(1550, 0, 750), V(1590, 0, 750), V(1550, 0, 790));
  ASSERT_EQ(HOLVA_InsertPolygon(&a, nullptr), 1);
  ASSERT_EQ(HOLVA_InsertPolygon(&last, nullptr), 1);
  // The lists are built from the polygons stored so far, so this call has to come after the
  // insertions.
  HOLVA_ComputeTilePolyLists();
  const BKG_TILE* t33 = BKG_Tile(grid_.get(), 3, 3);
  const BKG_TILE* t43 = BKG_Tile(grid_.get(), 4, 3);
  EXPECT_EQ(t33->ref_count, 1);
  // Tile (4, 3) starts at x = 400 and the corner at 405 is just inside it, so the triangle is
  // listed there although it is stored in tile (3, 3).
  EXPECT_EQ(t43->ref_count, 1);  // a vertex lies in its widened rectangle
  EXPECT_EQ(BKG_Tile(grid_.get(), 6, 3)->ref_count, 0);
  // Lowest and highest go by the number: of the corner heights 0, -20 and 10 they give -20 and 10.
  // A tile without references keeps the start value 1e10, so callers must be ready for it.
  EXPECT_FLOAT_EQ(HOLVA_TileLowestY(3, 3), -20);
  EXPECT_FLOAT_EQ(HOLVA_TileHighestY(3, 3), 10);
  EXPECT_FLOAT_EQ(HOLVA_TileLowestY(6, 3), 1e10f);
  EXPECT_FLOAT_EQ(t43->lowest_y, -20);
  EXPECT_EQ(grid_->cells[4][3].ref_count, 1);
  // The cell points to the same array as the tile and holds no copy, so whatever replaces or frees
  // the list has to update both.
  EXPECT_EQ(grid_->cells[4][3].refs, t43->refs);
  EXPECT_EQ(BKG_Tile(grid_.get(), 15, 7)->ref_count, 0);  // the last column is never scanned
  EXPECT_EQ(BKG_Tile(grid_.get(), 15, 7)->poly_count, 1);
  BKG_TILE* t = BKG_Tile(grid_.get(), 3, 3);
  EXPECT_EQ(HOLVA_AddTileReference(t, t->refs[0]), 0);  // no duplicate
  EXPECT_EQ(t->ref_count, 1);
}

TEST_F(Background, FreeClearsTilesAndCells) {
  BKG_POLY a = Triangle(V(350, 0, 350), V(390, 0, 350), V(350, 0, 390));
  ASSERT_EQ(HOLVA_InsertPolygon(&a, nullptr), 1);
  // Building the lists first gives the cells reference arrays, so the release has something to
  // clear besides the tiles.
  HOLVA_ComputeTilePolyLists();
  HOLVA_FreeBackground(grid_.get());
  EXPECT_EQ(grid_->tiles, nullptr);
  EXPECT_EQ(grid_->cells[3][3].refs, nullptr);
  // Counting copes with a grid that has no tiles and gives 0.
  EXPECT_EQ(HOLVA_CountBkgPolys(grid_.get()), 0);
  // A released grid can be set up again in place, here with the 16 by 16 tiles of 100 units that
  // the other cases rely on.
  ASSERT_EQ(HOLVA_InitBackground(grid_.get(), 16, 16, 100, 100), 1);
}

}  // namespace
