// The frame's draw of the player's own body on the recording device: the body is projected
// with the configured focal length (times the width factor) unless the view is external or
// the bow is charged, drawn in first-person depth when the view is the player's and the
// option asks for it, under the configured texture filter; the camera and the device's
// filter are given back afterwards.
#include <gtest/gtest.h>

#include <vector>

#include "app/base/engine_switches.h"
#include "platform/d3d/recording_device.h"
#include "shell/core/frame_step.h"
#include "shell/core/player_body_draw.h"
#include "shell/core/startup_videos.h"
#include "tests/game/characters/drawing/body_fixture.h"

namespace {

namespace d3d = platform::d3d;

class PlayerBodyDraw : public bodytest::BodyDrawing {
 protected:
  void SetUp() override {
    BodyDrawing::SetUp();
    ASSERT_EQ(d3d::CreateRecordingDevice(nullptr, &dev_), d3d::D3D_OK);
    HOLVA_SetCurrentDevice(dev_, nullptr, 32);
    saved_main_ = main_camera;
    main_camera = cam_;  // the stage's camera as the player camera
    HOLVA_SetActiveCamera(&main_camera);
    HOLVA_PrepareCamera(&main_camera);
    saved_filter_ = KREPA_ConfiguredTextureFilter;
    saved_switches_ = EngineSwitches;
    saved_bow_ = frame_step.bow_charge;
  }
  void TearDown() override {
    frame_step.bow_charge = saved_bow_;
    EngineSwitches = saved_switches_;
    KREPA_ConfiguredTextureFilter = saved_filter_;
    main_camera = saved_main_;
    BodyDrawing::TearDown();
    dev_->Release();
  }
  // The first batch's vertices as (screen x from the centre, depth), the batch emptied.
  std::vector<std::pair<float, float>> Take() {
    TEX_BATCH& b = skin_->batches[0];
    std::vector<std::pair<float, float>> v;
    for (u32 i = 0; i < b.count; ++i) v.emplace_back(b.vertices[i].sx - main_camera.center_offset_x, b.vertices[i].sz);
    b.count = 0;
    return v;
  }
  DWORD Stage0(DWORD type) {
    DWORD v = 0;
    dev_->GetTextureStageState(0, type, &v);
    return v;
  }

  d3d::CRecordingDevice* dev_ = nullptr;

 private:
  CAMERA_STATE saved_main_;
  s32 saved_filter_ = 0;
  ENGINE_SWITCHES saved_switches_;
  float saved_bow_ = 0;
};

TEST_F(PlayerBodyDraw, TheConfiguredFocalFilterAndFirstPersonDepthHoldOnlyForTheDraw) {
  // Plain draws of the pose through the player camera as it is, and with the configured
  // focal length (times the width factor).
  const float focal = main_camera.transform.focal, scaled = main_camera.transform.scaled_focal;
  ASSERT_NE(focal, KREPA_CONFIGURED_FOCAL * screen_metrics.scale_x) << "the stage's focal must differ";
  auto plain_draw = [&](float f) {
    main_camera.transform.focal = f;
    HOLVA_PrepareCamera(&main_camera);
    const HOLVA_VEC3 angles = hero_->angles;  // the object's own turn, as the body is drawn
    HOLVA_AnimateAndDraw(nullptr, hero_->mesh, hero_->layers, &angles, &hero_->position, 0, hero_, 0);
    return Take();
  };
  const auto configured = plain_draw(KREPA_CONFIGURED_FOCAL * screen_metrics.scale_x);
  const auto plain = plain_draw(focal);
  ASSERT_FALSE(plain.empty());
  ASSERT_NE(configured[0].first, plain[0].first);

  struct Case {
    const char* what;
    bool external;
    float bow_charge;
    u8 option;
    bool own_focal;  // drawn as `configured`, else as `plain`
    bool nearer;     // first-person depth
  } const cases[] = {{"the player's view", false, 0, 1, true, true},
                     {"an external view", true, 0, 1, false, false},
                     {"the bow charged", false, 40, 1, false, true},
                     {"the option off", false, 0, 0, true, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    frame_step.bow_charge = c.bow_charge;
    EngineSwitches.first_person = c.option;
    KREPA_ConfiguredTextureFilter = 2;
    dev_->SetTextureStageState(0, d3d::D3DTSS_MINFILTER, d3d::D3DTFN_POINT);
    dev_->SetTextureStageState(0, d3d::D3DTSS_MAGFILTER, d3d::D3DTFG_POINT);
    dev_->ClearCalls();
    KREPA_DrawPlayerBody(c.external);
    const auto got = Take();
    ASSERT_EQ(got.size(), plain.size());
    const auto& want = c.own_focal ? configured : plain;
    for (size_t i = 0; i < got.size(); ++i) {
      EXPECT_FLOAT_EQ(got[i].first, want[i].first) << i;
      if (c.nearer) EXPECT_LT(got[i].second, want[i].second * 0.999f) << i;
      else EXPECT_FLOAT_EQ(got[i].second, want[i].second) << i;
    }
    // The configured filter was set for the draw, and the device's own is back after it.
    bool anisotropic = false;
    for (const d3d::RECORDED_CALL& call : dev_->Calls())
      anisotropic |= call.kind == d3d::RECORDED_CALL::StageState && call.stage == 0 &&
                     call.state == d3d::D3DTSS_MINFILTER && call.value == d3d::D3DTFN_ANISOTROPIC;
    EXPECT_TRUE(anisotropic);
    EXPECT_EQ(Stage0(d3d::D3DTSS_MINFILTER), static_cast<DWORD>(d3d::D3DTFN_POINT));
    EXPECT_EQ(Stage0(d3d::D3DTSS_MAGFILTER), static_cast<DWORD>(d3d::D3DTFG_POINT));
    // The player camera has its own focal length again, prepared.
    EXPECT_FLOAT_EQ(main_camera.transform.focal, focal);
    EXPECT_FLOAT_EQ(main_camera.transform.scaled_focal, scaled);
    EXPECT_FALSE(holva_first_person_body);
  }

  // Without a pose this frame nothing is drawn and nothing is set.
  hero_->layers[0] = ANIM_LAYER{};
  dev_->ClearCalls();
  KREPA_DrawPlayerBody(false);
  EXPECT_TRUE(Take().empty());
  EXPECT_TRUE(dev_->Calls().empty());
}

}  // namespace
