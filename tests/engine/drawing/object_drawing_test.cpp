// The object drawing without a device: the batch chosen by transparency and invisibility,
// the near-plane split, the metal glint, the vertex lighting against the rigid drawing's
// orientation, the colour effects and the dissolve with its deferred destruction, the tile
// and distance culling, and the skinned pose.
#include <cmath>

#include "engine/objects/links.h"
#include "tests/engine/drawing/object_fixture.h"
#include "tests/engine/lights/light_fixture.h"

namespace {

using namespace objtest;

class ObjectDrawing : public ObjectStage {};

TEST_F(ObjectDrawing, TransparencyAndInvisibilityChooseTheBatchAndGrey) {
  TEXTURE_ENTRY* t = Texture("GRAPH\\OBJ3D\\T.BMP", nullptr);
  struct CASE {
    bool transparent;
    float value, invisibility;
    s32 batch;
    float factor;
    u32 grey;
  } cases[] = {
      {false, 0, 0, TEX_BATCH_OPAQUE, 1, 0},
      {true, 1.5f, 0, TEX_BATCH_ADD, 0.5f, 0xFF7F7F7Fu},
      {false, 0, 0.3f, TEX_BATCH_ADD, 0.7f, 0xFFB2B2B2u},  // c = 1.7, even for an opaque face
      {false, 0, 0.5f, TEX_BATCH_ADD, 0.5f, 0xFF7F7F7Fu},
      {true, 0.3f, 0, TEX_BATCH_MULTIPLY, 0.7f, 0xFFB2B2B2u},
      {true, 2, 0, TEX_BATCH_ADD_BRIGHT, 1.5f, 0xFF7F7F7Eu},  // g = 382 spills over
      {true, 3, 0, TEX_BATCH_ADD_BRIGHT, 2, 0xFFFFFFFEu},
      {true, 0, 0, TEX_BATCH_SUBTRACT, 1, 0xFFFFFFFFu},
  };
  for (const CASE& c : cases) {
    OBJ_FACE f;
    f.flags = c.transparent ? OBJ_FACE_TRANSPARENT : 0;
    f.transparency = c.value;
    s32 batch = -1;
    float factor = -1;
    HOLVA_SelectTransparencyBatch(&f, c.invisibility, t, &batch, &factor);
    EXPECT_EQ(batch, c.batch) << c.value << " " << c.invisibility;
    EXPECT_NEAR(factor, c.factor, 1e-5f);
    if (c.grey) {
      EXPECT_EQ(HOLVA_TransparencyGrey(factor), c.grey) << c.value;
    }
    EXPECT_EQ(Count(t, batch) % 3, 0u);
  }
}

TEST_F(ObjectDrawing, InvisibilityIsSeenThroughByIntuition) {
  FAKE_IO io;
  io.invisibility = 1.5f;
  float v, s;
  HOLVA_ObjectInvisibility(AsIo(&io), &v, &s);
  EXPECT_FLOAT_EQ(v, 0.5f);
  io.invisibility = 0.8f;
  io.kind.invisibility_spell = 5;  // 5 x 10 below the intuition 60
  HOLVA_ObjectInvisibility(AsIo(&io), &v, &s);
  EXPECT_FLOAT_EQ(v, 0.1f);
  HOLVA_ObjectDrawHooks().player_skill = [](s32) { return 50.0f; };
  HOLVA_ObjectInvisibility(AsIo(&io), &v, &s);
  EXPECT_FLOAT_EQ(v, 0.8f);
  HOLVA_ObjectInvisibility(nullptr, &v, &s);
  EXPECT_EQ(v, 0);
  EXPECT_EQ(s, 1);
}

// A triangle reserved in the opaque batch with its corners at camera depths z[k].
struct SPLIT : ObjectDrawing {
  s32 Split(const float z[3], D3DTLVERTEX** tri) {
    t_ = Texture("GRAPH\\OBJ3D\\S.BMP", nullptr);
    for (int k = 0; k < 3; ++k) {
      v_[k].world = {k == 1 ? 10.0f : -10.0f, k == 2 ? 10.0f : -10.0f, z[k]};
      HOLVA_ProjectToScreen(&v_[k].world, &v_[k]);
    }
    face_.flags = OBJ_FACE_METAL;
    *tri = HOLVA_GrowBatch(t_, TEX_BATCH_OPAQUE);
    const u32 colour[3] = {0xFFFF0000u, 0xFF00FF00u, 0xFF0000FFu};
    const u32 specular[3] = {0xFF000000u, 0x00000000u, 0x80000000u};
    for (int k = 0; k < 3; ++k) (*tri)[k] = ScreenVertex(v_[k], colour[k], float(k), 0, specular[k]);
    EMIT_FACE f;
    f.face = &face_, f.texture = t_, f.batch = TEX_BATCH_OPAQUE;
    return HOLVA_ProjectAnimFaces(&v_[0], &v_[1], &v_[2], tri, f);
  }
  static D3DTLVERTEX ScreenVertex(const OBJ_VERTEX& v, u32 c, float u, float t, u32 specular) {
    return HOLVA_TLVertex(v.sx, v.sy, v.sz, v.rhw, c, specular, u, t);
  }
  TEXTURE_ENTRY* t_ = nullptr;
  OBJ_VERTEX v_[3];
  OBJ_FACE face_;
};

TEST_F(SPLIT, OneCornerBehindMakesTwoTrianglesWithInterpolatedSpecular) {
  const float z[3] = {-1, 3, 3};  // corner 0 behind: crossings at s = 0.5 from the front ends
  D3DTLVERTEX* tri;
  ASSERT_EQ(Split(z, &tri), 6);
  ASSERT_EQ(Count(t_, TEX_BATCH_OPAQUE), 6u);
  tri = t_->batches[0].vertices;
  // First: (crossing 0-2, corner 1, corner 2); second: (crossing 0-1, corner 1, crossing 0-2).
  EXPECT_EQ(tri[1].color, 0xFF00FF00u);
  EXPECT_EQ(tri[0].color, 0x007F007Fu);  // red and blue halfway, alpha 0
  EXPECT_EQ(tri[0].specular, 0xBF000000u);  // 0x80 and 0xFF halfway: the fog is interpolated too
  EXPECT_EQ(tri[3].specular, 0x7F000000u);
  EXPECT_FLOAT_EQ(tri[0].rhw, 1.0f);  // on the near plane
  EXPECT_EQ(tri[5].sx, tri[0].sx);
  EXPECT_EQ(Count(t_, TEX_BATCH_METAL), 3u);  // the second triangle's own glint
}

TEST_F(SPLIT, TwoCornersBehindShrinkTheTriangleAndThreeDropIt) {
  D3DTLVERTEX* tri;
  const float two[3] = {-1, -1, 3};
  EXPECT_EQ(Split(two, &tri), 3);
  EXPECT_FLOAT_EQ(tri[0].rhw, 1.0f);
  EXPECT_FLOAT_EQ(tri[1].rhw, 1.0f);
  EXPECT_EQ(tri[2].color, 0xFF0000FFu);
  Tex_DeleteAll();
  const float three[3] = {0.5f, 0.2f, -4};
  EXPECT_EQ(Split(three, &tri), 0);
  const float none[3] = {2, 2, 2};
  Tex_DeleteAll();
  EXPECT_EQ(Split(none, &tri), 3);
}

TEST_F(ObjectDrawing, MetalGlintKeepsOnlyChannelsAbove192) {
  TEXTURE_ENTRY* t = Texture("GRAPH\\OBJ3D\\M.BMP", nullptr);
  D3DTLVERTEX tri[3];
  for (D3DTLVERTEX& v : tri) v = HOLVA_TLVertex(0, 0, 0, 1, 0xFFC0C0C0u, 0, 0, 0);
  HOLVA_AddMetalGlint(t, tri, false);
  EXPECT_EQ(Count(t, TEX_BATCH_METAL), 0u);
  tri[1].color = 0xFFFFC1C0u;
  HOLVA_AddMetalGlint(t, tri, false);
  ASSERT_EQ(Count(t, TEX_BATCH_METAL), 3u);
  EXPECT_EQ(t->batches[TEX_BATCH_METAL].vertices[1].color, 0xFFFC0400u);
  HOLVA_AddMetalGlint(t, tri, true);
  EXPECT_EQ(Count(t, TEX_BATCH_METAL + TEX_BATCH_NEAR), 3u);
}

// Every corner's colour is the ambient plus the light's facing term against the normal the
// drawing gave the face in the world, whatever the three angles.
TEST_F(ObjectDrawing, RigidLightingMeetsTheNormalsInTheFrameOfTheDrawing) {
  AddLight({-400, -150, -200}, 5000, 6000, 1, {1, 1, 1});
  TEXTURE_ENTRY* t = Texture("GRAPH\\OBJ3D\\L.BMP", nullptr);
  HV3DOBJ* cube = Cube(20, t);
  const HOLVA_VEC3 pos{0, -100, 0};
  for (const HOLVA_VEC3 angles : {HOLVA_VEC3{0, 90, 0}, HOLVA_VEC3{30, 60, 45}, HOLVA_VEC3{-50, 200, 10}}) {
    HOLVA_DrawObject(nullptr, cube, &angles, &pos, nullptr, nullptr);
    for (const OBJ_FACE& f : cube->facelist) {
      const HOLVA_VEC3* w[3] = {&cube->vertexlist3[f.vid[0]].pos, &cube->vertexlist3[f.vid[1]].pos,
                                &cube->vertexlist3[f.vid[2]].pos};
      HOLVA_VEC3 e1, e2, n;
      HOLVA_VecSub(&e1, w[1], w[0]);
      HOLVA_VecSub(&e2, w[2], w[0]);
      HOLVA_VecCross(&n, &e1, &e2);
      HOLVA_Normalize(&n);
      for (int k = 0; k < 3; ++k) {
        HOLVA_VEC3 d{-400 - w[k]->x, -150 - w[k]->y, -200 - w[k]->z};
        HOLVA_Normalize(&d);
        const float facing = std::max(0.0f, HOLVA_VecDot(&d, &n));
        const s32 expect = s32(std::lround(facing * 255));
        EXPECT_NEAR(s32(cube->vertexlist3[f.vid[k]].colour & 0xFF), expect, 1) << angles.x << " " << angles.y;
      }
    }
  }
}

TEST_F(ObjectDrawing, LightFallOffAndAmbient) {
  TEXTURE_ENTRY* t = Texture("GRAPH\\OBJ3D\\A.BMP", nullptr);
  HV3DOBJ* cube = Cube(10, t);  // lit where it was made: world positions = object space
  const HOLVA_VEC3 pos{0, 0, 0}, angles{0, 0, 0};
  FAKE_IO item;
  item.object_flags = DRAW_IO_ITEM;
  // A light straight in front of the -z side, 100 away: within its start it adds the whole
  // intensity; beyond the end nothing; half way through the fall-off half of it.
  struct CASE {
    float start, end;
    s32 lit;
  } cases[] = {{200, 300, 161}, {20, 80, 35}, {50, 150, 97}};
  for (const CASE& c : cases) {
    active_lights.count = 0;
    AddLight({0, 0, -110}, c.start, c.end, 0.5f, {1, 1, 1});
    HOLVA_LightRigidObject(AsIo(&item), nullptr, &angles, &pos, cube, nullptr, nullptr);
    for (int k = 0; k < 4; ++k) {  // the -z side's vertices (front), at 100..101 from the light
      const u32 c0 = cube->vertexlist3[k].colour & 0xFF;
      EXPECT_NEAR(s32(c0), c.lit, 4) << c.start;
    }
    EXPECT_EQ(cube->vertexlist3[4].colour, 0xFF232323u);  // the far side keeps the ambient 35
  }
}

TEST_F(ObjectDrawing, TintsOfTrapSecretAndPoison) {
  DRAW_IO_STATE s;
  float rgb[3];
  s.flags = DRAW_IO_FIXED;
  s.trap = 40;  // equal to the mechanism skill: no tint
  EXPECT_FALSE(HOLVA_ObjectTint(s, rgb));
  s.trap = 20;
  ASSERT_TRUE(HOLVA_ObjectTint(s, rgb));
  EXPECT_FLOAT_EQ(rgb[0], 0.8f);
  EXPECT_FLOAT_EQ(rgb[1], 0.2f);
  s.secret = 10;  // blue replaces red
  ASSERT_TRUE(HOLVA_ObjectTint(s, rgb));
  EXPECT_FLOAT_EQ(rgb[2], 1.0f);
  DRAW_IO_STATE item;
  item.flags = DRAW_IO_ITEM, item.poisonous = 10, item.poisonous_count = 0;
  EXPECT_FALSE(HOLVA_ObjectTint(item, rgb));
  item.poisonous_count = 1;
  ASSERT_TRUE(HOLVA_ObjectTint(item, rgb));
  EXPECT_EQ(rgb[1], 1);
}

class Dissolve : public ObjectDrawing {
 protected:
  void SetUp() override {
    ObjectDrawing::SetUp();
    HOLVA_ObjectDrawHooks().destroy = [](IO_RECORD* io) {
      FAKE_IO* f = Fake(io);
      f->destroyed++;
      f->faces_at_destroy = current->batches[0].count + current->batches[2].count;
    };
    t_ = current = Texture("GRAPH\\OBJ3D\\D.BMP", nullptr);
    cube_ = Cube(20, t_);
  }
  void Draw(FAKE_IO* io) {
    const HOLVA_VEC3 pos{0, -100, 0}, angles{0, 30, 0};
    HOLVA_DrawObject(nullptr, cube_, &angles, &pos, AsIo(io), nullptr);
  }
  static inline TEXTURE_ENTRY* current = nullptr;
  TEXTURE_ENTRY* t_ = nullptr;
  HV3DOBJ* cube_ = nullptr;
};

TEST_F(Dissolve, RigidCharacterIsDestroyedAfterTheDrawReturns) {
  FAKE_IO io;
  io.object_flags = DRAW_IO_CHARACTER;
  io.effect_flags = DRAW_EFFECT_DISSOLVE;
  io.dissolve_start = 10000 - 1500;  // halfway through the fade: (1, 0.5, 0.5)
  Draw(&io);
  EXPECT_EQ(io.particles, 1);
  ASSERT_GT(Count(t_, 0), 0u);
  EXPECT_EQ(t_->batches[0].vertices[0].color & 0xFF, ((t_->batches[0].vertices[0].color >> 16) & 0xFF) / 2);
  t_->batches[0].count = 0;
  io.dissolve_start = 10000 - 8000;
  Draw(&io);
  EXPECT_EQ(io.bursts, 1);
  EXPECT_EQ(io.destroyed, 1);
  EXPECT_EQ(holva_last_destroyed_object, AsIo(&io));
  EXPECT_EQ(io.effect_flags, 0u);
  EXPECT_EQ(io.faces_at_destroy, 0u);  // the call ended before any face
}

TEST_F(Dissolve, ItemOnlyLosesTheEffectAndASpellDissolveDamages) {
  FAKE_IO item;
  item.object_flags = DRAW_IO_ITEM;
  item.effect_flags = DRAW_EFFECT_DISSOLVE;
  item.dissolve_start = 10000 - 8000;
  Draw(&item);
  EXPECT_EQ(item.destroyed, 0);
  EXPECT_EQ(item.dissolve_start, 0u);
  EXPECT_EQ(holva_last_destroyed_object, nullptr);
  FAKE_IO cast;
  cast.object_flags = DRAW_IO_CHARACTER;
  cast.effect_flags = DRAW_EFFECT_DISSOLVE | DRAW_EFFECT_BY_SPELL;
  cast.dissolve_start = 10000 - 9000;
  Draw(&cast);
  EXPECT_EQ(cast.destroyed, 0);
  EXPECT_EQ(cast.spell_ends, 1);
  EXPECT_EQ(cast.effect_flags, 0u);
  EXPECT_GT(Count(t_, 0), 0u);  // drawing continued
}

TEST_F(Dissolve, SkinnedTimingsFadeThenRedThenEnd) {
  HV3DOBJ* mesh = cube_;
  HOLVA_BuildSkeleton(mesh);
  const HOLVA_VEC3 pos{0, -100, 0};
  FAKE_IO io;
  io.object_flags = DRAW_IO_CHARACTER;
  io.effect_flags = DRAW_EFFECT_DISSOLVE;
  io.dissolve_start = 10000 - 4500;
  EXPECT_EQ(HOLVA_LightSkinnedObject(mesh, mesh->skeleton.get(), AsIo(&io), &pos), 1);
  EXPECT_EQ(holva_effect_mode, DRAW_FX_RED);
  EXPECT_FLOAT_EQ(holva_effect_rgb[0], 0.5f);
  EXPECT_EQ(mesh->vertexlist3[0].colour, 0xFFFF0000u);
  io.dissolve_start = 10000 - 6000;
  EXPECT_EQ(HOLVA_LightSkinnedObject(mesh, mesh->skeleton.get(), AsIo(&io), &pos), 0);
  EXPECT_EQ(io.destroyed, 0);  // not inside the lighting
  HOLVA_FinishDissolveDestroy();
  EXPECT_EQ(io.destroyed, 1);
}

TEST_F(ObjectDrawing, TileCullingLeavesTheScreenRectangleAlone) {
  auto grid = lighttest::MakeFloor(16, 0xFF808080u);
  active_background = grid.get();
  TEXTURE_ENTRY* t = Texture("GRAPH\\OBJ3D\\C.BMP", nullptr);
  HV3DOBJ* cube = Cube(20, t);
  FAKE_IO io;
  io.screen_bounds[0] = 77;
  const HOLVA_VEC3 angles{0, 0, 0};
  const HOLVA_VEC3 inside{500, -100, 500}, border{0, -100, 500};
  HOLVA_DrawObject(nullptr, cube, &angles, &inside, AsIo(&io), nullptr);
  EXPECT_EQ(io.screen_bounds[0], 77);
  EXPECT_EQ(Count(t, 0), 0u);
  // The renderer marks the cells of the tiles it draws (a tile record's own mark is not it).
  grid->tiles[6 + 16 * 4].treat = 1;
  HOLVA_DrawObject(nullptr, cube, &angles, &inside, AsIo(&io), nullptr);
  EXPECT_EQ(io.screen_bounds[0], 77);
  grid->tiles[6 + 16 * 4].treat = 0;
  grid->cells[6][4].treat = 1;  // a neighbour of tile (5, 5) is drawn
  HOLVA_DrawObject(nullptr, cube, &angles, &inside, AsIo(&io), nullptr);
  EXPECT_NE(io.screen_bounds[0], 77);
  grid->cells[6][4].treat = 0;
  io.screen_bounds[0] = 77;
  HOLVA_DrawObject(nullptr, cube, &angles, &border, AsIo(&io), nullptr);  // never culled on the border
  EXPECT_NE(io.screen_bounds[0], 77);
  active_background = nullptr;
  HOLVA_FreeBackground(grid.get());
}

class Skinned : public ObjectDrawing {
 protected:
  void SetUp() override {
    ObjectDrawing::SetUp();
    t_ = Texture("GRAPH\\OBJ3D\\H.BMP", nullptr);
    body_ = LoadSample(SAMPLE_Humanoid(), t_);
    ASSERT_NE(body_, nullptr);
    meshes_.push_back(body_);
    io_.object_flags = DRAW_IO_CHARACTER;
  }
  void Draw(u32 flags = 0, HOLVA_VEC3 pos = {0, 0, 100}) {
    const HOLVA_VEC3 angles{0, 0, 0};
    HOLVA_DrawAnimatedObject(nullptr, body_, layers_, &angles, &pos, AsIo(&io_), flags);
  }
  SAMPLE_ANIMS anims_;
  TEXTURE_ENTRY* t_ = nullptr;
  HV3DOBJ* body_ = nullptr;
  ANIM_LAYER layers_[4] = {};
  FAKE_IO io_;
};

TEST_F(Skinned, AnimateOnlyPosesWithoutFacesAndDrawingEmitsThem) {
  anims_.Play(body_, &layers_[0], 1, 400);
  Draw(DRAW_ANIMATE_ONLY);
  EXPECT_EQ(Count(t_, 0), 0u);
  EXPECT_LT(io_.bbox()[1], -150);  // the head is up: the box took the posed vertices
  EXPECT_EQ(io_.move.x, 0);
  Draw();
  EXPECT_GT(Count(t_, 0), 0u);
  EXPECT_GT(io_.screen_bounds[2], io_.screen_bounds[0]);
}

TEST_F(Skinned, FarObjectMovesButIsNotPosed) {
  auto grid = lighttest::MakeFloor(16, 0xFF808080u);
  active_background = grid.get();
  anims_.Play(body_, &layers_[0], 1, 400);
  io_.screen_bounds[0] = 55;
  cam_.clip_depth = 200;  // 0.6 x 200 is nearer than the body
  Draw(0, {0, 0, 500});
  EXPECT_EQ(io_.screen_bounds[0], 55);
  EXPECT_EQ(Count(t_, 0), 0u);
  active_background = nullptr;
  HOLVA_FreeBackground(grid.get());
}

// An animated object is kept near the tiles the renderer drew this frame (their cells' marks).
TEST_F(Skinned, AnObjectBesideADrawnTileIsPosedAndDrawn) {
  auto grid = lighttest::MakeFloor(16, 0xFF808080u);
  active_background = grid.get();
  anims_.Play(body_, &layers_[0], 1, 400);
  io_.screen_bounds[0] = 55;
  Draw(0, {100, 0, 500});
  EXPECT_EQ(io_.screen_bounds[0], 55) << "no tile near it drawn";
  grid->tiles[2 + 16 * 5].treat = 1;  // not the renderer's mark
  Draw(0, {100, 0, 500});
  EXPECT_EQ(io_.screen_bounds[0], 55);
  grid->cells[2][5].treat = 1;
  Draw(0, {100, 0, 500});
  EXPECT_NE(io_.screen_bounds[0], 55);
  active_background = nullptr;
  HOLVA_FreeBackground(grid.get());
}

TEST_F(Skinned, PlayersWeaponIsHiddenInItsOwnViewAndThePlayerNeverCulled) {
  TEXTURE_ENTRY* blade = Texture("GRAPH\\OBJ3D\\B.BMP", nullptr);
  HV3DOBJ* sword = LoadSample(SAMPLE_BuildObjects()[3], blade);
  ASSERT_NE(sword, nullptr);
  meshes_.push_back(sword);
  ASSERT_EQ(HOLVA_AttachLinkedObject(body_, sword, "WEAPON_ATTACH", "PRIMARY_ATTACH", nullptr), 1);
  anims_.Play(body_, &layers_[0], 0, 200);
  MakePlayer(&io_);
  auto grid = lighttest::MakeFloor(16, 0xFF808080u);
  active_background = grid.get();
  cam_.clip_depth = 100;  // far beyond 0.6 x the clip depth, every tile unmarked
  Draw();
  EXPECT_GT(Count(t_, 0), 0u);
  EXPECT_EQ(Count(blade, 0), 0u);
  active_camera_external = true;
  Draw();
  EXPECT_GT(Count(blade, 0), 0u);
  NoPlayer();  // another character holding it: culled by distance
  blade->batches[0].count = t_->batches[0].count = 0;
  Draw();
  EXPECT_EQ(Count(t_, 0) + Count(blade, 0), 0u);
  active_background = nullptr;
  HOLVA_FreeBackground(grid.get());
}

TEST_F(Skinned, HigherLayerPosesItsGroupsAndLeavesVoidOnesToLowerLayers) {
  anims_.Play(body_, &layers_[0], 1, 300);  // walk on layer 0
  Draw(DRAW_ANIMATE_ONLY);
  std::vector<HOLVA_QUAT> walk;
  for (const OBJ_BONE& b : body_->skeleton->bones) walk.push_back(b.local_rotation);
  anims_.Play(body_, &layers_[3], 0, 300);  // idle on layer 3, every group void but two
  HVAnim* idle = anims_.anims[0];
  std::vector<u8> saved = idle->voidgroups;
  idle->voidgroups.assign(idle->nb_groups, 1);
  idle->voidgroups[1] = 0;
  Draw(DRAW_ANIMATE_ONLY);
  const auto& bones = body_->skeleton->bones;
  EXPECT_EQ(bones[7].local_rotation.x, walk[7].x);  // a leg: still the walk's
  EXPECT_NE(bones[1].local_rotation.x, walk[1].x);  // the chest: the idle's
  idle->voidgroups = saved;
}

TEST_F(Skinned, AnimationChangeBlendsFromThePreviousPose) {
  s32& changed = io_.anim_changed;
  u32& stamp = io_.anim_stamp;
  anims_.Play(body_, &layers_[0], 0, 300);
  Draw(DRAW_ANIMATE_ONLY);
  const HOLVA_VEC3 before = body_->skeleton->bones[7].local_translation;
  anims_.Play(body_, &layers_[0], 1, 300);
  Draw(DRAW_ANIMATE_ONLY);
  const HOLVA_VEC3 target = body_->skeleton->bones[7].local_translation;
  anims_.Play(body_, &layers_[0], 0, 300);
  Draw(DRAW_ANIMATE_ONLY);
  changed = 1, stamp = 10000 - 150;  // b = 0.5
  anims_.Play(body_, &layers_[0], 1, 300);
  Draw(DRAW_ANIMATE_ONLY);
  const HOLVA_VEC3 half = body_->skeleton->bones[7].local_translation;
  EXPECT_NEAR(half.z, (before.z + target.z) * 0.5f, 1e-3f);
  stamp = 10000 - 300;
  Draw(DRAW_ANIMATE_ONLY);
  EXPECT_EQ(changed, 0);
}

}  // namespace
