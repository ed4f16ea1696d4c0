/*
 * Drives an application object through window messages, pauses, surface loss and device failure,
 * then checks the fields it leaves behind. CountingApp counts device-state set-ups and surface
 * restores, while AppTest collects message texts instead of showing boxes and undoes the
 * program-wide hooks after each test. A device factory or window size has to be set before
 * Create(), which builds the window and the display from them. The registry test at the end uses
 * neither class.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "app/base/build_config.h"
#include "app/display/d3d_application.h"
#include "app/display/window_input.h"
#include "app/base/game_clock.h"
#include "app/base/screen_metrics.h"
#include "shell/core/krepa.h"
#include "app/draw/dynamic_vertex_buffer.h"
#include "platform/d3d/recording_device.h"
#include "platform/ddraw/display.h"
#include "platform/window/msgbox.h"
#include "platform/window/window.h"

namespace win = platform::window;
namespace d3d = platform::d3d;
namespace dd = platform::ddraw;

namespace {

// The device's maker fails while `failures` is above 0 (counting down) and for hardware ids.
int g_failures = 0;
HRESULT FailingFactory(d3d::IDirect3D7* direct3d, const GUID& id, IDirectDrawSurface7* target,
                       d3d::IDirect3DDevice7** out) {
  // With the count at 0 the request goes on to CreateDevice with its id unchanged, so a refusal of
  // a hardware id comes from there and not from this function.
  if (g_failures > 0) {
    --g_failures;
    return dd::DDERR_INVALIDPARAMS;
  }
  return direct3d->CreateDevice(id, target, out);
}

// Ignores the requested id, so whichever device record is current ends up on a recording device,
// whose states the tests can read back.
HRESULT RecordingFactory(d3d::IDirect3D7*, const GUID&, IDirectDrawSurface7* target, d3d::IDirect3DDevice7** out) {
  d3d::CRecordingDevice* r = nullptr;
  HRESULT hr = d3d::CreateRecordingDevice(target, &r);
  *out = r;
  return hr;
}

class CountingApp : public Krepa {
 public:
  HRESULT SetupDeviceStates() override {
    ++setups;
    // Off by default, so tests that only count set-ups skip the real device states; tests that
    // read states or the viewport turn it on before Create().
    return record_states ? Krepa::SetupDeviceStates() : 0;
  }
  HRESULT RestoreAfterSurfaceLoss() override {
    ++restores;
    return 0;
  }
  HRESULT FrameStep() override {
    // Loses the surfaces just before the frame is drawn. The flag is cleared first, so one request
    // costs one frame its surfaces and the next frame runs normally.
    if (lose_next) {
      lose_next = false;
      ddraw->LoseSurfaces();
    }
    return Krepa::FrameStep();
  }
  int setups = 0, restores = 0;
  bool lose_next = false, record_states = false;
};

class AppTest : public testing::Test {
 protected:
  void SetUp() override {
    boxes_.clear();
    win::SetMessageBoxHook([this](const win::MessageBoxRequest& r) {
      boxes_.push_back(r.text);
      return 0;
    });
    ApplicationObject = &app_;
    app_.window_width = 640;
    app_.window_height = 480;
  }
  // Returns void because gtest's ASSERT macros can only be used in functions without a return
  // value.
  void Create() {
    ASSERT_EQ(app_.Create(nullptr, ""), 0);
    ASSERT_TRUE(app_.current_device->windowed);
  }
  void TearDown() override {
    // A test may have destroyed the window itself, hence the check. The window goes while
    // ApplicationObject still points at app_, which is cleared last.
    if (win::IsWindow(app_.main_window)) win::DestroyWindow(app_.main_window);
    win::DiscardMessages();
    // The hook captures this fixture, so it has to be removed before the fixture is destroyed.
    win::SetMessageBoxHook(nullptr);
    HOLVA_SetDeviceFactory(nullptr);
    dd::SetDesktopBitDepthOverride(0);
    ApplicationObject = nullptr;
  }
  LRESULT Send(UINT m, WPARAM wp, LPARAM lp) { return win::SendMessage(app_.main_window, m, wp, lp); }
  CountingApp app_;
  std::vector<std::string> boxes_;
};

}  // namespace

TEST_F(AppTest, SizeMessagesResetTheDisplayOrKeepTheWindowAtItsLeast) {
  Create();
  EXPECT_EQ(app_.setups, 1);
  // Send delivers only the message and does not resize the window, so the rebuild counted below is
  // caused by the message alone.
  Send(win::WM_SIZE, win::SIZE_RESTORED, MAKELPARAM(200, 150));
  EXPECT_EQ(app_.setups, 2);  // restored always rebuilds the display
  EXPECT_EQ(app_.ready, 1);

  win::SetWindowPos(app_.main_window, 0, 0, 300, 400, win::SWP_NOMOVE);
  // Read after SetWindowPos, so that set-ups caused by that call are not taken for the effect of
  // the maximise message.
  const int before = app_.setups;
  Send(win::WM_SIZE, win::SIZE_MAXIMIZED, MAKELPARAM(300, 400));
  RECT rc;
  win::GetClientRect(app_.main_window, &rc);
  EXPECT_EQ(rc.right, 320);  // widened to the least width
  EXPECT_EQ(rc.bottom, 400);
  EXPECT_EQ(app_.framework->width, 320u);  // the resize itself came back as a restored size
  EXPECT_GT(app_.setups, before);

  Send(win::WM_SIZE, win::SIZE_MINIMIZED, 0);
  EXPECT_EQ(app_.active, 0);
  Send(win::WM_SIZE, win::SIZE_RESTORED, MAKELPARAM(320, 400));
  EXPECT_EQ(app_.active, 1);
}

TEST_F(AppTest, KeyIndicesAreBoundedAndExtendedKeysAddAHundred) {
  Create();
  // Builds the lParam of a key message: repeat count 1 in the low word, scan code in bits 16 to
  // 23, extended flag in bit 24. The table index is the scan code, plus 100 for an extended key,
  // so 0x1C gives 28 + 100 = 128.
  auto key = [](u32 scan, bool extended) { return static_cast<LPARAM>(1u | (scan << 16) | (extended ? 1u << 24 : 0u)); };
  Send(win::WM_KEYDOWN, 0, key(0x1C, true));  // keypad Enter
  EXPECT_EQ(app_.key_table[128], 1);
  EXPECT_EQ(app_.last_key, 128);
  Send(win::WM_KEYDOWN, 0, key(0xFF, true));  // 355: beyond the table
  Send(win::WM_KEYDOWN, 0, key(0x9B, true));  // 255: one past the last entry
  // Both out-of-range keys must be dropped whole: last_key still names keypad Enter.
  EXPECT_EQ(app_.last_key, 128);
  // A real key-up also carries bits 30 and 31, the previous key state and the transition. They
  // must not disturb the index, which has to be 128 again for the entry to be cleared.
  Send(win::WM_KEYUP, 0, key(0x1C, true) | static_cast<LPARAM>(0xC0000000u));
  EXPECT_EQ(app_.key_table[128], 0);
  Send(win::WM_KEYDOWN, 0, key(0x2A, false));  // left shift, read by the scripts
  EXPECT_EQ(app_.key_table[0x2A], 1);
}

// In a window the pointer's moves give the program-wide mouse position the input object reads.
TEST_F(AppTest, InAWindowThePointersMovesGiveTheMousePosition) {
  Create();
  input_window.mouse_x = input_window.mouse_y = 0;
  Send(win::WM_MOUSEMOVE, 0, MAKELPARAM(120, 75));
  EXPECT_EQ(input_window.mouse_x, 120);
  EXPECT_EQ(input_window.mouse_y, 75);
  // The position is program-wide and outlives the fixture, so it is put back to zero for later
  // tests.
  input_window.mouse_x = input_window.mouse_y = 0;
}

TEST_F(AppTest, ScreenSaverAndSizingCommandsAreSwallowedOthersReachTheDefault) {
  Create();
  // Windows uses the low four bits of a system command internally, so SC_SCREENSAVE \| 2 must
  // still be recognised as the screen saver command.
  for (WPARAM cmd : {win::SC_SCREENSAVE, win::SC_MONITORPOWER, win::SC_SCREENSAVE | 2, win::SC_MAXIMIZE, win::SC_SIZE}) {
    EXPECT_EQ(Send(win::WM_SYSCOMMAND, cmd, 0), 0);
  }
  EXPECT_FALSE(win::IsIconic(app_.main_window));
  Send(win::WM_SYSCOMMAND, win::SC_MINIMIZE, 0);
  EXPECT_TRUE(win::IsIconic(app_.main_window));
  EXPECT_EQ(app_.active, 0);
  win::ShowWindow(app_.main_window, win::SW_RESTORE);
  Send(win::WM_SYSCOMMAND, win::SC_CLOSE, 0);  // the default handling posts the close
  win::MSG m;
  ASSERT_TRUE(win::PeekMessage(&m, true));
  EXPECT_EQ(m.message, win::WM_CLOSE);
}

TEST_F(AppTest, NestedPausesStopFramesAndHoldTheClockThroughTheFrameRateUpdate) {
  Create();
  app_.Pause(true);
  app_.Pause(true);
  const float held = GameClock.game_time;
  HOLVA_UpdateFrameRate(false);
  EXPECT_EQ(GameClock.game_time, held);  // real time never replaces the held game time
  app_.Pause(false);
  EXPECT_EQ(app_.ready, 0);
  // Two pauses less one resume leave PauseCount at 1. The power message acts as the missing resume
  // and brings it to 0; the second message then finds nothing to undo and must not take the count
  // below zero.
  Send(win::WM_POWERBROADCAST, win::PBT_APMRESUMESUSPEND, 0);
  EXPECT_EQ(app_.ready, 1);
  Send(win::WM_POWERBROADCAST, win::PBT_APMRESUMESUSPEND, 0);  // no suspend before it
  EXPECT_EQ(PauseCount, 0);
  EXPECT_EQ(app_.ready, 1);
}

TEST_F(AppTest, LostSurfacesAreRestoredAtPresentationAndAWrongModeResetsTheWindow) {
  Create();
  app_.lose_next = true;
  EXPECT_EQ(app_.RenderFrame(), 0);
  EXPECT_EQ(app_.restores, 1);
  EXPECT_EQ(app_.RenderFrame(), 0);
  EXPECT_EQ(app_.restores, 1);
  const int setups = app_.setups;
  // Changes the desktop's colour depth beneath the windowed display. The next frame must notice,
  // rebuild the display exactly once and still succeed.
  dd::SetDesktopBitDepthOverride(16);
  EXPECT_EQ(app_.RenderFrame(), 0);
  EXPECT_EQ(app_.setups, setups + 1);
}

TEST_F(AppTest, AFailingHardwareDeviceFallsBackToSoftwareAfterOneBox) {
  // A hand-made driver with one hardware and one software device makes the default pick the
  // hardware one, which leaves the software record as the fallback.
  ENUM_DRIVER p;
  p.description = "Primary Display Driver";
  p.hardware_caps.dwCaps2 = dd::DDCAPS2_CANRENDERWINDOWED;
  p.modes = dd::DisplayModes();
  ENUM_DEVICE hal;
  hal.name = "HAL";
  hal.desc.deviceGUID = d3d::IID_IDirect3DHALDevice;
  hal.desc.dwDevCaps = d3d::D3DDEVCAPS_HWRASTERIZATION;
  hal.desc.dwDeviceRenderBitDepth = d3d::DDBD_16 | d3d::DDBD_32;
  ENUM_DEVICE rgb = hal;
  rgb.name = "RGB Emulation";
  rgb.desc.deviceGUID = d3d::IID_IDirect3DRGBDevice;
  rgb.desc.dwDevCaps = 0;
  p.devices = {hal, rgb};
  ASSERT_EQ(HOLVA_EnumerateDriverList({p}, nullptr), S_OK);
  ASSERT_EQ(HOLVA_PickDefaultDevice(&app_.current_device, false), S_OK);
  ASSERT_TRUE(app_.current_device->hardware);
  // InitEnvironment is called directly here instead of through Create(), so the window and the
  // framework it works on are made by hand.
  win::WindowRequest r;
  r.proc = D3DWindowProc;
  app_.main_window = win::CreateWindow(r);
  app_.framework = new DisplayFramework();
  g_failures = 0;
  HOLVA_SetDeviceFactory(FailingFactory);
  EXPECT_EQ(app_.InitEnvironment(), 0);
  ASSERT_EQ(boxes_.size(), 1u);
  EXPECT_NE(boxes_[0].find("Unable to create Direct3DDevice object."), std::string::npos);
  EXPECT_NE(boxes_[0].find("Switching to software rasterizer."), std::string::npos);
  EXPECT_FALSE(app_.current_device->hardware);
  EXPECT_NE(app_.device, nullptr);

  // A software device that fails too: the failure stands, without a second box kind.
  app_.framework->ReleaseAll();
  // The current device is the software record by now, so a single refusal is final:
  // InitEnvironment has nothing left to switch to and answers D3DFWERR_NO3DDEVICE.
  g_failures = 1;
  boxes_.clear();
  EXPECT_EQ(app_.InitEnvironment(), D3DFWERR_NO3DDEVICE);
  EXPECT_TRUE(boxes_.empty());
}

TEST_F(AppTest, DeviceStatesAndTheFiveDynamicBuffers) {
  // Has to come before Create(), which is where the device is made.
  HOLVA_SetDeviceFactory(RecordingFactory);
  app_.record_states = true;
  Create();
  DWORD v = 0;
  app_.device->GetRenderState(d3d::D3DRENDERSTATE_AMBIENT, &v);
  EXPECT_EQ(v, 0x0A0A0A0Au);
  app_.device->GetRenderState(d3d::D3DRENDERSTATE_FOGSTART, &v);
  // Render states travel as DWORDs, so a float such as the fog start is stored as its bit pattern
  // and DW2F turns it back.
  EXPECT_FLOAT_EQ(d3d::DW2F(v), 0.312f);
  app_.device->GetRenderState(d3d::D3DRENDERSTATE_ZFUNC, &v);
  EXPECT_EQ(v, static_cast<DWORD>(d3d::D3DCMP_LESSEQUAL));
  app_.device->GetRenderState(d3d::D3DRENDERSTATE_ZENABLE, &v);
  EXPECT_EQ(v, 1u);
  app_.device->GetTextureStageState(2, d3d::D3DTSS_MINFILTER, &v);
  EXPECT_EQ(v, static_cast<DWORD>(d3d::D3DTFN_LINEAR));
  app_.device->GetRenderState(d3d::D3DRENDERSTATE_ANTIALIAS, &v);
  EXPECT_EQ(v, 0u);
  ASSERT_NE(DynamicVBTL, nullptr);
  ASSERT_NE(DynamicVBTL->buffer, nullptr);
  EXPECT_EQ(DynamicVBTL->buffer->FVF(), FVF_D3DTLVERTEX);
  EXPECT_EQ(DynamicVB3T->capacity, 4000);
  KREPA_SetTextureFilter(app_.device, 2);
  app_.device->GetTextureStageState(0, d3d::D3DTSS_MAGFILTER, &v);
  EXPECT_EQ(v, static_cast<DWORD>(d3d::D3DTFG_ANISOTROPIC));
  win::DestroyWindow(app_.main_window);
  EXPECT_EQ(DynamicVB, nullptr);  // released with the display
}

// In a window the back buffer has the client area's size, not the configured 640 x 480: the
// drawing size, the framework and the device's viewport (which clips every clear and 2D draw)
// take that size as soon as the device is set up, and again after a resize.
TEST_F(AppTest, InAWindowTheDrawingSizeAndTheViewportAreTheBackBuffers) {
  app_.window_width = 648;
  app_.window_height = 552;
  app_.record_states = true;  // the real device states, which prepare the camera
  // Starts from a size that differs from the window's, so the match checked below can only come
  // from the device set-up.
  KREPA_SetScreenMetrics(640, 480);
  Create();
  auto expect_size = [this](DWORD w, DWORD h) {
    DDSURFACEDESC2 back;
    app_.back_buffer->GetSurfaceDesc(&back);
    EXPECT_EQ(back.dwWidth, w);
    EXPECT_EQ(back.dwHeight, h);
    EXPECT_EQ(app_.framework->width, w);
    EXPECT_EQ(app_.framework->height, h);
    EXPECT_EQ(screen_metrics.width, static_cast<s32>(w));
    EXPECT_EQ(screen_metrics.height, static_cast<s32>(h));
    d3d::D3DVIEWPORT7 vp;
    ASSERT_EQ(app_.device->GetViewport(&vp), 0);
    EXPECT_EQ(vp.dwX, 0u);
    EXPECT_EQ(vp.dwY, 0u);
    EXPECT_EQ(vp.dwWidth, w);
    EXPECT_EQ(vp.dwHeight, h);
  };
  expect_size(648, 552);
  // No size message is sent by hand here: the resize itself must lead to the rebuild. Both
  // dimensions change, one growing and one shrinking, so a stale value would show.
  win::SetWindowPos(app_.main_window, 0, 0, 700, 500, win::SWP_NOMOVE);
  expect_size(700, 500);
}

TEST(KrepaRegistry, StringReadsStayInsideTheirBuffer) {
  // The process id keeps the directories of parallel test runs apart.
  const auto dir = std::filesystem::temp_directory_path() / ("orv_reg_" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir);
  // Sends the stored settings into the temporary directory, away from the user's own
  // configuration.
  setenv("XDG_CONFIG_HOME", dir.c_str(), 1);
  KREPA_SetBuildConfiguration(false);
  KREPA_RegWriteString("LastWorkingDir", "c:\\a\\rather\\long\\path\\");
  char buf[8] = "xxxxxxx";
  // The size counts the terminator: 8 bytes hold 7 characters and the closing null. The same cut
  // applies to a stored value and to a default.
  KREPA_RegReadString("LastWorkingDir", buf, "default", sizeof buf);
  EXPECT_STREQ(buf, "c:\\a\\ra");
  KREPA_RegReadString("Missing", buf, "a default too long", sizeof buf);
  EXPECT_STREQ(buf, "a defau");
  KREPA_RegWriteInt("Count", 42);
  DWORD n = 0;
  KREPA_RegReadInt("Count", &n, 7);
  EXPECT_EQ(n, 42u);
  KREPA_SetBuildConfiguration(true);
  // 5 is neither the stored 42 nor the default 7, so finding it unchanged shows that not even the
  // default was written.
  n = 5;
  KREPA_RegReadInt("Count", &n, 7);
  EXPECT_EQ(n, 5u);  // the game configuration never touches the registry
  unsetenv("XDG_CONFIG_HOME");
  std::filesystem::remove_all(dir);
}
