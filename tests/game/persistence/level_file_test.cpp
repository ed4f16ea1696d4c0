// Level files: writer then reader for every record kind, the older versions, damaged files
// refused with their error, and loading from disk into the running level, its lights into the
// light table and its fog emitters into the fog table, and saving them back.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <tuple>

#include "app/base/build_config.h"
#include "app/base/root_directory.h"
#include "app/files/lookup.h"
#include "engine/background/background.h"
#include "engine/lights/lights.h"
#include "engine/render/fog_emitters.h"
#include "game/characters/paths/paths.h"
#include "game/characters/paths/zones.h"
#include "game/objects/lifecycle/object_lifecycle.h"
#include "game/objects/table/objects.h"
#include "game/objects/table/path_nodes.h"
#include "game/persistence/level_content.h"
#include "game/persistence/level_file.h"
#include "platform/base/le.h"
#include "platform/fs/fs.h"
#include "platform/strings/strings.h"
#include "platform/window/msgbox.h"
#include "tests/engine/lights/light_fixture.h"
#include "tests/support/temp_dir.h"

namespace {

// Writes level and lighting files in memory, reads them back and compares them, ages or damages
// their bytes, then goes through the disk into the running level and out again. Sample() is the
// common source: round trips use it whole, the damage cases cut or patch its bytes at fixed
// offsets, and the disk tests take it without its scene entry. OldFile() appends lights and an old
// lighting block to a plain body to get the older layouts. The LevelOnDisk fixture resets the
// global tables before each test, because loads fill them and saves read them.
LEVEL_DATA Sample() {
  LEVEL_DATA l;
  l.user = "tester";
  l.time = 1234;
  l.edit_pos[0] = 10, l.edit_pos[1] = -20, l.edit_pos[2] = 30;
  l.angles[1] = 90;
  l.has_scene = true;
  l.scene_path = "Graph\\Levels\\Level1\\";
  l.background_polys = 77;
  // The objects differ in place, angle and ident, and only the middle one has a flag, so records
  // swapped or shifted by the reader would show. Their names match the model files that
  // LevelOnDisk puts on disk.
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
  // The empty first name checks that links keep their slot: "door" has to come back at index 1.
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

// w is what was written, r what was read. A failed ASSERT leaves only this function, and the
// caller goes on; each size is asserted before its loop so that the indexing stays in range.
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
      // The reader gives every node KLF_LINKS_PER_NODE names, however few were written. The loop
      // therefore runs over the written names, two for "hall" and one for "door".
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

// The values are picked up again in the disk tests: a falloff from 100 to 400 gives a range of
// 300, and the stored flare size of 33 differs from the 40 and 95 that a load may put in its
// place.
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
  // The file opens with its version as a little-endian float; these are the bits of 1.44f.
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
  // r still holds the first read, so the comparison passes only if the reader replaces its output
  // and does not append to it.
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
    // All three have full alpha because the older form stores just red, green and blue; another
    // alpha could not come back at 1.001.
    w.lighting.colours = {0xFF102030, 0xFFFFFFFF, 0xFF000001};
    // The reader is told whether the bytes are packed and does not work it out from them, so both
    // calls must get the same value.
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
std::vector<u8> OldFile(float version, const std::vector<KLF_LIGHT>& lights, const std::vector<u32>& colours,
                        bool scene = true) {
  LEVEL_DATA l = Sample();
  l.has_scene = scene;
  l.version = version;
  // Without nodes, fogs and paths the plain body ends right after the objects, so the lighting
  // block and the lights can simply be appended.
  l.nodes.clear();
  l.fogs.clear();
  l.paths.clear();
  std::vector<u8> bytes = KLF_Write(l);
  LLF_DATA with;
  with.lights = lights;
  // The lighting writer serves only to encode the light records; its header and what follows the
  // records are left out of the copy below.
  const std::vector<u8> llf = LLF_Write(with, false);
  std::vector<u8> block(16, 0);
  // The block's 16-byte head has the colour count first and the flags after it; the other eight
  // bytes stay zero.
  le::put32(block.data(), static_cast<u32>(colours.size()));
  // Bits 0 and 2. The reader drops bit 0, so 0x4 is expected back.
  le::put32(block.data() + 4, 0x5);
  for (u32 c : colours) {
    // Up to 1.001 a colour is three 32-bit values, red first: 0xFF0A0B0C is stored as 10, 11, 12
    // and its alpha is lost. Later versions store the colour as one word.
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
    // This header word announces the lighting block, so it is set only when a block is really
    // appended.
    le::put32(bytes.data() + 324, 1);
    bytes.insert(bytes.end(), block.begin(), block.end());
  }
  // The lights come after the block, in the order the reader goes through the body. Exactly the
  // records are copied, KLF_LIGHT_SIZE bytes for each light.
  bytes.insert(bytes.end(), llf.begin() + LLF_HEADER_SIZE, llf.begin() + LLF_HEADER_SIZE + lights.size() * KLF_LIGHT_SIZE);
  // The header's light count has to agree with the records just appended, since the reader of
  // 1.003 relies on it.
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
  // Counts two nodes that the body does not hold. Had the reader looked for them it would have
  // taken the path's bytes for nodes, and the comparison of paths below would fail.
  le::put32(v10.data() + 312, 2);
  ASSERT_TRUE(KLF_Read(v10.data(), v10.size(), false, &r, &error)) << error;
  EXPECT_TRUE(r.nodes.empty());
  ExpectSame(old, r);
  // 1.002: the header may count lights, the body holds none.
  std::vector<u8> v1002 = OldFile(1.002f, {}, {0xFF112233});
  // Five lights are counted and none stored; a reader that followed the count at this version
  // would run past the end.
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
  // The third argument says that a lighting file exists. r still has two lights and a lighting
  // block from the read before, so finding neither shows both that the body's were skipped and
  // that the old contents were replaced.
  ASSERT_TRUE(KLF_Read(v1003.data(), v1003.size(), true, &r, &error)) << error;
  EXPECT_TRUE(r.lights.empty());
  EXPECT_FALSE(r.old_lighting.present);
  EXPECT_EQ(r.objects.size(), 3u);
}

TEST(LevelFile, DamagedFilesAreRefusedWithTheirError) {
  const std::vector<u8> good = KLF_Write(Sample());
  LEVEL_DATA plain_level = Sample();
  // A plain version, so that cuts and patches land on known fields. In a packed body the same
  // damage would already stop the decompression.
  plain_level.version = 1.004f;
  const std::vector<u8> plain = KLF_Write(plain_level);
  struct Case {
    const char* what;
    std::vector<u8> bytes;
    const char* error;  // a part of the error the case is named for
  };
  auto cut = [](const std::vector<u8>& v, size_t n) { return std::vector<u8>(v.begin(), v.begin() + static_cast<long>(n)); };
  auto with32 = [](std::vector<u8> v, size_t at, u32 value) {
    le::put32(v.data() + at, value);
    return v;
  };
  auto with_version = [](std::vector<u8> v, float version) {
    le::putf(v.data(), version);
    return v;
  };
  std::vector<u8> garbled = good;
  // The first two bytes of the packed body are left alone, so the failure comes from the data
  // after them.
  for (size_t i = KLF_HEADER_SIZE + 2; i < garbled.size(); ++i) garbled[i] ^= 0x5A;
  std::vector<u8> magic = good;
  magic[4] = 'X';
  // The plain file ends with its single path record followed by the path's two pathways, so
  // stepping back over these gives the record's start. The pathway count lies 92 bytes into it.
  const size_t last_path = plain.size() - 2 * KLF_PATHWAY_SIZE - KLF_PATH_SIZE;
  // In the fog case 640 + 664 * 3 = 2632 bytes pass the scene entry and the three objects, which
  // leaves 10 bytes of the only fog. The patched header words are the object count at 308, the
  // link count at 316 and the fog count at 1356, where 0xFFFFFFFF reads as -1.
  const Case cases[] = {
      {"empty", {}, "shorter than its header"},
      {"header cut", cut(good, 100), "shorter than its header"},
      {"packed body cut", cut(good, good.size() - 20), "does not decompress"},
      {"garbled body", garbled, "does not decompress"},
      {"scene entry cut", cut(plain, KLF_HEADER_SIZE + 100), "scene entry is cut short"},
      {"fog cut", cut(plain, KLF_HEADER_SIZE + 640 + 664 * 3 + 10), "its 1 fogs"},
      {"last pathway cut", cut(plain, plain.size() - 30), "path 0 does not hold its pathways"},
      {"object count", with32(plain, 308, 0x7FFFFFFF), "objects"},
      {"negative fog count", with32(plain, 1356, 0xFFFFFFFF), "fogs"},
      {"link count", with32(plain, 316, 100000), "link names"},
      {"pathway count", with32(plain, last_path + 92, 1000000), "pathways"},
      // The first version above 1.44, packed or plain, is refused for its version.
      {"version 1.4400001", with_version(good, std::nextafter(1.44f, 2.0f)), "KREPA Version too OLD"},
      {"version 1.45", with_version(good, 1.45f), "KREPA Version too OLD"},
      {"plain version 1.45", with_version(plain, 1.45f), "KREPA Version too OLD"},
      {"magic", magic, "not a level file"},
  };
  for (const Case& c : cases) {
    LEVEL_DATA r;
    // The mark must survive every refusal: the reader may touch its output only once the whole
    // file has been accepted.
    r.user = "untouched";
    std::string error;
    EXPECT_FALSE(KLF_Read(c.bytes.data(), c.bytes.size(), false, &r, &error)) << c.what;
    EXPECT_NE(error.find(c.error), std::string::npos) << c.what << ": " << error;
    EXPECT_EQ(r.user, "untouched") << c.what;
  }
  // The other side of the version limit: the next float above 1.44 is refused above, 1.44 is not.
  LEVEL_DATA r;
  std::string error;
  EXPECT_TRUE(KLF_Read(good.data(), good.size(), false, &r, &error)) << "1.44 itself is read: " << error;

  LLF_DATA l;
  l.lights = {Light(1, 0)};
  const std::vector<u8> llf = LLF_Write(l, false);
  // The file has one light and no colours. Its light count is at 280, and the first word after the
  // single light record is the colour count; raising either asks for more data than the file
  // holds.
  const Case lighting[] = {
      {"light count", with32(llf, 280, 1000), "does not hold its 1000 lights"},
      {"header cut", cut(llf, 200), "shorter than its header"},
      {"magic", with32(llf, 4, 0x58585858), "not a lighting file"},
      {"colour count", with32(llf, LLF_HEADER_SIZE + KLF_LIGHT_SIZE, 5), "colours exceed the file"},
  };
  for (const Case& c : lighting) {
    LLF_DATA out;
    EXPECT_FALSE(LLF_Read(c.bytes.data(), c.bytes.size(), false, &out, &error)) << c.what;
    EXPECT_NE(error.find(c.error), std::string::npos) << c.what << ": " << error;
  }
  LLF_DATA out;
  EXPECT_FALSE(LLF_Read(llf.data(), llf.size(), true, &out, &error));
  EXPECT_NE(error.find("does not decompress"), std::string::npos) << "a plain file read as a packed stream: " << error;
}

// The direction starts as (1, 0, 0). For the angles 30 and 90 the turn gives (0, 0, -1), and the
// tilt then gives (0, -sin 30, -cos 30). In the other order the tilt would leave the x axis
// unmoved and the result would be (0, 0, -1). The last case is the same one again: 390 - 360 = 30
// and -270 + 360 = 90.
TEST(LevelFile, FogDirectionsTurnAboutTheVerticalBySecondAngleThenAboutXByTheFirst) {
  struct Case {
    float angles[3];
    float direction[3];
  } const cases[] = {
      {{0, 0, 0}, {1, 0, 0}},
      {{0, 90, 0}, {0, 0, -1}},               // a quarter turn about the vertical
      {{90, 0, 0}, {1, 0, 0}},                // the pitch alone leaves the x axis where it is
      {{30, 90, 0}, {0, -0.5f, -0.8660254f}},  // turned, then tilted
      {{390, -270, 720}, {0, -0.5f, -0.8660254f}},  // the same angles outside 0..360
  };
  for (const Case& c : cases) {
    float d[3];
    ORV_LEVELFILE_FogDirection(c.angles, d);
    for (int i = 0; i < 3; ++i) EXPECT_NEAR(d[i], c.direction[i], 1e-5) << c.angles[0] << " " << c.angles[1] << " axis " << i;
  }
}

// Gives each test a temporary game directory of its own, with the sample's models in it, and empty
// tables to load into. Tests write files with Put, name them for the game with Game, and read the
// results through Objects, Links and Lights.
class LevelOnDisk : public ::testing::Test {
 protected:
  void SetUp() override {
    platform::fs::SetGameDirectory(dir_.path().string());
    // Taken from the directory set just before, so the order matters. Expected paths and messages
    // are built from this upper-case root.
    KREPA_RootDirectory = platform::strings::UpperAscii(platform::fs::CurrentDirectoryGamePath());
    PAK_ResetLookup();
    // Clears the level number too; one left by an earlier test could otherwise pass for the result
    // of a load.
    level_content = LEVEL_CONTENT{};
    level_entry = LEVEL_ENTRY_SWITCHES{};
    HOLVA_InitLights();
    ORV_FOG_Clear();
    ORV_INTERACTIVE_Init(10);
    ORV_NODES_Init(4);
    // The sample's items: their models and icons (no mesh is made from these bytes).
    for (int i = 0; i < 3; ++i) {
      const std::string base = "Graph/Obj3D/Interactive/Items/thing" + std::to_string(i);
      dir_.Put(base + ".pxo");
      dir_.Put(base + "[Icon].bmp");
    }
    // The files were written past the file layer, whose cache could still hold the directory as it
    // was before.
    platform::fs::InvalidateCache();
  }
  void TearDown() override {
    ORV_INTERACTIVE_FreeAll();
    ORV_NODES_Release();
    HOLVA_InitLights();
    ORV_FOG_Clear();
    // The configuration and the hooks are put back here and not only in the tests, because
    // TearDown also runs when an ASSERT ends a test early.
    KREPA_SetBuildConfiguration(true);
    platform::window::SetMessageBoxHook(nullptr);
    platform::fs::SetFaultHook(nullptr);
    PAK_ResetLookup();
  }
  // The objects the level placed (slots 1 up).
  static std::vector<IO_RECORD*> Objects() {
    std::vector<IO_RECORD*> out;
    for (s32 i = 1; i < interactive_table.count; ++i)
      if (interactive_table.io[i]) out.push_back(interactive_table.io[i]);
    return out;
  }
  // Gives the used links as node indices; unused slots are negative. For the sample, node 0 gives
  // {1}, since "hall" links to "door", the second node.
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
  // The sample level without its scene entry: these levels are about what their files place,
  // and a level whose scene cannot be had is refused.
  static LEVEL_DATA NoScene() {
    LEVEL_DATA l = Sample();
    l.has_scene = false;
    return l;
  }
  // Keeps the order of the table and passes over its empty slots, so lights[0] is the first light
  // that was placed.
  static std::vector<const LIGHT_RECORD*> Lights() {
    std::vector<const LIGHT_RECORD*> out;
    for (const LIGHT_RECORD* l : static_lights)
      if (l) out.push_back(l);
    return out;
  }
  orv_test::TempDir dir_;
};

TEST_F(LevelOnDisk, ALevelTakesItsLightsFromTheLightingFileOnlyIntoTheLightTable) {
  // The body's lights stand at x = 1, 2, 3 and those of the lighting file at 9, 8, 7, so the
  // position tells where a light came from. Three lights in all, and not six, show that the two
  // lists are not mixed.
  Put("Graph/Levels/Level1/level1.klf", OldFile(1.003f, {Light(1, 0), Light(2, 0), Light(3, 0)}, {}, false));
  LLF_DATA lighting;
  lighting.version = 1.003f;
  lighting.lights = {Light(9, LIGHT_SPAWN_FIRE | LIGHT_LARGE_FLARE), Light(8, LIGHT_START_EXTINGUISHED),
                     Light(7, LIGHT_SPAWN_FIRE | LIGHT_FLARE)};
  Put("Graph/Levels/Level1/level1.llf", LLF_Write(lighting, false));
  ASSERT_EQ(ORV_LEVELFILE_Load(Game("Graph\\Levels\\Level1\\level1.klf").c_str()), 1);
  const std::vector<const LIGHT_RECORD*> lights = Lights();
  ASSERT_EQ(lights.size(), 3u);
  const LIGHT_RECORD& a = *lights[0];
  EXPECT_EQ(a.exists, 1);
  EXPECT_EQ(a.selected, 1);
  EXPECT_FLOAT_EQ(a.pos.x, 9) << "no anchor without a fast scene";
  EXPECT_FLOAT_EQ(a.rgb.g, 0.5f);
  // Worked out at load from the stored falloff, 400 - 100, with its inverse next to it.
  EXPECT_FLOAT_EQ(a.fall_range, 300);
  EXPECT_FLOAT_EQ(a.inv_range, 1.0f / 300);
  EXPECT_FLOAT_EQ(a.flicker.g, 0.2f);
  EXPECT_FLOAT_EQ(a.effects[3], 4);
  EXPECT_EQ(a.dyn_slot, -1);
  EXPECT_EQ(a.last, -1);
  // The file's flags for this light do not include LIGHT_FLARE. The load adds it to the fire
  // light, and the large flare takes 95 in place of the stored 33.
  EXPECT_TRUE(a.extras & LIGHT_FLARE);
  EXPECT_FLOAT_EQ(a.flare_size, 95);
  EXPECT_EQ(a.status, 1);
  EXPECT_EQ(lights[1]->status, 0) << "flag 0x4: off";
  EXPECT_FLOAT_EQ(lights[2]->flare_size, 33) << "a flare already flagged keeps the stored size";
  EXPECT_EQ(Objects().size(), 3u);
  EXPECT_EQ(level_content.level_number, 1);
}

TEST_F(LevelOnDisk, BodyLightsAndFogsOfALevelWithoutALightingFile) {
  std::vector<u8> v1003 =
      OldFile(1.003f, {Light(1, LIGHT_SPAWN_FIRE), Light(2, LIGHT_SPAWN_FIRE | LIGHT_LARGE_FLARE)}, {}, false);
  Put("Graph/Levels/Level2/level2.klf", v1003);
  ASSERT_EQ(ORV_LEVELFILE_Load(Game("Graph\\Levels\\Level2\\level2.klf").c_str()), 1);
  std::vector<const LIGHT_RECORD*> lights = Lights();
  ASSERT_EQ(lights.size(), 2u);
  EXPECT_FLOAT_EQ(lights[0]->flare_size, 40) << "a body light's flare: 40, not the stored size";
  EXPECT_FLOAT_EQ(lights[1]->flare_size, 95);
  EXPECT_EQ(lights[0]->status, 1) << "body lights have no off state";
  // The fogs of the next level replace these; entries beyond 100 are dropped.
  LEVEL_DATA many = NoScene();
  many.has_scene = false;
  // 105 fogs for a table of 100. Only the first gets x = 123, so meeting it in slot 0 shows that
  // the surplus is dropped from the end of the list.
  many.fogs.assign(MAX_FOG_EMITTERS + 5, Sample().fogs[0]);
  many.fogs[0].pos[0] = 123;
  Put("Graph/Levels/Level3/level3.klf", KLF_Write(many));
  ASSERT_EQ(ORV_LEVELFILE_Load(Game("Graph\\Levels\\Level3\\level3.klf").c_str()), 1);
  EXPECT_EQ(ORV_FOG_Count(), MAX_FOG_EMITTERS);
  EXPECT_FLOAT_EQ(fog_emitters[0].pos.x, 123);
  EXPECT_TRUE(Lights().empty()) << "without a lighting file a 1.44 file's body gives the lights, none here";
}

TEST_F(LevelOnDisk, ADamagedFileLeavesThePreviousLevel) {
  Put("Graph/Levels/Level1/level1.klf", KLF_Write(NoScene()));
  // Cleared by hand so that the value found after the load can only come from the load.
  zone_pass.just_loaded = false;
  ASSERT_EQ(ORV_LEVELFILE_Load(Game("Graph\\Levels\\Level1\\level1.klf").c_str()), 1);
  EXPECT_TRUE(zone_pass.just_loaded) << "the first zone pass after a load knows it";
  zone_pass.just_loaded = false;
  ASSERT_EQ(Objects().size(), 3u);
  // The file links nodes by name and the table by index: "hall" is node 0 and "door" node 1, and
  // each links to the other.
  EXPECT_EQ(Links(0), (std::vector<s32>{1}));
  EXPECT_EQ(Links(1), (std::vector<s32>{0}));
  EXPECT_FLOAT_EQ(path_list[0]->ambiance_volume, 80);
  EXPECT_EQ(ORV_FOG_Count(), 1);
  std::vector<u8> bad = KLF_Write(NoScene());
  // Ten bytes short, the packed body no longer decompresses, so the load gives up while the first
  // level is still in place.
  bad.resize(bad.size() - 10);
  Put("Graph/Levels/Level2/level2.klf", bad);
  EXPECT_EQ(ORV_LEVELFILE_Load(Game("Graph\\Levels\\Level2\\level2.klf").c_str()), -1);
  EXPECT_EQ(ORV_LEVELFILE_Load(Game("Graph\\Levels\\Level3\\level3.klf").c_str()), -1) << "missing";
  EXPECT_EQ(Objects().size(), 3u);
  EXPECT_EQ(level_content.level_number, 1);
  // A damaged lighting file refuses the level too, before anything is replaced.
  Put("Graph/Levels/Level4/level4.klf", KLF_Write(NoScene()));
  // Three bytes are less than a lighting header, while the level file beside it is sound. The load
  // therefore has to check both files before it changes any table.
  Put("Graph/Levels/Level4/level4.llf", {1, 2, 3});
  EXPECT_EQ(ORV_LEVELFILE_Load(Game("Graph\\Levels\\Level4\\level4.klf").c_str()), -1);
  EXPECT_EQ(level_content.level_number, 1);
  EXPECT_EQ(ORV_FOG_Count(), 1);
}

TEST_F(LevelOnDisk, PathsAreRebasedAndMayNotLeaveTheGameDirectory) {
  // Whatever stands before a GRAPH folder is cut off and the game directory put in its place; a
  // plain relative path just gets the directory in front. Refused are paths that climb with "..",
  // with either slash, those that start at a root, and those that name a drive, even when the
  // drive comes after GRAPH.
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
    // A refused path must be left exactly as it was passed in.
    EXPECT_EQ(p, c.kept ? KREPA_RootDirectory + c.kept : std::string(c.path)) << c.path;
  }
  // Objects of every such form stay out of the running level.
  LEVEL_DATA l = NoScene();
  // Two of the three objects lead out of the game directory. They are left out one by one and the
  // load still succeeds with the third.
  l.objects[1].model_path = "Graph\\..\\..\\outside.teo";
  l.objects[2].model_path = "..\\outside.teo";
  // A volume of 0.5 is replaced by 100 at load, whereas the sample's 80 is kept.
  l.paths[0].ambiance_max_volume = 0.5f;
  Put("Graph/Levels/Level1/level1.klf", KLF_Write(l));
  ASSERT_EQ(ORV_LEVELFILE_Load(Game("Graph\\Levels\\Level1\\level1.klf").c_str()), 1);
  EXPECT_EQ(Objects().size(), 1u) << "the escaping objects are not placed";
  EXPECT_FLOAT_EQ(path_list[0]->ambiance_volume, 100);
}

// A light of the table with every field the files keep.
LIGHT_RECORD* TableLight(float x, s16 extras, u8 type = 0) {
  const s32 i = HOLVA_AllocLight();
  LIGHT_RECORD* l = static_lights[i];
  // Status is 1 even for a light whose flags say it starts extinguished. The file keeps the flags,
  // so such a light comes back with status 0.
  l->exists = 1, l->type = type, l->status = 1;
  l->pos = {x, -250, 30};
  l->rgb = {1, 0.5f, 0.25f};
  l->fall_start = 100, l->fall_end = 400, l->intensity = 1.5f;
  l->flicker = {0.1f, 0.2f, 0.3f};
  l->effects[0] = 1, l->effects[3] = 4;
  l->flare_size = 33;
  l->extras = extras;
  return l;
}

TEST_F(LevelOnDisk, SavedLevelsKeepTheirLightsAndFogsAndSavesInOneMinuteKeepOneBackup) {
  Put("Graph/Levels/Level1/level1.klf", KLF_Write(NoScene()));
  ASSERT_EQ(ORV_LEVELFILE_Load(Game("Graph\\Levels\\Level1\\level1.klf").c_str()), 1);
  // The light table, and the fog table below, are emptied and filled by hand, so what the save
  // writes must come from the tables and not from the file loaded before.
  HOLVA_InitLights();
  TableLight(5, LIGHT_FIXED_FLARE_SIZE | LIGHT_FLARE);  // the fixed-size flag is no sign of a temporary light
  TableLight(6, 0, LIGHT_TYPE_TEMPORARY);               // a dynamic copy's record: not written
  TableLight(7, static_cast<s16>(0x8000 | LIGHT_START_EXTINGUISHED));
  ORV_FOG_Clear();
  FOG_EMITTER& f = fog_emitters[ORV_FOG_GetFree()];
  f.exists = 1, f.pos = {10, 20, 30}, f.r = 0.1f, f.g = 0.2f, f.b = 0.3f, f.size = 44, f.flags = FOG_DIRECTIONAL;
  f.scale = 3, f.angles = {0, 90, 0}, f.speed = 2, f.rotation = 0.5f, f.lifetime = 777, f.blend = 3, f.frequency = 60;
  // A copy, because f refers to a slot of the table that is cleared and loaded again before the
  // comparison.
  const FOG_EMITTER saved_fog = f;
  const std::string path = Game("Graph\\Levels\\Level5\\level5.klf");
  // Writing any file here creates the level's folder, which the save then writes into.
  dir_.Put("Graph/Levels/Level5/keep.txt");
  platform::fs::InvalidateCache();
  for (int i = 0; i < 3; ++i) ASSERT_EQ(ORV_LEVELFILE_Save(path.c_str()), 1);
  platform::fs::InvalidateCache();
  int backups = 0;
  for (const auto& e : platform::fs::ListDirectory(Game("Graph\\Levels\\Level5"), "*"))
    if (e.name.find("Backup_KLF_") != std::string::npos) ++backups;
  // The first save finds no file to back up; the second and third do. Within one minute they share
  // a single backup, and if the minute changes between them there are two, hence the range of 1 to
  // 2.
  EXPECT_LE(backups, 2) << "a backup of the same minute is not replaced";
  EXPECT_GE(backups, 1);
  // Read back into a fresh table: the same objects at the same places, with their idents.
  std::vector<std::tuple<std::string, HOLVA_VEC3, s32>> before;
  // The values are copied out because the records themselves are released in the next step.
  for (const IO_RECORD* io : Objects()) before.emplace_back(io->model_path, io->initial_position, io->instance_number);
  ORV_INTERACTIVE_FreeAll();
  HOLVA_InitLights();
  ORV_FOG_Clear();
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
  // The path list, written from its records and read back into them.
  ASSERT_EQ(path_count, 1);
  const PATH_ZONE& zone = *path_list[0];
  EXPECT_STREQ(zone.name, "zone_fog");
  // The record has other names for the file's fields: first_value -3 becomes a 16-bit index,
  // clip_depth the far clip and zone_value the reverb.
  EXPECT_EQ(std::make_tuple(zone.index, zone.flags, zone.height), std::make_tuple(s16(-3), 0x6, 150));
  EXPECT_EQ(std::make_tuple(zone.far_clip, zone.reverb, zone.ambiance_volume), std::make_tuple(2000.0f, 3.0f, 80.0f));
  EXPECT_STREQ(zone.ambiance, "ambient_cave");
  EXPECT_FLOAT_EQ(zone.fog_colour[0], 0.25f);
  ASSERT_EQ(zone.pathway_count, 2);
  EXPECT_EQ(std::make_tuple(zone.pathways[1].offset[0], zone.pathways[1].offset[2], zone.pathways[1].flags,
                            zone.pathways[1].time),
            std::make_tuple(-1.0f, 9.0f, 0, 1200.0f));
  EXPECT_FLOAT_EQ(zone.origin[1] - zone.bounds_low[1], 150) << "bounds computed at load";
  const std::vector<const LIGHT_RECORD*> lights = Lights();
  // Three lights were in the table and the temporary one was not written, so lights[1] is the one
  // added third.
  ASSERT_EQ(lights.size(), 2u);
  const LIGHT_RECORD& a = *lights[0];
  EXPECT_EQ(std::make_tuple(a.pos.x, a.pos.y, a.pos.z), std::make_tuple(5.0f, -250.0f, 30.0f));
  EXPECT_EQ(std::make_tuple(a.rgb.r, a.rgb.g, a.rgb.b), std::make_tuple(1.0f, 0.5f, 0.25f));
  EXPECT_EQ(std::make_tuple(a.fall_start, a.fall_end, a.intensity), std::make_tuple(100.0f, 400.0f, 1.5f));
  EXPECT_EQ(std::make_tuple(a.flicker.r, a.flicker.g, a.flicker.b), std::make_tuple(0.1f, 0.2f, 0.3f));
  EXPECT_EQ(std::make_tuple(a.effects[0], a.effects[3], a.flare_size), std::make_tuple(1.0f, 4.0f, 33.0f));
  EXPECT_EQ(a.extras, LIGHT_FIXED_FLARE_SIZE | LIGHT_FLARE);
  EXPECT_EQ(a.status, 1);
  EXPECT_EQ(lights[1]->extras, static_cast<s16>(0x8000 | LIGHT_START_EXTINGUISHED)) << "the 16 bits, sign and all";
  EXPECT_EQ(lights[1]->status, 0);
  ASSERT_EQ(ORV_FOG_Count(), 1);
  const FOG_EMITTER& g = fog_emitters[0];
  EXPECT_EQ(std::make_tuple(g.pos.x, g.pos.y, g.pos.z), std::make_tuple(10.0f, 20.0f, 30.0f));
  EXPECT_EQ(std::make_tuple(g.r, g.g, g.b, g.size, g.flags, g.scale),
            std::make_tuple(saved_fog.r, saved_fog.g, saved_fog.b, 44.0f, FOG_DIRECTIONAL, 3.0f));
  EXPECT_EQ(std::make_tuple(g.angles.x, g.angles.y, g.angles.z), std::make_tuple(0.0f, 90.0f, 0.0f));
  EXPECT_EQ(std::make_tuple(g.speed, g.rotation, g.lifetime, g.blend, g.frequency),
            std::make_tuple(2.0f, 0.5f, 777, 3, 60.0f));
  // No direction was set on the emitter before the save. Turned by 90 degrees about the vertical,
  // (1, 0, 0) becomes (0, 0, -1), as in the direction test above.
  EXPECT_NEAR(g.direction.z, -1, 1e-6) << "the direction follows the angles";
  // Saved for older editors (1.004, plain files), the lights and fogs come back the same.
  level_save_compatible = true;
  ASSERT_EQ(ORV_LEVELFILE_Save(path.c_str()), 1);
  // The load runs with the switch off again, so it has to recognise the plain form from the files
  // themselves.
  level_save_compatible = false;
  HOLVA_InitLights();
  ORV_FOG_Clear();
  ASSERT_EQ(ORV_LEVELFILE_Load(path.c_str()), 1);
  EXPECT_EQ(Lights().size(), 2u);
  EXPECT_FLOAT_EQ(Lights()[0]->flare_size, 33);
  EXPECT_EQ(ORV_FOG_Count(), 1);
}

TEST_F(LevelOnDisk, TheWriterCountsTheBackgroundTwiceAndNamesAFailedWrite) {
  BKG_GRID* saved = active_background;
  BKG_GRID grid;
  ASSERT_EQ(HOLVA_InitBackground(&grid, 4, 4, 100, 100), 1);
  active_background = &grid;
  BKG_POLY quad = lighttest::FloorQuad(100, 100, 200, 200, 0, 0);
  for (int i = 0; i < 4; ++i) quad.v[i].color = 0xFF000010u + static_cast<u32>(i);
  // The same quad goes into two tiles, which makes two polygons with the colours 0x10 to 0x13
  // each.
  lighttest::AddPoly(&grid, 1, 1, quad);
  lighttest::AddPoly(&grid, 2, 1, quad);
  const std::string path = Game("Graph\\Levels\\Level6\\level6.klf");
  dir_.Put("Graph/Levels/Level6/keep.txt");
  platform::fs::InvalidateCache();
  ASSERT_EQ(ORV_LEVELFILE_Save(path.c_str()), 1);
  const std::vector<u8> klf = dir_.Read("Graph/Levels/Level6/level6.KLF");
  ASSERT_GE(klf.size(), KLF_HEADER_SIZE);
  // Both header words hold the polygon count, one for each of the two quads.
  EXPECT_EQ(le::get32(klf.data() + 1360), 2u);
  EXPECT_EQ(le::get32(klf.data() + 1364), 2u);
  // The lighting file holds the background's vertex colours in tile order.
  const std::vector<u8> llf_bytes = dir_.Read("Graph/Levels/Level6/level6.LLF");
  LLF_DATA llf;
  std::string error;
  ASSERT_TRUE(LLF_Read(llf_bytes.data(), llf_bytes.size(), true, &llf, &error)) << error;
  EXPECT_EQ(llf.background_polys, 2);
  EXPECT_EQ(llf.lighting.colours.size(), 8u);
  // Index 5 is the second vertex of the second quad, after the four colours of the first, so its
  // colour ends in 0x11.
  EXPECT_EQ(llf.lighting.colours[5], 0xFF000011u);

  // Every write fails: the first one is the header's.
  KREPA_SetBuildConfiguration(false);  // the popup shows in the editing configuration
  std::vector<std::string> boxes;
  // The hook answers the popup at once and keeps its text, so no window waits for a user.
  platform::window::SetMessageBoxHook([&boxes](const platform::window::MessageBoxRequest& r) {
    boxes.push_back(r.text);
    return platform::window::IDOK;
  });
  platform::fs::SetFaultHook([](platform::fs::FaultPoint p) { return p == platform::fs::FaultPoint::Write; });
  EXPECT_EQ(ORV_LEVELFILE_Save(path.c_str()), -1);
  platform::fs::SetFaultHook(nullptr);
  // One message although every write would fail: the save stops at the first failure.
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0], "Unable to Write to " + Game("Graph\\Levels\\Level6\\level6.KLF"));
  HOLVA_FreeBackground(&grid);
  // The grid is a local of this test, so the global pointer must not keep its address.
  active_background = saved;
}

}  // namespace
