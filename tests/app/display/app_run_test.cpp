/*
 * Runs the application's main loop from Create() until its window is gone, once to a normal end
 * and once with a failing frame. FrameApp counts frames, set-ups and clean-ups and leaves the
 * drawing to KREPA_RunFrameStep. ApplicationObject is set before Create() and cleared at the end,
 * because the application lives on the test's stack.
 */
#include <gtest/gtest.h>

#include <cstdlib>

#include "app/display/d3d_application.h"
#include "shell/core/frame_step.h"
#include "platform/ddraw/display.h"
#include "platform/window/window.h"
#include "platform/window/window_internal.h"

namespace win = platform::window;

namespace {

class FrameApp : public CD3DApplication {
 public:
  HRESULT FrameStep() override {
    ++frames;
    if (frames == fail_at) return E_FAIL;
    return KREPA_RunFrameStep(this);
  }
  HRESULT Cleanup() override {
    ++cleanups;
    return 0;
  }
  HRESULT SetupDeviceStates() override {
    ++setups;
    return 0;
  }
  int frames = 0, cleanups = 0, setups = 0;
  int fail_at = 0;  // the frame whose step fails (0: none)
};

}  // namespace

TEST(ApplicationRun, RunsFramesOverTheFrameStepAndClosesCleanly) {
  // Lets the run end without a user closing the window; it is unset below so that it cannot end
  // other runs in this process.
  setenv("ORV_CLOSE_AFTER_FRAMES", "5", 1);
  FrameApp app;
  ApplicationObject = &app;
  app.use_zbuffer = 1;
  app.window_width = 320;
  app.window_height = 240;
  FrameStepClearColour = 0x00204080;
  ASSERT_EQ(app.Create(nullptr, ""), 0);
  EXPECT_EQ(app.setups, 1);
  ASSERT_NE(app.device, nullptr);
  EXPECT_EQ(app.ready, 1);
  EXPECT_EQ(app.active, 1);
  EXPECT_EQ(app.z_mask, 0xFFFFFFFFu);  // the deepest z-buffer format was taken
  const int code = app.Run();
  EXPECT_EQ(code, 0);
  EXPECT_GE(app.frames, 4);
  EXPECT_EQ(app.cleanups, 1);
  EXPECT_EQ(app.framework, nullptr);
  EXPECT_FALSE(win::IsWindow(win::MainWindow()));
  platform::ddraw::FrontBufferImage img = platform::ddraw::FrontBufferPixels();
  ASSERT_EQ(img.width, 320u);
  ASSERT_EQ(img.height, 240u);
  EXPECT_EQ(img.pixels[0], 0x204080u);
  // Half of 320 x 240 is 38400, the start of row 120, so this is pixel 17 of that row.
  EXPECT_EQ(img.pixels[img.pixels.size() / 2 + 17], 0x204080u);
  unsetenv("ORV_CLOSE_AFTER_FRAMES");
  ApplicationObject = nullptr;
  win::DiscardMessages();
}

// A frame that fails closes the window, and the run answers a failure, not the close's 0.
TEST(ApplicationRun, AFailedFrameEndsTheRunAsAFailure) {
  FrameApp app;
  ApplicationObject = &app;
  app.window_width = 320;
  app.window_height = 240;
  // Frames 1 and 2 are drawn; frame 3 returns E_FAIL before drawing, so the count stops at 3.
  app.fail_at = 3;
  ASSERT_EQ(app.Create(nullptr, ""), 0);
  EXPECT_EQ(app.Run(), 1);
  EXPECT_EQ(app.frames, 3);
  EXPECT_FALSE(win::IsWindow(win::MainWindow()));
  ApplicationObject = nullptr;
  win::DiscardMessages();
}
