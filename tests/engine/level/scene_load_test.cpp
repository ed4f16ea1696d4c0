// The scene load on a temporary game directory: the fast scene written and read back, its
// path and source checks with the force switch off and on, the limit of 60 sources, and the
// conversion path when no fast scene exists.
#include <gtest/gtest.h>

#include "app/base/player_record.h"
#include "app/base/root_directory.h"
#include "engine/objects/object.h"
#include "engine/objects/prax.h"
#include "engine/background/fast_scene.h"
#include "engine/level/scene_load.h"
#include "engine/lights/lights.h"
#include "engine/navigation/path_queue.h"
#include "platform/base/log.h"
#include "platform/fs/fs.h"
#include "tests/engine/background/sample_scene.h"
#include "tests/support/temp_dir.h"

namespace {

// Running sum of the steps a load reports through the loading_progress hook. SetUp clears it, and
// a test that loads twice clears it again in between.
float progress_total = 0;
// Counts calls of the smoothing hook. SetUp leaves it alone, so a test that reads it must zero it
// first.
int smoothed = 0;

class SceneLoad : public ::testing::Test {
 protected:
  void SetUp() override {
    // The fixture swaps out process-wide state, so each old value is saved before its replacement
    // goes in and TearDown can hand it back.
    saved_dir_ = platform::fs::GameDirectory();
    platform::fs::SetGameDirectory(dir_.path().string());
    saved_root_ = KREPA_RootDirectory;
    KREPA_RootDirectory.clear();
    saved_grid_ = active_background;
    active_background = &grid_;
    ASSERT_EQ(HOLVA_InitBackground(&grid_, 160, 160, 100, 100), 1);
    saved_scene_ = level_scene;
    saved_player_ = player;
    level_scene.path = "LEVELS\\L3\\L3.SCN";
    // Three different values, so a position restored from a file can be told from a cleared one.
    player.pos[0] = 7, player.pos[1] = 8, player.pos[2] = 9;
    // As at start-up: the anchors' release stops the pathfinder the load started.
    HOLVA_BackgroundHooks().before_anchors_freed = HOLVA_PathQueueStopOnGrid;
    LEVEL_SCENE_HOOKS& s = HOLVA_LevelSceneHooks();
    s.loading_progress = [](float f) { progress_total += f; };
    s.smooth_background_normals = [] { ++smoothed; };
    progress_total = 0;
    // 0 keeps the path and source checks on; tests set 1 to skip them, and TearDown goes back to
    // -1.
    holva_fast_scene_force = 0;
  }
  void TearDown() override {
    HOLVA_LevelSceneHooks() = LEVEL_SCENE_HOOKS{};
    level_scene = saved_scene_;
    player = saved_player_;
    HOLVA_InitLights();
    holva_fast_scene_force = -1;
    HOLVA_ReleasePortals();
    HOLVA_FreeRoomDistances();
    // The grid is freed while it is still the active background and while before_anchors_freed is
    // still hooked, since that hook stops the pathfinder. Clearing the hooks first would leave it
    // running on freed anchors.
    HOLVA_FreeBackground(&grid_);
    HOLVA_BackgroundHooks() = BACKGROUND_HOOKS{};
    grid_.exists = 0;
    active_background = saved_grid_;
    KREPA_RootDirectory = saved_root_;
    platform::fs::SetGameDirectory(saved_dir_);
    holva_rooms_enabled = true;
  }
  // Fills a small patch of tiles from (10, 10) and keeps its polygon count, against which a
  // reloaded grid is compared.
  void BuildLevel() {
    sample_scene::Options o;
    o.x0 = 10, o.z0 = 10, o.tiles_x = 4, o.tiles_z = 2, o.room_side = 2;
    sample_scene::Build(o);
    polys_ = HOLVA_CountBkgPolys(&grid_);
  }
  orv_test::TempDir dir_{"orv_scene"};
  std::string saved_dir_, saved_root_;
  BKG_GRID grid_;
  BKG_GRID* saved_grid_ = nullptr;
  LEVEL_SCENE saved_scene_;
  PLAYER_STATE saved_player_;
  s32 polys_ = 0;
};

TEST_F(SceneLoad, SavedSceneLoadsBackAndARenamedFolderIsRefusedUnlessForced) {
  BuildLevel();
  ASSERT_EQ(HOLVA_SaveFastScene("LEVELS\\L1\\", nullptr), 1);
  ASSERT_TRUE(std::filesystem::exists(dir_ / "Game/LEVELS/L1/fast.fts"));
  // Cleared after the save, so the 8 expected below can only come from the file.
  player.pos[1] = 0;
  ASSERT_EQ(HOLVA_LoadFastScene("levels\\l1\\"), 1);  // the stored path compares without case
  EXPECT_EQ(HOLVA_CountBkgPolys(&grid_), polys_);
  EXPECT_FLOAT_EQ(player.pos[1], 8);  // put back from the file
  EXPECT_FLOAT_EQ(progress_total, 20);
  EXPECT_GT(BKG_Tile(&grid_, 11, 10)->ref_count, 0);  // the reference lists were built
  std::filesystem::create_directories(dir_ / "Game/LEVELS/L2");
  // The copy still carries the path of L1 inside it, so only the folder it lies in is wrong.
  std::filesystem::copy_file(dir_ / "Game/LEVELS/L1/fast.fts", dir_ / "Game/LEVELS/L2/fast.fts");
  EXPECT_EQ(HOLVA_LoadFastScene("LEVELS\\L2\\"), 0);
  holva_fast_scene_force = 1;
  EXPECT_EQ(HOLVA_LoadFastScene("LEVELS\\L2\\"), 1);
  EXPECT_EQ(HOLVA_LoadFastScene("LEVELS\\L9\\"), 0);  // no file
  // The force switch is still 1 here, so this shows that the enabled switch wins over it. TearDown
  // does not restore this one, hence the reset two lines down.
  holva_fast_scene_enabled = false;
  EXPECT_EQ(HOLVA_LoadFastScene("LEVELS\\L1\\"), 0);
  holva_fast_scene_enabled = true;
}

TEST_F(SceneLoad, SourceSignaturesAndCountMustMatchTheFolder) {
  dir_.Put("LEVELS/L1/a.scn", "first");
  // Lies beside the scene file to show that other extensions are not counted: the header must list
  // one source, not two.
  dir_.Put("LEVELS/L1/notes.txt", "not a scene");
  BuildLevel();
  ASSERT_EQ(HOLVA_SaveFastScene("LEVELS\\L1\\", nullptr), 1);
  FAST_SCENE_HEADER h;
  const auto bytes = dir_.Read("Game/LEVELS/L1/fast.fts");
  ASSERT_TRUE(HOLVA_ReadFastSceneHeader(bytes.data(), bytes.size(), &h));
  ASSERT_EQ(h.source_count, 1);
  EXPECT_EQ(HOLVA_FastSceneSource(h, 0).name, "a.scn");
  EXPECT_EQ(HOLVA_LoadFastScene("LEVELS\\L1\\"), 1);
  // Still one source with the same name, so the refusal has to come from its signature.
  dir_.Put("LEVELS/L1/a.scn", "changed!");
  EXPECT_EQ(HOLVA_LoadFastScene("LEVELS\\L1\\"), 0);
  holva_fast_scene_force = 1;
  EXPECT_EQ(HOLVA_LoadFastScene("LEVELS\\L1\\"), 1);
  holva_fast_scene_force = 0;
  // With a.scn back to its saved text, the added file is the difference: the header lists one
  // source and the folder now has two. The capital extension shows that case does not matter.
  dir_.Put("LEVELS/L1/a.scn", "first");
  dir_.Put("LEVELS/L1/B.SCN", "second");
  EXPECT_EQ(HOLVA_LoadFastScene("LEVELS\\L1\\"), 0);  // the folder holds two scene files now
}

TEST_F(SceneLoad, EveryRefusalLeavesALineInTheLog) {
  dir_.Put("LEVELS/L1/a.scn", "first");
  BuildLevel();
  ASSERT_EQ(HOLVA_SaveFastScene("LEVELS\\L1\\", nullptr), 1);
  const std::vector<u8> good = dir_.Read("Game/LEVELS/L1/fast.fts");
  std::vector<u8> old_version = good, damaged_body = good;
  old_version[260] ^= 0xFF;  // the version's low byte
  // Only the last 40 bytes are altered, so the header still reads and the refusal falls to the
  // body.
  for (size_t i = good.size() - 40; i < good.size(); ++i) damaged_body[i] ^= 0xA5;
  struct Case {
    const char* folder;
    std::vector<u8> file;
    bool forced;  // the path and sources go unchecked
    const char* reason;
  } cases[] = {
      {"LEVELS\\L2\\", good, false, "written for another folder"},
      {"LEVELS\\L1\\", good, false, "scene files changed"},
      {"LEVELS\\L1\\", old_version, true, "header is not one this version reads"},
      {"LEVELS\\L1\\", damaged_body, true, "body is damaged"},
  };
  // Changed after the save, which gives the second case its reason. The first case fails on the
  // path, and the forced ones skip both checks and so reach the header and the body.
  dir_.Put("LEVELS/L1/a.scn", "changed!");
  for (const Case& c : cases) {
    std::string folder = c.folder;
    for (char& ch : folder)
      if (ch == '\\') ch = '/';
    dir_.Write("Game/" + folder + "fast.fts", c.file);
    // Drops cached file data so that the load sees the bytes just written.
    platform::fs::InvalidateCache();
    holva_fast_scene_force = c.forced ? 1 : 0;
    std::vector<std::string> lines;
    auto previous = plog::SetSink([&](plog::Level, std::string_view text) { lines.emplace_back(text); });
    EXPECT_EQ(HOLVA_LoadFastScene(c.folder), 0) << c.reason;
    // The old sink returns before the first ASSERT: a failed one leaves the function, and the sink
    // would then hold a reference to the dead lines vector.
    plog::SetSink(previous);
    ASSERT_EQ(lines.size(), 1u) << c.reason;
    EXPECT_NE(lines[0].find("fast.fts is refused: "), std::string::npos) << lines[0];
    EXPECT_NE(lines[0].find(c.reason), std::string::npos) << lines[0];
  }
}

TEST_F(SceneLoad, SixtySceneFilesAreWrittenAndSixtyOneAreNot) {
  BuildLevel();
  for (int i = 0; i < 60; ++i) dir_.Put("LEVELS/L1/s" + std::to_string(i) + ".scn", "x");
  EXPECT_EQ(HOLVA_SaveFastScene("LEVELS\\L1\\", nullptr), 1);
  EXPECT_EQ(HOLVA_LoadFastScene("LEVELS\\L1\\"), 1);
  // Files s0 to s59 make 60, so this is the sixty-first.
  dir_.Put("LEVELS/L1/s60.scn", "x");
  std::filesystem::remove(dir_ / "Game/LEVELS/L1/fast.fts");
  EXPECT_EQ(HOLVA_SaveFastScene("LEVELS\\L1\\", nullptr), 0);
}

TEST_F(SceneLoad, WithoutAFastSceneTheObjectsAreConvertedAndANewOneIsWritten) {
  HV3DOBJ object;
  object.pos = {1, 2, 3};
  HV3DOBJ* objects[] = {&object};
  SCENE_RECORD scene;
  scene.nbobj = 1;
  scene.objs = objects;
  MULTI_SCENE multi;
  multi.nb_scenes = 1;
  multi.scenes[0] = &scene;
  // The offset added to everything in the scene: the object's x goes 1 + 100 = 101 and its z 3 +
  // 200 = 203, the light's z 5 + 200 = 205.
  multi.pos = {100, 0, 200};
  HOLVA_InitLights();
  LIGHT_RECORD light{};
  light.exists = 1;
  light.pos = {5, 0, 5};
  HOLVA_AddLightCopy(&light);
  smoothed = 0;
  // The output folder comes from level_scene.path, which SetUp points at L3.
  HOLVA_LoadScene(&multi);
  EXPECT_FLOAT_EQ(object.pos.x, 101);  // placed at the record's position
  EXPECT_FLOAT_EQ(object.pos.z, 203);
  ASSERT_TRUE(static_lights[0]);
  EXPECT_FLOAT_EQ(static_lights[0]->pos.z, 205);  // the static lights move with the scene
  EXPECT_EQ(smoothed, 1);
  EXPECT_TRUE(std::filesystem::exists(dir_ / "Game/LEVELS/L3/fast.fts"));
  // Cleared so that the 20 below belongs to the second load alone. A second conversion would raise
  // smoothed to 2 and move the object to x 201.
  progress_total = 0;
  HOLVA_LoadScene(&multi);  // now from the fast scene: nothing converted
  EXPECT_EQ(smoothed, 1);
  EXPECT_FLOAT_EQ(progress_total, 20);
  EXPECT_FLOAT_EQ(object.pos.x, 101);
}

}  // namespace
