// Golden frames of the object drawing on the software device, through the texture batches
// and their two passes: lit, textured rigid cubes (back faces culled) with a trap tint, a
// dissolve, a metal glint and a halo; the sample humanoid posed by its idle and walk at
// fixed times under a light that moves between the frames, a sword linked to its hand; and
// a face crossing the near plane, split on the processor.
#include <array>
#include <string>

#include "engine/objects/links.h"
#include "tests/engine/drawing/object_golden_stage.h"
#include "tests/platform/d3d/golden.h"
#include "tests/platform/d3d/scene.h"
#include "platform/random/random.h"

namespace {

using namespace objtest;
using namespace platform::d3d;
using platform::ddraw::PixelKind;

constexpr const char* kGoldenFolder = "tests/engine/drawing/golden";

class ObjectGolden : public ObjectGoldenStage {
 protected:
  void Expect(scene::Scene& s, const std::string& name) {
    EXPECT_EQ(golden::CompareIn(kGoldenFolder, name, s.target), "");
  }
};

TEST_F(ObjectGolden, RigidCubesLitTintedDissolvingMetalAndHaloed) {
  scene::Scene s(160, 120, PixelKind::XRGB8888, PixelKind::Z32);
  Begin(s);
  AddLight({-150, -250, -350}, 250, 700, 1.2f, {1, 0.95f, 0.85f});
  TEXTURE_ENTRY* wood = Texture("GRAPH\\OBJ3D\\WOOD.BMP", Checker(0xFFC08040u, 0xFF804020u));
  TEXTURE_ENTRY* iron = Texture("GRAPH\\OBJ3D\\IRON.BMP", Checker(0xFFFFFFFFu, 0xFFD0D0E0u));
  HV3DOBJ* plain = Cube(22, wood);
  HV3DOBJ* tinted = Cube(22, wood);
  HV3DOBJ* dissolving = Cube(22, wood);
  HV3DOBJ* metal = Cube(22, iron, OBJ_FACE_TEXTURED | OBJ_FACE_METAL);
  HV3DOBJ* haloed = Cube(22, wood);
  const HOLVA_VEC3 turn{25, 40, 0}, turn2{-20, 200, 15};
  const HOLVA_VEC3 p0{-75, -135, -170}, p1{0, -135, -170}, p2{75, -135, -170}, p3{-40, -65, -170}, p4{40, -65, -170};

  HOLVA_DrawObject(nullptr, plain, &turn, &p0, nullptr, nullptr);
  FAKE_IO trap;
  trap.object_flags = DRAW_IO_FIXED, trap.kind.trap = 20;  // mechanism 40: red (0.8, 0.2, 0.2)
  HOLVA_DrawObject(nullptr, tinted, &turn2, &p1, AsIo(&trap), nullptr);
  FAKE_IO item;
  item.object_flags = DRAW_IO_ITEM, item.effect_flags = DRAW_EFFECT_DISSOLVE, item.dissolve_start = 10000 - 2000;
  HOLVA_DrawObject(nullptr, dissolving, &turn, &p2, AsIo(&item), nullptr);
  active_lights.count = 0;
  AddLight({-40, -60, -260}, 150, 400, 2.0f, {1, 1, 1});  // close and bright: the iron glints
  HOLVA_DrawObject(nullptr, metal, &turn2, &p3, nullptr, nullptr);
  FAKE_IO halo;
  halo.object_flags = DRAW_IO_FIXED;
  halo.halo.flags = DRAW_HALO_ON, halo.halo.rgb[0] = 0.2f, halo.halo.rgb[1] = 0.6f, halo.halo.rgb[2] = 1;
  halo.halo.radius = 20;
  platform::random::Seed(7);
  HOLVA_DrawObject(nullptr, haloed, &turn, &p4, AsIo(&halo), nullptr);
  EXPECT_GT(Count(iron, TEX_BATCH_METAL), 0u);
  EXPECT_FALSE(HaloQuads().empty());
  EXPECT_EQ(Count(wood, 0) % 3, 0u);
  Finish(s);
  EXPECT_EQ(Count(wood, 0) + Count(iron, 0) + Count(iron, TEX_BATCH_METAL), 0u);
  Expect(s, "rigid_effects");
}

class HumanoidGolden : public ObjectGolden {
 protected:
  void Pose(scene::Scene& s, s32 lower, s32 lower_ms, s32 upper, s32 upper_ms, const HOLVA_VEC3& light) {
    Begin(s);
    AddLight(light, 150, 500, 1.3f, {1, 0.9f, 0.7f});
    TEXTURE_ENTRY* skin = Texture("GRAPH\\OBJ3D\\SKIN.BMP", Checker(0xFFE0B090u, 0xFFC09070u));
    TEXTURE_ENTRY* blade = Texture("GRAPH\\OBJ3D\\BLADE.BMP", Checker(0xFFE8E8F0u, 0xFFB0B0C0u));
    blade->material_flags |= OBJ_FACE_METAL;
    std::vector<SAMPLE_OBJECT> all = SAMPLE_BuildObjects();
    HV3DOBJ* body = LoadSample(SAMPLE_Humanoid(), skin);
    HV3DOBJ* sword = LoadSample(all[3], blade);
    ASSERT_TRUE(body && sword);
    meshes_.push_back(body), meshes_.push_back(sword);
    ASSERT_EQ(HOLVA_AttachLinkedObject(body, sword, "WEAPON_ATTACH", "PRIMARY_ATTACH", nullptr), 1);
    ANIM_LAYER layers[4] = {};
    anims_.Play(body, &layers[0], lower, lower_ms);
    if (upper >= 0) anims_.Play(body, &layers[1], upper, upper_ms);
    FAKE_IO io;
    io.object_flags = DRAW_IO_CHARACTER;
    const HOLVA_VEC3 angles{0, 75, 0}, pos{0, 0, -150};
    HOLVA_DrawAnimatedObject(nullptr, body, layers, &angles, &pos, AsIo(&io), 0);
    EXPECT_GT(Count(blade, 0), 0u);  // the linked sword was drawn
    Finish(s);
  }
  SAMPLE_ANIMS anims_;
};

TEST_F(HumanoidGolden, IdleLitFromTheLeft) {
  scene::Scene s(160, 120, PixelKind::XRGB8888, PixelKind::Z32);
  Pose(s, 0, 700, -1, 0, {-160, -150, -300});
  Expect(s, "humanoid_idle");
}

TEST_F(HumanoidGolden, WalkOverIdleLitFromTheRight) {
  scene::Scene s(160, 120, PixelKind::XRGB8888, PixelKind::Z32);
  Pose(s, 0, 300, 1, 250, {160, -120, -280});  // the walk over the idle: legs and arms swung
  Expect(s, "humanoid_walk");
}

TEST_F(ObjectGolden, FaceAcrossTheNearPlaneIsSplit) {
  scene::Scene s(160, 120, PixelKind::XRGB8888, PixelKind::Z32);
  Begin(s);
  TEXTURE_ENTRY* tiles = Texture("GRAPH\\OBJ3D\\FLOOR.BMP", Checker(0xFF60A060u, 0xFF305030u));
  // A floor strip under the camera from behind it (z -400) to far ahead (z 400): its near
  // corners lie behind the eye.
  HV3DOBJ* strip = HOLVA_NewObject();
  meshes_.push_back(strip);
  strip->texturecontainer.push_back(tiles);
  const float xs[4] = {-60, 60, 60, -60}, zs[4] = {-400, -400, 400, 400};
  for (int k = 0; k < 4; ++k) {
    OBJ_VERTEX v;
    v.pos = {xs[k], 0, zs[k]};
    v.norm = {0, -1, 0};
    strip->vertexlist.push_back(v);
  }
  strip->vertexlist3 = strip->vertexlist;
  for (const auto& tri : {std::array<u16, 3>{0, 1, 2}, std::array<u16, 3>{0, 2, 3}}) {
    OBJ_FACE f;
    f.flags = OBJ_FACE_TEXTURED | OBJ_FACE_DOUBLE_SIDED | OBJ_FACE_SELF_LIT;
    f.texture = 0;
    for (int k = 0; k < 3; ++k) {
      f.vid[k] = tri[k];
      f.u[k] = (xs[tri[k]] + 60) / 30;
      f.v[k] = (zs[tri[k]] + 400) / 100;
    }
    strip->facelist.push_back(f);
  }
  const HOLVA_VEC3 angles{0, 0, 0}, pos{0, 0, 0};
  FAKE_IO io;
  io.object_flags = DRAW_IO_FIXED;
  HOLVA_DrawObject(nullptr, strip, &angles, &pos, AsIo(&io), nullptr);
  EXPECT_EQ(Count(tiles, 0), 9u);  // one triangle split in two, the other cut smaller
  Finish(s);
  Expect(s, "near_face_split");
}

}  // namespace
