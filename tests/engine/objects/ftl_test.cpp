/*
 * Checks that an object survives being encoded to a byte image and decoded back, that damaged
 * images are refused whole, and that images saved to disk are found again. The image tests work in
 * memory: they encode a fixture body, patch bytes at known offsets and expect a null object from
 * the decoder. The file tests run in a temporary game directory and go through save, load, the
 * disk copy and a memory cache. Root directory, lookup mode and cache are global to the process,
 * so the fixture for these tests resets them around each one.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <memory>

#include "app/base/root_directory.h"
#include "app/files/lookup.h"
#include "app/sys/paths.h"
#include "engine/objects/ftl.h"
#include "platform/base/le.h"
#include "platform/fs/fs.h"
#include "tests/engine/objects/object_fixtures.h"
#include "tests/support/temp_dir.h"

using namespace objfix;

namespace {
// unique_ptr does not call its deleter on null, so the result of a refused decode or load can be
// wrapped without a check.
struct Free {
  void operator()(HV3DOBJ* o) const { HOLVA_FreeObject(o); }
};
using Obj = std::unique_ptr<HV3DOBJ, Free>;

// The body with a soft body of two points and one spring and one collision sphere.
HV3DOBJ* PhysicalBody() {
  // The damage test computes its offsets from this body, so a change to the number of vertices,
  // faces, groups, actions or selections must be carried over there.
  HV3DOBJ* o = Body(0);
  o->origin = 0;
  o->vertexlist[0].pos = {0, 0, 0};
  o->vertexlist[5].norm = {0, 1, 0};
  o->vertexlist[5].u = 0.5f;
  o->facelist[1].transparency = 1.5f;
  o->facelist[1].flags = 0x4;
  o->facelist[1].ou[2] = 17;
  o->vertexlist3 = o->vertexlist;
  o->sdata = std::make_unique<SPRING_SET>();
  SPRING_POINT p;
  p.vertex = 4;
  p.mass = 0.5f;
  p.pos = {1, 2, 3};
  o->sdata->points = {p, p};
  o->sdata->points[1].vertex = 5;
  // The first two numbers index the soft body's own points, not the object's vertices: the spring
  // joins points 0 and 1, which sit on vertices 4 and 5.
  o->sdata->springs.push_back({0, 1, 2.5f, 11, 0.3f, 0});
  o->sdata_spheres = std::make_unique<COLLISION_SPHERES>();
  o->sdata_spheres->spheres.push_back({3, 0, 4.5f});
  std::strcpy(o->file, "GRAPH\\OBJ3D\\BODY\\BODY.TEO");
  return o;
}

// The count assertions guard the indexing below them, but a failed one leaves just this helper and
// the calling test runs on. Floats are compared exactly, since encoding must not alter them. Soft
// body and spheres are left to the caller.
void ExpectSameObject(const HV3DOBJ& a, const HV3DOBJ& b) {
  ASSERT_EQ(a.nbvertex(), b.nbvertex());
  for (s32 i = 0; i < a.nbvertex(); i++) {
    EXPECT_TRUE(HOLVA_VecEqual(&a.vertexlist[i].pos, &b.vertexlist[i].pos)) << i;
    EXPECT_TRUE(HOLVA_VecEqual(&a.vertexlist[i].norm, &b.vertexlist[i].norm)) << i;
    EXPECT_EQ(a.vertexlist[i].u, b.vertexlist[i].u);
  }
  ASSERT_EQ(a.nbfaces(), b.nbfaces());
  for (s32 i = 0; i < a.nbfaces(); i++) {
    const OBJ_FACE &f = a.facelist[i], &g = b.facelist[i];
    EXPECT_EQ(std::memcmp(f.vid, g.vid, sizeof f.vid), 0);
    EXPECT_EQ(f.flags, g.flags);
    EXPECT_EQ(f.texture, g.texture);
    EXPECT_EQ(f.transparency, g.transparency);
    EXPECT_EQ(std::memcmp(f.ou, g.ou, sizeof f.ou), 0);
  }
  ASSERT_EQ(a.nbgroups(), b.nbgroups());
  for (s32 i = 0; i < a.nbgroups(); i++) {
    EXPECT_STREQ(a.grouplist[i].name, b.grouplist[i].name);
    EXPECT_EQ(a.grouplist[i].origin, b.grouplist[i].origin);
    EXPECT_EQ(a.grouplist[i].indices, b.grouplist[i].indices);
    EXPECT_EQ(a.grouplist[i].size, b.grouplist[i].size);
  }
  ASSERT_EQ(a.nbselections(), b.nbselections());
  for (s32 i = 0; i < a.nbselections(); i++) {
    EXPECT_STREQ(a.selections[i].name, b.selections[i].name);
    EXPECT_EQ(a.selections[i].indices, b.selections[i].indices);
  }
  ASSERT_EQ(a.nbaction(), b.nbaction());
  for (s32 i = 0; i < a.nbaction(); i++) {
    EXPECT_STREQ(a.actionlist[i].name, b.actionlist[i].name);
    EXPECT_EQ(a.actionlist[i].vertex, b.actionlist[i].vertex);
  }
  EXPECT_EQ(a.origin, b.origin);
  EXPECT_STREQ(a.file, b.file);
}

TEST(FtlImage, RoundTripKeepsEveryRecord) {
  Obj o(PhysicalBody());
  const std::vector<u8> image = ORV_FTL_Encode(o.get(), nullptr);
  Obj back(ORV_FTL_Decode(image.data(), image.size(), nullptr));
  ASSERT_TRUE(back);
  ExpectSameObject(*o, *back);
  EXPECT_EQ(back->vertexlist[3].colour, 0xff000000u);
  ASSERT_TRUE(back->sdata);
  ASSERT_EQ(back->sdata->points.size(), 2u);
  EXPECT_EQ(back->sdata->points[1].vertex, 5);
  EXPECT_FLOAT_EQ(back->sdata->points[0].pos.z, 3.0f);
  // The body fills points but not saved, so the decoder has to size this list to match the points.
  EXPECT_EQ(back->sdata->saved.size(), 2u);
  ASSERT_EQ(back->sdata->springs.size(), 1u);
  EXPECT_FLOAT_EQ(back->sdata->springs[0].rest_length, 2.5f);
  ASSERT_TRUE(back->sdata_spheres);
  EXPECT_EQ(back->sdata_spheres->spheres[0].vertex, 3);
  EXPECT_FLOAT_EQ(back->sdata_spheres->spheres[0].radius, 4.5f);
  ASSERT_TRUE(back->skeleton);
  EXPECT_EQ(back->fastaccess[OBJ_CACHE_SEL_HEAD], 0);
}

TEST(FtlImage, WithoutPhysicsTheOffsetsAreMinusOne) {
  Obj o(Body(0));
  o->selections.clear();
  std::strcpy(o->file, "X.TEO");
  const std::vector<u8> image = ORV_FTL_Encode(o.get(), nullptr);
  // The header holds the soft body's offset at 532 and the spheres' at 536; -1 marks a part the
  // object does not have.
  EXPECT_EQ(le::get32(image.data() + 532), 0xffffffffu);
  EXPECT_EQ(le::get32(image.data() + 536), 0xffffffffu);
  // The main block starts at byte 544 and the file name lies 28 bytes into it, after the counts
  // and the origin.
  EXPECT_STREQ(reinterpret_cast<const char*>(image.data() + 544 + 28), "X.TEO");
  Obj back(ORV_FTL_Decode(image.data(), image.size(), nullptr));
  ASSERT_TRUE(back);
  EXPECT_FALSE(back->sdata);
  EXPECT_FALSE(back->sdata_spheres);
  EXPECT_STREQ(back->file, "X.TEO");
}

TEST(FtlImage, ForeignMagicAndOtherVersionsAreRefused) {
  Obj o(Body(0));
  const std::vector<u8> good = ORV_FTL_Encode(o.get(), nullptr);
  // The version is a float at byte 4. Each copy differs from a good image in one field, so a
  // refusal can be put down to that field.
  auto with_version = [&](float v) {
    std::vector<u8> b = good;
    le::putf(b.data() + 4, v);
    return b;
  };
  std::vector<u8> bad_magic = good;
  bad_magic[2] = 'M';
  for (const std::vector<u8>& b : {bad_magic, with_version(0.8325f), with_version(0.83258f)}) {
    Obj back(ORV_FTL_Decode(b.data(), b.size(), nullptr));
    EXPECT_FALSE(back);
  }
}

// One damaged field per kind of count, offset and index: the whole file is refused.
TEST(FtlImage, DamagedIndicesAndCountsRefuseTheFile) {
  Obj o(PhysicalBody());
  const std::vector<u8> good = ORV_FTL_Encode(o.get(), nullptr);
  // Records lie back to back: 12 vertices of 56 bytes from 828, 6 faces of 116 from 1500, 2 groups
  // of 272 from 2196, then 16 group indices from 2740. The sums hold because this body has no
  // textures.
  const size_t block = 544, verts = block + 284, faces = verts + 12 * 56, groups = faces + 6 * 116;
  const size_t gidx = groups + 2 * 272, actions = gidx + 16 * 4, sels = actions + 2 * 268, sidx = sels + 3 * 72;
  // These two parts are located through the header, as the decoder is given them, instead of by
  // adding up sizes.
  const size_t spheres = le::get32(good.data() + 536), soft = le::get32(good.data() + 532);
  // Several values sit right on the limit: with 12 vertices the last index is 11, so 12 is the
  // smallest one that must be refused. Others are huge or -1, to catch size overflow and sign
  // mistakes.
  struct Case {
    const char* what;
    size_t at;
    u32 value;
  } cases[] = {
      {"vertex count", block + 0, 70000},     {"face count", block + 4, 0x10000000},
      {"texture count", block + 8, 3},        {"origin", block + 24, 12},
      {"face vertex", faces + 16, 12},        {"face texture", faces + 22, 0xfffe0000u | 0},
      {"group origin", groups + 256, 99},     {"group count", groups + 260, 1000000},
      {"group index", gidx, 12},              {"action vertex", actions + 256, 0xffffffffu},
      {"selection count", sels + 64, 0x7fffffff}, {"selection index", sidx + 4, 50},
      {"sphere offset", 536, 0x7ffffff0},     {"sphere vertex", spheres + 4, 20},
      {"point count", soft, 40},              {"point vertex", soft + 8, 30},
      {"spring point", soft + 8 + 2 * 92, 0x00020000},
  };
  for (const Case& c : cases) {
    std::vector<u8> b = good;
    // Texture and spring point are 16-bit fields, so they are written with put16 to leave the
    // neighbouring field intact. Spring point 5 would be a valid vertex, but the soft body has two
    // points.
    if (std::string(c.what) == "face texture")
      le::put16(b.data() + c.at, 0);  // a texture index into an empty list
    else if (std::string(c.what) == "spring point")
      le::put16(b.data() + c.at, 5);
    else
      le::put32(b.data() + c.at, c.value);
    Obj back(ORV_FTL_Decode(b.data(), b.size(), nullptr));
    EXPECT_FALSE(back) << c.what;
  }
  // One missing byte at the very end is enough for a refusal.
  std::vector<u8> truncated(good.begin(), good.end() - 1);
  EXPECT_FALSE(Obj(ORV_FTL_Decode(truncated.data(), truncated.size(), nullptr)));
}

// Encoding accepts the name as it is; the check for paths that climb out with .. is made on
// decoding.
TEST(FtlImage, TextureNamesThatLeaveTheGameDirectoryAreRefused) {
  TEXTURE_ENTRY escaping;
  std::strcpy(escaping.name, "..\\..\\ETC\\X.BMP");
  Obj o(Body(0, &escaping));
  const std::vector<u8> image = ORV_FTL_Encode(o.get(), nullptr);
  EXPECT_FALSE(Obj(ORV_FTL_Decode(image.data(), image.size(), nullptr)));
}

class FtlFiles : public ::testing::Test {
 protected:
  // The game directory is set first because the root path is derived from it. The source file must
  // exist, since saving and loading are both given its path.
  void SetUp() override {
    platform::fs::SetGameDirectory(dir_.path().string());
    saved_root_ = KREPA_RootDirectory;
    saved_mode_ = PAK_LookupMode;
    KREPA_RootDirectory = PathStandardize(platform::fs::CurrentDirectoryGamePath());
    dir_.Put("GRAPH/OBJ3D/BODY/BODY.TEO", "authoring bytes");
    ORV_FTL_ClearCache();
  }
  // Clearing the cache keeps an image loaded by one test from answering a load in the next.
  void TearDown() override {
    ORV_FTL_ClearCache();
    KREPA_RootDirectory = saved_root_;
    PAK_LookupMode = saved_mode_;
  }
  std::string Source() const { return KREPA_RootDirectory + "GRAPH\\OBJ3D\\BODY\\BODY.TEO"; }
  orv_test::TempDir dir_{"orv_ftl"};
  std::string saved_root_;
  int saved_mode_ = 1;
  const char* rel_ = "\\GRAPH\\OBJ3D\\BODY\\BODY.TEO";
};

TEST_F(FtlFiles, SaveThenLoadFromDiskAndThenFromTheCache) {
  PAK_LookupMode = PAK_MODE_LOOSE_ONLY;
  Obj o(PhysicalBody());
  ASSERT_TRUE(ORV_FTL_Save(rel_, Source().c_str(), o.get()));
  EXPECT_TRUE(std::filesystem::exists(dir_ / "GAME/GRAPH/OBJ3D/BODY/BODY.FTL"));
  Obj a(ORV_FTL_Load(rel_, Source().c_str(), nullptr));
  ASSERT_TRUE(a);
  ExpectSameObject(*o, *a);
  EXPECT_EQ(ORV_FTL_CacheCount(), 1);
  EXPECT_GT(ORV_FTL_CacheSize(), 0);
  // The disk copy is damaged now; the second read comes from memory.
  dir_.Put("GAME/GRAPH/OBJ3D/BODY/BODY.FTL", "garbage");
  Obj b(ORV_FTL_Load(rel_, Source().c_str(), nullptr));
  EXPECT_TRUE(b);
  EXPECT_EQ(ORV_FTL_CacheCount(), 1);
}

// The source grows from 15 to 31 bytes after the save, so it no longer matches the saved image.
// Loose-only mode refuses that image, while both modes that use archives still accept it.
TEST_F(FtlFiles, AChangedSourceMakesTheCacheStaleOnlyInLooseOnlyMode) {
  PAK_LookupMode = PAK_MODE_LOOSE_ONLY;
  Obj o(Body(0));
  ASSERT_TRUE(ORV_FTL_Save(rel_, Source().c_str(), o.get()));
  dir_.Put("GRAPH/OBJ3D/BODY/BODY.TEO", "changed authoring bytes, longer");
  EXPECT_FALSE(Obj(ORV_FTL_Load(rel_, Source().c_str(), nullptr)));
  for (int mode : {PAK_MODE_ARCHIVES_FIRST, PAK_MODE_LOOSE_FIRST}) {
    PAK_LookupMode = mode;
    EXPECT_TRUE(Obj(ORV_FTL_Load(rel_, Source().c_str(), nullptr))) << mode;
  }
}

// A relative name and a full path under the root both map into GAME, in upper case and with the
// extension replaced. Names that climb out or start at another drive root are refused.
TEST_F(FtlFiles, CachePathsStayInTheCacheFolder) {
  std::string path;
  ASSERT_TRUE(ORV_FTL_CachePath("graph\\obj3d\\door.teo", &path));
  EXPECT_EQ(path, KREPA_RootDirectory + "GAME\\GRAPH\\OBJ3D\\DOOR.FTL");
  ASSERT_TRUE(ORV_FTL_CachePath((KREPA_RootDirectory + "GRAPH\\DOOR.TEO").c_str(), &path));
  EXPECT_EQ(path, KREPA_RootDirectory + "GAME\\GRAPH\\DOOR.FTL");
  for (const char* bad : {"..\\..\\ETC\\PASSWD", "\\GRAPH\\..\\..\\X.TEO", "C:\\X.TEO"})
    EXPECT_FALSE(ORV_FTL_CachePath(bad, &path)) << bad;
  // The source path is valid here, so the refusal comes from the object name.
  Obj o(Body(0));
  EXPECT_FALSE(ORV_FTL_Save("..\\..\\OUTSIDE.TEO", Source().c_str(), o.get()));
}
}  // namespace
