// Objects drawn into the texture batches and flushed by the two passes, against the
// recording device: what each draw leaves in which batch, the order of the draws with their
// blend states, and empty batches (storage kept) afterwards.
#include "platform/d3d/recording_device.h"
#include "tests/engine/drawing/object_fixture.h"

namespace {

using namespace objtest;
using namespace platform::d3d;

class ObjectPasses : public ObjectStage {
 protected:
  void SetUp() override {
    ObjectStage::SetUp();
    ASSERT_EQ(CreateRecordingDevice(nullptr, &dev_), D3D_OK);
    HOLVA_SetCurrentDevice(dev_, nullptr, 32);
    AddLight({0, -200, -250}, 300, 800, 1.5f, {1, 1, 1});
  }
  void TearDown() override {
    ObjectStage::TearDown();
    dev_->Release();
  }
  CRecordingDevice* dev_ = nullptr;
};

TEST_F(ObjectPasses, OpaqueThenBlendedPairsThenGlintAndAllEmptied) {
  TEXTURE_ENTRY* wood = Texture("GRAPH\\OBJ3D\\W.BMP", nullptr);
  TEXTURE_ENTRY* iron = Texture("GRAPH\\OBJ3D\\I.BMP", nullptr);
  HV3DOBJ* solid = Cube(20, wood);
  HV3DOBJ* ghost = Cube(20, wood);
  HV3DOBJ* metal = Cube(20, iron, OBJ_FACE_TEXTURED | OBJ_FACE_METAL);
  const HOLVA_VEC3 a{20, 30, 0}, p0{-60, -100, 0}, p1{0, -100, 0}, p2{60, -100, -150};
  HOLVA_DrawObject(nullptr, solid, &a, &p0, nullptr, nullptr);
  const u32 opaque = Count(wood, TEX_BATCH_OPAQUE);
  EXPECT_EQ(opaque, 18u);  // three sides face the camera, two triangles each
  FAKE_IO io;
  io.invisibility = 0.5f;  // every face to the batch of values 1 to 2, grey 127
  HOLVA_DrawObject(nullptr, ghost, &a, &p1, AsIo(&io), nullptr);
  ASSERT_EQ(Count(wood, TEX_BATCH_ADD), 18u);
  EXPECT_EQ(wood->batches[TEX_BATCH_ADD].vertices[0].color, 0xFF7F7F7Fu);
  EXPECT_EQ(Count(wood, TEX_BATCH_OPAQUE), opaque);
  HOLVA_DrawObject(nullptr, metal, &a, &p2, nullptr, nullptr);
  const u32 glint = Count(iron, TEX_BATCH_METAL);
  EXPECT_GT(glint, 0u);
  EXPECT_EQ(glint % 3, 0u);
  const u32 iron_opaque = Count(iron, TEX_BATCH_OPAQUE);
  EXPECT_LE(glint, iron_opaque);

  dev_->BeginScene();
  dev_->ClearCalls();
  HOLVA_RenderTextureBatchesOfKind(1);
  HOLVA_RenderAllTextureBatches();
  dev_->EndScene();
  // The draws in order with the blend states in force at each.
  struct DRAW {
    DWORD count, src, dst, blending;
  };
  std::vector<DRAW> draws;
  DWORD src = 0, dst = 0, blending = 0;
  for (const RECORDED_CALL& c : dev_->Calls()) {
    if (c.kind == RECORDED_CALL::RenderState) {
      if (c.state == D3DRENDERSTATE_SRCBLEND) src = c.value;
      if (c.state == D3DRENDERSTATE_DESTBLEND) dst = c.value;
      if (c.state == D3DRENDERSTATE_ALPHABLENDENABLE) blending = c.value;
    } else if (c.kind == RECORDED_CALL::Draw) {
      EXPECT_EQ(c.fvf, 0x1C4u);
      draws.push_back({c.vertexCount, src, dst, blending});
    }
  }
  // Opaque pass: one draw per texture in list order (newest first: iron, then wood); then
  // the blended pass in the same order: iron's glint, wood's additive pair.
  ASSERT_EQ(draws.size(), 4u);
  EXPECT_EQ(draws[0].count, iron_opaque);
  EXPECT_EQ(draws[1].count, opaque);
  EXPECT_EQ(draws[0].blending, 0u);
  EXPECT_EQ(draws[2].count, glint);
  EXPECT_EQ(draws[2].src, DWORD(D3DBLEND_DESTCOLOR));
  EXPECT_EQ(draws[2].dst, DWORD(D3DBLEND_ONE));
  EXPECT_EQ(draws[2].blending, 1u);
  EXPECT_EQ(draws[3].count, 18u);
  EXPECT_EQ(draws[3].src, DWORD(D3DBLEND_ONE));
  EXPECT_EQ(draws[3].dst, DWORD(D3DBLEND_ONE));
  for (TEXTURE_ENTRY* t : {wood, iron})
    for (int b = 0; b < TEX_BATCH_COUNT; ++b) {
      EXPECT_EQ(t->batches[b].count, 0u) << b;
    }
  EXPECT_GE(wood->batches[TEX_BATCH_ADD].capacity, 18u);  // storage kept for the next frame
}

TEST_F(ObjectPasses, NearFacesGoToTheNearTwinsWithWorldCorners) {
  g_menu_driven.clear_near_correction = true;
  TEXTURE_ENTRY* wood = Texture("GRAPH\\OBJ3D\\N.BMP", nullptr);
  HV3DOBJ* cube = Cube(20, wood);
  const HOLVA_VEC3 a{0, 0, 0}, p{0, -100, -250};  // its front 30 from the eye: near
  HOLVA_DrawObject(nullptr, cube, &a, &p, nullptr, nullptr);
  EXPECT_EQ(Count(wood, TEX_BATCH_OPAQUE), 0u);
  ASSERT_EQ(Count(wood, TEX_BATCH_OPAQUE + TEX_BATCH_NEAR), 6u);
  const D3DTLVERTEX& v = wood->batches[TEX_BATCH_OPAQUE + TEX_BATCH_NEAR].vertices[0];
  EXPECT_FLOAT_EQ(v.sz, -270.0f);  // world z of the front side
  g_menu_driven.clear_near_correction = false;
  dev_->BeginScene();
  dev_->ClearCalls();
  HOLVA_RenderTextureBatchesOfKind(1);
  dev_->EndScene();
  EXPECT_EQ(Count(wood, TEX_BATCH_OPAQUE + TEX_BATCH_NEAR), 0u);
}

}  // namespace
