// A new game entering a small level written by the test: the level file names a scene folder
// whose scene file holds two rooms joined by a portal and the start point. The first entry
// converts the scene at the level's anchor and writes the fast scene; the second reads the
// fast scene back. Either way the grid holds the polygons, rooms and anchors and the camera
// stands at the start.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "app/base/menu_values.h"
#include "app/base/player_record.h"
#include "app/base/root_directory.h"
#include "app/files/lookup.h"
#include "game/characters/player/player_avatar.h"
#include "shell/core/level_entry.h"
#include "shell/core/hook_tables.h"
#include "engine/background/background.h"
#include "engine/background/queries.h"
#include "engine/background/rooms.h"
#include "engine/level/scene_load.h"
#include "app/math/camera.h"
#include "engine/navigation/path_queue.h"
#include "game/persistence/level_content.h"
#include "game/persistence/level_file.h"
#include "platform/fs/fs.h"
#include "platform/strings/strings.h"
#include "platform/window/msgbox.h"
#include "tests/app/files/archive_fixture.h"
#include "tools/authoring/authoring.h"

namespace {

namespace stdfs = std::filesystem;

// A horizontal floor in cells of one tile (100 units), two triangles each (y grows
// downwards: the faces wind so that their normals point up).
authoring::SceneObject Floor(const char* name, float x0, float x1, float z0, float z1) {
  authoring::SceneObject s{name, {}};
  for (float z = z0; z < z1; z += 100) {
    for (float x = x0; x < x1; x += 100) {
      const u32 at = static_cast<u32>(s.obj.vertices.size());
      s.obj.vertices.insert(s.obj.vertices.end(), {{x, 0, z}, {x + 100, 0, z}, {x + 100, 0, z + 100}, {x, 0, z + 100}});
      authoring::Face a, b;
      a.v[0] = at, a.v[1] = at + 1, a.v[2] = at + 2;
      b.v[0] = at, b.v[1] = at + 2, b.v[2] = at + 3;
      s.obj.faces.push_back(a);
      s.obj.faces.push_back(b);
    }
  }
  return s;
}

// The opening between the rooms: a vertical quad at x, 300 units high.
authoring::SceneObject Portal(float x, float z0, float z1) {
  authoring::SceneObject s{"PORTAL_001_002", {}};
  s.obj.vertices = {{x, 0, z0}, {x, -300, z0}, {x, -300, z1}, {x, 0, z1}};
  authoring::Face a, b;
  a.v[0] = 0, a.v[1] = 1, a.v[2] = 2;
  b.v[0] = 0, b.v[1] = 2, b.v[2] = 3;
  s.obj.faces = {a, b};
  return s;
}

// The start point: the placement of the object named "map_origin" plus its origin vertex.
authoring::SceneObject Start(float x, float z) {
  authoring::SceneObject s{"map_origin", {}};
  s.obj.vertices = {{0, 0, 0}, {10, 0, 0}, {0, 0, 10}};
  authoring::Face f;
  f.v[0] = 0, f.v[1] = 2, f.v[2] = 1;
  s.obj.faces = {f};
  s.obj.position[0] = x;
  s.obj.position[2] = z;
  return s;
}

class LevelScene : public ::testing::Test {
 protected:
  void SetUp() override {
    saved_dir_ = platform::fs::GameDirectory();
    platform::fs::SetGameDirectory(dir_.path().string());
    saved_root_ = KREPA_RootDirectory;
    KREPA_RootDirectory = platform::strings::UpperAscii(platform::fs::CurrentDirectoryGamePath());
    PAK_ResetLookup();
    saved_grid_ = active_background;
    active_background = &level_background;
    ASSERT_EQ(HOLVA_InitBackground(active_background, 160, 160, 100, 100), 1);
    saved_scene_ = level_scene;
    KREPA_FillHookTables();
    level_content = LEVEL_CONTENT{};
    level_entry = LEVEL_ENTRY_SWITCHES{};
    player = PLAYER_STATE{};
    for (float& v : last_valid_position) v = 0;

    // Room 1 from x 0 to 400, room 2 from 400 to 800, both z 0 to 400; the start in room 1.
    const std::vector<authoring::SceneObject> objects = {Floor("ROOM_1", 0, 400, 0, 400),
                                                         Floor("ROOM_2", 400, 800, 0, 400), Portal(400, 0, 400),
                                                         Start(200, 200)};
    dir_.Write("Graph/Levels/Level1/level1.scn",
               authoring::WriteScn(3024, {}, authoring::STORAGE_NONE, objects, {}));
    LEVEL_DATA level;
    level.has_scene = true;
    level.scene_path = "Graph\\Levels\\Level1\\";
    level.edit_pos[0] = 10, level.edit_pos[1] = -20, level.edit_pos[2] = 30;
    level.angles[1] = 90;
    dir_.Write("Graph/Levels/Level1/Level1.klf", KLF_Write(level));
    platform::fs::InvalidateCache();
  }
  void TearDown() override {
    HOLVA_PathQueueStop();
    HOLVA_ReleasePortals();
    HOLVA_FreeBackground(active_background);
    HOLVA_InitBackground(active_background, 160, 160, 100, 100);
    active_background = saved_grid_;
    level_scene = saved_scene_;
    level_content = LEVEL_CONTENT{};
    level_entry = LEVEL_ENTRY_SWITCHES{};
    KREPA_RootDirectory = saved_root_;
    PAK_ResetLookup();
    platform::fs::SetGameDirectory(saved_dir_);
  }

  // What a level entry must leave, whichever way the scene came.
  void ExpectTheLevel(s32 polys) {
    EXPECT_GT(HOLVA_CountBkgPolys(active_background), 0);
    if (polys) {
      EXPECT_EQ(HOLVA_CountBkgPolys(active_background), polys);
    }
    ASSERT_NE(portal_set, nullptr);
    EXPECT_EQ(portal_set->room_count, 2);
    EXPECT_EQ(portal_set->portal_count, 1);
    EXPECT_GT(portal_set->rooms[1].poly_count, 0);
    EXPECT_GT(portal_set->rooms[2].poly_count, 0);
    EXPECT_GT(active_background->anchor_count, 0);
    // The floor of room 1 lies under the camera, at the anchor's height.
    float height = 0;
    const CAMERA_STATE& cam = main_camera;
    BKG_POLY* floor = HOLVA_GetPolyBelow(cam.compact.pos.x, cam.compact.pos.y, cam.compact.pos.z, &height);
    ASSERT_NE(floor, nullptr);
    EXPECT_EQ(floor->room, 1);
    EXPECT_FLOAT_EQ(height, 200);
  }

  pak_test::TempDir dir_;
  std::string saved_dir_, saved_root_;
  BKG_GRID* saved_grid_ = nullptr;
  LEVEL_SCENE saved_scene_;
};

TEST_F(LevelScene, ANewGameConvertsTheSceneAtTheAnchorThenReadsItsFastScene) {
  menu_state.no_game_running = true;  // the start-up level
  ASSERT_EQ(KREPA_LoadFirstLevel(), 1);
  EXPECT_FALSE(menu_state.no_game_running) << "a game runs once its level is entered";
  EXPECT_TRUE(level_content.has_scene);
  EXPECT_FALSE(level_content.fast_scene);
  // The anchor of the converted scene: the scene's box (x 0..800, y -300..0, z 0..400)
  // centred on the 16000-unit grid in whole tiles, the start point (200, 0, 200) 150 units
  // into its tile, the box's top 100 units above the anchor's height.
  EXPECT_FLOAT_EQ(level_content.anchor[0], 7750);
  EXPECT_FLOAT_EQ(level_content.anchor[1], 200);
  EXPECT_FLOAT_EQ(level_content.anchor[2], 7950);
  // The player at the start plus the anchor, its height 180 above the floor.
  EXPECT_FLOAT_EQ(player.pos[0], 7950);
  EXPECT_FLOAT_EQ(player.pos[1], 20);
  EXPECT_FLOAT_EQ(player.pos[2], 8150);
  EXPECT_TRUE(std::filesystem::exists(dir_.path() / "Game/Graph/Levels/Level1/fast.fts"));
  ASSERT_EQ(KREPA_FirstFrame(), 2);
  // The camera at the player's eyes, which its position is.
  EXPECT_FLOAT_EQ(main_camera.compact.pos.x, 7950);
  EXPECT_FLOAT_EQ(main_camera.compact.pos.y, 20);
  EXPECT_FLOAT_EQ(main_camera.compact.pos.z, 8150);
  EXPECT_FLOAT_EQ(main_camera.angle.y, 90);
  ExpectTheLevel(0);
  const s32 polys = HOLVA_CountBkgPolys(active_background);
  const s32 anchors = active_background->anchor_count;

  // The second entry reads the fast scene: the same background at the anchor it stored, the
  // player at the anchor plus the level's edit position, which lies on the floor: the first
  // frame lifts the eyes 170 above it.
  ASSERT_EQ(KREPA_LoadFirstLevel(), 1);
  EXPECT_TRUE(level_content.fast_scene);
  EXPECT_FLOAT_EQ(level_content.anchor[0], 7750);
  EXPECT_FLOAT_EQ(level_content.anchor[1], 200);
  EXPECT_FLOAT_EQ(level_content.anchor[2], 7950);
  ASSERT_EQ(KREPA_FirstFrame(), 2);
  EXPECT_FLOAT_EQ(player.pos[0], 7760);
  EXPECT_FLOAT_EQ(player.pos[1], 180 + PLAYER_EYE_HEIGHT);
  EXPECT_FLOAT_EQ(player.pos[2], 7980);
  EXPECT_FLOAT_EQ(main_camera.compact.pos.y, 180 + PLAYER_EYE_HEIGHT);
  ExpectTheLevel(polys);
  EXPECT_EQ(active_background->anchor_count, anchors);
}

// A second conversion starts from an empty grid: nothing of the level before stays.
TEST_F(LevelScene, AConversionReplacesTheBackgroundBeforeIt) {
  ASSERT_EQ(KREPA_LoadFirstLevel(), 1);
  const s32 polys = HOLVA_CountBkgPolys(active_background);
  std::filesystem::remove(dir_.path() / "Game/Graph/Levels/Level1/fast.fts");
  platform::fs::InvalidateCache();
  ASSERT_EQ(KREPA_LoadFirstLevel(), 1);
  EXPECT_FALSE(level_content.fast_scene);
  EXPECT_EQ(HOLVA_CountBkgPolys(active_background), polys);
}

// A level is never entered on part of its scene: with one of its two scene files damaged the
// entry is refused (nothing converted, no fast scene written to outlive the repair), and once
// the file is whole again the level comes back whole.
TEST_F(LevelScene, ADamagedSceneFileRefusesTheLevelUntilItIsWholeAgain) {
  const stdfs::path second = dir_.path() / "Graph/Levels/Level1/level1_pool.scn";
  const std::vector<u8> pool =
      authoring::WriteScn(3024, {}, authoring::STORAGE_NONE, {Floor("ROOM_1", 0, 100, 400, 500)}, {});
  dir_.Write("Graph/Levels/Level1/level1_pool.scn", std::vector<u8>(pool.begin(), pool.begin() + pool.size() / 2));
  platform::fs::InvalidateCache();
  int boxes = 0;
  platform::window::SetMessageBoxHook([&](const platform::window::MessageBoxRequest& b) {
    ++boxes;
    EXPECT_NE(b.text.find("level1_pool.scn"), std::string::npos) << b.text;
    return platform::window::IDOK;
  });
  EXPECT_EQ(KREPA_LoadFirstLevel(), -1);
  platform::window::SetMessageBoxHook(nullptr);
  EXPECT_EQ(boxes, 1);
  EXPECT_FALSE(stdfs::exists(dir_.path() / "Game/Graph/Levels/Level1/fast.fts"));

  dir_.Write("Graph/Levels/Level1/level1_pool.scn", pool);
  platform::fs::InvalidateCache();
  ASSERT_EQ(KREPA_LoadFirstLevel(), 1);
  EXPECT_FALSE(level_content.fast_scene);
  EXPECT_TRUE(stdfs::exists(dir_.path() / "Game/Graph/Levels/Level1/fast.fts"));
  ASSERT_EQ(KREPA_FirstFrame(), 2);
  ExpectTheLevel(0);
  // The second file's floor is there too: a tile of it beside room 1.
  float height = 0;
  EXPECT_NE(HOLVA_GetPolyBelow(level_content.anchor[0] + 50, 0, level_content.anchor[2] + 450, &height), nullptr);
}

}  // namespace
