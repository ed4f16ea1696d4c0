// The light flares: their fade by what the frame saw of them (visible, hidden by the clip
// depth or a wall, not looked for off the screen or while the book is open), the tiles the
// renderer treats, the range of the whole pass and the states they are drawn with.
#include <gtest/gtest.h>

#include <memory>

#include "app/base/frame_times.h"
#include "app/base/player_record.h"
#include "app/draw/draw.h"
#include "app/base/screen_metrics.h"
#include "app/draw/frame_display.h"
#include "app/math/camera.h"
#include "game/interface/interface_services.h"
#include "shell/core/screen_effects.h"
#include "shell/core/system_textures.h"
#include "app/math/transform.h"
#include "app/textures/texture.h"
#include "platform/d3d/recording_device.h"
#include "tests/engine/lights/light_fixture.h"
#include "tests/engine/render/level_fixture.h"
#include "tests/platform/d3d/scene.h"

namespace {

TEST(FlareStep, FadesInOverAFifthOfASecondAndOutThreeTimesAsFastWhenHidden) {
  const float step = 1 * 0.004f;  // 1 ms frames
  float f = 0;
  int ms = 0;
  while (f < FLARE_MAX_INTENSITY && ms < 1000) f = KREPA_StepFlare(f, FLARE_SIGHT::Visible, step), ++ms;
  EXPECT_NEAR(ms, 200, 1);
  EXPECT_FLOAT_EQ(KREPA_StepFlare(f, FLARE_SIGHT::Visible, step), FLARE_MAX_INTENSITY) << "held at 0.8";
  ms = 0;
  for (float g = f; g > 0 && ms < 1000; ++ms) g = KREPA_StepFlare(g, FLARE_SIGHT::Hidden, step);
  EXPECT_NEAR(ms, 67, 1);
  ms = 0;
  for (float g = f; g > 0 && ms < 1000; ++ms) g = KREPA_StepFlare(g, FLARE_SIGHT::Untested, step);
  EXPECT_NEAR(ms, 200, 1) << "a flare not looked for loses one step a millisecond";
}

class Flares : public ::testing::Test {
 protected:
  void SetUp() override {
    saved_background_ = active_background;
    saved_camera_ = active_camera;
    KREPA_SetFrameApplication(nullptr);  // a 640 x 480 display
    KREPA_SetScreenMetrics(640, 480);
    HOLVA_SetProjectionDevice(nullptr);
    grid_ = lighttest::MakeFloor(40, 0xFFFFFFFF);
    active_background = grid_.get();
    HOLVA_ComputeTilePolyLists();
    cam_ = HOLVA_DefaultCamera();
    cam_.transform.pos = {500, -100, 200};
    cam_.angle = {0, 0, 0};  // looking along +z
    cam_.clip_depth = 1000;
    HOLVA_SetActiveCamera(&cam_);
    HOLVA_PrepareCamera(&cam_);
    HOLVA_InitLights();
    RawFrameDelta = 10;  // a step of 0.04
    player = PLAYER_STATE{};
    cinemascope = false;
  }
  void TearDown() override {
    HOLVA_InitLights();
    HOLVA_FreeBackground(grid_.get());
    active_background = saved_background_;
    active_camera = saved_camera_;
    cinemascope = false;
    player = PLAYER_STATE{};
  }
  // A flare light at the point with intensity 0.4, its tile treated (or not).
  LIGHT_RECORD* Flare(HOLVA_VEC3 at, bool treated = true) {
    LIGHT_RECORD* l = lighttest::AddStaticLight(at, 100, 400, 1, {1, 1, 1});
    l->extras = LIGHT_FLARE;
    l->flare_size = 40;
    l->flare_intensity = 0.4f;
    grid_->cells[static_cast<int>(at.x / 100)][static_cast<int>(at.z / 100)].treat = treated ? 1 : 0;
    return l;
  }
  std::unique_ptr<BKG_GRID> grid_;
  BKG_GRID* saved_background_ = nullptr;
  CAMERA_STATE cam_;
  CAMERA_STATE* saved_camera_ = nullptr;
};

TEST_F(Flares, EachLightStepsByWhatTheFrameSawOfIt) {
  struct Case {
    const char* what;
    HOLVA_VEC3 at;
    float clip_depth;
    u16 interface_flags;
    float after;
  } const cases[] = {
      {"in front, within the clip depth: visible", {500, -100, 600}, 1000, 0, 0.44f},
      {"beyond the clip depth: hidden", {500, -100, 600}, 300, 0, 0.28f},
      {"behind the camera: not looked for", {500, -100, 100}, 1000, 0, 0.36f},
      {"beside the screen: not looked for", {1300, -100, 300}, 1000, 0, 0.36f},
      {"while the book is open: not looked for", {500, -100, 600}, 1000, 0x1, 0.36f},
      {"book open in combat mode: visible", {500, -100, 600}, 1000, 0x1 | 0x40, 0.44f},
  };
  for (const Case& c : cases) {
    HOLVA_InitLights();
    LIGHT_RECORD* l = Flare(c.at);
    cam_.clip_depth = c.clip_depth;
    player.interface_flags = c.interface_flags;
    KREPA_DrawLightFlares();
    EXPECT_NEAR(l->flare_intensity, c.after, 1e-5) << c.what;
    EXPECT_EQ(l->flare_in_view, 1) << c.what;
  }
}

TEST_F(Flares, AWallOrTheCinemascopeBandsHideOrSkipAFlare) {
  // A wall across the way: hidden.
  for (int x = 0; x < 10; ++x)
    lighttest::AddPoly(grid_.get(), x, 4, leveltest::Wall(x * 100.0f, x * 100.0f + 100, -400, 0, 400, 0xFFFFFFFF));
  HOLVA_ComputeTilePolyLists();
  LIGHT_RECORD* l = Flare({500, -100, 600});
  KREPA_DrawLightFlares();
  EXPECT_NEAR(l->flare_intensity, 0.28f, 1e-5);
  // High up on the screen, inside the top band of the borders: not looked for.
  HOLVA_InitLights();
  HOLVA_FreeBackground(grid_.get());
  grid_ = lighttest::MakeFloor(40, 0xFFFFFFFF);
  active_background = grid_.get();
  HOLVA_ComputeTilePolyLists();
  l = Flare({500, -430, 900});
  HOLVA_SCREEN_POINT p;
  HOLVA_TransformAndProject(&l->pos, &p);
  ASSERT_GT(p.sy, 0);
  ASSERT_LT(p.sy, 100) << "on the screen, in the top band";
  cinemascope = true;
  cinemascope_opening = 100;
  KREPA_DrawLightFlares();
  EXPECT_NEAR(l->flare_intensity, 0.36f, 1e-5);
  cinemascope = false;
  l->flare_intensity = 0.4f;
  KREPA_DrawLightFlares();
  EXPECT_NEAR(l->flare_intensity, 0.44f, 1e-5) << "without the borders it is seen";
}

TEST_F(Flares, OnlyLightsInTreatedTilesTakePartAndThePassReachesByTheFastDistance) {
  LIGHT_RECORD* untreated = Flare({500, -100, 700}, false);
  untreated->flare_in_view = 1;
  KREPA_DrawLightFlares();
  EXPECT_EQ(untreated->flare_in_view, 0);
  EXPECT_FLOAT_EQ(untreated->flare_intensity, 0.4f) << "not stepped";
  // Alone, 1500 units off on both axes: 2121 by the straight distance (within 2200), 3000 by
  // the sum of the axes. The pass runs, and the light, off the screen, loses one step.
  HOLVA_InitLights();
  LIGHT_RECORD* far = Flare({2000, -100, 1700});
  KREPA_DrawLightFlares();
  EXPECT_NEAR(far->flare_intensity, 0.36f, 1e-5);
  // Farther than 2200: nothing is stepped.
  HOLVA_InitLights();
  far = Flare({2200, -100, 1900});
  KREPA_DrawLightFlares();
  EXPECT_FLOAT_EQ(far->flare_intensity, 0.4f);
}

TEST_F(Flares, AFlareIsDrawnAdditivelyWithoutCullingDepthOrFogColourAndLeavesBlendingOff) {
  using namespace platform::d3d;
  CRecordingDevice* dev = nullptr;
  ASSERT_EQ(CreateRecordingDevice(nullptr, &dev), D3D_OK);
  HOLVA_SetCurrentDevice(dev, nullptr, 32);
  TEXTURE_ENTRY image;
  image.surface = scene::MakeTexture(4, 4, scene::PixelKind::XRGB8888, [](int, int, int) { return 0xFFFFFFFFu; });
  TEXTURE_ENTRY* const saved_image = system_textures.light_flare;
  system_textures.light_flare = &image;
  Flare({500, -100, 600});
  // What the frame before left: back faces culled, a grey fog, opaque drawing.
  dev->SetRenderState(D3DRENDERSTATE_CULLMODE, D3DCULL_CCW);
  dev->SetRenderState(D3DRENDERSTATE_FOGCOLOR, 0xFF808080u);
  dev->SetRenderState(D3DRENDERSTATE_ALPHABLENDENABLE, 0);
  dev->ClearCalls();
  dev->BeginScene();
  KREPA_DrawLightFlares();
  dev->EndScene();
  // The states in force at the flare's draw, then at the end of the pass.
  auto state_at = [dev](DWORD state, bool at_draw) {
    DWORD value = 0xDEADu;
    for (const RECORDED_CALL& c : dev->Calls()) {
      if (at_draw && c.kind == RECORDED_CALL::Draw) break;
      if (c.kind == RECORDED_CALL::RenderState && c.state == state) value = c.value;
    }
    return value;
  };
  int draws = 0;
  for (const RECORDED_CALL& c : dev->Calls()) draws += c.kind == RECORDED_CALL::Draw;
  EXPECT_EQ(draws, 1);
  EXPECT_EQ(state_at(D3DRENDERSTATE_CULLMODE, true), static_cast<DWORD>(D3DCULL_NONE));
  EXPECT_EQ(state_at(D3DRENDERSTATE_FOGCOLOR, true), 0u);
  EXPECT_EQ(state_at(D3DRENDERSTATE_ALPHABLENDENABLE, true), 1u);
  EXPECT_EQ(state_at(D3DRENDERSTATE_SRCBLEND, true), static_cast<DWORD>(D3DBLEND_ONE));
  EXPECT_EQ(state_at(D3DRENDERSTATE_DESTBLEND, true), static_cast<DWORD>(D3DBLEND_ONE));
  EXPECT_EQ(state_at(D3DRENDERSTATE_ZENABLE, true), 0u);
  EXPECT_EQ(state_at(D3DRENDERSTATE_ZWRITEENABLE, true), 0u);
  EXPECT_EQ(state_at(D3DRENDERSTATE_ZENABLE, false), 1u);
  EXPECT_EQ(state_at(D3DRENDERSTATE_ZWRITEENABLE, false), 1u);
  EXPECT_EQ(state_at(D3DRENDERSTATE_ALPHABLENDENABLE, false), 0u) << "the next frame's opaque passes expect it off";
  system_textures.light_flare = saved_image;
  HOLVA_SetCurrentDevice(nullptr, nullptr, 16);
  image.surface->Release();
  image.surface = nullptr;
  dev->Release();
}

}  // namespace
