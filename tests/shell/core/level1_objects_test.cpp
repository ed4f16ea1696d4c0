// The sample game's "Level1" loaded from its level files puts the objects its placement table
// names into the object table, at their places (the anchor added), with their instance
// scripts, and makes no folder; the level file written back from the table holds them again.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <string>

#include "app/base/build_config.h"
#include "app/base/config_values.h"
#include "app/base/root_directory.h"
#include "app/files/lookup.h"
#include "app/sys/paths.h"
#include "app/textures/texture.h"
#include "engine/mesh/animation/animation.h"
#include "engine/scene/lights/lights.h"
#include "engine/scene/navigation/path_queue.h"
#include "game/objects/object_creation.h"
#include "game/objects/objects.h"
#include "game/objects/script_events.h"
#include "game/persistence/level_content.h"
#include "game/persistence/level_file.h"
#include "platform/fs/fs.h"
#include "platform/strings/strings.h"
#include "shell/core/hook_tables.h"
#include "shell/core/startup.h"
#include "shell/core/system_meshes.h"
#include "tools/make-sample-game/sample_level1_objects.h"

namespace {

std::set<std::string> Folders(const std::filesystem::path& root) {
  std::set<std::string> v;
  for (const auto& e : std::filesystem::recursive_directory_iterator(root))
    if (e.is_directory()) v.insert(e.path().string());
  return v;
}

std::string ScriptName(const KLF_OBJECT& e) {
  char name[IO_PATH_SIZE + 16];
  std::snprintf(name, sizeof name, "%s_%04d", PathBaseName(e.model_path).c_str(), e.ident);
  return name;
}

class Level1Objects : public ::testing::Test {
 protected:
  void SetUp() override {
    saved_config_ = g_config;
    g_config = nullptr;
    Tex_DeleteAll();
    saved_dir_ = platform::fs::GameDirectory();
    saved_root_ = KREPA_RootDirectory;
    game_ = std::string(ORV_BINARY_DIR) + "/sample-game";
    platform::fs::SetGameDirectory(game_);
    KREPA_RootDirectory = platform::strings::UpperAscii(platform::fs::CurrentDirectoryGamePath());
    PAK_ResetLookup();
    ASSERT_TRUE(KREPA_MountArchives());
    KREPA_SetBuildConfiguration(true);  // the game: it never makes folders
    KREPA_FillHookTables();
    HOLVA_InitLights();
    KREPA_LoadSystemMeshes();
  }
  void TearDown() override {
    ORV_LEVELFILE_ClearLevel(0);
    HOLVA_FreeAllAnimations();  // what the objects' scripts loaded, as the program does at exit
    ORV_INTERACTIVE_FreeSharedModels();
    HOLVA_ReleaseAllTextureSurfaces();
    KREPA_RootDirectory = saved_root_;
    PAK_ResetLookup();
    platform::fs::SetGameDirectory(saved_dir_);
    g_config = saved_config_;
  }
  std::string game_;

 private:
  CONFIG_VALUES* saved_config_ = nullptr;
  std::string saved_dir_, saved_root_;
};

TEST_F(Level1Objects, TheLevelFilePlacesItsObjectsWithTheirInstanceScriptsAndTheyRoundTrip) {
  const std::set<std::string> folders = Folders(game_);
  ASSERT_EQ(ORV_LEVELFILE_Load((KREPA_RootDirectory + "Graph\\Levels\\Level1\\level1.klf").c_str()), 1);
  HOLVA_PathQueueStop();
  const float* a = level_content.anchor;
  const std::vector<KLF_OBJECT> placed = SAMPLE_Level1Objects();
  ASSERT_FALSE(placed.empty());
  for (const KLF_OBJECT& e : placed) {
    const std::string name = ScriptName(e);
    IO_RECORD* io = ORV_INTERACTIVE_Get(ORV_INTERACTIVE_GetIOByName(name.c_str()));
    ASSERT_NE(io, nullptr) << name;
    EXPECT_FLOAT_EQ(io->initial_position.x, e.pos[0] + a[0]) << name;
    EXPECT_FLOAT_EQ(io->initial_position.y, e.pos[1] + a[1]) << name;
    EXPECT_FLOAT_EQ(io->initial_position.z, e.pos[2] + a[2]) << name;
    EXPECT_FLOAT_EQ(io->angles.y, e.angles[1]) << name;
    const bool instance = name == "lever_0002" || name == "chest_0001" || name == "gold_coin_0002" ||
                          name == "gold_coin_0003" || name == "door_0001" || name == "leather_armor_0001";
    EXPECT_EQ(io->instance_script.size > 0, instance) << name;
    if (io->object_flags & IO_ITEM) {
      EXPECT_NE(io->icon, nullptr) << name << " has its icon";
    }
  }
  IO_RECORD* door = ORV_INTERACTIVE_Get(ORV_INTERACTIVE_GetIOByName("door_0001"));
  ASSERT_NE(door, nullptr);
  EXPECT_TRUE(door->object_flags & IO_FIX);
  EXPECT_TRUE(ORV_INTERACTIVE_Get(ORV_INTERACTIVE_GetIOByName("gold_coin_0001"))->object_flags & IO_GOLD);
  EXPECT_TRUE(ORV_INTERACTIVE_Get(ORV_INTERACTIVE_GetIOByName("camera_0001"))->object_flags & IO_CAMERA);
  EXPECT_TRUE(ORV_INTERACTIVE_Get(ORV_INTERACTIVE_GetIOByName("marker_0001"))->object_flags & IO_MARKER);
  EXPECT_EQ(Folders(game_), folders) << "the game makes no folder";
  // The humanoid loads its wait animation and loops it (a character without one is drawn
  // only in the editor).
  IO_RECORD* human = ORV_INTERACTIVE_Get(ORV_INTERACTIVE_GetIOByName("human_base_0001"));
  ASSERT_NE(human, nullptr);
  if (!human->layers[0].cur_anim) ORV_SCRIPT_SendInitEvents(human);
  ASSERT_NE(human->animations[0], nullptr);
  EXPECT_EQ(human->layers[0].cur_anim, human->animations[0]);
  EXPECT_TRUE(human->layers[0].flags & ANIM_LOOP);

  // Written back from the table (into a folder of its own inside the game directory, where
  // the writer writes, removed afterwards) and read again, the level file holds the same
  // objects.
  const std::string folder = "roundtrip_" + std::to_string(::getpid());
  std::filesystem::create_directories(std::filesystem::path(game_) / folder);
  platform::fs::InvalidateCache();
  const int written = ORV_LEVELFILE_Save((KREPA_RootDirectory + folder + "\\level1.klf").c_str());
  std::string bytes;
  for (const auto& e : std::filesystem::directory_iterator(std::filesystem::path(game_) / folder)) {
    if (!platform::strings::EqualsNoCase(e.path().extension().string(), ".klf")) continue;
    std::ifstream f(e.path(), std::ios::binary);
    bytes.assign(std::istreambuf_iterator<char>(f), {});
  }
  std::filesystem::remove_all(std::filesystem::path(game_) / folder);
  platform::fs::InvalidateCache();
  ASSERT_EQ(written, 1);
  LEVEL_DATA read;
  std::string error;
  ASSERT_TRUE(KLF_Read(reinterpret_cast<const u8*>(bytes.data()), bytes.size(), true, &read, &error)) << error;
  ASSERT_EQ(read.objects.size(), placed.size());
  for (const KLF_OBJECT& e : placed) {
    bool found = false;
    for (const KLF_OBJECT& r : read.objects) {
      if (r.ident != e.ident || !platform::strings::EqualsNoCase(r.model_path, e.model_path)) continue;
      found = true;
      for (int k = 0; k < 3; ++k) {
        EXPECT_NEAR(r.pos[k], e.pos[k], 0.01f) << ScriptName(e);
        EXPECT_NEAR(r.angles[k], e.angles[k], 0.01f) << ScriptName(e);
      }
    }
    EXPECT_TRUE(found) << ScriptName(e);
  }
}

}  // namespace
