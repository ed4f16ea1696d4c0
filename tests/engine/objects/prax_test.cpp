/*
 * Checks the object and scene readers by writing files with the authoring code and reading them
 * back. Objects and single scenes go through memory, while the MultiScene tests put files and
 * archives in a temporary game folder and load them by path. Damaged input is made by changing or
 * cutting a file that reads correctly, so a refusal can be traced to that one change. Hooks, the
 * log sink, the lookup mode and the root directory are global, so the tests that set them put them
 * back.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "app/base/root_directory.h"
#include "app/files/lookup.h"
#include "app/sys/paths.h"
#include "engine/objects/object.h"
#include "engine/objects/prax.h"
#include "app/textures/texture.h"
#include "platform/base/le.h"
#include "platform/base/log.h"
#include "platform/fs/fs.h"
#include "platform/strings/strings.h"
#include "tests/app/files/archive_fixture.h"
#include "tests/support/temp_dir.h"
#include "tools/authoring/authoring.h"

namespace {
// unique_ptr skips its deleter for a null pointer, so a refused read can be wrapped in Obj as well
// and simply tests false.
struct Free {
  void operator()(HV3DOBJ* o) const { HOLVA_FreeObject(o); }
};
using Obj = std::unique_ptr<HV3DOBJ, Free>;
struct FreeScene {
  void operator()(SCENE_RECORD* s) const { HOLVA_FreeScene(s); }
};
using Scene = std::unique_ptr<SCENE_RECORD, FreeScene>;

// A quad of two faces, two groups, a selection and an action point.
authoring::Object Quad() {
  authoring::Object o;
  // The quad lies flat in z = 0 and spans x 0 to 10 and y -10 to 0; the bounds and normals
  // expected below follow from this.
  o.vertices = {{0, 0, 0}, {10, 0, 0}, {10, -10, 0}, {0, -10, 0}};
  authoring::Face a;
  a.v[0] = 0, a.v[1] = 1, a.v[2] = 2;
  a.textured = true;
  a.texture = 0;
  a.texel_u[1] = 32;
  a.texel_v[2] = 64;
  // Comes back as OBJ_FACE_METAL, the one flag this face gets beside OBJ_FACE_TEXTURED.
  a.render_type = 4;
  authoring::Face b;
  b.v[0] = 0, b.v[1] = 2, b.v[2] = 3;
  b.double_sided = true;
  b.transparency_kind = 1;
  b.transparency = 0.5f;
  o.faces = {a, b};
  o.groups = {{"root", 0, {0, 1, 2, 3}}, {"arm", 1, {1, 2}}};
  o.selections = {{"chest", {0, 1}}};
  // The fields are name, vertex 2, action 7 and sound 9. The name is written in lower case and
  // read back as "FIRE".
  o.actions = {{"fire", 2, 7, 9}};
  o.angle_words[1] = 1024;  // 90 degrees
  o.rotation[0] = 0.5f;
  o.rotation[3] = 0.75f;
  // The object reader drops this placement, while the scene reader keeps it, which is why Named
  // can set it to move a quad.
  o.position[0] = 100;
  o.origin = 0;
  return o;
}

HV3DOBJ* Read(const std::vector<u8>& b, u32 flags = PRAX_NO_VERSION_BOX) {
  return PraxToHolva(b.data(), b.size(), "", "GRAPH\\OBJ3D\\QUAD.TEO", flags, nullptr);
}

TEST(PraxObject, EveryVersionLayoutReadsTheSameObject) {
  // One object is written in each layout from 3003 to 3011, and the expectations are shared except
  // for quat.w.
  for (u32 version = 3003; version <= 3011; version++) {
    SCOPED_TRACE(version);
    const std::vector<u8> file = authoring::WritePxo(Quad(), version, {"wood"}, authoring::STORAGE_NONE);
    Obj o(Read(file));
    ASSERT_TRUE(o);
    EXPECT_EQ(o->nbvertex(), 4);
    EXPECT_EQ(o->vertexlist3.size(), 4u);
    ASSERT_EQ(o->nbfaces(), 2);
    EXPECT_EQ(o->facelist[0].vid[2], 2);
    EXPECT_EQ(o->facelist[0].flags, OBJ_FACE_TEXTURED | OBJ_FACE_METAL);
    EXPECT_EQ(o->facelist[0].texture, -1);  // no textures: the index cannot be kept
    EXPECT_EQ(o->facelist[0].ou[1], 32);
    EXPECT_EQ(o->facelist[0].ov[2], 64);
    EXPECT_EQ(o->facelist[1].flags, OBJ_FACE_DOUBLE_SIDED | OBJ_FACE_TRANSPARENT);
    // Kind 1 with 0.5 is stored as 1 + 0.5; the TransparencyKinds test covers the other kinds.
    EXPECT_FLOAT_EQ(o->facelist[1].transparency, 1.5f);
    ASSERT_EQ(o->nbgroups(), 2);
    EXPECT_STREQ(o->grouplist[1].name, "arm");
    EXPECT_EQ(o->grouplist[1].indices, (std::vector<s32>{1, 2}));
    ASSERT_EQ(o->nbselections(), 1);
    EXPECT_EQ(o->selections[0].indices.size(), 2u);
    ASSERT_EQ(o->nbaction(), 1);
    EXPECT_STREQ(o->actionlist[0].name, "FIRE");
    EXPECT_EQ(o->actionlist[0].sound, 9);
    // The cache holds the vertex of the point, 2, and not the point's index, which is 0.
    EXPECT_EQ(o->fastaccess[OBJ_CACHE_FIRE], 2);
    EXPECT_FLOAT_EQ(o->pos.x, 0);  // the object reader clears the placement
    ASSERT_TRUE(o->skeleton);
    // Layouts before 3005 give a w of 0, so the written 0.75 is expected from 3005 on.
    EXPECT_EQ(o->quat.w, version >= 3005 ? 0.75f : 0.0f);
    // Entry 2 is the lowest y, here -10; entries 0 and 1 are the lowest and highest x.
    EXPECT_FLOAT_EQ(o->bbox[2], -10);
    EXPECT_GT(o->facelist[0].area, 0);
    EXPECT_STREQ(o->file, "GRAPH\\OBJ3D\\QUAD.TEO");
  }
}

TEST(PraxObject, TransparencyKinds) {
  // Kind 1 adds 1 to a positive value (0.5 gives 1.5) but keeps -0.5 as it is, and kind 3 adds 2.
  // Kind 2 keeps 0.5 unchanged, while 1.5 leaves the face opaque. Kind 0 ignores the value.
  struct Case {
    s32 kind;
    float value;
    bool transparent;
    float result;
  } cases[] = {{1, 0.5f, true, 1.5f}, {1, -0.5f, true, -0.5f}, {3, 0.5f, true, 2.5f},
               {2, 0.5f, true, 0.5f}, {2, 1.5f, false, 0},      {0, 0.5f, false, 0}};
  for (const Case& c : cases) {
    authoring::Object q = Quad();
    q.faces[1].transparency_kind = c.kind;
    q.faces[1].transparency = c.value;
    Obj o(Read(authoring::WritePxo(q, 3011, {}, authoring::STORAGE_NONE)));
    ASSERT_TRUE(o);
    EXPECT_EQ((o->facelist[1].flags & OBJ_FACE_TRANSPARENT) != 0, c.transparent) << c.kind << " " << c.value;
    // Without the flag the stored value is not checked, so the 0 in those table rows is just a
    // filler.
    if (c.transparent) {
      EXPECT_FLOAT_EQ(o->facelist[1].transparency, c.result);
    }
  }
}

TEST(PraxObject, TexturesGiveMaterialsAndBadIndicesBecomeUntextured) {
  char path[] = "GRAPH\\OBJ3D\\TEXTURES\\PX_WATER_LAVA.BMP";
  // The texture is registered before the read so that the reader can find it by name. Width and
  // height differ, so that mixing them up would show in u and v.
  ASSERT_EQ(Tex_CreateBlank(path, 64, 32, 0, 0, "", 0), 0);
  authoring::Object q = Quad();
  q.faces[1].textured = true;
  q.faces[1].texture = -5;  // negative, not -1
  q.faces[1].transparency_kind = 0;
  Obj o(Read(authoring::WritePxo(q, 3011, {"px_water_lava"}, authoring::STORAGE_BMP)));
  ASSERT_TRUE(o);
  ASSERT_EQ(o->nbtextures(), 1);
  ASSERT_TRUE(o->texturecontainer[0]);
  const OBJ_FACE& f = o->facelist[0];
  EXPECT_EQ(f.texture, 0);
  // This face asks for no transparency itself, so the flag comes from WATER in the texture's name,
  // and LAVA in the same name adds its own.
  EXPECT_TRUE(f.flags & OBJ_FACE_TRANSPARENT);
  EXPECT_TRUE(f.flags & OBJ_FACE_WATER);
  EXPECT_TRUE(f.flags & OBJ_FACE_LAVA);
  // Texel positions are divided by the texture's size: u is 32 / 64 = 0.5 and v is 64 / 32 = 2, so
  // a coordinate may exceed 1.
  EXPECT_FLOAT_EQ(f.u[1], 32.0f / 64);
  EXPECT_FLOAT_EQ(f.v[2], 64.0f / 32);
  EXPECT_EQ(o->facelist[1].texture, -1);
  // A texture name from the file may not leave the textures folder.
  EXPECT_FALSE(Obj(Read(authoring::WritePxo(Quad(), 3011, {"..\\..\\secret"}, authoring::STORAGE_BMP))));
}

TEST(PraxObject, DamagedFilesAreRefused) {
  const std::vector<u8> good = authoring::WritePxo(Quad(), 3011, {}, authoring::STORAGE_NONE);
  // The header holds the offset of a block, and the block holds the offsets of the faces, groups,
  // actions and placement. They count from the start of the file, so they are added to good.data()
  // directly.
  const size_t block = le::get32(good.data() + 25);
  const size_t faces = le::get32(good.data() + block + 12);
  const size_t groups = le::get32(good.data() + block + 20);
  const size_t actions = le::get32(good.data() + block + 4);
  const size_t place = le::get32(good.data() + block + 16);
  // Several values sit just past what is accepted: version 3012 follows 3011, and index 4 is the
  // first one beyond the quad's four vertices. The large ones test the arithmetic: 0xfffffff0 + 16
  // wraps to 0 in 32 bits, so a bounds check done in that width would pass.
  struct Case {
    const char* what;
    size_t at;
    u32 value;
  } cases[] = {
      {"version", 17, 3012},           {"block offset", 25, 0x7fffffff},  {"texture count", 29, 0x10000000},
      {"vertex count", block + 24, 65536}, {"face count", block + 36, 0x1000000}, {"face vertex", faces + 8, 4},
      {"groups", block + 40, 0x1000000},
      {"group origin", groups, 9},     {"group count", groups + 44, 0x7fffffff}, {"group index", groups + 48, 4},
      {"action vertex", actions + 256, 4}, {"origin", place + 4 + 40, 4},  {"placement", block + 16, 0xfffffff0},
  };
  for (const Case& c : cases) {
    // Starting from a fresh copy keeps the damage to one field per case.
    std::vector<u8> b = good;
    le::put32(b.data() + c.at, c.value);
    EXPECT_FALSE(Obj(Read(b))) << c.what;
  }
  // The last cut drops a single byte, which is enough for the file to be refused.
  for (size_t cut : {size_t{36}, good.size() / 2, good.size() - 1}) {
    std::vector<u8> b(good.begin(), good.begin() + static_cast<long>(cut));
    EXPECT_FALSE(Obj(Read(b))) << cut;
  }
}

TEST(PraxObject, HeadNormalsBendWithoutDividingByZero) {
  authoring::Object q = Quad();
  // Both groups have vertex 0 as their origin, and "head" holds all the vertices, so the head's
  // normals are bent around a neck at that corner.
  q.groups = {{"head", 0, {0, 1, 2, 3}}, {"NECK", 0, {0}}};
  Obj o(Read(authoring::WritePxo(q, 3011, {}, authoring::STORAGE_NONE)));
  ASSERT_TRUE(o);
  for (const OBJ_VERTEX& v : o->vertexlist) EXPECT_TRUE(std::isfinite(v.norm.x) && std::isfinite(v.norm.z));
  // A head whose centre sits on the neck gives a zero pivot distance.
  q.vertices = {{0, 0, 0}, {0, 0, 0}, {0, 0, 0}, {0, 0, 0}};
  // Equal positions also leave the faces without area, yet the object is still read and not
  // refused.
  Obj z(Read(authoring::WritePxo(q, 3011, {}, authoring::STORAGE_NONE)));
  ASSERT_TRUE(z);
  for (const OBJ_VERTEX& v : z->vertexlist) EXPECT_FALSE(std::isnan(v.norm.x));
}

TEST(PraxObject, SmoothedNormalsAverageTheFacesAtAVertex) {
  // Vertex 0 is a corner of both faces. Their normals are parallel, so the average keeps length 1
  // along z; with opposite windings the two would cancel out.
  Obj o(Read(authoring::WritePxo(Quad(), 3011, {}, authoring::STORAGE_NONE)));
  ASSERT_TRUE(o);
  // Both faces lie in the z = 0 plane with the same winding sense.
  EXPECT_NEAR(std::fabs(o->vertexlist[0].norm.z), 1.0f, 1e-5);
  EXPECT_NEAR(o->vertexlist[0].norm.x, 0.0f, 1e-5);
}

// ---- scenes -----------------------------------------------------------------------------
std::vector<SCENE_LIGHT> lights_seen;
// The hook is handed just the light, so the lights are gathered in a global list, which the test
// clears for each version.
void CollectLight(const SCENE_LIGHT& l) { lights_seen.push_back(l); }

// Builds a quad placed at x, so it covers x to x + 10 in the scene.
authoring::SceneObject Named(const char* name, float x) {
  authoring::SceneObject s{name, Quad()};
  s.obj.position[0] = x;
  return s;
}

TEST(PraxScene, EveryVersionReadsObjectsLightsAndTheOrigin) {
  HOLVA_SceneReaderHooks().add_light = CollectLight;
  for (u32 version = 3008; version <= 3024; version++) {
    SCOPED_TRACE(version);
    lights_seen.clear();
    authoring::Light l;
    l.pos[1] = -50;
    l.rgb[0] = 255;
    l.rgb[1] = 0;
    l.fallstart = 100;
    l.fallend = 180;
    // The object named "map_origin" is not kept as an object: it sets the scene's origin, and the
    // two around it close up, leaving a count of 2.
    std::vector<authoring::SceneObject> objs = {Named("wall", 1000), Named("map_origin", 5), Named("floor", 0)};
    const std::vector<u8> file = authoring::WriteScn(version, {"wall", ""}, authoring::STORAGE_BMP, objs, {l});
    Scene s(ScnToHolva(file.data(), file.size(), "TEST.SCN"));
    ASSERT_TRUE(s);
    ASSERT_EQ(s->nbobj, 2);
    EXPECT_STREQ(s->objs[0]->name, "wall");
    EXPECT_STREQ(s->objs[1]->name, "floor");
    EXPECT_FLOAT_EQ(s->objs[0]->pos.x, 1000);
    EXPECT_EQ(s->objs[0]->nbgroups(), 2);
    // A scene embeds its objects in an older or newer object layout, and it is that layout, not
    // the scene's version, that decides whether w is read.
    EXPECT_EQ(s->objs[0]->quat.w, authoring::SceneObjectLayout(version) >= 3005 ? 0.75f : 0.0f);
    EXPECT_FLOAT_EQ(s->origin[0], 5);  // placement plus the origin vertex (0)
    EXPECT_FLOAT_EQ(s->bbox[0], 0);
    // "wall" is placed at 1000 and is 10 wide, so the highest x is 1010; "floor" at 0 gives the
    // lowest.
    EXPECT_FLOAT_EQ(s->bbox[1], 1010);
    EXPECT_EQ(s->texturecontainer[1], nullptr);  // an empty name leaves its slot empty
    ASSERT_EQ(lights_seen.size(), 1u);
    // The file says 180 with a start of 100, but the reader hands on 250, so the written end does
    // not come through unchanged.
    EXPECT_FLOAT_EQ(lights_seen[0].fallend, 250);
    EXPECT_FLOAT_EQ(lights_seen[0].pos[1], -50);
    // Colours are written as 0 to 255 and handed on as 0 to 1.
    EXPECT_FLOAT_EQ(lights_seen[0].rgb[0], 1.0f);
  }
  // Puts the default hooks back so that later scene reads do not call CollectLight.
  HOLVA_SceneReaderHooks() = SCENE_READER_HOOKS{};
}

TEST(PraxScene, DamagedScenesAreRefused) {
  const std::vector<u8> good = authoring::WriteScn(3024, {}, authoring::STORAGE_BMP, {Named("a", 0), Named("b", 0)}, {});
  // The object table begins with its count, and the next field, 4 bytes on, leads to the following
  // object; both are damaged below.
  const size_t objects = le::get32(good.data() + 8);
  // An offset of 0x7ffffff0 is positive in a signed 32-bit number, but adding 16 reaches
  // 0x80000000, which no longer fits. The checks have to hold for such sums too.
  struct Case {
    const char* what;
    size_t at;
    u32 value;
  } cases[] = {{"version", 0, 3025},
               {"object offset", 8, 0x7ffffff0},
               {"light offset", 24, 0x7ffffff0},
               {"object count", objects, 0x7fffffff},
               {"next object", objects + 4, 0x7ffffff0}};
  for (const Case& c : cases) {
    std::vector<u8> b = good;
    le::put32(b.data() + c.at, c.value);
    EXPECT_FALSE(Scene(ScnToHolva(b.data(), b.size(), "X"))) << c.what;
  }
}

class MultiScene : public ::testing::Test {
 protected:
  void SetUp() override {
    // The game directory has to be set first, because the root is derived from it, and folder_
    // from the root.
    platform::fs::SetGameDirectory(dir_.path().string());
    saved_root_ = KREPA_RootDirectory;
    KREPA_RootDirectory = PathStandardize(platform::fs::CurrentDirectoryGamePath());
    folder_ = KREPA_RootDirectory + "GRAPH\\LEVELS\\LEVEL1\\";
  }
  void TearDown() override {
    // Drops archives a test has added, which lie in this test's temporary folder and must not be
    // searched by the next one.
    PAK_ResetLookup();
    KREPA_RootDirectory = saved_root_;
  }
  // Writes a scene with a single quad at x, using the disk spelling of the folder that folder_
  // names with backslashes.
  void PutScene(const std::string& name, float x) {
    dir_.Write("GRAPH/LEVELS/LEVEL1/" + name,
               authoring::WriteScn(3024, {}, authoring::STORAGE_BMP, {Named("thing", x)}, {}));
  }
  orv_test::TempDir dir_{"orv_scn"};
  std::string saved_root_, folder_;
};

TEST_F(MultiScene, AFolderOfScenesLoadsAndBoundsThemAll) {
  PutScene("a.scn", 0);
  // The upper-case extension still counts as a scene, while notes.txt is passed over.
  PutScene("B.SCN", 500);
  dir_.Put("GRAPH/LEVELS/LEVEL1/notes.txt", "not a scene");
  MULTI_SCENE* m = HOLVA_LoadMultiSceneFromFolder(folder_.c_str());
  ASSERT_TRUE(m);
  EXPECT_EQ(m->nb_scenes, 2);
  // The bounds cover both scenes: the second quad runs from 500 to 510.
  EXPECT_FLOAT_EQ(m->bbox[1], 510);
  HOLVA_FreeMultiScene(m);
}

TEST_F(MultiScene, UnreadableScenesGiveNothingAndTooManyAreRefused) {
  dir_.Put("GRAPH/LEVELS/LEVEL1/a.scn", "broken");
  EXPECT_EQ(HOLVA_LoadMultiSceneFromFolder(folder_.c_str()), nullptr);
  // Removes the broken scene first, so that the number of files is the one reason left for the
  // refusal.
  std::filesystem::remove(dir_.path() / "GRAPH/LEVELS/LEVEL1/a.scn");
  for (int i = 0; i < MULTI_SCENE_MAX + 1; i++) PutScene("s" + std::to_string(i) + ".scn", 0);
  EXPECT_EQ(HOLVA_LoadMultiSceneFromFolder(folder_.c_str()), nullptr);
}

// A level is never built from part of its scene files: one that cannot be read refuses the
// folder, named (with the reason) in the log and in the failure the level's message shows;
// the lookup then tries no second source.
TEST_F(MultiScene, ASceneFileThatCannotBeReadRefusesTheWholeFolder) {
  const std::vector<u8> good = authoring::WriteScn(3024, {}, authoring::STORAGE_BMP, {Named("thing", 0)}, {});
  std::vector<u8> random(good.size());
  // A fixed formula makes the noise the same in each run, for example 0, then 7919 % 251 = 138.
  for (size_t i = 0; i < random.size(); ++i) random[i] = static_cast<u8>(i * 7919 % 251);
  std::copy(good.begin(), good.begin() + 4, random.begin());  // a version it reads, then noise
  struct Case {
    const char* what;
    std::vector<u8> bytes;
  } cases[] = {{"truncated", std::vector<u8>(good.begin(), good.begin() + static_cast<long>(good.size() / 2))},
               {"random", random},
               {"zero length", {}}};
  std::vector<std::string> lines;
  // The sink refers to the local list, so it has to be removed before the test returns. The text
  // is a view and is copied into a string to outlive the call.
  plog::SetSink([&](plog::Level level, std::string_view text) {
    if (level >= plog::Level::Warn) lines.emplace_back(text);
  });
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    lines.clear();
    // A readable scene stands beside the bad one, so a loader that skipped bad files would return
    // a level here.
    PutScene("a.scn", 0);
    dir_.Write("GRAPH/LEVELS/LEVEL1/b.scn", c.bytes);
    // b.scn has been rewritten on disk, so what the file layer remembers of the folder has to be
    // dropped before the load.
    platform::fs::InvalidateCache();
    EXPECT_EQ(HOLVA_LoadMultiSceneFromFolder(folder_.c_str()), nullptr);
    EXPECT_NE(holva_scene_load_failure.find("b.scn is refused: "), std::string::npos) << holva_scene_load_failure;
    // One refused file gives exactly one warning, not one from each layer it passes through.
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_NE(lines[0].find("b.scn is refused: "), std::string::npos) << lines[0];
  }
  // Archives first: a damaged scene in the archive is not replaced by the loose ones.
  pak_test::RawArchive pak;
  pak.AddStored("graph\\levels\\level1\\", "c.scn", std::vector<u8>(good.begin(), good.begin() + 60));
  dir_.Write("data.pak", pak.Finish());
  // Only the readable a.scn is left loose, so falling back to the folder would succeed; a null
  // result shows that no fallback took place.
  std::filesystem::remove(dir_.path() / "GRAPH/LEVELS/LEVEL1/b.scn");
  platform::fs::InvalidateCache();
  PAK_AddArchive(KREPA_RootDirectory + "DATA.PAK", KREPA_RootDirectory.c_str());
  PAK_LookupMode = PAK_MODE_ARCHIVES_FIRST;
  EXPECT_EQ(HOLVA_LoadMultiScene(folder_.c_str()), nullptr);
  // The comparison is made in upper case so that it does not depend on how the archive path spells
  // the name.
  EXPECT_NE(platform::strings::UpperAscii(holva_scene_load_failure).find("C.SCN IS REFUSED"), std::string::npos)
      << holva_scene_load_failure;
  PAK_LookupMode = PAK_MODE_LOOSE_ONLY;
  // The sink holds references to locals of this test and must not outlive them.
  plog::SetSink(nullptr);
}

TEST_F(MultiScene, TheLookupModeChoosesArchivesOrFolders) {
  pak_test::RawArchive pak;
  // The entry c.txt holds a valid scene too, so leaving it out shows that the extension decides
  // and not the content.
  for (const char* name : {"a.scn", "b.SCN", "c.txt"})
    pak.AddStored("graph\\levels\\level1\\", name,
                  authoring::WriteScn(3024, {}, authoring::STORAGE_BMP, {Named("thing", 0)}, {}));
  dir_.Write("data.pak", pak.Finish());
  PutScene("loose.scn", 0);
  platform::fs::InvalidateCache();
  PAK_ResetLookup();
  PAK_AddArchive(KREPA_RootDirectory + "DATA.PAK", KREPA_RootDirectory.c_str());
  // The archive gives two scenes and the folder one, so the count tells which source was used. The
  // two "first" modes stop at the source that succeeds and do not add up to 3, and the unknown
  // mode 7 loads nothing.
  struct Case {
    int mode;
    s32 scenes;
  } cases[] = {{PAK_MODE_LOOSE_ONLY, 1}, {PAK_MODE_ARCHIVES_ONLY, 2}, {PAK_MODE_ARCHIVES_FIRST, 2},
               {PAK_MODE_LOOSE_FIRST, 1}, {7, 0}};
  for (const Case& c : cases) {
    PAK_LookupMode = c.mode;
    MULTI_SCENE* m = HOLVA_LoadMultiScene(folder_.c_str());
    EXPECT_EQ(m ? m->nb_scenes : 0, c.scenes) << c.mode;
    // Mode 7 passes null here, so HOLVA_FreeMultiScene has to accept it.
    HOLVA_FreeMultiScene(m);
  }
  // The mode is global, so it is set back for the tests that follow.
  PAK_LookupMode = PAK_MODE_LOOSE_ONLY;
}
}  // namespace
