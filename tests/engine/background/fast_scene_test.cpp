// The fast scene: write, read and compare, the header checks, and damaged files refused
// whole (one case per kind of index out of range, truncated bodies, a body size past the file).
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <functional>
#include <memory>

#include "app/files/compress.h"
#include "engine/background/fast_scene.h"
#include "engine/background/rooms.h"
#include "platform/base/le.h"
#include "grid_digest.h"
#include "sample_scene.h"

namespace {

// A small level: tiles 10..13 x 10..11 in two rooms of two tiles each side (rooms 1, 2),
// one portal, eight anchors and a distance table.
sample_scene::Options Small() {
  sample_scene::Options o;
  o.x0 = 10, o.z0 = 10, o.tiles_x = 4, o.tiles_z = 2, o.room_side = 2;
  return o;
}

class FastScene : public ::testing::Test {
 protected:
  void SetUp() override {
    saved_ = active_background;
    active_background = &grid_;
    ASSERT_EQ(HOLVA_InitBackground(&grid_, 160, 160, 100, 100), 1);
  }
  void TearDown() override {
    HOLVA_ReleasePortals();
    HOLVA_FreeRoomDistances();
    HOLVA_FreeBackground(&grid_);
    grid_.exists = 0;
    active_background = saved_;
    holva_rooms_enabled = true;
  }
  std::vector<u8> Write(s32 sources = 0) {
    FAST_SCENE_WRITE in;
    in.path = "\\GAME\\GAME\\LEVELS\\L1\\";
    in.state.player_pos = {1, 2, 3};
    in.state.scene_pos = {4, 5, 6};
    for (s32 i = 0; i < sources; ++i) {
      FAST_SCENE_SOURCE s;
      s.name = "part" + std::to_string(i) + ".scn";
      s.signature[0] = static_cast<u8>(i);
      in.sources.push_back(s);
    }
    std::vector<u8> file;
    EXPECT_TRUE(HOLVA_WriteFastScene(in, &file));
    return file;
  }
  s32 Read(const std::vector<u8>& file, FAST_SCENE_STATE* state = nullptr) {
    FAST_SCENE_HEADER h;
    if (!HOLVA_ReadFastSceneHeader(file.data(), file.size(), &h)) return -1;
    FAST_SCENE_STATE s;
    return HOLVA_ReadFastSceneBody(h, state ? state : &s, nullptr);
  }
  // The whole file again with the body changed by `edit` (after decompression).
  std::vector<u8> EditBody(const std::vector<u8>& file, const std::function<void(std::vector<u8>&)>& edit) {
    FAST_SCENE_HEADER h;
    EXPECT_TRUE(HOLVA_ReadFastSceneHeader(file.data(), file.size(), &h));
    size_t n = 0;
    u8* raw = ExplodeAlloc(h.body, h.body_length, &n);
    std::vector<u8> body(raw, raw + n);
    std::free(raw);
    edit(body);
    size_t packed_size = 0;
    u8* packed = ImplodeAlloc(body.data(), body.size(), &packed_size);
    std::vector<u8> out(file.begin(), file.begin() + (h.body - file.data()));
    out.insert(out.end(), packed, packed + packed_size);
    std::free(packed);
    le::put32(out.data() + 264, static_cast<u32>(body.size()));
    return out;
  }
  BKG_GRID grid_;
  BKG_GRID* saved_ = nullptr;
};

// Offsets in the small level's body, found by walking it as the reader does.
struct Walk {
  size_t first_poly = 0, first_anchor_index = 0, anchors = 0, first_link = 0, portals = 0, rooms = 0,
         first_room_portal = 0, first_room_ref = 0;
  explicit Walk(const std::vector<u8>& b) {
    size_t at = 56 + le::get32(b.data() + 12) * 264;
    for (int t = 0; t < 160 * 160; ++t) {
      const u32 polys = le::get32(&b[at]), refs = le::get32(&b[at + 4]);
      at += 8;
      if (polys && !first_poly) first_poly = at;
      at += polys * 172;
      if (refs && !first_anchor_index) first_anchor_index = at;
      at += refs * 4;
    }
    anchors = at;
    first_link = at + 24;
    for (u32 i = 0; i < le::get32(b.data() + 20); ++i) at += 24 + 4 * le::get16(&b[at + 20]);
    portals = at;
    rooms = at + le::get32(b.data() + 48) * 396;
    // Room 0 is empty; room 1 lists one portal, then its polygon references.
    first_room_portal = rooms + 32 + 32;
    first_room_ref = first_room_portal + 4;
  }
};

TEST_F(FastScene, RoundTripKeepsRoomsPortalsReferencesAnchorsAndDistances) {
  sample_scene::Build(Small());
  ASSERT_NE(portal_set, nullptr);
  const s32 polys = HOLVA_CountBkgPolys(&grid_);
  const std::vector<u8> file = Write(2);
  // What was written, kept for the comparison.
  const PORTAL_SET before = *portal_set;
  const s32 rooms = before.room_count, portals = before.portal_count;
  std::vector<ROOM_POLY_REF> refs1(before.rooms[1].polys, before.rooms[1].polys + before.rooms[1].poly_count);
  std::vector<s32> portals2(before.rooms[2].portals, before.rooms[2].portals + before.rooms[2].portal_count);
  const float d12 = HOLVA_GetRoomDistance(1, 2, nullptr, nullptr);
  HOLVA_VEC3 s21{}, e21{};
  const float d21 = HOLVA_GetRoomDistance(2, 1, &s21, &e21);
  const HOLVA_VEC3 portal_centre = before.portals[0].poly.center;

  FAST_SCENE_STATE state;
  ASSERT_EQ(Read(file, &state), 1);
  EXPECT_FLOAT_EQ(state.player_pos.y, 2);
  EXPECT_FLOAT_EQ(state.scene_pos.z, 6);
  EXPECT_EQ(HOLVA_CountBkgPolys(&grid_), polys);
  const BKG_TILE* t = BKG_Tile(&grid_, 11, 10);
  ASSERT_EQ(t->poly_count, 1);
  const BKG_POLY& q = t->polys[0];
  EXPECT_TRUE(q.type & BKG_QUAD);
  EXPECT_EQ(q.room, 1);
  EXPECT_FLOAT_EQ(q.v[3].sx, 1199);
  EXPECT_FLOAT_EQ(q.v[3].tv, 1);
  EXPECT_FLOAT_EQ(q.center.x, 1150);
  EXPECT_FLOAT_EQ(q.max.z, 1099);
  EXPECT_NEAR(q.v[0].rhw, std::sqrt(2.0f) * 49, 1e-3f);  // the bounding radius
  EXPECT_EQ(q.tv[0].color, 0xFF000000u);
  EXPECT_EQ(t->empty, 0);

  ASSERT_EQ(grid_.anchor_count, 8);
  EXPECT_FLOAT_EQ(grid_.anchors[5].pos.x, 1150);
  ASSERT_EQ(grid_.anchors[5].link_count, 3);
  EXPECT_EQ(grid_.anchors[5].links[2], 1);
  ASSERT_EQ(t->anchor_count, 1);
  EXPECT_EQ(t->anchors[0], 1);

  ASSERT_NE(portal_set, nullptr);
  EXPECT_EQ(portal_set->room_count, rooms);
  ASSERT_EQ(portal_set->portal_count, portals);
  EXPECT_EQ(portal_set->portals[0].room1, 1);
  EXPECT_EQ(portal_set->portals[0].room2, 2);
  EXPECT_FLOAT_EQ(portal_set->portals[0].poly.center.x, portal_centre.x);
  EXPECT_EQ(portal_set->portals[0].poly.tex, nullptr);
  ASSERT_EQ(portal_set->rooms[1].poly_count, static_cast<s32>(refs1.size()));
  for (size_t i = 0; i < refs1.size(); ++i) {
    EXPECT_EQ(portal_set->rooms[1].polys[i].tile_x, refs1[i].tile_x);
    EXPECT_EQ(portal_set->rooms[1].polys[i].tile_z, refs1[i].tile_z);
    EXPECT_EQ(portal_set->rooms[1].polys[i].index, refs1[i].index);
  }
  ASSERT_EQ(portal_set->rooms[2].portal_count, static_cast<s32>(portals2.size()));
  HOLVA_PreparePortals();  // as after a load: the lists keep each portal once
  EXPECT_EQ(portal_set->rooms[2].portal_count, static_cast<s32>(portals2.size()));
  EXPECT_EQ(holva_portal_mode, 4);
  EXPECT_FLOAT_EQ(HOLVA_GetRoomDistance(1, 2, nullptr, nullptr), d12);
  HOLVA_VEC3 s{}, e{};
  EXPECT_FLOAT_EQ(HOLVA_GetRoomDistance(2, 1, &s, &e), d21);
  EXPECT_FLOAT_EQ(s.z, s21.z);
  EXPECT_FLOAT_EQ(e.x, e21.x);
}

// A load, into a fresh grid and again over the level it made, leaves exactly the recorded
// state (tiles, polygons, reference lists, anchors, rooms), and writing it again gives the
// same file. The level mixes the sample's rooms with single triangles, a steep slope and
// water, and reaches the grid's last column and row.
TEST_F(FastScene, ALoadLeavesTheRecordedLevelAndWritesTheSameFile) {
  sample_scene::Options o;
  o.x0 = 130, o.z0 = 136, o.tiles_x = 30, o.tiles_z = 24, o.room_side = 6;
  sample_scene::Build(o);
  auto triangle = [](float x, float z, float y0, float y1, u32 type) {
    BKG_POLY t;
    t.v[0] = sample_scene::Vertex(x, y0, z, 0, 0), t.v[1] = sample_scene::Vertex(x + 60, y1, z, 1, 0);
    t.v[2] = sample_scene::Vertex(x, y1, z + 60, 0, 1);
    t.type = type;
    HOLVA_InsertPolygon(&t, "R_3");
  };
  for (int i = 0; i < 12; ++i) triangle(13020.0f + 170 * i, 13650.0f + 90 * i, -40.0f * i, -70.0f * i, 0);
  triangle(14120, 14420, -30, -90, BKG_WATER);
  triangle(15930, 15930, 0, -120, 0x100000);  // steep, over the last column and row
  HOLVA_ComputeTilePolyLists();
  const std::vector<u8> file = Write(1);
  constexpr u64 kRecorded = 0xe3490d800f480beaull;
  for (int pass = 0; pass < 2; ++pass) {
    ASSERT_EQ(Read(file), 1) << pass;
    HOLVA_PreparePortals();
    EXPECT_EQ(grid_digest::LoadedLevel(&grid_), kRecorded) << pass;  // the read built the lists
    HOLVA_ComputeTilePolyLists();
    EXPECT_EQ(grid_digest::LoadedLevel(&grid_), kRecorded) << pass;  // and built them alike
    EXPECT_EQ(Write(1), file) << pass;
  }
  // Polygons added after a load grow their tile's array out of the level's block.
  BKG_POLY extra;
  extra.v[0] = sample_scene::Vertex(13510, -500, 13710, 0, 0), extra.v[1] = sample_scene::Vertex(13560, -500, 13710, 1, 0);
  extra.v[2] = sample_scene::Vertex(13510, -500, 13760, 0, 1);
  ASSERT_EQ(HOLVA_InsertPolygon(&extra, "R_3"), 1);
  HOLVA_ComputeTilePolyLists();
  const BKG_TILE* t = BKG_Tile(&grid_, 135, 137);
  ASSERT_EQ(t->poly_count, 2);
  EXPECT_FLOAT_EQ(t->polys[1].min.y, -500);
  EXPECT_FLOAT_EQ(t->polys[0].center.x, 13550);  // the first polygon copied along
}

TEST_F(FastScene, ALevelWithoutRoomsLoadsWithoutAPortalSet) {
  sample_scene::Options o = Small();
  o.rooms = false;  // the names are rooms, but rooms are off: no portal set
  sample_scene::Build(o);
  holva_rooms_enabled = true;
  ASSERT_EQ(portal_set, nullptr);
  const std::vector<u8> file = Write();
  ASSERT_EQ(Read(file), 1);
  EXPECT_EQ(portal_set, nullptr);
  EXPECT_EQ(holva_portal_mode, 0);
  EXPECT_EQ(room_distances, nullptr);
  EXPECT_EQ(grid_.anchor_count, 8);
}

TEST_F(FastScene, HeaderChecks) {
  sample_scene::Build(Small());
  const std::vector<u8> file = Write(3);
  FAST_SCENE_HEADER h;
  ASSERT_TRUE(HOLVA_ReadFastSceneHeader(file.data(), file.size(), &h));
  EXPECT_EQ(h.path, "\\GAME\\GAME\\LEVELS\\L1\\");
  ASSERT_EQ(h.source_count, 3);
  EXPECT_EQ(HOLVA_FastSceneSource(h, 2).name, "part2.scn");
  EXPECT_EQ(HOLVA_FastSceneSource(h, 2).signature[0], 2);
  EXPECT_EQ(le::get32(file.data() + 260), 0x3e10624eu);
  struct Case {
    const char* what;
    size_t at;
    u32 value;
  };
  const Case cases[] = {
      {"version 0.14", 260, 0x3e0f5c29u},
      {"version 0.1410001", 260, 0x3e10624fu},
      {"negative sources", 256, 0xFFFFFFFFu},
      {"sources past the file", 256, 50},
      {"body size past the file", 264, 0x7FFFFFFFu},
      {"negative body size", 264, 0x80000000u},
  };
  for (const Case& c : cases) {
    std::vector<u8> bad = file;
    le::put32(bad.data() + c.at, c.value);
    EXPECT_FALSE(HOLVA_ReadFastSceneHeader(bad.data(), bad.size(), &h)) << c.what;
  }
  EXPECT_FALSE(HOLVA_ReadFastSceneHeader(file.data(), 279, &h));  // shorter than a header
  std::vector<u8> none(file.begin(), file.begin() + 280 + 3 * 768);
  EXPECT_FALSE(HOLVA_ReadFastSceneHeader(none.data(), none.size(), &h));  // no body at all
}

TEST_F(FastScene, SixtySourcesAreReadAndWrittenSixtyOneRefusedByBoth) {
  sample_scene::Build(Small());
  const std::vector<u8> sixty = Write(60);
  FAST_SCENE_HEADER h;
  EXPECT_TRUE(HOLVA_ReadFastSceneHeader(sixty.data(), sixty.size(), &h));
  // A 61st record in the file, counted: refused for the count alone (the records and the body
  // are all there).
  std::vector<u8> sixty_one = sixty;
  const size_t records_end = FTS_HEADER_SIZE + 60 * FTS_SOURCE_SIZE;
  sixty_one.insert(sixty_one.begin() + static_cast<long>(records_end), sixty.begin() + FTS_HEADER_SIZE,
                   sixty.begin() + FTS_HEADER_SIZE + FTS_SOURCE_SIZE);
  le::put32(sixty_one.data() + 256, 61);
  EXPECT_FALSE(HOLVA_ReadFastSceneHeader(sixty_one.data(), sixty_one.size(), &h));
  le::put32(sixty_one.data() + 256, 60);  // the same bytes counted as 60: the body is found
  ASSERT_TRUE(HOLVA_ReadFastSceneHeader(sixty_one.data(), sixty_one.size(), &h));
  EXPECT_EQ(h.body_length, sixty.size() - records_end + FTS_SOURCE_SIZE);
  FAST_SCENE_WRITE in;
  in.sources.resize(61);
  std::vector<u8> out{1};
  EXPECT_FALSE(HOLVA_WriteFastScene(in, &out));
  EXPECT_TRUE(out.empty());
}

TEST_F(FastScene, DamagedBodiesAreRefusedWhole) {
  sample_scene::Build(Small());
  const std::vector<u8> file = Write();
  struct Case {
    const char* what;
    std::function<void(std::vector<u8>&)> edit;
  };
  const Case cases[] = {
      {"body version", [](std::vector<u8>& b) { le::putf(b.data(), 0.14f); }},
      {"grid size", [](std::vector<u8>& b) { le::put32(b.data() + 4, 161); }},
      {"room count beyond the bound", [](std::vector<u8>& b) { le::put32(b.data() + 52, 100000); }},
      {"tile anchor index", [](std::vector<u8>& b) { le::put32(&b[Walk(b).first_anchor_index], 8); }},
      {"anchor link", [](std::vector<u8>& b) { le::put32(&b[Walk(b).first_link], 9); }},
      {"negative link count", [](std::vector<u8>& b) { le::put16(&b[Walk(b).anchors + 20], 0x8000); }},
      {"polygon room", [](std::vector<u8>& b) { le::put16(&b[Walk(b).first_poly + 168], 3); }},
      {"portal room", [](std::vector<u8>& b) { le::put32(&b[Walk(b).portals + 388], 3); }},
      {"room portal index", [](std::vector<u8>& b) { le::put32(&b[Walk(b).first_room_portal], 1); }},
      {"room polygon index", [](std::vector<u8>& b) { le::put16(&b[Walk(b).first_room_ref + 4], 1); }},
      {"room polygon tile", [](std::vector<u8>& b) { le::put16(&b[Walk(b).first_room_ref], 160); }},
      {"tile polygon count past 16 bits",
       [](std::vector<u8>& b) { le::put32(&b[Walk(b).first_poly - 8], 0x10001); }},
      {"tile counts past the body", [](std::vector<u8>& b) { le::put32(&b[Walk(b).first_poly - 8], 30000); }},
      {"truncated body", [](std::vector<u8>& b) { b.resize(b.size() - 10); }},
      {"texture count past the body", [](std::vector<u8>& b) { le::put32(b.data() + 12, 0x10000000); }},
      {"anchor count past the body", [](std::vector<u8>& b) { le::put32(b.data() + 20, 0x7FFFFFFF); }},
  };
  // The same fields at the last value their tables hold still load.
  const Case fine[] = {
      {"tile anchor index 7", [](std::vector<u8>& b) { le::put32(&b[Walk(b).first_anchor_index], 7); }},
      {"anchor link 7", [](std::vector<u8>& b) { le::put32(&b[Walk(b).first_link], 7); }},
      {"polygon room 2", [](std::vector<u8>& b) { le::put16(&b[Walk(b).first_poly + 168], 2); }},
      {"portal room 2", [](std::vector<u8>& b) { le::put32(&b[Walk(b).portals + 388], 2); }},
      {"room portal index 0", [](std::vector<u8>& b) { le::put32(&b[Walk(b).first_room_portal], 0); }},
      {"room polygon index 0", [](std::vector<u8>& b) { le::put16(&b[Walk(b).first_room_ref + 4], 0); }},
  };
  for (const Case& c : fine) EXPECT_EQ(Read(EditBody(file, c.edit)), 1) << c.what;
  for (const Case& c : cases) {
    const std::vector<u8> bad = EditBody(file, c.edit);
    EXPECT_EQ(Read(bad), 0) << c.what;
    EXPECT_EQ(HOLVA_CountBkgPolys(&grid_), 0) << c.what;
    EXPECT_EQ(grid_.anchor_count, 0) << c.what;
    EXPECT_EQ(portal_set, nullptr) << c.what;
  }
  // The header's body size must be what the body decodes to.
  std::vector<u8> longer = file;
  le::put32(longer.data() + 264, le::get32(longer.data() + 264) + 1);
  EXPECT_EQ(Read(longer), 0);
  std::vector<u8> cut(file.begin(), file.end() - 5);
  EXPECT_EQ(Read(cut), 0);
}

TEST_F(FastScene, TexturePathsMustStayInsideTheGameDirectory) {
  sample_scene::Build(Small());
  const std::vector<u8> file = Write();
  // One texture record appended after the body header; the tiles follow it.
  auto with_texture = [&](const char* path, bool terminated) {
    return EditBody(file, [&](std::vector<u8>& b) {
      std::vector<u8> record(264, 0);
      le::put32(record.data(), 7);
      std::memcpy(record.data() + 8, path, std::strlen(path));
      if (!terminated) std::memset(record.data() + 8, 'A', 256);
      b.insert(b.begin() + 56, record.begin(), record.end());
      le::put32(b.data() + 12, 1);
      le::put32(&b[Walk(b).first_poly + 80], 7);  // the first polygon uses it
    });
  };
  EXPECT_EQ(Read(with_texture("GRAPH\\MISSING.BMP", true)), 1);
  EXPECT_EQ(BKG_Tile(&grid_, 10, 10)->polys[0].tex, nullptr);  // no such image: no texture
  EXPECT_EQ(Read(with_texture("..\\..\\ETC\\X.BMP", true)), 0);
  EXPECT_EQ(Read(with_texture("GRAPH\\..\\..\\X.BMP", true)), 0);
  EXPECT_EQ(Read(with_texture("\\ETC\\X.BMP", true)), 0);
  EXPECT_EQ(Read(with_texture("C:\\X.BMP", true)), 0);
  EXPECT_EQ(Read(with_texture("", false)), 0);  // no terminator in the field
}

}  // namespace
