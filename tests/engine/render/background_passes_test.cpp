// The background passes seen through the recording device: decal lifetimes and fade, the
// transparency blends and the transparent list's saturation, the blob shadows' tile rule and
// the flying eye's scale.
#include <vector>

#include "platform/d3d/recording_device.h"
#include "tests/engine/render/pass_fixture.h"

namespace {

using namespace platform::d3d;

class PassRules : public passtest::Passes {
 protected:
  void SetUp() override {
    Passes::SetUp();
    ASSERT_EQ(CreateRecordingDevice(nullptr, &dev_), D3D_OK);
    UseCamera(640, 480);
    HOLVA_SetCurrentDevice(dev_, nullptr, 32);
    dev_->BeginScene();
  }
  void TearDown() override {
    dev_->EndScene();
    Passes::TearDown();
    dev_->Release();
  }
  std::vector<RECORDED_CALL> Draws() const {
    std::vector<RECORDED_CALL> out;
    for (const auto& c : dev_->Calls())
      if (c.kind == RECORDED_CALL::Draw) out.push_back(c);
    return out;
  }
  D3DTLVERTEX FirstVertex(const RECORDED_CALL& c) const {
    D3DTLVERTEX v;
    std::memcpy(&v, c.vertices.data(), sizeof v);
    return v;
  }
  BOOM_SLOT* AddBoom(s16 type, s32 life, u32 start) {
    BOOM_SLOT& b = boom_slots[boom_count++];
    b = BOOM_SLOT{};
    b.exists = 1, b.poly = Floor(8, 5), b.type = type, b.life = life, b.start = start, b.vertex_count = 4;
    b.r = 1, b.g = 0.5f, b.b = 0;
    const float uv[4][2] = {{0, 0}, {1, 0}, {0, 1}, {1, 1}};
    for (int i = 0; i < 4; ++i) b.u[i] = uv[i][0], b.v[i] = uv[i][1];
    return &b;
  }
  CRecordingDevice* dev_ = nullptr;
};

TEST_F(PassRules, DecalGrowsToFullSizeFadesAndExpires) {
  BOOM_SLOT* b = AddBoom(1, 1000, 10000);
  // f = 0.9: the coordinates are scaled by 1.3 about the centre; two layers of two triangles.
  ORV_TIME_SetTo(10100);
  HOLVA_RenderBooms(dev_);
  auto draws = Draws();
  ASSERT_EQ(draws.size(), 4u);
  EXPECT_FLOAT_EQ(FirstVertex(draws[0]).tu, 0.5f - 1.3f * 0.5f);
  EXPECT_EQ(FirstVertex(draws[0]).color, 0xFFE67300u);  // (1, 0.5, 0) x 0.9
  EXPECT_EQ(FirstVertex(draws[2]).color, 0xFFE6E6E6u);  // the darkening layer: grey 0.9
  // From f = 0.75 on the mark has its full size.
  dev_->ClearCalls();
  ORV_TIME_SetTo(10250);
  HOLVA_RenderBooms(dev_);
  EXPECT_FLOAT_EQ(FirstVertex(Draws()[0]).tu, 0.0f);
  dev_->ClearCalls();
  ORV_TIME_SetTo(10999);
  HOLVA_RenderBooms(dev_);
  EXPECT_EQ(b->exists, 1);
  ORV_TIME_SetTo(11000);
  dev_->ClearCalls();
  HOLVA_RenderBooms(dev_);
  EXPECT_EQ(b->exists, 0);
  EXPECT_EQ(boom_count, 0);
  EXPECT_TRUE(Draws().empty());
}

TEST_F(PassRules, ShrinkingDecalLosesTwiceTheFrameTime) {
  BOOM_SLOT* b = AddBoom(1 | BOOM_SHRINKS, 1000, 10000);
  HOLVA_RenderBooms(dev_);
  EXPECT_EQ(b->life, 900);
  BOOM_SLOT* c = AddBoom(BOOM_SHRINKS, 60, 10000);  // 60 - 50 stays above 0 once only
  HOLVA_RenderBooms(dev_);
  EXPECT_EQ(c->life, 10);
  EXPECT_EQ(c->exists, 1);
  BOOM_SLOT* z = AddBoom(2, 0, 20000);  // no life at all: freed, never divided by
  HOLVA_RenderBooms(dev_);
  EXPECT_EQ(z->exists, 0);
}

TEST_F(PassRules, TransparencyBlendsByValue) {
  struct Case {
    float t;
    DWORD colour, src, dst;
  } cases[] = {
      {1.0f, 0xFF000000u, D3DBLEND_ONE, D3DBLEND_ONE},  // additive black: no change
      {1.5f, 0xFF808080u, D3DBLEND_ONE, D3DBLEND_ONE},
      {2.5f, 0xFFBFBFBEu, D3DBLEND_ONE, D3DBLEND_ONE},  // the grey word spills, as kept
      {0.5f, 0x80808080u, D3DBLEND_DESTCOLOR, D3DBLEND_SRCCOLOR},
      {0.0f, 0xFFFFFFFFu, D3DBLEND_ZERO, D3DBLEND_INVSRCCOLOR},
      {-1.0f, 0xFFFFFFFEu, D3DBLEND_ZERO, D3DBLEND_INVSRCCOLOR},
  };
  for (const Case& c : cases) {
    const TRANSPARENT_BLEND b = HOLVA_TransparentBlend(c.t);
    EXPECT_EQ(b.colour, c.colour) << c.t;
    EXPECT_EQ(b.source, c.src) << c.t;
    EXPECT_EQ(b.destination, c.dst) << c.t;
  }
}

TEST_F(PassRules, TransparentListDrawsAtMost511AndEmpties) {
  BKG_POLY* p = Floor(3, 3);
  p->transval = 1.5f;
  p->type |= BKG_LAVA;
  for (int i = 0; i < 600; ++i) HOLVA_AddTransparentPoly(i < 510 ? p : Floor(4, 4));
  EXPECT_EQ(transparent_list.count, 511);
  const u32 before = holva_draw_count;
  HOLVA_RenderTransparentPolys(dev_, 1);
  EXPECT_EQ(holva_draw_count - before, 511u);  // the lava passes are not counted
  EXPECT_EQ(Draws().size(), 510u * 4 + 1);
  EXPECT_EQ(transparent_list.count, 0);
  EXPECT_EQ(p->tv[0].color, 0xFF808080u);
}

TEST_F(PassRules, WaterPassesUseTheThreeSetsAndFlowWithTime) {
  BKG_POLY* w = Floor(5, 5);
  w->transval = 0.5f;
  w->type |= BKG_WATER;
  HOLVA_AddTransparentPoly(w);
  HOLVA_RenderTransparentPolys(dev_, 1);
  EXPECT_EQ(Draws().size(), 4u);  // the polygon, then one pass per set
  EXPECT_EQ(FirstVertex(Draws()[1]).color, 0xFF505050u);
  float u0, v0, u1, v1;
  HOLVA_WaterSetUV(500, 500, 0, true, 0, &u0, &v0);
  HOLVA_WaterSetUV(500, 500, 1000, true, 0, &u1, &v1);
  float su, sv;
  HOLVA_WaterSetUV(500, 500, 1000, false, 0, &su, &sv);
  EXPECT_NEAR(v1 - sv, 0.25f, 1e-5);  // flowing: a quarter further in 1000 ms
}

TEST_F(PassRules, KindTwoDecalWhollyOutsideItsTextureIsNotDrawn) {
  BOOM_SLOT* b = AddBoom(2, 1000, 10000);
  for (float& u : b->u) u = -2;  // scaled about the centre, still all below 0
  HOLVA_RenderBooms(dev_);
  EXPECT_TRUE(Draws().empty());
  for (float& u : b->u) u = 0.5f;
  HOLVA_RenderBooms(dev_);
  EXPECT_EQ(Draws().size(), 2u);
  EXPECT_EQ(FirstVertex(Draws()[0]).color, 0xFF804000u);  // (1, 0.5, 0) x 1 / 2
}

TEST_F(PassRules, EditorLightIconsInTheRectangleAndCirclesOfTheSelected) {
  HOLVA_InitLights();
  LIGHT_RECORD* in = lighttest::AddStaticLight({850, -50, 650}, 50, 300, 1, {1, 1, 0});
  LIGHT_RECORD* out = lighttest::AddStaticLight({1450, -50, 650}, 50, 300, 1, {1, 1, 0});
  in->treat = out->treat = 0;
  cam_.mode = 0;  // the player's view keeps the icon's box
  HOLVA_TreatLightsInRect(dev_, 6, 4, 10, 8);
  EXPECT_EQ(in->treat, 1);
  EXPECT_FLOAT_EQ(in->screen_depth, 1e9f);
  EXPECT_EQ(out->treat, 0);
  EXPECT_FLOAT_EQ(out->screen_depth, 1e10f);
  EXPECT_LT(in->box_min.x, in->box_max.x);  // the icon's screen box is kept
  const size_t icon_only = Draws().size();
  in->selected = 1;
  dev_->ClearCalls();
  HOLVA_TreatLightsInRect(dev_, 6, 4, 10, 8);
  EXPECT_GT(Draws().size(), icon_only);  // and the three circles
  HOLVA_InitLights();
}

struct Casters {
  std::vector<HOLVA_VEC3> points;
  std::vector<BLOB_SHADOW_CASTER> list;
};
Casters casters;
s32 GiveCasters(const BLOB_SHADOW_CASTER** out) {
  *out = casters.list.data();
  return static_cast<s32>(casters.list.size());
}

TEST_F(PassRules, ShadowsUnderSeenTilesAndAlwaysAtTheBorder) {
  casters.points = {{850, -30, 550}, {80, -30, 550}};
  casters.list = {{{850, 0, 550}, &casters.points[0], 1, nullptr, 0, 1},
                  {{80, 0, 550}, &casters.points[1], 1, nullptr, 0, 1}};
  HOLVA_BackgroundPassHooks().shadow_casters = &GiveCasters;
  HOLVA_RenderBlobShadows(dev_);
  // Tile (0, 5) lies on the border: shadowed; tile (8, 5) was not seen this frame.
  const auto first = Draws();
  ASSERT_FALSE(first.empty());
  grid_->cells[8][5].treat = 1;
  dev_->ClearCalls();
  HOLVA_RenderBlobShadows(dev_);
  EXPECT_GT(Draws().size(), first.size());
  // Intensity (0.5 - 0.002 x 27) x scale: grey 114 in all four bytes.
  EXPECT_EQ(FirstVertex(Draws().back()).color, 0x72727272u);
}

// The eye is drawn by the scene objects' drawing, which leaves the world positions of the
// mesh's corners in the mesh: its centre at the eye less its height, its corners turned by
// 180 - yaw and scaled by the state.
TEST_F(PassRules, FlyingEyeScaleFollowsItsState) {
  HV3DOBJ mesh = passtest::Diamond(1);
  FLYING_EYE_VIEW& eye = flying_eye_view;
  eye.state = -5;
  eye.pos[0] = 100, eye.pos[1] = 0, eye.pos[2] = 100;
  eye.angles[0] = 0, eye.angles[1] = 450, eye.angles[2] = 0;
  eye.height = 40;
  eye.mesh = &mesh;
  auto corner = [&mesh](int i) {
    const HOLVA_VEC3 c = mesh.vertexlist3[i].pos;
    return HOLVA_VEC3{c.x - 100, c.y + 40, c.z - 100};  // from the eye's drawn centre
  };
  HOLVA_DrawFlyingEye(dev_);
  ASSERT_EQ(mesh.vertexlist3.size(), 4u);
  EXPECT_EQ(eye.state, -4);
  // Corner 1 lies on +x: scaled by 0.05, turned by 180 - (450 wrapped to 90) = 90 degrees.
  EXPECT_NEAR(corner(1).x, 0, 1e-4);
  EXPECT_NEAR(corner(1).z, -0.05f, 1e-4);
  EXPECT_NEAR(corner(0).y, -0.05f, 1e-4);  // and the centre at y -40
  eye.state = 2;  // the view from the eye: not drawn
  eye.pos[0] = 500;
  HOLVA_DrawFlyingEye(dev_);
  EXPECT_FLOAT_EQ(mesh.vertexlist3[0].pos.x, 100);
  eye.pos[0] = 100;
  eye.state = 30;
  HOLVA_DrawFlyingEye(dev_);
  EXPECT_NEAR(corner(0).y, -0.3f, 1e-4);
  flying_eye_view = FLYING_EYE_VIEW{};
}

}  // namespace
