// The sample levels as the game finds them: the builder's directory mounted as start-up
// mounts it, "Level10" loaded through the scene load from its fast scene, and the grid,
// rooms, portals, anchors, textures and floors checked against the authored layout. Also:
// two builds write the same bytes.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <set>
#include <string>

#include "app/base/root_directory.h"
#include "app/files/lookup.h"
#include "app/sys/paths.h"
#include "app/textures/texture_entry.h"
#include "engine/background/background.h"
#include "app/base/player_record.h"
#include "engine/background/queries.h"
#include "engine/background/rooms.h"
#include "engine/level/scene_load.h"
#include "engine/navigation/path_queue.h"
#include "engine/render/portal_visibility.h"
#include "platform/fs/fs.h"
#include "tests/support/temp_dir.h"
#include "tools/make-sample-game/sample_levels.h"

namespace {

namespace stdfs = std::filesystem;
constexpr const char* kFont = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

int Generate(const stdfs::path& out) {
  const std::string cmd =
      std::string("'") + ORV_BINARY_DIR + "/bin/make-sample-game' '" + out.string() + "' " + kFont + " > /dev/null 2>&1";
  const int rc = std::system(cmd.c_str());
  return WIFEXITED(rc) ? WEXITSTATUS(rc) : -1;
}

class SampleLevel : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!stdfs::exists(kFont)) GTEST_SKIP() << "no fixture font";
    ASSERT_EQ(Generate(dir_.path()), 0);
    saved_dir_ = platform::fs::GameDirectory();
    platform::fs::SetGameDirectory(dir_.path().string());
    platform::fs::InvalidateCache();
    saved_root_ = KREPA_RootDirectory;
    KREPA_RootDirectory = PathStandardize(platform::fs::CurrentDirectoryGamePath());
    const std::string& root = KREPA_RootDirectory;
    PAK_AddArchive(root + "data.pak", nullptr);
    PAK_AddArchive(root + "data2.pak", root.c_str());
    saved_grid_ = active_background;
    active_background = &level_background;
    saved_scene_ = level_scene;
    saved_player_ = ::player;
    level_scene = LEVEL_SCENE{};
    level_scene.path = "Graph\\Levels\\Level10\\level10.scn";
    mounted_ = true;
  }
  void TearDown() override {
    if (!mounted_) return;
    HOLVA_PathQueueStop();
    level_scene = saved_scene_;
    ::player = saved_player_;
    HOLVA_ReleasePortals();
    HOLVA_FreeBackground(&level_background);
    active_background = saved_grid_;
    PAK_ResetLookup();
    KREPA_RootDirectory = saved_root_;
    platform::fs::SetGameDirectory(saved_dir_);
  }
  orv_test::TempDir dir_{"orv_levels"};
  std::string saved_dir_, saved_root_;
  BKG_GRID* saved_grid_ = nullptr;
  LEVEL_SCENE saved_scene_;
  PLAYER_STATE saved_player_;
  bool mounted_ = false;
};

TEST_F(SampleLevel, Level10LoadsFromItsFastSceneWithItsRoomsFloorsAndTextures) {
  // No conversion may happen: a conversion would write a loose fast scene.
  HOLVA_LoadScene(nullptr);
  EXPECT_FALSE(stdfs::exists(dir_ / "Game"));
  ASSERT_TRUE(level_background.tiles);
  const HOLVA_VEC3 scene = level_scene.offset;
  const HOLVA_VEC3 player{::player.pos[0], ::player.pos[1], ::player.pos[2]};

  // The start point: scene (250, 0, 350) placed at the anchor (6900, 300, 7700).
  EXPECT_FLOAT_EQ(scene.x, 6900);
  EXPECT_FLOAT_EQ(scene.y, 300);
  EXPECT_FLOAT_EQ(scene.z, 7700);
  EXPECT_FLOAT_EQ(player.x, 7150);
  EXPECT_FLOAT_EQ(player.y, 300);
  EXPECT_FLOAT_EQ(player.z, 8050);
  EXPECT_FLOAT_EQ(HOLVA_GetFloorHeight(player.x, player.z), 300);
  float height = 0;
  const BKG_POLY* floor = HOLVA_GetPolyBelow(player.x, player.y - 100, player.z, &height);
  ASSERT_TRUE(floor);
  EXPECT_FLOAT_EQ(height, 300);
  EXPECT_TRUE(floor->type & BKG_STONE);
  EXPECT_EQ(floor->room, 0);
  for (int k = 0; k < BKG_VertexCount(floor); ++k) EXPECT_LT(floor->nrml[k].y, -0.9f) << k;  // smoothed, up

  // Rooms 0 (hall), 1 (corridor), 2 (behind the door), each bordering its portals once.
  ASSERT_TRUE(portal_set);
  ASSERT_EQ(portal_set->room_count, 2);
  ASSERT_EQ(portal_set->portal_count, 2);
  std::set<std::pair<s32, s32>> joins;
  for (s32 i = 0; i < portal_set->portal_count; ++i)
    joins.insert({portal_set->portals[i].room1, portal_set->portals[i].room2});
  EXPECT_EQ(joins, (std::set<std::pair<s32, s32>>{{0, 1}, {1, 2}}));
  const s32 portals_of[] = {1, 2, 1};
  for (s32 r = 0; r <= 2; ++r) {
    EXPECT_GT(portal_set->rooms[r].poly_count, 0) << r;
    EXPECT_EQ(portal_set->rooms[r].portal_count, portals_of[r]) << r;
  }
  // The doorway portal stands at x 1600 + 6900, 100 wide and 200 high.
  const PORTAL_RECORD& door = portal_set->portals[0].room1 == 1 ? portal_set->portals[0] : portal_set->portals[1];
  EXPECT_FLOAT_EQ(door.poly.min.x, 8500);
  EXPECT_FLOAT_EQ(door.poly.max.z - door.poly.min.z, 100);
  EXPECT_FLOAT_EQ(door.poly.max.y - door.poly.min.y, 200);
  // Each portal's plane faces its first room, as the portal traversal crosses it: from the
  // start point in the hall the doorway into the corridor is seen from its front side, so the
  // corridor (and through it the room behind the door) is drawn.
  for (s32 i = 0; i < portal_set->portal_count; ++i) {
    const PORTAL_RECORD& pr = portal_set->portals[i];
    HOLVA_VEC3 first{}, second{};
    ASSERT_TRUE(HOLVA_ComputeRoomCentre(pr.room1, &first));
    ASSERT_TRUE(HOLVA_ComputeRoomCentre(pr.room2, &second));
    const auto facing = [&](const HOLVA_VEC3& c) {
      return (c.x - pr.poly.center.x) * pr.poly.normal.x + (c.y - pr.poly.center.y) * pr.poly.normal.y +
             (c.z - pr.poly.center.z) * pr.poly.normal.z;
    };
    EXPECT_GT(facing(first), 0) << i;
    EXPECT_LT(facing(second), 0) << i;
    // The traversal walks the quad's edges 0-1, 3-2, 1-3, 2-0: corners 0 and 3 are opposite,
    // so no edge it walks is a diagonal (a diagonal would clip the view to a sliver).
    const auto corner = [&](int k) { return HOLVA_VEC3{pr.poly.v[k].sx, pr.poly.v[k].sy, pr.poly.v[k].sz}; };
    const HOLVA_VEC3 c0 = corner(0), c1 = corner(1), c2 = corner(2), c3 = corner(3);
    const float diagonal = HOLVA_Distance(&c0, &c3);
    EXPECT_GT(diagonal, HOLVA_Distance(&c0, &c1)) << i;
    EXPECT_GT(diagonal, HOLVA_Distance(&c0, &c2)) << i;
    EXPECT_FLOAT_EQ(HOLVA_Distance(&c1, &c2), diagonal) << i;
  }
  const PORTAL_RECORD& mouth = portal_set->portals[0].room1 == 0 ? portal_set->portals[0] : portal_set->portals[1];
  const HOLVA_VEC3 eye{player.x, player.y - 170, player.z};
  EXPECT_EQ(HOLVA_PortalGetRoomAt(&eye, 0), 0);
  EXPECT_LT((mouth.poly.center.x - eye.x) * mouth.poly.normal.x + (mouth.poly.center.z - eye.z) * mouth.poly.normal.z,
            0);

  // Rooms 0 and 2 are two rooms apart: their walking distance runs through the corridor.
  EXPECT_GT(HOLVA_GetRoomDistance(0, 2, nullptr, nullptr), 800);
  EXPECT_EQ(HOLVA_GetRoomDistance(0, 1, nullptr, nullptr), -1);

  // Anchors on the floors of every room.
  ASSERT_GT(level_background.anchor_count, 0);
  std::set<s32> anchored;
  for (s32 i = 0; i < level_background.anchor_count; ++i) {
    const NAV_ANCHOR& a = level_background.anchors[i];
    if (const BKG_POLY* p = HOLVA_GetPolyBelow(a.pos.x, a.pos.y - 50, a.pos.z, &height)) anchored.insert(p->room);
  }
  EXPECT_EQ(anchored, (std::set<s32>{0, 1, 2}));

  // Every polygon has its texture, loaded from each image format; the materials come from
  // the texture names.
  std::map<std::string, u32> types;  // texture name -> type bits seen
  u32 all = 0;
  s32 untextured = 0;
  for (s32 i = 0; i < level_background.size_x * level_background.size_z; ++i) {
    const BKG_TILE& t = level_background.tiles[i];
    for (s32 k = 0; k < t.poly_count; ++k) {
      const BKG_POLY& p = t.polys[k];
      if (!p.tex) {
        ++untextured;
        continue;
      }
      EXPECT_GT(p.tex->width, 0) << p.tex->name;
      types[p.tex->name] |= p.type;
      all |= p.type;
    }
  }
  EXPECT_EQ(untextured, 0);
  // Every polygon faces into its room: floors up (y grows downwards), ceilings down, walls
  // towards the inside of the room's box (scene coordinates: x0, z0, x1, z1).
  const float rooms[3][4] = {{0, 0, 800, 800}, {800, 300, 1600, 500}, {1600, 0, 2400, 800}};
  s32 wrong = 0;
  for (s32 i = 0; i < level_background.size_x * level_background.size_z; ++i) {
    const BKG_TILE& t = level_background.tiles[i];
    for (s32 k = 0; k < t.poly_count; ++k) {
      const BKG_POLY& p = t.polys[k];
      ASSERT_GE(p.room, 0);
      ASSERT_LE(p.room, 2);
      const float* box = rooms[p.room];
      const float x = p.center.x - scene.x + 50 * p.normal.x, z = p.center.z - scene.z + 50 * p.normal.z;
      const bool inward = std::fabs(p.normal.y) > 0.99f
                              ? (p.center.y > 200) == (p.normal.y < 0)  // floors and water below 200
                              : x > box[0] && x < box[2] && z > box[1] && z < box[3];
      if (!inward) ++wrong;
    }
  }
  EXPECT_EQ(wrong, 0);
  for (const char* name : {"GRAPH\\OBJ3D\\TEXTURES\\SAMPLE_BRICKS.BMP", "GRAPH\\OBJ3D\\TEXTURES\\SAMPLE_ASHLAR8.BMP",
                           "GRAPH\\OBJ3D\\TEXTURES\\SAMPLE_PLASTER.BMP", "GRAPH\\OBJ3D\\TEXTURES\\SAMPLE_STONE.BMP",
                           "GRAPH\\OBJ3D\\TEXTURES\\SAMPLE_LIMEWASH.BMP", "GRAPH\\OBJ3D\\TEXTURES\\SAMPLE_BEAMS.BMP",
                           "GRAPH\\OBJ3D\\TEXTURES\\SAMPLE_GLASS.BMP", "GRAPH\\OBJ3D\\TEXTURES\\SAMPLE_SOOT.BMP",
                           "GRAPH\\OBJ3D\\TEXTURES\\SAMPLE_WINDOW.TGA", "GRAPH\\OBJ3D\\TEXTURES\\SAMPLE_WATER.TGA"})
    EXPECT_TRUE(types.count(name)) << name;
  for (u32 bit : {BKG_STONE, BKG_WOOD, BKG_GRAVEL, BKG_EARTH, BKG_WATER, BKG_LAVA}) EXPECT_TRUE(all & bit) << bit;
  EXPECT_EQ(types["GRAPH\\OBJ3D\\TEXTURES\\SAMPLE_WATER.TGA"] & (BKG_WATER | BKG_TRANSPARENT),
            BKG_WATER | BKG_TRANSPARENT);
  EXPECT_TRUE(types["GRAPH\\OBJ3D\\TEXTURES\\SAMPLE_LAVA.TGA"] & BKG_LAVA);

  // The water lies 20 above the gravel of room 2 (scene x 2000..2200, z 500..700).
  const float wx = 2100 + scene.x, wz = 600 + scene.z;
  const HOLVA_VEC3 under{wx, 299, wz};
  const BKG_POLY* water = HOLVA_GetWaterPoly(&under);
  ASSERT_TRUE(water);
  EXPECT_FLOAT_EQ(water->max.y, 280);
  const BKG_POLY* bottom = HOLVA_GetPolyBelow(wx, 250, wz, &height);
  ASSERT_TRUE(bottom);
  EXPECT_TRUE(bottom->type & BKG_GRAVEL);
  EXPECT_FLOAT_EQ(height, 300);
}

TEST(SampleLevels, TwoBuildsWriteTheSameBytes) {
  if (!stdfs::exists(kFont)) GTEST_SKIP() << "no fixture font";
  orv_test::TempDir a("orv_build_a"), b("orv_build_b");
  ASSERT_EQ(Generate(a.path()), 0);
  ASSERT_EQ(Generate(b.path()), 0);
  size_t files = 0;
  for (const auto& e : stdfs::recursive_directory_iterator(a.path())) {
    if (!e.is_regular_file()) continue;
    const stdfs::path rel = stdfs::relative(e.path(), a.path());
    ASSERT_TRUE(stdfs::exists(b / rel)) << rel;
    EXPECT_TRUE(a.Read(rel) == b.Read(rel)) << rel;
    ++files;
  }
  EXPECT_GT(files, 6u);
}

}  // namespace
