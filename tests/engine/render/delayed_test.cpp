// Delayed background polygons: golden images of the water, lava, bump and refinement passes
// on the software device, and their rules seen through the recording device.
#include <cstring>
#include <string>

#include "app/base/config_values.h"
#include "app/base/engine_switches.h"
#include "app/base/frame_times.h"
#include "app/base/player_record.h"
#include "app/textures/texture.h"
#include "engine/render/background_draw.h"
#include "platform/d3d/recording_device.h"
#include "tests/app/draw/draw_fixture.h"
#include "tests/platform/d3d/golden.h"

namespace {

using namespace platform::d3d;
using platform::ddraw::PixelKind;

// A listed texture entry by name (no image behind it).
TEXTURE_ENTRY* Entry(const char* name) {
  EXPECT_EQ(Tex_CreateBlank(name, 16, 16, 0, 0, nullptr, 0), 0);
  // The creation call returns a status, not the entry, so the entry is looked up by name
  // afterwards. The lookup gets a writable copy, and a name must fit in 63 characters.
  char path[64];
  std::strcpy(path, name);
  return HOLVA_FindTexture(path);
}

// A screen-space quad (x0, y0)-(x1, y1) at depth z over world points (4 x, 0, 4 y).
BKG_POLY Quad(TEXTURE_ENTRY* tex, u32 type, float x0, float y0, float x1, float y1, float z) {
  BKG_POLY p;
  p.type = type | BKG_QUAD;
  p.tex = tex;
  // Counter-clockwise on screen: the side that clockwise culling keeps.
  const float xs[4] = {x0, x0, x1, x1}, ys[4] = {y0, y1, y0, y1};
  // Four different brightnesses give every triangle a gradient, which the bump shift depends on:
  // equal colours would yield no shift.
  const DWORD colours[4] = {0xFFFFFFFFu, 0xFF808080u, 0xFFC0C0C0u, 0xFF404040u};
  for (int i = 0; i < 4; ++i) {
    p.tv[i] = HOLVA_TLVertex(xs[i], ys[i], z, 1.0f, colours[i], 0xFF000000u, xs[i] / 32.0f, ys[i] / 32.0f);
    p.v[i] = HOLVA_TLVertex(xs[i] * 4.0f, 0, ys[i] * 4.0f, 1.0f, 0xFFFFFFFFu, 0, 0, 0);
  }
  // The middle of the world points: half the sum of the screen edges times 4, which is the sum
  // times 2. For x from 8 to 76 that is 168.
  p.center = {(x0 + x1) * 2.0f, 0, (y0 + y1) * 2.0f};
  return p;
}

// Puts the globals that the delayed passes read into a known state. The tests change a private
// configuration through g_config, time stands still at 1234 so that moving textures repeat
// exactly, and the player is at the origin, so a polygon's distance is simply the length of its
// centre vector.
class Delayed : public drawtest::DrawState {
 protected:
  void SetUp() override {
    DrawState::SetUp();
    saved_time_ = FrameTime;
    saved_config_ = g_config;
    g_config = &config_;
    FrameTime = 1234.0f;
    player.pos[0] = player.pos[1] = player.pos[2] = 0;
  }
  void TearDown() override {
    Tex_DeleteAll();
    // The effect texture is one of the entries just deleted, so the pointer to it must not outlive
    // this test.
    HOLVA_SetWaterLavaTexture(nullptr);
    // Some tests switch refinement off, and the next one expects it on.
    holva_refinement_enabled = true;
    g_config = saved_config_;
    FrameTime = saved_time_;
    DrawState::TearDown();
  }
  CONFIG_VALUES config_;
  CONFIG_VALUES* saved_config_ = nullptr;
  float saved_time_ = 0;
};

// ---- golden images ---------------------------------------------------------------------------

IDirectDrawSurface7* Checker(u32 a, u32 b) {
  // Squares of 4 x 4 texels: texel (0, 0) gets the second colour, texel (4, 0) the first.
  return scene::MakeTexture(16, 16, PixelKind::XRGB8888,
                            [a, b](int, int x, int y) { return ((x / 4 + y / 4) & 1) ? a : b; });
}

class DelayedGolden : public Delayed {
 protected:
  // Draws the polygons of one texture entry through the flush on a 32-bit target.
  void Render(const char* name, u32 type, void (*prepare)(TEXTURE_ENTRY*)) {
    scene::Scene s(160, 120, PixelKind::XRGB8888, PixelKind::Z16);
    UseCamera(160, 120);
    HOLVA_SetCurrentDevice(s.dev, s.target, 32);
    TEXTURE_ENTRY* wall = Entry("WALL");
    wall->surface = Checker(0xFFC08040u, 0xFF604020u);
    TEXTURE_ENTRY* effect = Entry("EFFECT");
    // Red grows with x and green with y, up to 15 x 16 = 240, so a swapped or shifted coordinate
    // changes the picture.
    effect->surface = scene::MakeTexture(16, 16, PixelKind::XRGB8888, [](int, int x, int y) -> u32 {
      return 0xFF000000u | static_cast<u32>(x * 16) << 16 | static_cast<u32>(y * 16) << 8 | 0x60u;
    });
    HOLVA_SetWaterLavaTexture(effect);
    // Runs once the wall entry exists and before the flush, so a test can attach the surface that
    // switches on an extra pass.
    if (prepare) prepare(wall);
    BKG_POLY a = Quad(wall, type, 8, 8, 76, 112, 0.02f);
    BKG_POLY b = Quad(wall, type, 84, 8, 152, 112, 0.06f);
    s.Begin(0xFF202020u);
    // With the depth test off, the depths of the two quads serve only the choice and shade of the
    // refinement, not visibility.
    s.RS(D3DRENDERSTATE_ZENABLE, 0);
    s.TSS(0, D3DTSS_MAGFILTER, D3DTFG_POINT);
    s.TSS(0, D3DTSS_MINFILTER, D3DTFN_POINT);
    // Adding only stores the polygon's address in the list of its texture entry. Both quads must
    // stay alive and in place until the flush, which does the drawing.
    HOLVA_AddDelayedPolygon(&a);
    HOLVA_AddDelayedPolygon(&b);
    HOLVA_FlushDelayedPolygons(s.dev);
    s.End();
    EXPECT_EQ(wall->delayed_count, 0);
    EXPECT_EQ(golden::CompareIn("tests/engine/render/golden", name, s.target), "");
  }
};

TEST_F(DelayedGolden, Water) { Render("delayed_water", BKG_WATER, nullptr); }
// The drift comes from FrameTime, which the fixture holds fixed, so the image is the same in every
// run.
TEST_F(DelayedGolden, FlowingWater) { Render("delayed_flowing_water", BKG_WATER | BKG_FLOWING, nullptr); }
TEST_F(DelayedGolden, LavaThreeLayers) { Render("delayed_lava", BKG_LAVA, nullptr); }

TEST_F(DelayedGolden, BumpPass) {
  // Both quads get the bump pass: their centres (168, 240) and (472, 240) lie about 293 and 530
  // units from the player, within the limit of 600.
  g_config->bump = true;
  holva_refinement_enabled = false;
  Render("delayed_bump", 0, [](TEXTURE_ENTRY* wall) {
    wall->bump_surface = Checker(0xFFFFFFFFu, 0xFF000000u);
  });
}

TEST_F(DelayedGolden, RefinementNearTheCamera) {
  // The left quad (depth 0.02) gets the refinement; the right one (0.06) does not.
  Render("delayed_refinement", 0, [](TEXTURE_ENTRY* wall) {
    TEXTURE_ENTRY* fine = Entry("FINE");
    fine->surface = Checker(0xFFFFFFFFu, 0xFF404040u);
    // The refinement is an entry of its own, linked from the wall, whereas the bump texture is a
    // second surface of the same entry.
    wall->refinement = fine;
  });
}

// ---- rules -------------------------------------------------------------------------------------

class DelayedRules : public Delayed {
 protected:
  void SetUp() override {
    Delayed::SetUp();
    ASSERT_EQ(CreateRecordingDevice(nullptr, &dev_), D3D_OK);
    dev_->BeginScene();
    UseCamera(640, 480);
  }
  void TearDown() override {
    dev_->EndScene();
    dev_->Release();
    Delayed::TearDown();
  }
  // Returns copies, so the draws stay readable after the device's call list is cleared.
  std::vector<RECORDED_CALL> Draws() const {
    std::vector<RECORDED_CALL> out;
    for (const auto& c : dev_->Calls())
      if (c.kind == RECORDED_CALL::Draw) out.push_back(c);
    return out;
  }
  // The recorded vertices are raw bytes, hence the copy. The offset assumes the D3DTLVERTEX layout
  // and i is not checked against the vertex count.
  D3DTLVERTEX Vertex(const RECORDED_CALL& c, int i) const {
    D3DTLVERTEX v;
    std::memcpy(&v, c.vertices.data() + i * sizeof(D3DTLVERTEX), sizeof v);
    return v;
  }
  CRecordingDevice* dev_ = nullptr;
};

TEST_F(DelayedRules, ListGrowsOneAtATimeAndFlushEmptiesItKeepingStorage) {
  TEXTURE_ENTRY* t = Entry("A");
  BKG_POLY polys[3] = {Quad(t, 0, 0, 0, 10, 10, 0.5f), Quad(t, 0, 0, 0, 10, 10, 0.5f), Quad(nullptr, 0, 0, 0, 1, 1, 0)};
  for (int i = 0; i < 3; ++i) HOLVA_AddDelayedPolygon(&polys[i]);  // the untextured one is not listed
  EXPECT_EQ(t->delayed_count, 2);
  // Capacity grows by exactly one for each listed polygon, so two additions leave room for two.
  EXPECT_EQ(t->delayed_capacity, 2);
  // The list holds addresses, not copies.
  EXPECT_EQ(t->delayed[1], &polys[1]);
  HOLVA_FlushDelayedPolygons(dev_);
  EXPECT_EQ(t->delayed_count, 0);
  EXPECT_EQ(t->delayed_capacity, 2);
  EXPECT_EQ(Draws().size(), 2u);
  EXPECT_EQ(holva_draw_count, 2u);  // the list length
}

TEST_F(DelayedRules, CullingByDoubleSidedAndLayerCounts) {
  TEXTURE_ENTRY* t = Entry("A");
  struct Case {
    u32 type;
    size_t draws;
    u32 count;
    DWORD cull;
  };
  const Case cases[] = {{0, 1, 1, D3DCULL_CW},
                        {BKG_DOUBLE_SIDED, 1, 1, D3DCULL_NONE},
                        {BKG_WATER, 3, 2, D3DCULL_CW},
                        {BKG_LAVA, 4, 3, D3DCULL_CW}};
  for (const Case& c : cases) {
    dev_->ClearCalls();
    // A flush adds to the counter without clearing it, so each case starts from zero.
    holva_draw_count = 0;
    BKG_POLY p = Quad(t, c.type, 0, 0, 10, 10, 0.5f);
    HOLVA_AddDelayedPolygon(&p);
    HOLVA_FlushDelayedPolygons(dev_);
    // For water and lava the counter stays one below the number of draw calls: 3 draws count as 2,
    // and 4 as 3.
    EXPECT_EQ(Draws().size(), c.draws) << c.type;
    EXPECT_EQ(holva_draw_count, c.count) << c.type;
    DWORD cull = 0;
    for (const auto& r : dev_->Calls())
      if (r.kind == RECORDED_CALL::RenderState && r.state == D3DRENDERSTATE_CULLMODE) cull = r.value;
    EXPECT_EQ(cull, c.cull) << c.type;
  }
}

TEST_F(DelayedRules, LavaThirdLayerBlendsZeroWithSourceColour) {
  TEXTURE_ENTRY* t = Entry("A");
  BKG_POLY p = Quad(t, BKG_LAVA, 0, 0, 10, 10, 0.5f);
  HOLVA_AddDelayedPolygon(&p);
  HOLVA_FlushDelayedPolygons(dev_);
  DWORD src = 0, dst = 0;
  for (const auto& r : dev_->Calls()) {
    // Stops at the third layer, known by its grey, so src and dst hold the blend in force for that
    // draw and not what is set after it.
    if (r.kind == RECORDED_CALL::Draw && Vertex(r, 0).color == 0xFF666666u) break;
    if (r.kind == RECORDED_CALL::RenderState && r.state == D3DRENDERSTATE_SRCBLEND) src = r.value;
    if (r.kind == RECORDED_CALL::RenderState && r.state == D3DRENDERSTATE_DESTBLEND) dst = r.value;
  }
  EXPECT_EQ(src, static_cast<DWORD>(D3DBLEND_ZERO));
  EXPECT_EQ(dst, static_cast<DWORD>(D3DBLEND_SRCCOLOR));
}

TEST_F(DelayedRules, FlowingWaterDriftsByTimeInV) {
  TEXTURE_ENTRY* t = Entry("A");
  BKG_POLY still = Quad(t, BKG_WATER, 0, 0, 10, 10, 0.5f);
  BKG_POLY flowing = Quad(t, BKG_WATER | BKG_FLOWING, 0, 0, 10, 10, 0.5f);
  HOLVA_AddDelayedPolygon(&still);
  HOLVA_AddDelayedPolygon(&flowing);
  HOLVA_FlushDelayedPolygons(dev_);
  const auto d = Draws();  // still: base, layer 1, layer 2; flowing: the same
  ASSERT_EQ(d.size(), 6u);
  for (int layer = 1; layer <= 2; ++layer) {
    EXPECT_FLOAT_EQ(Vertex(d[3 + layer], 2).tu, Vertex(d[layer], 2).tu);
    // The flowing layers lie 1234 x 0.005 = 6.17 lower in v than the still ones, by the same
    // amount in both layers; u does not move.
    EXPECT_NEAR(Vertex(d[layer], 2).tv - Vertex(d[3 + layer], 2).tv, FrameTime * 0.005f, 1e-3f);
  }
}

TEST_F(DelayedRules, RefinementSkipsFarPolygonsAndGreysByDepth) {
  TEXTURE_ENTRY* t = Entry("A");
  t->refinement = Entry("R");
  BKG_POLY far = Quad(t, 0, 0, 0, 10, 10, 0.048f);  // every vertex at 0.048: skipped
  BKG_POLY near = Quad(t, 0, 0, 0, 10, 10, 0.06f);
  near.tv[3].sz = 0.03f;  // one vertex nearer is enough
  HOLVA_AddDelayedPolygon(&far);
  HOLVA_AddDelayedPolygon(&near);
  HOLVA_FlushDelayedPolygons(dev_);
  const auto d = Draws();
  // Two base draws come first and then one refinement draw, for the second polygon only, so d[2]
  // is the refinement.
  ASSERT_EQ(d.size(), 3u);
  EXPECT_EQ(Vertex(d[2], 3).color, HOLVA_RefinementGrey(0.03f));
  // The refinement repeats four times as often as the base: 10 / 32 = 0.3125 becomes 1.25.
  EXPECT_FLOAT_EQ(Vertex(d[2], 3).tu, near.tv[3].tu * 4.0f);
  EXPECT_EQ(holva_draw_count, 4u);  // list length twice
  struct Grey {
    float depth;
    DWORD colour;
  };
  // The values fit (0.038 - depth) x 40 as a share of 255, held between 0 and 0.7. Depth 0.028
  // gives 0.4, which is 102 or 0x66; 0.0205 reaches the upper limit with 178 or 0xB2; 0.0375 gives
  // 0.02, which is 5.
  const Grey greys[] = {{0.038f, 0xFF000000u}, {0.05f, 0xFF000000u}, {0.0205f, 0xFFB2B2B2u},
                        {0.0f, 0xFFB2B2B2u},   {0.028f, 0xFF666666u}, {0.0375f, 0xFF050505u}};
  for (const Grey& g : greys) EXPECT_EQ(HOLVA_RefinementGrey(g.depth), g.colour) << g.depth;
}

TEST_F(DelayedRules, BumpPassOnlyWithinSixHundredUnitsAndWithTheSwitch) {
  TEXTURE_ENTRY* t = Entry("A");
  t->bump_surface = scene::MakeTexture(4, 4, PixelKind::XRGB8888, [](int, int, int) { return 0xFF808080u; });
  holva_refinement_enabled = false;
  struct Case {
    bool bump;
    float distance;
    size_t draws;
  };
  // The limit itself still counts as near: 600 gets the pass and 601 does not. The last case is
  // close enough but has the switch off.
  const Case cases[] = {{true, 599, 2}, {true, 600, 2}, {true, 601, 1}, {false, 10, 1}};
  for (const Case& c : cases) {
    dev_->ClearCalls();
    g_config->bump = c.bump;
    BKG_POLY p = Quad(t, 0, 0, 0, 10, 10, 0.5f);
    // Replaces the centre set by Quad, since the distance is measured to it and not to the
    // vertices.
    p.center = {c.distance, 0, 0};
    HOLVA_AddDelayedPolygon(&p);
    HOLVA_FlushDelayedPolygons(dev_);
    const auto d = Draws();
    ASSERT_EQ(d.size(), c.draws) << c.distance;
    if (c.draws == 2) {
      EXPECT_EQ(d[1].fvf, 0x2C4u);
      EXPECT_EQ(d[1].flags, HOLVA_DRAW_UNCOUNTED);
    }
  }
}

TEST_F(DelayedRules, TriangleEdgeTerms) {
  const D3DTLVERTEX p = HOLVA_TLVertex(0, 0, 0, 1, 0xFF000000u, 0, 0.1f, 0.2f);
  const D3DTLVERTEX q = HOLVA_TLVertex(0, 0, 0, 1, 0xFFFFFFFFu, 0, 0.5f, 0.2f);  // L = 765 / 7650
  const D3DTLVERTEX r = HOLVA_TLVertex(0, 0, 0, 1, 0xFF336699u, 0, 0.1f, 0.9f);  // L = 306 / 7650
  float du, dv;
  HOLVA_TriangleEdgeTerms(&p, &q, &r, &du, &dv);
  // The terms are measured from p, which is black. The brightness of r, 0.04, times 0.4 gives
  // 0.016. The brightness of q, 0.1, adds 0.07 to du and -0.03 to dv, so the results are 0.086 and
  // -0.014.
  const float a = 0.04f * (0.9f - 0.2f - 0.3f);
  EXPECT_NEAR(du, a + 0.1f * (0.4f + 0.3f), 1e-6f);
  EXPECT_NEAR(dv, a + 0.1f * (0.0f - 0.3f), 1e-6f);
  HOLVA_TriangleEdgeTerms(&p, &p, &p, &du, &dv);  // no brightness change: no shift
  EXPECT_EQ(du, 0.0f);
  EXPECT_EQ(dv, 0.0f);
}

TEST_F(DelayedRules, OutlineClosesQuadsInStripOrderWithDefaultColours) {
  BKG_POLY quad = Quad(nullptr, 0, 0, 0, 10, 20, 0.5f);
  BKG_POLY tri = quad;
  // Without the quad flag only the first three vertices count.
  tri.type &= ~BKG_QUAD;
  HOLVA_DrawPolyOutline(dev_, &quad, 0);
  HOLVA_DrawPolyOutline(dev_, &tri, 0);
  HOLVA_DrawPolyOutline(dev_, &tri, 0xFF123456u);
  const auto d = Draws();
  ASSERT_EQ(d.size(), 3u);
  // Strip numbering zigzags, so the last two corners are swapped to walk round the edge; 0, 1, 2,
  // 3 would cross the quad.
  const int quad_order[5] = {0, 1, 3, 2, 0};
  ASSERT_EQ(d[0].vertexCount, 5u);
  EXPECT_EQ(d[0].type, D3DPT_LINESTRIP);
  for (int i = 0; i < 5; ++i) {
    EXPECT_EQ(Vertex(d[0], i).sx, quad.tv[quad_order[i]].sx) << i;
    EXPECT_EQ(Vertex(d[0], i).sy, quad.tv[quad_order[i]].sy) << i;
    // The line is moved slightly nearer than the polygon it outlines.
    EXPECT_FLOAT_EQ(Vertex(d[0], i).sz, 0.5f - 0.0002f);
    EXPECT_EQ(Vertex(d[0], i).color, 0xFF00FF00u);
  }
  ASSERT_EQ(d[1].vertexCount, 4u);
  EXPECT_EQ(Vertex(d[1], 3).sx, tri.tv[0].sx);
  // Colour 0 asks for the default, green for a quad and yellow for a triangle; another value is
  // used as given.
  EXPECT_EQ(Vertex(d[1], 0).color, 0xFFFFFF00u);
  EXPECT_EQ(Vertex(d[2], 0).color, 0xFF123456u);
}

TEST_F(DelayedRules, NormalsDrawOnlyInFrontOfTheCamera) {
  BKG_POLY p;
  p.center = {0, 0, 100};
  p.normal = {0, -1, 0};
  for (int i = 0; i < 3; ++i) {
    p.v[i] = HOLVA_TLVertex(10.0f * i, 0, 100, 1, 0, 0, 0, 0);
    p.nrml[i] = {0, 0, -1};
  }
  p.v[2].sz = 5;  // its normal ends behind the camera
  HOLVA_DrawPolyNormals(dev_, &p);
  const auto d = Draws();
  // The red normal at the centre and the yellow ones of vertices 0 and 1 remain. The one at vertex
  // 2 is left out whole rather than cut at the camera.
  ASSERT_EQ(d.size(), 3u);
  EXPECT_EQ(Vertex(d[0], 0).color, 0xFFFF0000u);
  EXPECT_EQ(Vertex(d[1], 1).color, 0xFFFFFF00u);
}

}  // namespace
