#include <gtest/gtest.h>

#include <cstring>

#include "engine/drawing/near_clip.h"
#include "engine/drawing/scene_objects.h"
#include "platform/d3d/recording_device.h"
#include "tests/app/draw/draw_fixture.h"

using namespace platform::d3d;

namespace {
class SceneObjects : public drawtest::DrawState {
 protected:
  void SetUp() override {
    DrawState::SetUp();
    ASSERT_EQ(CreateRecordingDevice(nullptr, &dev_), D3D_OK);
    UseCamera(640, 480);
    HOLVA_SetCurrentDevice(dev_, nullptr, 32);
    dev_->BeginScene();
  }
  void TearDown() override {
    dev_->EndScene();
    dev_->Release();
    DrawState::TearDown();
  }
  std::vector<RECORDED_CALL> Draws() const {
    std::vector<RECORDED_CALL> out;
    for (const auto& c : dev_->Calls())
      if (c.kind == RECORDED_CALL::Draw) out.push_back(c);
    return out;
  }
  CRecordingDevice* dev_ = nullptr;
};

HV3DOBJ* Triangle(float z0, float z1, float z2) {
  HV3DOBJ* o = HOLVA_NewObject();
  OBJ_VERTEX v[3];
  v[0].pos = {0, 0, z0};
  v[1].pos = {10, 0, z1};
  v[2].pos = {0, 10, z2};
  o->vertexlist = {v[0], v[1], v[2]};
  OBJ_FACE f;
  f.vid[0] = 0, f.vid[1] = 1, f.vid[2] = 2;
  f.u[1] = 1;
  o->facelist = {f};
  return o;
}

TEST_F(SceneObjects, UnitScaleAndNoTurnPlaceEveryVertexAtItsPositionPlusTheOffset) {
  HV3DOBJ* o = Triangle(0, 0, 0);
  const HOLVA_VEC3 angles{0, 0, 0}, pos{5, -5, 100}, scale{1, 1, 1};
  const float colour[3] = {1, 0.5f, 0};
  HOLVA_DrawObject3D(dev_, o, &angles, &pos, &scale, colour);
  EXPECT_FLOAT_EQ(o->vertexlist3[1].pos.x, 15);
  EXPECT_FLOAT_EQ(o->vertexlist3[2].pos.y, 5);
  EXPECT_FLOAT_EQ(o->vertexlist3[0].pos.z, 100);
  const auto draws = Draws();
  ASSERT_EQ(draws.size(), 1u);
  EXPECT_EQ(draws[0].vertexCount, 3u);
  EXPECT_EQ(draws[0].fvf, D3DFVF_TLVERTEX);
  const D3DTLVERTEX v1 = CRecordingDevice::VertexOf(draws[0], 1);
  // The camera looks down +z from the origin: the screen point is the projection.
  EXPECT_NEAR(v1.sx, 320 + 15 * holva_projection.sx / 100, 1e-3);
  EXPECT_NEAR(v1.rhw, 0.01f, 1e-6);
  EXPECT_EQ(v1.color, 0xFFFF8000u);
  EXPECT_EQ(v1.tu, 1.0f);
  EXPECT_NEAR(o->vertexlist[1].sx, v1.sx, 1e-3);  // the object keeps its screen points
  // Single-sided faces cull clockwise; a face with flags 0 draws without a texture.
  bool cull_cw = false, no_texture = false;
  for (const auto& c : dev_->Calls()) {
    if (c.kind == RECORDED_CALL::RenderState && c.state == D3DRENDERSTATE_CULLMODE) cull_cw = c.value == D3DCULL_CW;
    if (c.kind == RECORDED_CALL::Texture && c.texture == nullptr) no_texture = true;
  }
  EXPECT_TRUE(cull_cw);
  EXPECT_TRUE(no_texture);
  HOLVA_FreeObject(o);
}

TEST_F(SceneObjects, AQuarterTurnAboutYAndAScale) {
  HV3DOBJ* o = Triangle(0, 0, 0);
  const HOLVA_VEC3 angles{0, 90, 0}, pos{0, 0, 100}, scale{2, 1, 1};
  HOLVA_DrawObject3DScaled(dev_, o, &angles, &pos, &scale, 0xFF00FF00u);
  // (20, 0, 0) turned: x1 = sin·z + cos·x = 0, z1 = cos·z − sin·x = −20.
  EXPECT_NEAR(o->vertexlist3[1].pos.x, 0, 1e-4);
  EXPECT_NEAR(o->vertexlist3[1].pos.z, 80, 1e-4);
  HOLVA_FreeObject(o);
}

TEST_F(SceneObjects, TheNearPlaneCutsCornersBehindIt) {
  struct Case {
    float z[3];
    float offset;
    DWORD vertices;
  } cases[] = {{{50, 60, 70}, 0, 3}, {{1, 60, 70}, 0, 3},  {{0.5f, 60, 70}, 0, 6},
               {{5, 20, 30}, 10, 6}, {{0.5f, 0.5f, 70}, 0, 3}, {{0.1f, 0.2f, 0.3f}, 0, 0}};
  for (const Case& c : cases) {
    dev_->ClearCalls();
    D3DTLVERTEX t[3];
    for (int k = 0; k < 3; k++) t[k] = HOLVA_TLVertex(static_cast<float>(k), 0, c.z[k], 1, 0xFF000000u, 0, 0, 0);
    const s32 drawn = HOLVA_ClipTriangleNearZ(&t[0], &t[1], &t[2], c.offset);
    EXPECT_EQ(drawn, c.vertices ? 1 : 0);
    const auto draws = Draws();
    EXPECT_EQ(draws.empty() ? 0u : draws[0].vertexCount, c.vertices) << c.z[0] << " " << c.offset;
  }
  D3DTLVERTEX a = HOLVA_TLVertex(0, 0, 0, 1, 0xFF000000u, 0, 0, 0), b = HOLVA_TLVertex(0, 0, 2, 1, 0xFFFFFFFFu, 0, 0, 0);
  D3DTLVERTEX out;
  HOLVA_ClipEdgeNearZ(&a, &b, &out, 0);
  EXPECT_EQ(out.color, 0x007F7F7Fu);
}

TEST_F(SceneObjects, PickingAndSelections) {
  HV3DOBJ* o = Triangle(0, 0, 0);
  o->vertexlist[0].sx = 0, o->vertexlist[0].sy = 0, o->vertexlist[0].sz = 0.25f;
  o->vertexlist[1].sx = 100, o->vertexlist[1].sy = 0;
  o->vertexlist[2].sx = 0, o->vertexlist[2].sy = 100;
  EXPECT_FLOAT_EQ(HOLVA_PointInObjectFace(o, &o->facelist[0], 10, 10), 0.25f);
  EXPECT_FLOAT_EQ(HOLVA_PointInObjectFace(o, &o->facelist[0], 90, 90), 0);
  OBJ_SELECTION s;
  s.indices = {2};
  o->selections = {s, OBJ_SELECTION{}};
  EXPECT_EQ(HOLVA_SelectionHasVertex(o, 2, 0), 1);
  EXPECT_EQ(HOLVA_SelectionHasVertex(o, 1, 0), 0);
  EXPECT_EQ(HOLVA_SelectionHasVertex(o, 2, 1), 0);
  EXPECT_EQ(HOLVA_SelectionHasVertex(nullptr, 2, 0), 0);
  char text[32];
  EXPECT_EQ(HOLVA_ListObjectsOn(nullptr, text, sizeof text), -1);
  EXPECT_STREQ(text, "NONE");
  HOLVA_FreeObject(o);
}
}  // namespace
