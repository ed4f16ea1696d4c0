// The near-plane clipper: every pattern of corners behind the cutting plane, the crossing
// vertices' colour, fog and texture coordinates, and what reaches the device.
#include <cstring>
#include <string>
#include <vector>

#include "engine/drawing/near_clip.h"
#include "platform/d3d/recording_device.h"
#include "tests/app/draw/draw_fixture.h"

namespace {

using namespace platform::d3d;

D3DTLVERTEX CamV(float x, float y, float z, float u, DWORD colour = 0xFF000000u, DWORD specular = 0xFF000000u) {
  return HOLVA_TLVertex(x, y, z, 0, colour, specular, u, 0);
}

class NearClip : public drawtest::DrawState {
 protected:
  void SetUp() override {
    DrawState::SetUp();
    ASSERT_EQ(CreateRecordingDevice(nullptr, &dev_), D3D_OK);
    UseCamera(640, 480);
    HOLVA_SetCurrentDevice(dev_, nullptr, 16);
    dev_->BeginScene();
  }
  void TearDown() override {
    dev_->EndScene();
    DrawState::TearDown();
    dev_->Release();
  }
  std::vector<D3DTLVERTEX> Drawn() const {
    std::vector<D3DTLVERTEX> out;
    for (const auto& c : dev_->Calls()) {
      if (c.kind != RECORDED_CALL::Draw) continue;
      EXPECT_EQ(c.fvf, 0x1C4u);
      EXPECT_EQ(c.type, D3DPT_TRIANGLELIST);
      out.resize(c.vertexCount);
      std::memcpy(out.data(), c.vertices.data(), c.vertexCount * sizeof(D3DTLVERTEX));
    }
    return out;
  }
  CRecordingDevice* dev_ = nullptr;
};

TEST_F(NearClip, EveryPatternOfCornersBehindThePlane) {
  // Corners a, b, c carry u = 0, 1, 2; a crossing between two corners has u between theirs
  // and lies on the cutting plane (rhw = 1 / 11 with offset 10). Names: "a" a corner kept,
  // "ac" the crossing on the edge from c to a (a behind).
  struct Case {
    float za, zb, zc;
    std::vector<std::string> want;
  } cases[] = {
      {20, 30, 40, {"a", "b", "c"}},
      {11, 30, 40, {"a", "b", "c"}},  // exactly on the plane counts as in front
      {5, 20, 30, {"ac", "b", "c", "ab", "b", "ac"}},
      {20, 5, 30, {"a", "ba", "c", "c", "bc", "ba"}},
      {5, 6, 30, {"ac", "bc", "c"}},
      {20, 30, 5, {"a", "b", "cb", "a", "cb", "ca"}},
      {5, 30, 6, {"ab", "b", "cb"}},
      {30, 5, 6, {"a", "ca", "ba"}},
      {5, 6, 7, {}},
  };
  const float offset = 10, d = 11;
  for (const Case& c : cases) {
    dev_->ClearCalls();
    const D3DTLVERTEX v[3] = {CamV(-5, 1, c.za, 0), CamV(5, 2, c.zb, 1), CamV(0, -3, c.zc, 2)};
    EXPECT_EQ(HOLVA_ClipTriangleNearZ(&v[0], &v[1], &v[2], offset), c.want.empty() ? 0 : 1) << c.za;
    const std::vector<D3DTLVERTEX> got = Drawn();
    ASSERT_EQ(got.size(), c.want.size()) << c.za << " " << c.zb << " " << c.zc;
    for (size_t i = 0; i < got.size(); ++i) {
      const std::string& w = c.want[i];
      const D3DTLVERTEX& back = v[w[0] - 'a'];
      if (w.size() == 1) {
        EXPECT_FLOAT_EQ(got[i].tu, back.tu) << w;
        EXPECT_FLOAT_EQ(got[i].rhw, 1.0f / back.sz) << w;
        continue;
      }
      const D3DTLVERTEX& front = v[w[1] - 'a'];
      const float s = (d - front.sz) / (back.sz - front.sz);
      EXPECT_FLOAT_EQ(got[i].tu, front.tu + s * (back.tu - front.tu)) << w;
      EXPECT_FLOAT_EQ(got[i].rhw, 1.0f / d) << w;
      // Projected through the camera: x · focal scale / depth + centre.
      const float x = front.sx + s * (back.sx - front.sx);
      EXPECT_NEAR(got[i].sx, x * holva_projection.sx / d + 320, 1e-3) << w;
    }
  }
}

TEST_F(NearClip, CrossingColourAndFogAreInterpolated) {
  // The edge from b (depth 3) to a (depth -1) crosses depth 1 halfway.
  const D3DTLVERTEX a = CamV(0, 0, -1, 0, 0xFF000000u, 0x00000000u);
  const D3DTLVERTEX b = CamV(0, 0, 3, 1, 0xFFFFFFFFu, 0xFF204080u);
  D3DTLVERTEX out;
  out.specular = 0xDEADBEEFu;
  HOLVA_ClipEdgeNearZ(&a, &b, &out, 0);
  EXPECT_EQ(out.color, 0x007F7F7Fu);  // red, green, blue 127; alpha 0
  EXPECT_EQ(out.specular, 0x7F102040u);
  EXPECT_FLOAT_EQ(out.tu, 0.5f);
  EXPECT_FLOAT_EQ(out.rhw, 1.0f);
}

TEST_F(NearClip, OneCountedDrawAndNoneWithoutADevice) {
  const D3DTLVERTEX v[3] = {CamV(0, 0, 10, 0), CamV(1, 0, 10, 1), CamV(0, 1, 10, 2)};
  const u32 before = holva_draw_count;
  HOLVA_ClipTriangleNearZ(&v[0], &v[1], &v[2], 0);
  EXPECT_EQ(holva_draw_count, before + 1);
  EXPECT_EQ(dev_->Calls().back().flags, 0u);
  HOLVA_SetCurrentDevice(nullptr, nullptr, 16);
  EXPECT_EQ(HOLVA_ClipTriangleNearZ(&v[0], &v[1], &v[2], 0), 1);  // no device: nothing drawn
}

}  // namespace
