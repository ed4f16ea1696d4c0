// Drawing rules seen through the recording device: the depth-bias cache, texture binding,
// the counted draw, sprite rejection and sizing, 3D segments.
#include "app/draw/dynamic_vertex_buffer.h"
#include "app/draw/dynamic_vb.h"
#include "platform/d3d/recording_device.h"
#include "tests/app/draw/draw_fixture.h"

namespace {

using namespace platform::d3d;

class DrawRules : public drawtest::DrawState {
 protected:
  void SetUp() override {
    DrawState::SetUp();
    ASSERT_EQ(CreateRecordingDevice(nullptr, &dev_), D3D_OK);
    UseCamera(640, 480);
  }
  void TearDown() override {
    dev_->Release();
    DrawState::TearDown();
  }
  std::vector<RECORDED_CALL> Of(RECORDED_CALL::Kind kind) const {
    std::vector<RECORDED_CALL> out;
    for (const auto& c : dev_->Calls())
      if (c.kind == kind) out.push_back(c);
    return out;
  }
  int BiasCalls() const {
    int n = 0;
    for (const auto& c : Of(RECORDED_CALL::RenderState)) n += c.state == D3DRENDERSTATE_ZBIAS;
    return n;
  }
  CRecordingDevice* dev_ = nullptr;
};

TEST_F(DrawRules, DepthBiasCacheSendsOnlyChanges) {
  struct Step {
    s32 bias;
    s32 cached_after;
    int sent;  // render-state calls so far
  };
  // -4 after 0 and after a positive bias sends nothing; repeats send nothing; 0 after a
  // positive bias is sent.
  const Step steps[] = {{-4, 0, 0}, {0, 0, 0}, {2, 2, 1}, {-4, 2, 1}, {2, 2, 1}, {8, 8, 2}, {8, 8, 2}, {0, 0, 3},
                        {-1, 0, 3}};
  for (const Step& s : steps) {
    HOLVA_SetDepthBias(dev_, s.bias);
    EXPECT_EQ(HOLVA_CachedDepthBias(), s.cached_after) << s.bias;
    EXPECT_EQ(BiasCalls(), s.sent) << s.bias;
  }
}

TEST_F(DrawRules, BindingKeysTheTextureAndBiasesOnlyOn16BitDisplays) {
  IDirectDrawSurface7* surf = scene::MakeTexture(4, 4, platform::ddraw::PixelKind::RGB565, [](int, int, int) { return 0u; });
  TEXTURE_ENTRY keyed;
  keyed.surface = surf;
  keyed.colour_keyed = 1;
  TEXTURE_ENTRY interface_image = keyed;
  interface_image.keyed_without_bias = 1;
  struct Case {
    const TEXTURE_ENTRY* entry;
    int bits;
  };
  const Case cases[] = {{&keyed, 32}, {&interface_image, 16}, {&keyed, 16}};
  for (const Case& c : cases) {
    HOLVA_SetDepthBias(dev_, 1);  // a positive bias must stay through the −4
    HOLVA_SetDepthBias(dev_, 0);
    dev_->ClearCalls();
    HOLVA_SetCurrentDevice(nullptr, nullptr, c.bits);
    HOLVA_BindTexture(dev_, c.entry);
    EXPECT_EQ(BiasCalls(), 0);  // −4 after 0 leaves 0 in force either way
    const auto states = Of(RECORDED_CALL::RenderState);
    ASSERT_EQ(states.size(), 1u);
    EXPECT_EQ(states[0].state, static_cast<DWORD>(D3DRENDERSTATE_COLORKEYENABLE));
    EXPECT_EQ(states[0].value, 1u);
    ASSERT_EQ(Of(RECORDED_CALL::Texture).size(), 1u);
    EXPECT_EQ(Of(RECORDED_CALL::Texture)[0].texture, surf);
  }
  dev_->ClearCalls();
  HOLVA_BindTexture(dev_, nullptr);
  ASSERT_EQ(Of(RECORDED_CALL::Texture).size(), 1u);
  EXPECT_EQ(Of(RECORDED_CALL::Texture)[0].texture, nullptr);
  EXPECT_TRUE(Of(RECORDED_CALL::RenderState).empty());
  surf->Release();
}

TEST_F(DrawRules, CountedDrawHonoursItsFlags) {
  dev_->BeginScene();
  D3DTLVERTEX v[2];
  HOLVA_DrawPrimitiveCounted(dev_, D3DPT_LINELIST, D3DFVF_TLVERTEX, v, 2, 0);
  HOLVA_DrawPrimitiveCounted(dev_, D3DPT_LINELIST, D3DFVF_TLVERTEX, v, 2, HOLVA_DRAW_UNCOUNTED);
  HOLVA_DrawPrimitiveCounted(dev_, D3DPT_LINELIST, D3DFVF_TLVERTEX, v, 2, HOLVA_DRAW_THROUGH_VB);
  EXPECT_EQ(holva_draw_count, 2u);
  // Through the vertex buffers an unknown format draws nothing and answers 1.
  EXPECT_EQ(HOLVA_DrawPrimitiveCounted(dev_, D3DPT_LINELIST, 0x2, v, 2, HOLVA_DRAW_THROUGH_VB), 1);
  const u8 on = 1, off = 0;
  HOLVA_SetClipperBypass(&on);
  EXPECT_EQ(HOLVA_GetClipperBypass(), 1);
  EXPECT_NE(HOLVA_DrawPrimitiveCounted(dev_, D3DPT_LINELIST, 0x2, v, 2, HOLVA_DRAW_THROUGH_VB), 1);  // the device's answer
  HOLVA_SetClipperBypass(&off);
  EXPECT_EQ(Of(RECORDED_CALL::Draw).size(), 4u);  // the refused format reached the device once
  dev_->EndScene();
}

TEST_F(DrawRules, SpritesAreRejectedOffScreenAndSizedByDistance) {
  dev_->BeginScene();
  // Rejections: off to the side (screen x beyond 2500), behind the camera.
  for (HOLVA_VEC3 p : {HOLVA_VEC3{1150, 0, 100}, HOLVA_VEC3{0, 0, -100}}) {
    holva_last_sprite.right = 5;
    HOLVA_DrawBillboard(dev_, &p, 10, nullptr, 0xFFFFFFFFu, 0.5f);
    EXPECT_EQ(holva_last_sprite.right, -1.0f);
  }
  // The rotated sprite has no screen-position test.
  const HOLVA_VEC3 side{1150, 0, 100};
  HOLVA_DrawRotatedBillboard(dev_, &side, 10, nullptr, 0xFFFFFFFFu, 0.5f, 0);
  EXPECT_GT(holva_last_sprite.right, 2500.0f);
  EXPECT_EQ(Of(RECORDED_CALL::Draw).size(), 1u);

  // A fixed size is the same at every distance; a world size shrinks with it.
  float fixed[2], sized[2];
  const float depths[2] = {200, 800};
  for (int i = 0; i < 2; ++i) {
    const HOLVA_VEC3 p{0, 0, depths[i]};
    HOLVA_DrawBillboard(dev_, &p, -16, nullptr, 0xFFFFFFFFu, 0.5f);
    fixed[i] = holva_last_sprite.right - holva_last_sprite.left;
    HOLVA_DrawBillboard(dev_, &p, 10, nullptr, 0xFFFFFFFFu, 0.5f);
    sized[i] = (holva_last_sprite.right - holva_last_sprite.left) / 2;
    // half = size × 350 × (3000 / depth − 1) × 0.001 at scale 1
    EXPECT_NEAR(sized[i], 10 * 350 * (3000 / depths[i] - 1) * 0.001f, 1e-3f);
  }
  EXPECT_EQ(fixed[0], 32.0f);
  EXPECT_EQ(fixed[1], 32.0f);
  // Beyond 3000 units the size formula goes negative: the sprite shrinks to nothing.
  const HOLVA_VEC3 distant{0, 0, 4000};
  HOLVA_DrawBillboard(dev_, &distant, 10, nullptr, 0xFFFFFFFFu, 0.5f);
  EXPECT_LT(holva_last_sprite.right - holva_last_sprite.left, 1e-3f);
  EXPECT_GE(holva_last_sprite.right, holva_last_sprite.left);

  // Depth: z ≤ 1 is the vertex depth with rhw 1 − z; a larger z keeps the projection.
  dev_->ClearCalls();
  const HOLVA_VEC3 p{0, 0, 300};
  HOLVA_DrawBillboard(dev_, &p, 10, nullptr, 0xFFFFFFFFu, 0.25f);
  HOLVA_DrawBillboard(dev_, &p, 10, nullptr, 0xFFFFFFFFu, 5.0f);
  const auto draws = Of(RECORDED_CALL::Draw);
  ASSERT_EQ(draws.size(), 2u);
  const D3DTLVERTEX a = CRecordingDevice::VertexOf(draws[0], 0), b = CRecordingDevice::VertexOf(draws[1], 0);
  EXPECT_EQ(a.sz, 0.25f);
  EXPECT_EQ(a.rhw, 0.75f);
  EXPECT_NEAR(b.rhw, 1.0f / 300, 1e-6f);
  EXPECT_GT(b.sz, 0.0f);
  EXPECT_EQ(a.tu, 0.0f);
  EXPECT_EQ(CRecordingDevice::VertexOf(draws[0], 3).tu, 1.0f);
  EXPECT_EQ(CRecordingDevice::VertexOf(draws[0], 3).tv, 1.0f);
  dev_->EndScene();
}

TEST_F(DrawRules, SegmentsAreCutIntoPiecesOfThirtyUnits) {
  dev_->BeginScene();
  // The fast square root of 75² is not exactly 75: the pieces follow it.
  const HOLVA_VEC3 from{0, 0, 300}, to{64, 0, 300};  // 64² = 4096: the fast root is exact
  HOLVA_DrawSegment3D(dev_, &from, &to, 0xFFFFFFFFu);
  EXPECT_EQ(Of(RECORDED_CALL::Draw).size(), 3u);  // 30, 30, 4
  dev_->ClearCalls();
  HOLVA_DrawSegment3D(dev_, &from, &from, 0xFFFFFFFFu);
  EXPECT_TRUE(Of(RECORDED_CALL::Draw).empty());
  // An end behind the camera draws nothing.
  const HOLVA_VEC3 behind{0, 0, -50};
  HOLVA_DrawWorldLine(dev_, &from, &behind, 0xFFFFFFFFu);
  EXPECT_TRUE(Of(RECORDED_CALL::Draw).empty());
  dev_->EndScene();
}

TEST_F(DrawRules, RecordsAreInitialised) {
  platform::ddraw::DDSURFACEDESC2 d;
  d.dwWidth = 9;
  HOLVA_InitSurfaceDesc(&d, 7, 0x1000);
  EXPECT_EQ(d.dwSize, 124u);
  EXPECT_EQ(d.dwFlags, 7u);
  EXPECT_EQ(d.dwWidth, 0u);
  EXPECT_EQ(d.ddsCaps.dwCaps, 0x1000u);
  EXPECT_EQ(d.ddpfPixelFormat.dwSize, 32u);
  D3DMATERIAL7 m;
  m.power = 3;
  HOLVA_InitMaterial(&m, 0.1f, 0.2f, 0.3f, 0.4f);
  EXPECT_EQ(m.diffuse.g, 0.2f);
  EXPECT_EQ(m.ambient.a, 0.4f);
  EXPECT_EQ(m.power, 0.0f);
  EXPECT_EQ(m.specular.r, 0.0f);
}

}  // namespace

namespace {
// A triangle list through a 4000-vertex dynamic buffer: passes of whole triangles that append
// behind the vertices in use, a discard when a pass would reach the end, the count consumed.
TEST_F(DrawRules, DynamicBufferPassesAppendThenDiscard) {
  IDirect3D7* d3d = nullptr;
  ASSERT_EQ(CreateDirect3D(&d3d), D3D_OK);
  CMY_DYNAMIC_VERTEXBUFFER vb(DYNAMIC_VB_CAPACITY, FVF_D3DTLVERTEX);
  D3DVERTEXBUFFERDESC desc;
  desc.dwFVF = FVF_D3DTLVERTEX;
  desc.dwNumVertices = DYNAMIC_VB_CAPACITY;
  ASSERT_EQ(d3d->CreateVertexBuffer(&desc, &vb.buffer, 0), D3D_OK);
  std::vector<D3DTLVERTEX> v(9000);
  for (size_t i = 0; i < v.size(); ++i) v[i].sx = static_cast<float>(i);
  dev_->BeginScene();
  vb.write_position = 10;
  s32 count = 9000;
  EXPECT_EQ(ORV_DrawPrimitiveVB(dev_, D3DPT_TRIANGLELIST, FVF_D3DTLVERTEX, v.data(), &count, 0, &vb), D3D_OK);
  EXPECT_EQ(count, 0);
  const std::vector<RECORDED_CALL> draws = Of(RECORDED_CALL::Draw);
  // Passes of 3999 (whole triangles): behind 10 the first would pass the end, behind 3999 the
  // second and the last 1002 would too, so each discards and starts at vertex 0.
  ASSERT_EQ(draws.size(), 3u);
  const DWORD counts[3] = {3999, 3999, 1002};
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(draws[i].vertexCount, counts[i]) << i;
    ASSERT_FALSE(draws[i].vertices.empty()) << i;
    EXPECT_EQ(CRecordingDevice::VertexOf(draws[i], 0).sx, static_cast<float>(i * 3999)) << i;
  }
  EXPECT_EQ(vb.write_position, 1002);
  count = 30;  // fits behind the last pass: appended at 1002
  dev_->ClearCalls();
  EXPECT_EQ(ORV_DrawPrimitiveVB(dev_, D3DPT_TRIANGLELIST, FVF_D3DTLVERTEX, v.data(), &count, 0, &vb), D3D_OK);
  EXPECT_EQ(vb.write_position, 1032);
  count = 0;
  EXPECT_EQ(ORV_DrawPrimitiveVB(dev_, D3DPT_TRIANGLELIST, FVF_D3DTLVERTEX, v.data(), &count, 0, &vb), D3D_OK);
  EXPECT_EQ(Of(RECORDED_CALL::Draw).size(), 1u);
  d3d->Release();
}
}  // namespace

namespace {
// Count 0 never locks; unknown formats and null vertices answer 1; a buffer that could not be
// created draws nothing; the indexed batches negate y; 3990 + 10 discards, 3990 + 9 appends.
TEST_F(DrawRules, DynamicBufferEdgesAndIndexedBatches) {
  IDirect3D7* d3d = nullptr;
  ASSERT_EQ(CreateDirect3D(&d3d), D3D_OK);
  CMY_DYNAMIC_VERTEXBUFFER vb(d3d, false, DYNAMIC_VB_CAPACITY, FVF_D3DTLVERTEX);
  ASSERT_NE(vb.buffer, nullptr);
  std::vector<D3DTLVERTEX> v(10);
  for (size_t i = 0; i < v.size(); ++i) v[i].sx = static_cast<float>(i), v[i].sy = 5;
  dev_->BeginScene();
  dev_->ClearCalls();
  s32 count = 0;
  EXPECT_EQ(ORV_DrawPrimitiveVB(dev_, D3DPT_TRIANGLELIST, FVF_D3DTLVERTEX, v.data(), &count, 0, &vb), D3D_OK);
  EXPECT_TRUE(Of(RECORDED_CALL::Draw).empty());
  DWORD n = 3;
  EXPECT_EQ(HOLVA_DrawPrimitiveVBByFormat(dev_, D3DPT_TRIANGLELIST, 0x2C4, v.data(), &n, 0), 1);
  EXPECT_EQ(HOLVA_DrawPrimitiveVBByFormat(dev_, D3DPT_TRIANGLELIST, FVF_D3DTLVERTEX, nullptr, &n, 0), 1);
  for (s32 size : {10, 9}) {
    vb.write_position = 3990;
    count = size;
    dev_->ClearCalls();
    ORV_DrawPrimitiveVB(dev_, D3DPT_TRIANGLESTRIP, FVF_D3DTLVERTEX, v.data(), &count, 0, &vb);
    const auto draws = Of(RECORDED_CALL::Draw);
    ASSERT_EQ(draws.size(), 1u);
    EXPECT_EQ(vb.write_position, size == 10 ? 10 : 3999) << size;
    EXPECT_EQ(vb.index_count, 0);
  }
  CMY_DYNAMIC_VERTEXBUFFER none(nullptr, false, DYNAMIC_VB_CAPACITY, FVF_D3DTLVERTEX);
  dev_->ClearCalls();
  count = 6;
  EXPECT_NE(ORV_DrawPrimitiveVB(dev_, D3DPT_TRIANGLELIST, FVF_D3DTLVERTEX, v.data(), &count, 0, &none), D3D_OK);
  EXPECT_EQ(count, 0);
  EXPECT_TRUE(Of(RECORDED_CALL::Draw).empty());
  CMY_DYNAMIC_VERTEXBUFFER world(d3d, false, DYNAMIC_VB_CAPACITY, FVF_SMY_D3DVERTEX);
  count = 6;
  HOLVA_DrawIndexedBatchesOn(dev_, &world, v.data(), &count);
  const auto draws = Of(RECORDED_CALL::Draw);
  ASSERT_EQ(draws.size(), 1u);
  EXPECT_EQ(CRecordingDevice::VertexOf(draws[0], 2).sx, 2.0f);
  EXPECT_EQ(CRecordingDevice::VertexOf(draws[0], 2).sy, -5.0f);
  EXPECT_EQ(count, 0);
  d3d->Release();
}
}  // namespace
