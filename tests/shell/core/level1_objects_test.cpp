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
#include "app/base/frame_times.h"
#include "app/base/player_record.h"
#include "app/base/root_directory.h"
#include "app/files/lookup.h"
#include "app/sys/paths.h"
#include "app/textures/texture.h"
#include "engine/animation/animation.h"
#include "engine/objects/object.h"
#include "engine/lights/lights.h"
#include "engine/navigation/path_queue.h"
#include "app/base/game_clock.h"
#include "game/characters/player/attractors.h"
#include "game/characters/inventory/inventory.h"
#include "game/characters/paths/paths.h"
#include "game/characters/player/player_avatar.h"
#include "game/objects/lifecycle/object_creation.h"
#include "game/objects/treat_zone/object_draw.h"
#include "game/objects/lifecycle/object_lifecycle.h"
#include "game/objects/table/objects.h"
#include "game/objects/scripts/script_events.h"
#include "game/objects/scripts/script_run.h"
#include "game/persistence/level_content.h"
#include "game/persistence/level_file.h"
#include "platform/clock/clock.h"
#include "platform/fs/fs.h"
#include "platform/strings/strings.h"
#include "shell/core/frame_step.h"
#include "shell/core/hook_tables.h"
#include "shell/core/startup.h"
#include "shell/core/system_meshes.h"
#include "shell/core/system_textures.h"
#include "tests/support/temp_dir.h"
#include "tools/make-sample-game/sample_level1_objects.h"
#include "tests/support/sample_game.h"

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
    KREPA_DeleteAllTextures();
    saved_dir_ = platform::fs::GameDirectory();
    saved_root_ = KREPA_RootDirectory;
    // A copy of the build's sample game: the round trip writes a folder into the game
    // directory, which other tests read from the build's copy at the same time.
    orv_test::CopySampleGame(dir_.path());
    game_ = dir_.path().string();
    platform::fs::SetGameDirectory(game_);
    platform::fs::InvalidateCache();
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
    KREPA_DeleteAllTextures();  // its entries name the copy's files, which go with the test
    KREPA_RootDirectory = saved_root_;
    PAK_ResetLookup();
    platform::fs::SetGameDirectory(saved_dir_);
    g_config = saved_config_;
  }
  // Level1 loaded on the manual clock at 1000 ms, the pathfinder stopped, and, as a first
  // visit of the level does, every object told of its initialisation in table order.
  bool LoadLevel1() {
    platform::clock::SetManualTime(true);
    ORV_TIME_SetTo(1000);
    if (ORV_LEVELFILE_Load((KREPA_RootDirectory + "Graph\\Levels\\Level1\\level1.klf").c_str()) != 1) return false;
    HOLVA_PathQueueStop();
    for (s32 i = 1; i < interactive_table.count; ++i)
      if (IO_RECORD* io = interactive_table.io[i]) ORV_SCRIPT_SendInitEvents(io);
    return true;
  }
  orv_test::TempDir dir_{"orv_level1_objects"};
  std::string game_;

 private:
  CONFIG_VALUES* saved_config_ = nullptr;
  std::string saved_dir_, saved_root_;
};

TEST_F(Level1Objects, ThePlayerIsMadeInTheHumanBody) {
  ASSERT_EQ(ORV_INTERACTIVE_Get(0), nullptr);
  ORV_PLAYER_CreateObject();
  IO_RECORD* self = ORV_INTERACTIVE_Get(0);
  ASSERT_NE(self, nullptr);
  ASSERT_NE(self->mesh, nullptr) << "the human body is read from the game directory";
  EXPECT_GT(self->mesh->vertexlist.size(), 8u);
  PLAYER_BODY body;
  ASSERT_TRUE(ORV_PLAYER_GetBody(&body));
  EXPECT_TRUE(body.has_mesh);
  EXPECT_FALSE(body.has_view_vertex) << "not posed yet";
  self->mesh = nullptr;  // the shared body stays with the player's code
  ORV_INTERACTIVE_ReleaseIO(self);
}

// Every texture the mesh names is an entry of the texture list (none deleted by a clear).
bool TexturesListed(const HV3DOBJ* mesh) {
  for (const TEXTURE_ENTRY* t : mesh->texturecontainer)
    if (t && !HOLVA_IsTextureValid(t)) return false;
  return true;
}

// The texture list is emptied (the set-up's clear, or the game's before another level) while
// the player's shared body is loaded: a player made afterwards, and one that outlived the
// clear, point only at listed textures.
TEST_F(Level1Objects, ThePlayersBodyTakesItsTexturesAgainAfterTheListIsCleared) {
  ORV_PLAYER_CreateObject();
  IO_RECORD* self = ORV_INTERACTIVE_Get(0);
  ASSERT_TRUE(self && self->mesh);
  ASSERT_TRUE(TexturesListed(self->mesh));
  self->mesh = nullptr;  // the shared body stays with the player's code
  ORV_INTERACTIVE_ReleaseIO(self);

  Tex_DeleteAll();
  ORV_PLAYER_CreateObject();
  self = ORV_INTERACTIVE_Get(0);
  ASSERT_TRUE(self && self->mesh);
  EXPECT_EQ(self->mesh, ORV_PLAYER_SharedBaseMesh());
  EXPECT_TRUE(TexturesListed(self->mesh)) << "a player made after the clear";

  Tex_DeleteAll();
  ORV_PLAYER_PrepareFrame();
  ASSERT_EQ(ORV_INTERACTIVE_Get(0), self);
  ASSERT_NE(self->mesh, nullptr);
  EXPECT_TRUE(TexturesListed(self->mesh)) << "the player that outlived the clear";
  if (self->mesh == ORV_PLAYER_SharedBaseMesh()) self->mesh = nullptr;
  ORV_INTERACTIVE_ReleaseIO(self);
}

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
                          name == "gold_coin_0003" || name == "door_0001" || name == "leather_armor_0001" ||
                          name == "human_base_0001" || name == "human_base_0002" || name == "sword_0001" ||
                          name == "marker_0002";
    EXPECT_EQ(io->instance_script.size > 0, instance) << name;
    if (io->object_flags & IO_ITEM) {
      EXPECT_NE(io->icon, nullptr) << name << " has its icon";
    }
    // Every texture its model names is found (a face without one is never drawn).
    if (io->mesh) {
      EXPECT_FALSE(io->mesh->texturecontainer.empty()) << name;
      for (const TEXTURE_ENTRY* t : io->mesh->texturecontainer) EXPECT_NE(t, nullptr) << name << " lacks a texture";
    }
  }
  IO_RECORD* door = ORV_INTERACTIVE_Get(ORV_INTERACTIVE_GetIOByName("door_0001"));
  ASSERT_NE(door, nullptr);
  EXPECT_TRUE(door->object_flags & IO_FIX);
  EXPECT_TRUE(ORV_INTERACTIVE_Get(ORV_INTERACTIVE_GetIOByName("gold_coin_0001"))->object_flags & IO_GOLD);
  EXPECT_TRUE(ORV_INTERACTIVE_Get(ORV_INTERACTIVE_GetIOByName("camera_0001"))->object_flags & IO_CAMERA);
  EXPECT_TRUE(ORV_INTERACTIVE_Get(ORV_INTERACTIVE_GetIOByName("marker_0001"))->object_flags & IO_MARKER);
  EXPECT_EQ(Folders(game_), folders) << "the game makes no folder";
  // The fog room's zone brings its ambiance, fog colour and a nearer far clip.
  const PATH_ZONE* room = ORV_PATHS_FindByName("zone_room");
  ASSERT_NE(room, nullptr);
  EXPECT_EQ(room->flags & 0xE, 0xE);
  EXPECT_FLOAT_EQ(room->far_clip, 1400);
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

// The hall's movers: the lift rises on its path and the platform slides on its own as the
// game time runs; the whirlpool pulls what comes within its radius towards it; the chest
// holds the key, the potion and the gold, and the door opens only for a player carrying
// the key.
TEST_F(Level1Objects, TheMoversFollowTheirPathsTheWhirlpoolPullsAndTheChestHoldsTheKey) {
  ASSERT_TRUE(LoadLevel1());
  auto get = [](const char* name) { return ORV_INTERACTIVE_Get(ORV_INTERACTIVE_GetIOByName(name)); };
  IO_RECORD* lift = get("lift_0001");
  IO_RECORD* platform = get("platform_0001");
  IO_RECORD* pool = get("whirlpool_0001");
  ASSERT_TRUE(lift && platform && pool);
  frame_step.edit_mode = false;  // playing: the objects hear their events
  for (IO_RECORD* io : {lift, platform}) ORV_SCRIPT_SendObjectEvent(io, SM_MAIN, "", nullptr);
  ASSERT_NE(lift->use_path, nullptr);
  ASSERT_NE(platform->use_path, nullptr);
  const HOLVA_VEC3 lift_at = lift->initial_position, platform_at = platform->initial_position;
  const float start = lift->use_path->start_time;
  const struct {
    float after_ms;
    float lift_rise, platform_slide;
  } steps[] = {{1500, 75, 90}, {3000, 150, 180}, {4000, 150, 240}, {6500, 75, 300}};
  for (const auto& c : steps) {
    ORV_TIME_SetTo(start + c.after_ms);
    ORV_INTERACTIVE_UpdateAll();
    EXPECT_NEAR(lift_at.y - lift->position.y, c.lift_rise, 0.5f) << c.after_ms;  // up is -y
    EXPECT_NEAR(platform->position.x - platform_at.x, c.platform_slide, 0.5f) << c.after_ms;
    EXPECT_FLOAT_EQ(platform->position.z, platform_at.z);
  }
  // At the end of its path the lift starts it again from the bottom.
  ORV_TIME_SetTo(start + 10001);
  ORV_INTERACTIVE_UpdateAll();
  ASSERT_NE(lift->use_path, nullptr);
  EXPECT_GE(lift->use_path->start_time, start + 10000);

  bool pulls = false;
  for (const ATTRACTOR_ENTRY& a : attractors)
    pulls = pulls || (a.object == ORV_INTERACTIVE_GetIndex(pool) && a.power > 0 && a.radius == 400);
  EXPECT_TRUE(pulls);
  pool->state_flags |= IO_STATE_IN_ZONE;
  IO_RECORD* walker = ORV_INTERACTIVE_AllocIO(1);
  walker->position = {pool->position.x - 200, pool->position.y, pool->position.z};
  HOLVA_VEC3 pull{0, 0, 0};
  ORV_ATTRACTOR_ComputePull(walker, &pull);
  EXPECT_GT(pull.x, 0);  // towards the whirlpool
  walker->position.x = pool->position.x - 450;
  ORV_ATTRACTOR_ComputePull(walker, &pull);
  EXPECT_FLOAT_EQ(pull.x, 0);  // beyond its reach
  ORV_INTERACTIVE_ReleaseIO(walker);

  IO_RECORD* chest = get("chest_0001");
  IO_RECORD* key = get("key_0001");
  ASSERT_TRUE(chest && key && chest->container);
  std::set<std::string> held;
  for (s32 x = 0; x < chest->container->size_x; ++x)
    for (s32 y = 0; y < chest->container->size_y; ++y)
      if (const IO_RECORD* io = chest->container->cells[x][y].object) held.insert(PathBaseName(io->model_path));
  EXPECT_TRUE(held.count("KEY") && held.count("POTION") && held.count("GOLD_COIN")) << held.size();
  EXPECT_EQ(key->presence, IO_IN_INVENTORY);
  IO_RECORD* door = get("door_0001");
  ASSERT_NE(door, nullptr);
  EXPECT_EQ(ORV_SCRIPT_SendObjectEvent(door, SM_ACTION, "", nullptr), SCRIPT_REFUSED);  // no key yet
  ORV_INVENTORY_RemoveIO(key);
  ASSERT_TRUE(ORV_INVENTORY_PlayerInsert(key));
  EXPECT_NE(ORV_SCRIPT_SendObjectEvent(door, SM_ACTION, "", nullptr), SCRIPT_REFUSED);
  ORV_INVENTORY_ClearPlayerBags();
  frame_step.edit_mode = true;
  platform::clock::SetManualTime(false);
}

TEST_F(Level1Objects, TheBrazierBurnsThePlayerOnTouch) {
  ASSERT_TRUE(LoadLevel1());
  IO_RECORD* brazier = ORV_INTERACTIVE_Get(ORV_INTERACTIVE_GetIOByName("brazier_0001"));
  ASSERT_TRUE(brazier && brazier->mesh && !brazier->mesh->vertexlist3.empty());
  EXPECT_EQ(brazier->contact_damage, 3);
  EXPECT_EQ(brazier->contact_damage_flags, 0x801u);  // fire, by the second
  const bool made = ORV_INTERACTIVE_Get(0) == nullptr;
  if (made) ORV_PLAYER_CreateObject();
  IO_RECORD* self = ORV_INTERACTIVE_Get(0);
  ASSERT_NE(self, nullptr);
  self->presence = IO_IN_SCENE;
  // The brazier posed where it stands, as its drawing poses it (its mesh turned no further).
  HV3DOBJ* const mesh = brazier->mesh;
  const HOLVA_VEC3 origin = mesh->vertexlist[static_cast<size_t>(mesh->origin)].pos;
  for (size_t i = 0; i < mesh->vertexlist.size(); ++i) {
    const HOLVA_VEC3& p = mesh->vertexlist[i].pos;
    mesh->vertexlist3[i].pos = {brazier->position.x + p.x - origin.x, brazier->position.y + p.y - origin.y,
                                brazier->position.z + p.z - origin.z};
  }
  // A body whose one vertex lies on the brazier's first.
  HV3DOBJ* const body = self->mesh;
  self->mesh = HOLVA_NewObject();
  OBJ_VERTEX v;
  v.pos = brazier->mesh->vertexlist3[0].pos;
  self->position = v.pos;
  self->mesh->vertexlist.push_back(v);
  self->mesh->vertexlist3.push_back(v);
  const float life = player.life, saved_delta = FrameDelta;
  FrameDelta = 1000;
  ORV_INTERACTIVE_UpdateAll();  // the frame's object update deals it
  EXPECT_NEAR(life - player.life, 3, 0.01f);
  FrameDelta = saved_delta;
  HOLVA_FreeObject(self->mesh);
  self->mesh = body;
  if (made) {
    self->mesh = nullptr;  // the shared body stays with the player's code
    ORV_INTERACTIVE_ReleaseIO(self);
  }
  platform::clock::SetManualTime(false);
}

}  // namespace
