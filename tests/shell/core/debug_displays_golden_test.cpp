// The development displays on a real display: the debug overlay's texts and the eight
// profiler bars with their labels, drawn through the frame's display operations onto the
// back buffer.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <fstream>
#include <iterator>
#include <vector>

#include "app/base/player_record.h"
#include "app/display/d3d_application.h"
#include "app/draw/frame_display.h"
#include "shell/core/debug_displays.h"
#include "shell/core/frame_step.h"
#include "shell/core/krepa.h"
#include "platform/gdi/gdi.h"
#include "platform/window/window.h"
#include "tests/platform/d3d/golden.h"

namespace {

namespace gdi = platform::gdi;
namespace win = platform::window;

std::vector<u8> FontBytes() {
  std::ifstream f("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf", std::ios::binary);
  return {std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>()};
}

TEST(DebugDisplaysGolden, OverlayTextsAndProfilerBars) {
  const std::vector<u8> font = FontBytes();
  ASSERT_FALSE(font.empty());
  gdi::HANDLE reg = gdi::AddFontMemResource(font.data(), font.size());
  Krepa app;
  ApplicationObject = &app;
  app.window_width = 640;
  app.window_height = 480;
  ASSERT_EQ(app.Create(nullptr, ""), 0);
  ASSERT_EQ(KREPA_RunFrameStep(&app), 0);  // names the frame's application

  ASSERT_TRUE(KREPA_FrameBeginScene());
  KREPA_FrameClear(1, 0xFF000000u, 1.0f, nullptr);
  std::strcpy(LastFailedSequence, "None");
  // The overlay's position line shows the player's place, whatever a game before left there.
  float saved_pos[3];
  std::copy(std::begin(player.pos), std::end(player.pos), saved_pos);
  std::fill(std::begin(player.pos), std::end(player.pos), 0.0f);
  KREPA_DrawDebugOverlay();
  std::copy(saved_pos, saved_pos + 3, player.pos);
  // Measured counter ticks: 0.002 pixels a tick; a slot above 0 takes at least a pixel.
  const s32 measured[8] = {5000, 20000, 60000, 100, 0, 35000, 80000, 150000};
  static const char* const kLabels[8] = {"Startup", "Player", "Render", "Particles",
                                         "Speech",  "Script", "Pathfinder", "Sound Thread"};
  s32 displayed[8] = {};
  ProfilerBarRow = 0;
  for (int i = 0; i < 8; ++i) KREPA_DrawProfilerBar(&displayed[i], measured[i], kLabels[i]);
  KREPA_FrameEndScene();
  EXPECT_EQ(displayed[7], 150000);
  EXPECT_EQ(golden::CompareIn("tests/shell/core/golden", "debug_displays", app.framework->back), "");

  if (win::IsWindow(app.main_window)) win::DestroyWindow(app.main_window);
  win::DiscardMessages();
  ApplicationObject = nullptr;
  KREPA_SetFrameApplication(nullptr);
  gdi::RemoveFontMemResource(reg);
}

}  // namespace
