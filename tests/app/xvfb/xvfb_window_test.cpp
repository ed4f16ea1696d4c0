// The window on a real X server shows the frame it presented.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <thread>

#include "app/display/d3d_application.h"
#include "shell/core/frame_step.h"
#include "platform/window/msgbox.h"
#include "platform/window/window.h"
#include "tests/app/xvfb/xvfb_support.h"

// The desktop bus library keeps a block for the process's life once SDL's X11 video has asked
// it about the screen saver; it is not ours to free. (Read by the leak checker of sanitizer
// builds only.)
extern "C" const char* __lsan_default_suppressions() { return "leak:libdbus-1.so\n"; }

namespace win = platform::window;
using namespace xvfb_test;

namespace {

class FrameApp : public CD3DApplication {
 public:
  HRESULT FrameStep() override { return KREPA_RunFrameStep(this); }
};

}  // namespace

TEST(XvfbWindow, TheWindowShowsThePresentedFrameOnARealServer) {
  if (!OnPath("Xvfb") || !OnPath("import")) GTEST_SKIP() << "Xvfb or ImageMagick's import is not installed";
  ServerGuard server;
  std::string name;
  ASSERT_TRUE(StartServer(&server, &name)) << "Xvfb did not start";
  setenv("DISPLAY", name.c_str(), 1);
  setenv("SDL_VIDEODRIVER", "x11", 1);
  unsetenv("ORV_HEADLESS");
  setenv("ORV_MSGBOX_ANSWER", "ok", 1);  // a box never waits for anyone here either
  ASSERT_TRUE(win::HasDisplay());

  FrameApp app;
  ApplicationObject = &app;
  app.window_width = 320;
  app.window_height = 240;
  app.use_zbuffer = 1;
  FrameStepClearColour = 0x00C03060;
  ASSERT_EQ(app.Create(nullptr, ""), 0);
  win::ShowWindow(app.main_window, win::SW_SHOW);
  // Frames for a while, so that the server has mapped and drawn the window.
  for (int i = 0; i < 30; ++i) {
    win::MSG m;
    while (win::PeekMessage(&m, true)) win::DispatchMessage(&m);
    if (app.ready && app.framework) app.RenderFrame();
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  RECT rc;
  ASSERT_TRUE(win::GetWindowRect(app.main_window, &rc));

  const std::string shot = "/tmp/orv_xvfb_" + std::to_string(getpid()) + ".ppm";
  pid_t import = Spawn({"import", "-display", name, "-window", "root", "-depth", "8", "ppm:" + shot});
  ASSERT_GT(import, 0);
  EXPECT_EQ(Wait(import), 0);
  int w = 0, h = 0;
  std::vector<u32> px;
  ASSERT_TRUE(ReadPpm(shot, &w, &h, &px));
  std::remove(shot.c_str());
  const int cx = (rc.left + rc.right) / 2, cy = (rc.top + rc.bottom) / 2;
  ASSERT_TRUE(cx >= 0 && cy >= 0 && cx < w && cy < h);
  EXPECT_EQ(px[static_cast<size_t>(cy) * w + cx], 0xC03060u) << "the window's centre shows the frame";
  EXPECT_NE(px[static_cast<size_t>(cy) * w + cx], 0u);
  const bool corner_outside = rc.left > 0 && rc.top > 0;
  if (corner_outside) {
    EXPECT_EQ(px[0], 0u) << "outside the window: the server's black background";
  }

  win::SendMessage(app.main_window, win::WM_CLOSE, 0, 0);
  EXPECT_FALSE(win::IsWindow(app.main_window));
  ApplicationObject = nullptr;
}
