// The texture batches against the recording device: growth, the opaque pass with and without
// reset, the blended pairs, the refinement and bump passes split into whole-triangle draws of
// at most 4000 vertices, and the refinement fade.
#include <gtest/gtest.h>

#include "app/draw/draw.h"
#include "engine/drawing/texture_batches.h"
#include "app/math/camera.h"
#include "platform/d3d/recording_device.h"

namespace {

using namespace platform::d3d;

// Gives each test one blank texture and an open scene on a recording device, with the log cleared
// so that calls made during setup are not counted.
class Batches : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(CreateRecordingDevice(nullptr, &dev_), D3D_OK);
    HOLVA_SetCurrentDevice(dev_, nullptr, 32);
    ASSERT_EQ(Tex_CreateBlank("GRAPH\\OBJ3D\\A.BMP", 8, 8, 0, 0, nullptr, 0), 0);
    // New textures go to the front of the list, so the head is the one just created.
    a_ = HOLVA_GetTextureList();
    dev_->BeginScene();
    dev_->ClearCalls();
  }
  void TearDown() override {
    dev_->EndScene();
    // The current device is cleared before the release below, so that no global keeps a pointer to
    // it.
    HOLVA_SetCurrentDevice(nullptr, nullptr, 16);
    Tex_DeleteAll();
    HOLVA_FreeSpecialColourList();
    dev_->Release();
  }
  // HOLVA_GrowBatch adds three vertices to the count and returns where they go. The corners are
  // written before the next call, since growing may move the storage.
  static void Fill(TEXTURE_ENTRY* e, int batch, int triangles, DWORD colour = 0xFFFFFFFFu) {
    for (int t = 0; t < triangles; ++t) {
      D3DTLVERTEX* v = HOLVA_GrowBatch(e, batch);
      for (int i = 0; i < 3; ++i) v[i] = HOLVA_TLVertex(10.0f + i, 20.0f + i, 0.5f, 1, colour, 0, 0.1f * i, 0.2f * i);
    }
  }
  // These point into the device's log, so read them before ClearCalls or further drawing.
  std::vector<const RECORDED_CALL*> Draws() const {
    std::vector<const RECORDED_CALL*> out;
    for (const RECORDED_CALL& c : dev_->Calls())
      if (c.kind == RECORDED_CALL::Draw) out.push_back(&c);
    return out;
  }
  DWORD LastState(DWORD state) const {
    // A state that was not set gives all ones, which cannot pass for an expected 0 or 1.
    DWORD v = ~0u;
    for (const RECORDED_CALL& c : dev_->Calls())
      if (c.kind == RECORDED_CALL::RenderState && c.state == state) v = c.value;
    return v;
  }
  CRecordingDevice* dev_ = nullptr;
  TEXTURE_ENTRY* a_ = nullptr;
};

TEST_F(Batches, GrowInStepsAndHoldWholeTriangles) {
  Fill(a_, TEX_BATCH_OPAQUE, 10);
  EXPECT_EQ(a_->batches[0].count, 30u);
  // Ten triangles fill the first step of 30 exactly; the eleventh adds another 30. The step
  // depends on the batch: the near twin starts at 300 and the metal batch at 60.
  EXPECT_EQ(a_->batches[0].capacity, 30u);
  Fill(a_, TEX_BATCH_OPAQUE, 1);
  EXPECT_EQ(a_->batches[0].capacity, 60u);
  Fill(a_, TEX_BATCH_OPAQUE + TEX_BATCH_NEAR, 1);
  EXPECT_EQ(a_->batches[6].capacity, 300u);
  Fill(a_, TEX_BATCH_METAL, 1);
  EXPECT_EQ(a_->batches[5].capacity, 60u);
}

TEST_F(Batches, OpaquePassKeepsBatchZeroWithoutResetAndEmptiesTheNearTwin) {
  Fill(a_, TEX_BATCH_OPAQUE, 2);
  Fill(a_, TEX_BATCH_OPAQUE + TEX_BATCH_NEAR, 1);
  // Kind 0 keeps batch 0 for another pass but still empties the near twin, so the next call finds
  // one batch to draw.
  HOLVA_RenderTextureBatchesOfKind(0);
  auto draws = Draws();
  ASSERT_EQ(draws.size(), 2u);
  EXPECT_EQ(draws[0]->fvf, 0x1C4u);
  EXPECT_EQ(draws[0]->vertexCount, 6u);
  EXPECT_EQ(draws[1]->fvf, 0x142u);  // world coordinates, y negated
  EXPECT_FLOAT_EQ(CRecordingDevice::VertexOf(*draws[1], 0).sy, -20.0f);
  EXPECT_EQ(a_->batches[0].count, 6u);
  EXPECT_EQ(a_->batches[6].count, 0u);
  dev_->ClearCalls();
  HOLVA_RenderTextureBatchesOfKind(1);  // drawn again, then emptied
  ASSERT_EQ(Draws().size(), 1u);
  EXPECT_EQ(a_->batches[0].count, 0u);
  dev_->ClearCalls();
  HOLVA_RenderTextureBatchesOfKind(1);
  EXPECT_TRUE(Draws().empty());
}

TEST_F(Batches, BlendedPassDrawsEachPairWithItsBlend) {
  Fill(a_, TEX_BATCH_SUBTRACT + TEX_BATCH_NEAR, 1);  // only a near subtractive triangle
  // Filled after the subtractive batch yet drawn before it: the order comes from the batch
  // numbers. A pair whose first batch is empty still draws its near twin.
  Fill(a_, TEX_BATCH_ADD, 2);
  HOLVA_RenderAllTextureBatches();
  auto draws = Draws();
  ASSERT_EQ(draws.size(), 2u);
  EXPECT_EQ(draws[0]->fvf, 0x1C4u);  // pair (2, 8) before (3, 9)
  EXPECT_EQ(draws[1]->fvf, 0x142u);
  for (const TEX_BATCH& b : a_->batches) EXPECT_EQ(b.count, 0u);
  // The subtractive pair was drawn last, so its blend remains: the screen is multiplied by one
  // minus the source, which darkens it. Depth writing and blending are put back for later draws.
  EXPECT_EQ(LastState(D3DRENDERSTATE_SRCBLEND), static_cast<DWORD>(D3DBLEND_ZERO));
  EXPECT_EQ(LastState(D3DRENDERSTATE_DESTBLEND), static_cast<DWORD>(D3DBLEND_INVSRCCOLOR));
  EXPECT_EQ(LastState(D3DRENDERSTATE_ZWRITEENABLE), 1u);
  EXPECT_EQ(LastState(D3DRENDERSTATE_ALPHABLENDENABLE), 0u);
}

TEST_F(Batches, SpecialColourTrianglesAreDrawnUntextured) {
  Fill(HOLVA_SpecialColourList(), TEX_BATCH_OPAQUE, 1);
  // This list does not count as a valid texture, so a pass that skipped invalid entries would lose
  // its triangles.
  EXPECT_FALSE(HOLVA_IsTextureValid(HOLVA_SpecialColourList()));
  HOLVA_RenderAllTextureBatches();
  ASSERT_EQ(Draws().size(), 1u);
  EXPECT_EQ(HOLVA_SpecialColourList()->batches[0].count, 0u);
}

TEST_F(Batches, BumpListDrawsWholeTrianglesPerBufferAndSkipsBlackOnes) {
  D3DTLVERTEX tri[3];
  for (int i = 0; i < 3; ++i) tri[i] = HOLVA_TLVertex(10.0f * i, 5.0f * (i & 1), 0.5f, 1, 0xFF808080u, 0, 0.1f * i, 0.3f * (i & 1));
  // 1400 triangles are 4200 vertices. A buffer of 4000 holds 1333 whole triangles, 3999 vertices,
  // and the other 67 make 201. The black triangle, if kept, would make that 204.
  for (int t = 0; t < 1400; ++t) HOLVA_AddBumpTriangle(a_, tri);
  D3DTLVERTEX black[3] = {tri[0], tri[1], tri[2]};
  for (D3DTLVERTEX& v : black) v.color = 0;
  HOLVA_AddBumpTriangle(a_, black);
  HOLVA_RenderAllTextureBatches();
  auto draws = Draws();
  ASSERT_EQ(draws.size(), 2u);  // three simultaneous textures: one draw per buffer
  EXPECT_EQ(draws[0]->vertexCount, 3999u);
  EXPECT_EQ(draws[1]->vertexCount, 201u);
  EXPECT_EQ(draws[0]->fvf, 0x344u);
  EXPECT_TRUE(a_->bump_triangles.empty());
}

TEST_F(Batches, RefinementFadeAndDrawsOfAtMostTheBuffer) {
  ASSERT_EQ(Tex_CreateBlank("GRAPH\\OBJ3D\\DETAIL.BMP", 8, 8, 0, 0, nullptr, 0), 0);
  TEXTURE_ENTRY* detail = HOLVA_GetTextureList();
  // Records are kept on the refinement texture, not on the one it refines, so the checks below
  // read detail's list.
  a_->refinement = detail;
  CAMERA_STATE cam = HOLVA_DefaultCamera();
  cam.transform.pos = {0, 0, 0};
  CAMERA_STATE* saved = active_camera;
  // Fade depends on the distance from the active camera, here at the origin, so each corner's
  // distance is its one non-zero coordinate.
  active_camera = &cam;
  const HOLVA_VEC3 up[3] = {{0, -1, 0}, {0, -1, 0}, {0, -1, 0}};
  const HOLVA_VEC3 side[3] = {{1, 0, 0}, {1, 0, 0}, {1, 0, 0}};
  const float uv[6] = {0.1f, 0.2f, 0.3f, 0.4f, 0.5f, 0.6f};
  D3DTLVERTEX screen[3];
  const HOLVA_VEC3 far[3] = {{250, 0, 0}, {0, 0, 260}, {300, 0, 0}};
  HOLVA_AddRefinementCorners(a_, screen, far, side, uv);  // every corner beyond 230: no record
  EXPECT_TRUE(detail->refinement_triangles.empty());
  // One corner within range is enough for a record; the corner at 250 is stored with fade 0.
  const HOLVA_VEC3 near[3] = {{50, 0, 0}, {0, 0, 250}, {150, 0, 0}};
  HOLVA_AddRefinementCorners(a_, screen, near, up, uv);
  ASSERT_EQ(detail->refinement_triangles.size(), 1u);
  // A copy, not a reference: the next record may move the vector's storage.
  const TEX_REFINEMENT_TRIANGLE r = detail->refinement_triangles[0];
  EXPECT_NEAR(r.fade[0], 0.93333f, 1e-4f);  // within 90 units
  EXPECT_EQ(r.fade[1], 0.0f);               // 250 away
  EXPECT_FLOAT_EQ(r.uv[0][0], 1.0f);         // planar: x x 0.02 for an upward normal
  HOLVA_AddRefinementCorners(a_, screen, near, side, uv);
  EXPECT_FLOAT_EQ(detail->refinement_triangles[1].uv[2][1], 2.4f);  // the face's coordinates x 4
  active_camera = saved;
  // The two records stay and copies of r fill up to 1400, again 3999 + 201 vertices.
  detail->refinement_triangles.resize(1400, r);
  HOLVA_RenderAllTextureBatches();
  auto draws = Draws();
  ASSERT_EQ(draws.size(), 2u);
  EXPECT_EQ(draws[0]->vertexCount, 3999u);
  EXPECT_EQ(draws[1]->vertexCount, 201u);
  // The fade becomes a grey: 0.93333 x 255 is just under 238 and comes out as 237, and 0x10101
  // repeats it in red, green and blue.
  EXPECT_EQ(CRecordingDevice::VertexOf(*draws[0], 0).color, 0xFF000000u + 237u * 0x10101u);
  EXPECT_TRUE(detail->refinement_triangles.empty());
}

}  // namespace
