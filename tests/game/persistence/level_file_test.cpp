// Level files: writer then reader for every record kind, the older versions, damaged files
// refused, and loading from disk into the running level.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <tuple>

#include "app/base/root_directory.h"
#include "app/files/lookup.h"
#include "game/objects/object_lifecycle.h"
#include "game/objects/objects.h"
#include "game/objects/path_nodes.h"
#include "game/persistence/level_content.h"
#include "game/persistence/level_file.h"
#include "platform/base/le.h"
#include "platform/fs/fs.h"
#include "platform/strings/strings.h"
#include "tests/support/temp_dir.h"

namespace {

LEVEL_DATA Sample() {
  LEVEL_DATA l;
  l.user = "tester";
  l.time = 1234;
  l.edit_pos[0] = 10, l.edit_pos[1] = -20, l.edit_pos[2] = 30;
  l.angles[1] = 90;
  l.has_scene = true;
  l.scene_path = "Graph\\Levels\\Level1\\";
  l.background_polys = 77;
  for (int i = 0; i < 3; ++i) {
    KLF_OBJECT o;
    o.model_path = "Graph\\Obj3D\\Interactive\\Items\\thing" + std::to_string(i) + ".pxo";
    o.pos[0] = 100.0f * i, o.pos[1] = -5, o.pos[2] = 7.5f;
    o.angles[1] = 45.0f * i;
    o.ident = i + 1;
    o.flags = i == 1 ? 2 : 0;
    l.objects.push_back(o);
  }
  KLF_FOG f;
  f.pos[0] = 1, f.colour[2] = 0.5f, f.size = 20, f.flags = 1, f.scale = 2, f.angles[0] = 10, f.speed = 3;
  f.rotation_speed = 4, f.lifetime_ms = 900, f.blend = 2, f.frequency = 50;
  l.fogs.push_back(f);
  KLF_NODE a, b;
  a.name = "hall";
  a.pos[2] = 5;
  a.links = {"", "door"};
  b.name = "door";
  b.links = {"hall"};
  l.nodes = {a, b};
  KLF_PATH p;
  p.name = "zone_fog";
  p.first_value = -3;
  p.zone_flags = 0x6;
  p.initial_pos[0] = 1, p.pos[1] = 2, p.fog_colour[0] = 0.25f, p.clip_depth = 2000, p.zone_value = 3;
  p.ambiance_max_volume = 80;
  p.height = 150;
  p.ambiance = "ambient_cave";
  p.pathways = {KLF_PATHWAY{{1, 2, 3}, 4, 500}, KLF_PATHWAY{{-1, 0, 9}, 0, 1200}};
  l.paths.push_back(p);
  return l;
}

void ExpectSameVec(const float a[3], const float b[3]) {
  for (int i = 0; i < 3; ++i) EXPECT_FLOAT_EQ(a[i], b[i]);
}

void ExpectSame(const LEVEL_DATA& w, const LEVEL_DATA& r, bool nodes = true) {
  EXPECT_EQ(r.user, w.user);
  EXPECT_EQ(r.time, w.time);
  ExpectSameVec(r.edit_pos, w.edit_pos);
  ExpectSameVec(r.angles, w.angles);
  EXPECT_EQ(r.has_scene, w.has_scene);
  EXPECT_EQ(r.scene_path, w.scene_path);
  EXPECT_EQ(r.background_polys, w.background_polys);
  ASSERT_EQ(r.objects.size(), w.objects.size());
  for (size_t i = 0; i < w.objects.size(); ++i) {
    EXPECT_EQ(r.objects[i].model_path, w.objects[i].model_path);
    ExpectSameVec(r.objects[i].pos, w.objects[i].pos);
    ExpectSameVec(r.objects[i].angles, w.objects[i].angles);
    EXPECT_EQ(r.objects[i].ident, w.objects[i].ident);
    EXPECT_EQ(r.objects[i].flags, w.objects[i].flags);
  }
  ASSERT_EQ(r.fogs.size(), w.fogs.size());
  for (size_t i = 0; i < w.fogs.size(); ++i) {
    const KLF_FOG &a = w.fogs[i], &b = r.fogs[i];
    ExpectSameVec(b.pos, a.pos);
    ExpectSameVec(b.colour, a.colour);
    ExpectSameVec(b.angles, a.angles);
    EXPECT_EQ(std::make_tuple(b.size, b.flags, b.scale, b.speed, b.rotation_speed, b.lifetime_ms, b.blend, b.frequency),
              std::make_tuple(a.size, a.flags, a.scale, a.speed, a.rotation_speed, a.lifetime_ms, a.blend, a.frequency));
  }
  if (nodes) {
    ASSERT_EQ(r.nodes.size(), w.nodes.size());
    for (size_t i = 0; i < w.nodes.size(); ++i) {
      EXPECT_EQ(r.nodes[i].name, w.nodes[i].name);
      ExpectSameVec(r.nodes[i].pos, w.nodes[i].pos);
      ASSERT_EQ(r.nodes[i].links.size(), static_cast<size_t>(KLF_LINKS_PER_NODE));
      for (size_t k = 0; k < w.nodes[i].links.size(); ++k) EXPECT_EQ(r.nodes[i].links[k], w.nodes[i].links[k]);
    }
  }
  ASSERT_EQ(r.paths.size(), w.paths.size());
  for (size_t i = 0; i < w.paths.size(); ++i) {
    const KLF_PATH &a = w.paths[i], &b = r.paths[i];
    EXPECT_EQ(b.name, a.name);
    EXPECT_EQ(b.ambiance, a.ambiance);
    EXPECT_EQ(std::make_tuple(b.first_value, b.zone_flags, b.clip_depth, b.zone_value, b.ambiance_max_volume, b.height),
              std::make_tuple(a.first_value, a.zone_flags, a.clip_depth, a.zone_value, a.ambiance_max_volume, a.height));
    ExpectSameVec(b.initial_pos, a.initial_pos);
    ExpectSameVec(b.pos, a.pos);
    ExpectSameVec(b.fog_colour, a.fog_colour);
    ASSERT_EQ(b.pathways.size(), a.pathways.size());
    for (size_t k = 0; k < a.pathways.size(); ++k) {
      ExpectSameVec(b.pathways[k].pos, a.pathways[k].pos);
      EXPECT_EQ(b.pathways[k].flags, a.pathways[k].flags);
      EXPECT_EQ(b.pathways[k].time_ms, a.pathways[k].time_ms);
    }
  }
}

KLF_LIGHT Light(float x, s32 flags) {
  KLF_LIGHT l;
  l.pos[0] = x, l.pos[1] = -50, l.pos[2] = 3;
  l.colour[0] = 1, l.colour[1] = 0.5f, l.colour[2] = 0.25f;
  l.falloff_start = 100, l.falloff_end = 400, l.intensity = 1.5f;
  l.flicker[1] = 0.2f;
  l.extras[0] = 1, l.extras[3] = 4;
  l.flare_size = 33;
  l.flags = flags;
  return l;
}

TEST(LevelFile, EveryRecordKindRoundTripsAtTheCurrentVersion) {
  const LEVEL_DATA w = Sample();
  const std::vector<u8> bytes = KLF_Write(w);
  ASSERT_GT(bytes.size(), KLF_HEADER_SIZE);
  EXPECT_EQ(le::get32(bytes.data()), 0x3FB851ECu);
  LEVEL_DATA r;
  std::string error;
  ASSERT_TRUE(KLF_Read(bytes.data(), bytes.size(), false, &r, &error)) << error;
  ExpectSame(w, r);
  // The body is imploded: smaller than the plain one.
  LEVEL_DATA plain = w;
  plain.version = KLF_VERSION_COMPATIBLE;
  const std::vector<u8> plain_bytes = KLF_Write(plain);
  EXPECT_LT(bytes.size(), plain_bytes.size());
  ASSERT_TRUE(KLF_Read(plain_bytes.data(), plain_bytes.size(), false, &r, &error)) << error;
  ExpectSame(w, r);
}

TEST(LevelFile, LightingFilesRoundTripWithBothColourSizes) {
  for (float version : {KLF_VERSION_CURRENT, 1.001f}) {
    LLF_DATA w;
    w.version = version;
    w.user = "u";
    w.background_polys = 2;
    w.lights = {Light(1, 0x8), Light(2, 0x204)};
    w.lighting.present = true;
    w.lighting.flags = 0x6;
    w.lighting.mode = 3;
    w.lighting.colours = {0xFF102030, 0xFFFFFFFF, 0xFF000001};
    const bool packed = version == KLF_VERSION_CURRENT;
    const std::vector<u8> bytes = LLF_Write(w, packed);
    LLF_DATA r;
    std::string error;
    ASSERT_TRUE(LLF_Read(bytes.data(), bytes.size(), packed, &r, &error)) << error;
    ASSERT_EQ(r.lights.size(), 2u);
    EXPECT_FLOAT_EQ(r.lights[1].flare_size, 33);
    EXPECT_EQ(r.lights[1].flags, 0x204);
    EXPECT_FLOAT_EQ(r.lights[0].extras[3], 4);
    EXPECT_FLOAT_EQ(r.lights[0].falloff_end, 400);
    EXPECT_EQ(r.lighting.colours, w.lighting.colours);
    EXPECT_EQ(r.lighting.mode, 3);
    EXPECT_EQ(r.background_polys, 2);
  }
}

// A plain file of the version with lights (and an old lighting block) in its body, as older
// editors wrote them.
std::vector<u8> OldFile(float version, const std::vector<KLF_LIGHT>& lights, const std::vector<u32>& colours) {
  LEVEL_DATA l = Sample();
  l.version = version;
  l.nodes.clear();
  l.fogs.clear();
  l.paths.clear();
  std::vector<u8> bytes = KLF_Write(l);
  LLF_DATA with;
  with.lights = lights;
  const std::vector<u8> llf = LLF_Write(with, false);
  std::vector<u8> block(16, 0);
  le::put32(block.data(), static_cast<u32>(colours.size()));
  le::put32(block.data() + 4, 0x5);
  for (u32 c : colours) {
    if (version <= 1.001f) {
      for (int s : {16, 8, 0}) {
        u8 v[4];
        le::put32(v, (c >> s) & 255);
        block.insert(block.end(), v, v + 4);
      }
    } else {
      u8 v[4];
      le::put32(v, c);
      block.insert(block.end(), v, v + 4);
    }
  }
  if (!colours.empty()) {
    le::put32(bytes.data() + 324, 1);
    bytes.insert(bytes.end(), block.begin(), block.end());
  }
  bytes.insert(bytes.end(), llf.begin() + LLF_HEADER_SIZE, llf.begin() + LLF_HEADER_SIZE + lights.size() * KLF_LIGHT_SIZE);
  le::put32(bytes.data() + 1352, static_cast<u32>(lights.size()));
  return bytes;
}

TEST(LevelFile, OlderVersionsRead) {
  LEVEL_DATA r;
  std::string error;
  // 1.0: plain, nodes ignored even when the header counts some.
  LEVEL_DATA old = Sample();
  old.version = 1.0f;
  old.nodes.clear();
  std::vector<u8> v10 = KLF_Write(old);
  le::put32(v10.data() + 312, 2);
  ASSERT_TRUE(KLF_Read(v10.data(), v10.size(), false, &r, &error)) << error;
  EXPECT_TRUE(r.nodes.empty());
  ExpectSame(old, r);
  // 1.002: the header may count lights, the body holds none.
  std::vector<u8> v1002 = OldFile(1.002f, {}, {0xFF112233});
  le::put32(v1002.data() + 1352, 5);
  ASSERT_TRUE(KLF_Read(v1002.data(), v1002.size(), false, &r, &error)) << error;
  EXPECT_TRUE(r.lights.empty());
  EXPECT_EQ(r.old_lighting.colours, (std::vector<u32>{0xFF112233}));
  EXPECT_EQ(r.old_lighting.flags, 0x4) << "bit 0 cleared";
  // 1.001: 12-byte colours.
  const std::vector<u8> v1001 = OldFile(1.001f, {}, {0xFF0A0B0C, 0xFF808080});
  ASSERT_TRUE(KLF_Read(v1001.data(), v1001.size(), false, &r, &error)) << error;
  EXPECT_EQ(r.old_lighting.colours, (std::vector<u32>{0xFF0A0B0C, 0xFF808080}));
  // 1.003: lights in the body, skipped when an .LLF exists.
  const std::vector<u8> v1003 = OldFile(1.003f, {Light(1, 0x8), Light(2, 0)}, {0xFF445566});
  ASSERT_TRUE(KLF_Read(v1003.data(), v1003.size(), false, &r, &error)) << error;
  ASSERT_EQ(r.lights.size(), 2u);
  EXPECT_FLOAT_EQ(r.lights[1].pos[0], 2);
  ASSERT_TRUE(KLF_Read(v1003.data(), v1003.size(), true, &r, &error)) << error;
  EXPECT_TRUE(r.lights.empty());
  EXPECT_FALSE(r.old_lighting.present);
  EXPECT_EQ(r.objects.size(), 3u);
}

TEST(LevelFile, DamagedFilesAreRefusedWithAnError) {
  const std::vector<u8> good = KLF_Write(Sample());
  LEVEL_DATA plain_level = Sample();
  plain_level.version = 1.004f;
  const std::vector<u8> plain = KLF_Write(plain_level);
  struct Case {
    const char* what;
    std::vector<u8> bytes;
  };
  std::vector<Case> cases;
  cases.push_back({"empty", {}});
  cases.push_back({"header cut", std::vector<u8>(good.begin(), good.begin() + 100)});
  cases.push_back({"packed body cut", std::vector<u8>(good.begin(), good.end() - 20)});
  for (size_t cut : {KLF_HEADER_SIZE + 100, KLF_HEADER_SIZE + 640 + 664 * 3 + 10, plain.size() - 30})
    cases.push_back({"plain body cut", std::vector<u8>(plain.begin(), plain.begin() + static_cast<long>(cut))});
  std::vector<u8> huge = plain;
  le::put32(huge.data() + 308, 0x7FFFFFFF);
  cases.push_back({"object count", huge});
  huge = plain;
  le::put32(huge.data() + 1356, 0xFFFFFFFF);
  cases.push_back({"negative fog count", huge});
  huge = plain;
  le::put32(huge.data() + 316, 100000);
  cases.push_back({"link count", huge});
  std::vector<u8> ways = plain;
  le::put32(ways.data() + ways.size() - 2 * KLF_PATHWAY_SIZE - KLF_PATH_SIZE + 92, 1000000);
  cases.push_back({"pathway count", ways});
  std::vector<u8> garbled = good;
  for (size_t i = KLF_HEADER_SIZE + 2; i < garbled.size(); ++i) garbled[i] ^= 0x5A;
  cases.push_back({"garbled body", garbled});
  std::vector<u8> newer = good;
  le::putf(newer.data(), 1.45f);
  cases.push_back({"version 1.45", newer});
  std::vector<u8> magic = good;
  magic[4] = 'X';
  cases.push_back({"magic", magic});
  for (const Case& c : cases) {
    LEVEL_DATA r;
    r.user = "untouched";
    std::string error;
    EXPECT_FALSE(KLF_Read(c.bytes.data(), c.bytes.size(), false, &r, &error)) << c.what;
    EXPECT_FALSE(error.empty()) << c.what;
    EXPECT_EQ(r.user, "untouched") << c.what;
  }
  LLF_DATA l;
  l.lights = {Light(1, 0)};
  std::vector<u8> llf = LLF_Write(l, false);
  le::put32(llf.data() + 280, 1000);
  LLF_DATA out;
  std::string error;
  EXPECT_FALSE(LLF_Read(llf.data(), llf.size(), false, &out, &error));
  EXPECT_FALSE(LLF_Read(llf.data(), 200, false, &out, &error));
  EXPECT_FALSE(LLF_Read(llf.data(), llf.size(), true, &out, &error)) << "not a packed stream";
}

TEST(LevelFile, FogDirectionsAndLevelNumbers) {
  float d[3];
  const float quarter[3] = {90, 0, 0}, none[3] = {0, 0, 0}, wrapped[3] = {-270, 720, 0};
  ORV_LEVELFILE_FogDirection(none, d);
  EXPECT_NEAR(d[0], 1, 1e-6);
  ORV_LEVELFILE_FogDirection(quarter, d);
  EXPECT_NEAR(d[0], 0, 1e-6);
  EXPECT_NEAR(d[1], 0, 1e-6);
  EXPECT_NEAR(std::fabs(d[2]), 1, 1e-6) << "a quarter turn about the vertical";
  float w[3];
  ORV_LEVELFILE_FogDirection(wrapped, w);
  for (int i = 0; i < 3; ++i) EXPECT_NEAR(w[i], d[i], 1e-5);
  EXPECT_EQ(ORV_LEVELS_GetLevelNumByName("C:\\g\\Graph\\Levels\\Level10\\level10.klf"), 10);
  EXPECT_EQ(ORV_LEVELS_GetLevelNumByName("graph\\levels\\level1\\"), 1);
  EXPECT_EQ(ORV_LEVELS_GetLevelNumByName("Level99"), -1);
  EXPECT_EQ(ORV_LEVELS_GetLevelNumByName("nothing"), -1);
}

class LevelOnDisk : public ::testing::Test {
 protected:
  void SetUp() override {
    platform::fs::SetGameDirectory(dir_.path().string());
    KREPA_RootDirectory = platform::strings::UpperAscii(platform::fs::CurrentDirectoryGamePath());
    PAK_ResetLookup();
    level_content = LEVEL_CONTENT{};
    level_entry = LEVEL_ENTRY_SWITCHES{};
    ORV_INTERACTIVE_Init(10);
    ORV_NODES_Init(4);
    // The sample's items: their models and icons (no mesh is made from these bytes).
    for (int i = 0; i < 3; ++i) {
      const std::string base = "Graph/Obj3D/Interactive/Items/thing" + std::to_string(i);
      dir_.Put(base + ".pxo");
      dir_.Put(base + "[Icon].bmp");
    }
    platform::fs::InvalidateCache();
  }
  void TearDown() override {
    ORV_INTERACTIVE_FreeAll();
    ORV_NODES_Release();
    PAK_ResetLookup();
  }
  // The objects the level placed (slots 1 up).
  static std::vector<IO_RECORD*> Objects() {
    std::vector<IO_RECORD*> out;
    for (s32 i = 1; i < interactive_table.count; ++i)
      if (interactive_table.io[i]) out.push_back(interactive_table.io[i]);
    return out;
  }
  static std::vector<s32> Links(s32 node) {
    std::vector<s32> out;
    for (const s32 l : path_nodes[node].links)
      if (l >= 0) out.push_back(l);
    return out;
  }
  void Put(const std::string& rel, const std::vector<u8>& bytes) {
    dir_.Write(rel, bytes);
    platform::fs::InvalidateCache();
  }
  std::string Game(const std::string& rel) { return KREPA_RootDirectory + rel; }
  orv_test::TempDir dir_;
};

TEST_F(LevelOnDisk, ALevelLoadsItsLightsFromTheLightingFileOnly) {
  Put("Graph/Levels/Level1/level1.klf", OldFile(1.003f, {Light(1, 0), Light(2, 0), Light(3, 0)}, {}));
  LLF_DATA lighting;
  lighting.version = 1.003f;
  lighting.lights = {Light(9, 0x8 | 0x200), Light(8, 0x4)};
  Put("Graph/Levels/Level1/level1.llf", LLF_Write(lighting, false));
  ASSERT_EQ(ORV_LEVELFILE_Load(Game("Graph\\Levels\\Level1\\level1.klf").c_str()), 1);
  ASSERT_EQ(level_content.lights.size(), 2u);
  EXPECT_FLOAT_EQ(level_content.lights[0].entry.pos[0], 9);
  EXPECT_TRUE(level_content.lights[0].entry.flags & 0x800);
  EXPECT_FLOAT_EQ(level_content.lights[0].entry.flare_size, 95);
  EXPECT_TRUE(level_content.lights[0].on);
  EXPECT_FALSE(level_content.lights[1].on) << "flag 0x4: off";
  EXPECT_EQ(Objects().size(), 3u);
  EXPECT_EQ(level_content.level_number, 1);
}

TEST_F(LevelOnDisk, ADamagedFileLeavesThePreviousLevel) {
  Put("Graph/Levels/Level1/level1.klf", KLF_Write(Sample()));
  ASSERT_EQ(ORV_LEVELFILE_Load(Game("Graph\\Levels\\Level1\\level1.klf").c_str()), 1);
  ASSERT_EQ(Objects().size(), 3u);
  EXPECT_EQ(Links(0), (std::vector<s32>{1}));
  EXPECT_EQ(Links(1), (std::vector<s32>{0}));
  EXPECT_FLOAT_EQ(level_content.paths[0].ambiance_max_volume, 80);
  std::vector<u8> bad = KLF_Write(Sample());
  bad.resize(bad.size() - 10);
  Put("Graph/Levels/Level2/level2.klf", bad);
  EXPECT_EQ(ORV_LEVELFILE_Load(Game("Graph\\Levels\\Level2\\level2.klf").c_str()), -1);
  EXPECT_EQ(ORV_LEVELFILE_Load(Game("Graph\\Levels\\Level3\\level3.klf").c_str()), -1) << "missing";
  EXPECT_EQ(Objects().size(), 3u);
  EXPECT_EQ(level_content.level_number, 1);
  // A damaged lighting file refuses the level too.
  Put("Graph/Levels/Level4/level4.klf", KLF_Write(Sample()));
  Put("Graph/Levels/Level4/level4.llf", {1, 2, 3});
  EXPECT_EQ(ORV_LEVELFILE_Load(Game("Graph\\Levels\\Level4\\level4.klf").c_str()), -1);
  EXPECT_EQ(level_content.level_number, 1);
}

TEST_F(LevelOnDisk, PathsAreRebasedAndMayNotLeaveTheGameDirectory) {
  struct Case {
    const char* path;
    const char* kept;  // what follows the game directory; null: refused
  } cases[] = {
      {"c:\\elsewhere\\GRAPH\\Obj3D\\a.teo", "GRAPH\\Obj3D\\a.teo"},
      {"Obj3D\\a.teo", "Obj3D\\a.teo"},
      {"graph\\..\\..\\etc\\passwd", nullptr},
      {"..\\..\\etc\\passwd", nullptr},
      {"obj3d/../../x.teo", nullptr},
      {"/etc/passwd", nullptr},
      {"\\etc\\passwd", nullptr},
      {"C:\\x.teo", nullptr},
      {"C:x.teo", nullptr},
      {"x\\GRAPH\\d:\\x.teo", nullptr},
  };
  for (const Case& c : cases) {
    std::string p = c.path;
    EXPECT_EQ(ORV_LEVELFILE_RebasePath(&p), c.kept != nullptr) << c.path;
    EXPECT_EQ(p, c.kept ? KREPA_RootDirectory + c.kept : std::string(c.path)) << c.path;
  }
  // Objects of every such form stay out of the running level.
  LEVEL_DATA l = Sample();
  l.objects[1].model_path = "Graph\\..\\..\\outside.teo";
  l.objects[2].model_path = "..\\outside.teo";
  l.paths[0].ambiance_max_volume = 0.5f;
  Put("Graph/Levels/Level1/level1.klf", KLF_Write(l));
  ASSERT_EQ(ORV_LEVELFILE_Load(Game("Graph\\Levels\\Level1\\level1.klf").c_str()), 1);
  EXPECT_EQ(Objects().size(), 1u) << "the escaping objects are not placed";
  EXPECT_FLOAT_EQ(level_content.paths[0].ambiance_max_volume, 100);
}

TEST_F(LevelOnDisk, SavedLevelsReadBackAndSavesInOneMinuteKeepOneBackup) {
  Put("Graph/Levels/Level1/level1.klf", KLF_Write(Sample()));
  ASSERT_EQ(ORV_LEVELFILE_Load(Game("Graph\\Levels\\Level1\\level1.klf").c_str()), 1);
  level_content.lights.push_back(LEVEL_LIGHT{Light(5, 0), true});
  level_content.lights.push_back(LEVEL_LIGHT{Light(6, 0x100), true});  // not static: not written
  const std::string path = Game("Graph\\Levels\\Level5\\level5.klf");
  dir_.Put("Graph/Levels/Level5/keep.txt");
  platform::fs::InvalidateCache();
  for (int i = 0; i < 3; ++i) ASSERT_EQ(ORV_LEVELFILE_Save(path.c_str()), 1);
  platform::fs::InvalidateCache();
  int backups = 0;
  for (const auto& e : platform::fs::ListDirectory(Game("Graph\\Levels\\Level5"), "*"))
    if (e.name.find("Backup_KLF_") != std::string::npos) ++backups;
  EXPECT_LE(backups, 2) << "a backup of the same minute is not replaced";
  EXPECT_GE(backups, 1);
  // Read back into a fresh table: the same objects at the same places, with their idents.
  std::vector<std::tuple<std::string, HOLVA_VEC3, s32>> before;
  for (const IO_RECORD* io : Objects()) before.emplace_back(io->model_path, io->initial_position, io->instance_number);
  ORV_INTERACTIVE_FreeAll();
  ASSERT_EQ(ORV_LEVELFILE_Load(path.c_str()), 1);
  const std::vector<IO_RECORD*> after = Objects();
  ASSERT_EQ(after.size(), before.size());
  for (size_t i = 0; i < before.size(); ++i) {
    EXPECT_EQ(after[i]->model_path, std::get<0>(before[i]));
    EXPECT_FLOAT_EQ(after[i]->position.x, std::get<1>(before[i]).x);
    EXPECT_FLOAT_EQ(after[i]->position.z, std::get<1>(before[i]).z);
    EXPECT_EQ(after[i]->instance_number, std::get<2>(before[i]));
  }
  EXPECT_EQ(Links(0), (std::vector<s32>{1})) << "the nodes' links are written by name and read back";
  ASSERT_EQ(level_content.lights.size(), 1u);
  EXPECT_FLOAT_EQ(level_content.lights[0].entry.pos[0], 5);
}

}  // namespace
