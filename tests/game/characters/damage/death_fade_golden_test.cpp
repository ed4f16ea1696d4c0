// The death fade on the software device: a picture as it stands 2000 ms after the death, half
// dark at 4500 ms and black at 7000 ms, when the main menu opens and the counter starts again.
#include <gtest/gtest.h>

#include <string>

#include "app/base/screen_metrics.h"
#include "app/draw/draw.h"
#include "game/characters/character_hooks.h"
#include "game/characters/character_services.h"
#include "game/characters/damage/death_fade.h"
#include "tests/platform/d3d/golden.h"
#include "tests/platform/d3d/scene.h"

namespace {

using platform::ddraw::PixelKind;

int menus_opened = 0;

class DeathFade : public ::testing::Test {
 protected:
  void SetUp() override {
    saved_metrics_ = screen_metrics;
    KREPA_SetScreenMetrics(160, 120);
    menus_opened = 0;
    ORV_CHARACTERS_Hooks().open_main_menu = [] { ++menus_opened; };
    player_paralysed = true;
  }
  void TearDown() override {
    HOLVA_SetCurrentDevice(nullptr, nullptr, 16);
    ORV_CHARACTERS_Hooks() = CHARACTERS_HOOKS{};
    screen_metrics = saved_metrics_;
    player_death_time = 0;
    player_paralysed = false;
  }
  // The frame at that many ms after the death: a picture of four colours, then the fade as
  // the frame step draws it (above 2000 ms only).
  std::string Frame(float ms) {
    scene::Scene s(160, 120, PixelKind::XRGB8888, PixelKind::Z16);
    HOLVA_SetCurrentDevice(s.dev, s.target, 32);
    s.Begin(0xFF303030u);
    s.RS(platform::d3d::D3DRENDERSTATE_ZENABLE, 0);
    s.Quad(0, 0, 80, 60, 0.5f, 0xFFFF4020u);
    s.Quad(80, 0, 160, 60, 0.5f, 0xFF20C040u);
    s.Quad(0, 60, 80, 120, 0.5f, 0xFF2040FFu);
    s.Quad(80, 60, 160, 120, 0.5f, 0xFFFFFFFFu);
    player_death_time = ms;
    if (player_death_time > 2000) ORV_PLAYER_DrawTimedOverlay();
    s.End();
    pixel_ = s.Pixel(120, 90);  // the white quadrant
    return golden::CompareIn("tests/game/characters/damage/golden", "death_fade_" + std::to_string(static_cast<int>(ms)),
                             s.target);
  }
  u32 pixel_ = 0;
  SCREEN_METRICS saved_metrics_;
};

TEST_F(DeathFade, DarkensFromTwoSecondsToBlackAtSevenThenOpensTheMenu) {
  EXPECT_EQ(Frame(2000), "");
  EXPECT_EQ(pixel_ & 0xFFFFFFu, 0xFFFFFFu) << "nothing drawn yet";
  EXPECT_TRUE(player_paralysed) << "the fade has not begun";
  EXPECT_EQ(Frame(4500), "");
  EXPECT_NEAR(static_cast<int>(pixel_ & 0xFF), 128, 2) << "half dark";
  EXPECT_FALSE(player_paralysed);
  EXPECT_EQ(menus_opened, 0);
  EXPECT_EQ(player_death_time, 4500);
  EXPECT_EQ(Frame(7000), "");
  EXPECT_EQ(pixel_ & 0xFFFFFFu, 0u) << "black";
  EXPECT_EQ(menus_opened, 1);
  EXPECT_EQ(player_death_time, 0) << "the counter starts again";
}

}  // namespace
