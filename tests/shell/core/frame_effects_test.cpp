// The screen effects in a whole frame step on a real display: the paralysed player's blue
// veil and the fade are drawn over the world, the fade last.
#include <gtest/gtest.h>

#include "app/display/d3d_application.h"
#include "shell/core/frame_services.h"
#include "shell/core/frame_step.h"
#include "shell/core/krepa.h"
#include "shell/core/screen_effects.h"
#include "game/characters/character_services.h"
#include "game/menus/menu_services.h"
#include "platform/ddraw/ddraw.h"
#include "platform/window/window.h"

namespace {

namespace win = platform::window;

u32 CentrePixel(IDirectDrawSurface7* back) {
  back->SettlePendingWork();
  const platform::ddraw::FormatInfo& f = back->Format();
  const u8* p = back->Bits() + (back->Height() / 2) * back->Pitch() + (back->Width() / 2) * f.bytes;
  return platform::ddraw::UnpackARGB(platform::ddraw::ReadRaw(p, f.bytes), f) & 0xFFFFFFu;
}

TEST(FrameEffects, TheVeilAndTheFadeCoverTheWorldTheFadeLast) {
  Krepa app;
  ApplicationObject = &app;
  app.window_width = 640;
  app.window_height = 480;
  ASSERT_EQ(app.Create(nullptr, ""), 0);
  startup_movie_state = 0;
  first_frame_pending = false;
  menu_state = MENU_STATE{};
  constexpr u32 kBlueVeil = 1;  // added blue: full blue, equal and lesser red and green
  struct Case {
    const char* what;
    bool paralysed, fade;
    u32 centre;
  } const cases[] = {{"nothing", false, false, 0x000000},
                     {"paralysed", true, false, kBlueVeil},
                     {"a full red fade", false, true, 0xFF0000},
                     {"both: the fade covers the veil", true, true, 0xFF0000}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    player_paralysed = c.paralysed;
    screen_fade = SCREEN_FADE{};
    if (c.fade) {
      // A fade-out long over stays at full cover in its colour.
      screen_fade.direction = -1;
      screen_fade.duration = 1000;
      screen_fade.start = -100000;
      screen_fade.colour[0] = 1;
    }
    ASSERT_EQ(KREPA_RunFrameStep(&app), 0);
    const u32 got = CentrePixel(app.framework->back);
    if (c.centre == kBlueVeil) {
      const u32 r = got >> 16, g = (got >> 8) & 0xFF, b = got & 0xFF;
      EXPECT_TRUE(b == 0xFF && r == g && r > 0 && r < 0x40) << std::hex << got;
    } else {
      EXPECT_EQ(got, c.centre);
    }
  }
  player_paralysed = false;
  screen_fade = SCREEN_FADE{};
  if (win::IsWindow(app.main_window)) win::DestroyWindow(app.main_window);
  win::DiscardMessages();
  ApplicationObject = nullptr;
  KREPA_SetFrameApplication(nullptr);
}

}  // namespace
