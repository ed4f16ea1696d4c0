// Golden frames of the hurt player's flash over a drawn screen: the screen multiplied by the
// flash colour, red while it rises, green when the player is poisoned, nothing once it ends;
// the device's blend and depth-write states are given back as they were.
#include <gtest/gtest.h>

#include "app/base/frame_times.h"
#include "app/base/player_record.h"
#include "app/base/screen_metrics.h"
#include "game/characters/damage/damage.h"
#include "tests/platform/d3d/golden.h"
#include "tests/platform/d3d/scene.h"

namespace {

using namespace platform::d3d;
using platform::ddraw::PixelKind;

constexpr const char* kGoldenFolder = "tests/game/characters/drawing/golden";

class FlashGolden : public ::testing::Test {
 protected:
  void SetUp() override {
    saved_metrics_ = screen_metrics;
    saved_player_ = player;
    KREPA_SetScreenMetrics(96, 64);
    ORV_DAMAGE_ResetFlash();
    FrameDelta = 20;
  }
  void TearDown() override {
    ORV_DAMAGE_ResetFlash();
    screen_metrics = saved_metrics_;
    player = saved_player_;
  }
  // A screen of four grey levels and a blue band (their own colours, untextured), then one
  // frame of the flash over it.
  void Frame(scene::Scene& s) {
    s.Begin(0xFF000000u);
    s.TSS(0, D3DTSS_COLOROP, D3DTOP_SELECTARG2);
    const D3DCOLOR greys[4] = {0xFF404040u, 0xFF808080u, 0xFFC0C0C0u, 0xFFFFFFFFu};
    for (int k = 0; k < 4; ++k) s.Quad(24.0f * k, 0, 24.0f * (k + 1), 64, 0.5f, greys[k]);
    s.Quad(0, 24, 96, 40, 0.4f, 0xFF30A0E0u);
    ORV_DAMAGE_DrawFlash(s.dev);
    s.End();
  }
  void Expect(scene::Scene& s, const char* name) { EXPECT_EQ(golden::CompareIn(kGoldenFolder, name, s.target), ""); }

  SCREEN_METRICS saved_metrics_;
  PLAYER_STATE saved_player_;
};

TEST_F(FlashGolden, RedWhileRisingGreenWhenPoisoned) {
  scene::Scene s(96, 64);
  s.RS(D3DRENDERSTATE_SRCBLEND, D3DBLEND_SRCALPHA);
  s.RS(D3DRENDERSTATE_DESTBLEND, D3DBLEND_INVSRCALPHA);
  damage_flash.phase = 0.5f;  // halfway up: (255, 127, 127)
  Frame(s);
  Expect(s, "flash_red_rising");
  DWORD v = 0;
  s.dev->GetRenderState(D3DRENDERSTATE_ALPHABLENDENABLE, &v);
  EXPECT_EQ(v, 0u);
  s.dev->GetRenderState(D3DRENDERSTATE_SRCBLEND, &v);
  EXPECT_EQ(v, DWORD(D3DBLEND_SRCALPHA));
  s.dev->GetRenderState(D3DRENDERSTATE_DESTBLEND, &v);
  EXPECT_EQ(v, DWORD(D3DBLEND_INVSRCALPHA));
  s.dev->GetRenderState(D3DRENDERSTATE_ZWRITEENABLE, &v);
  EXPECT_EQ(v, 1u);

  damage_flash.phase = 1.0001f, damage_flash.hold = 1000;  // held at full
  player.poison = 2;
  Frame(s);
  Expect(s, "flash_green_poisoned");

  ORV_DAMAGE_ResetFlash();
  Frame(s);
  EXPECT_EQ(s.Pixel(10, 10), 0xFF404040u);  // no flash: the screen as drawn
  EXPECT_EQ(s.Pixel(10, 30), 0xFF30A0E0u);
}

}  // namespace
