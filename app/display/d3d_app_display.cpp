// The application's display: Create, the environment, display reset, frame rendering and
// the full-screen toggle.
#include <algorithm>
#include <new>

#include "app/base/build_config.h"
#include "app/display/d3d_application.h"
#include "app/base/error_boxes.h"
#include "app/display/window_input.h"
#include "app/base/config_values.h"
#include "app/base/screen_metrics.h"
#include "platform/window/msgbox.h"
#include "platform/window/window.h"

namespace win = platform::window;
namespace dd = platform::ddraw;

namespace {

// The window state before the display went full screen (program-wide, one window).
bool g_last_windowed = true;
// Style and rectangle are written when ResetDisplay leaves the window and read when it returns to
// it.
DWORD g_saved_style = 0;
RECT g_saved_rect{};


// The system-menu bit wins over the child bit when both are set. The game configuration then
// strips the title bar, border and buttons from whichever style was chosen.
DWORD WindowStyleFor(DWORD bits) {
  DWORD style = win::WS_OVERLAPPEDWINDOW;
  if (bits & D3DAPP_STYLE_SYSMENU_ONLY) {
    style = win::WS_SYSMENU | win::WS_MINIMIZEBOX;
  } else if (bits & D3DAPP_STYLE_CHILD) {
    style = win::WS_CHILD;
  }
  if (KREPA_IsGameConfiguration()) {
    style &= ~(win::WS_CAPTION | win::WS_SYSMENU | win::WS_THICKFRAME | win::WS_MINIMIZEBOX | win::WS_MAXIMIZEBOX);
  }
  return style;
}

}  // namespace

// A quit is a mark on the message queue that the loops look for, not something a window procedure
// handles, so it is posted. Any other message is sent and has been handled by the time this
// returns.
void HOLVA_DeliverWindowMessage(HWND window, UINT message) {
  if (message == win::WM_QUIT) {
    win::PostQuitMessage(0);
  } else {
    win::SendMessage(window, message, 0, 0);
  }
}

// Passing true first puts back the ramp that InitEnvironment read from the display, which needs
// the control to be alive still. A second call does nothing, since the pointer is cleared.
void CD3DApplication::ReleaseGammaControl(bool restore_saved) {
  if (!gamma_control) return;
  if (restore_saved) gamma_control->SetGammaRamp(dd::DDSGR_CALIBRATE, &saved_gamma_ramp);
  gamma_control->Release();
  gamma_control = nullptr;
}

// These members are copies of the framework's pointers, so they are cleared without a Release; the
// framework releases the objects itself.
void CD3DApplication::ForgetDisplayObjects() {
  ddraw = nullptr;
  d3d = nullptr;
  device = nullptr;
  back_buffer = back_buffer_left = nullptr;
}

// Works in a fixed order: choose a device, build the framework, get a window, then set up the
// display on it. The ready switch comes on only at the end, so size messages that arrive while the
// window is being created cannot start a display reset.
HRESULT CD3DApplication::Create(void*, const char*) {
  // Must be set before the window exists, because D3DWindowProc passes messages on only through
  // this pointer.
  if (!ApplicationObject) ApplicationObject = this;
  HRESULT hr = HOLVA_EnumerateDevices(confirm_device);
  if (FAILED(hr)) {
    ShowFrameworkError(hr, MSGERR_APPMUSTEXIT);
    return hr;
  }
  hr = HOLVA_PickDefaultDevice(&current_device, false);
  if (FAILED(hr)) {
    ShowFrameworkError(hr, MSGERR_APPMUSTEXIT);
    return hr;
  }
  hr = InitBeforeWindow();
  if (FAILED(hr)) {
    ShowFrameworkError(hr, MSGERR_APPMUSTEXIT);
    return hr;
  }
  framework = new (std::nothrow) DisplayFramework();
  if (!framework) {
    win::MessageBox(nullptr, "Not enough memory!\n\nThis Program will now exit.", caption, win::MB_ICONERROR);
    return E_OUTOFMEMORY;
  }
  if (toolbar) {
    if (toolbar->vertical) {
      framework->offset_x = 98;
    } else {
      framework->offset_y = 26;
    }
  }
  // A host's window is taken over by replacing its procedure; the old one is kept so that
  // HandleMessage can pass on what it does not finish. The active flag is set by hand here,
  // without waiting for a size message.
  if (host_window) {
    main_window = host_window;
    previous_proc = win::SetWindowProc(host_window, D3DWindowProc);
    subclassed = 1;
    active = 1;
  } else {
    win::WindowRequest request;
    request.title = caption;
    request.style = WindowStyleFor(window_style);
    request.width = window_width;
    request.height = window_height;
    request.parent = parent_window;
    request.proc = D3DWindowProc;
    // Asks for the double-click messages that HandleMessage turns into button flag 4.
    request.double_clicks = true;
    main_window = win::CreateWindow(request);
    if (!main_window) return E_OUTOFMEMORY;
  }
  MainWindowHandle = main_window;
  if (window_style & D3DAPP_STYLE_ACCEPT_FILES) win::DragAcceptFiles(main_window, true);
  hr = InitEnvironment();
  if (FAILED(hr)) {
    ShowFrameworkError(hr, MSGERR_APPMUSTEXIT);
    CleanupEnvironment();
    return E_FAIL;
  }
  if (subclassed) framework->follow_client = 1;
  ready = 1;
  if (toolbar) toolbar->window = CreateToolbar(main_window, toolbar->control, nullptr);
  framework->Present();
  RefreshSurfaceInfo();
  return 0;
}

// Tries the current device and, if a hardware device fails, warns and tries again with the
// software one. A failure on a device without the hardware flag ends the loop, so the warning
// cannot repeat for ever.
HRESULT CD3DApplication::InitEnvironment() {
  for (;;) {
    DWORD flags = 0;
    if (!current_device->windowed) flags |= D3DFW_FULLSCREEN;
    if (current_device->stereo) flags |= D3DFW_STEREO;
    if (use_zbuffer) flags |= D3DFW_ZBUFFER;
    ReleaseGammaControl(false);
    HRESULT hr = framework->Setup(main_window, current_device->driver_guid, current_device->device_guid,
                                  &current_device->current_mode, flags);
    if (SUCCEEDED(hr)) {
      ddraw = framework->ddraw;
      d3d = framework->d3d;
      device = framework->device;
      back_buffer = framework->back;
      back_buffer_left = framework->back_buffer_left;
      back_buffer->GetSurfaceDesc(&back_buffer_desc);
      // The drawing size is the back buffer's real size (in a window, the client area, not
      // the configured mode) before anything is set up on the device: the device states
      // prepare the camera, whose projection sets the viewport from these metrics, and every
      // clear and 2D draw is clipped to that viewport.
      KREPA_SetScreenMetrics(static_cast<s32>(back_buffer_desc.dwWidth), static_cast<s32>(back_buffer_desc.dwHeight));
      // The gamma control is optional: without it the pointer stays null and set-up goes on. Both
      // ramps start from the same reading; the saved one is what ReleaseGammaControl writes back.
      if (framework->front && SUCCEEDED(dd::QueryGammaControl(framework->front, &gamma_control))) {
        gamma_control->GetGammaRamp(0, &saved_gamma_ramp);
        gamma_control->GetGammaRamp(0, &gamma_ramp);
      }
      input_window.full_screen = framework->full_screen != 0;
      input_window.screen_width = static_cast<s32>(framework->width);
      input_window.screen_height = static_cast<s32>(framework->height);
      hr = SetupDeviceStates();
      if (SUCCEEDED(hr)) return 0;
      // Undone in reverse: the gamma control and the device's objects go before the framework
      // releases the device and surfaces they depend on.
      ReleaseGammaControl(false);
      ReleaseDeviceObjects();
      framework->ReleaseAll();
    }
    ForgetDisplayObjects();
    if (!current_device->hardware) return hr;
    ShowFrameworkError(hr, MSGWARN_SWITCHEDTOSOFTWARE);
    // With no software device to fall back on, the failure stands.
    if (FAILED(HOLVA_PickDefaultDevice(&current_device, true))) return hr;
  }
}

// Both switches go off first, so that messages handled during the teardown neither draw nor reset
// the display. Create calls this on failure and WM_DESTROY calls it again later; the null
// framework makes the second call skip the display part.
void CD3DApplication::CleanupEnvironment() {
  active = 0;
  ready = 0;
  ReleaseGammaControl(true);
  if (framework) {
    ReleaseDeviceObjects();
    framework->Destroy();
    delete framework;
    framework = nullptr;
    ForgetDisplayObjects();
    Cleanup();
  }
  HOLVA_FreeDeviceModes();
}

// Tears the display down and builds it again on the same window, for the mode that current_device
// now asks for. The caller keeps ready off meanwhile if the window's style may change, since a
// size message would otherwise start a reset inside this one.
HRESULT CD3DApplication::ResetDisplay() {
  // A failure closes the window by a posted WM_CLOSE: the callers (the size handling, the
  // toggle, the frame) are still running on the objects a close would tear down.
  ReleaseGammaControl(true);
  ReleaseDeviceObjects();
  HRESULT hr = framework->ReleaseAll();
  ForgetDisplayObjects();
  if (FAILED(hr)) {
    ShowFrameworkError(hr, MSGERR_APPMUSTEXIT);
    win::PostMessage(main_window, win::WM_CLOSE, 0, 0);
    return hr;
  }
  const bool windowed = current_device->windowed != 0;
  // Touches the window only when the mode really changes. Going full screen saves style and
  // rectangle; coming back restores them, so a window from (100, 100) to (740, 580) returns at 640
  // x 480 in its old place.
  if (windowed != g_last_windowed) {
    if (windowed) {
      win::SetWindowStyle(main_window, g_saved_style);
      win::SetWindowPos(main_window, g_saved_rect.left, g_saved_rect.top, g_saved_rect.right - g_saved_rect.left,
                        g_saved_rect.bottom - g_saved_rect.top, win::SWP_SHOWWINDOW);
    } else {
      g_saved_style = win::GetWindowStyle(main_window);
      win::GetWindowRect(main_window, &g_saved_rect);
      DWORD style = win::WS_POPUP | win::WS_VISIBLE;
      if (!KREPA_IsGameConfiguration()) style |= win::WS_SYSMENU;
      win::SetWindowStyle(main_window, style);
    }
    g_last_windowed = windowed;
  }
  hr = InitEnvironment();
  if (FAILED(hr)) {
    ShowFrameworkError(hr, MSGERR_APPMUSTEXIT);
    win::PostMessage(main_window, win::WM_CLOSE, 0, 0);
    return hr;
  }
  RefreshSurfaceInfo();
  return 0;
}

// Returning 0 keeps the application running even when nothing was drawn; a failure makes Run
// destroy the window.
HRESULT CD3DApplication::RenderFrame() {
  INPUT_WINDOW_STATE& w = input_window;
  // The motion gathered by OnMouseMove since the last frame is moved out and zeroed, so each pixel
  // counts once. This happens before the display checks, so a skipped frame still uses it up.
  FrameworkMouse.motion_x = w.window_motion_x;
  FrameworkMouse.motion_y = w.window_motion_y;
  w.window_motion_x = 0;
  w.window_motion_y = 0;
  // Motion with the left button held also adds to the drag, unless the weapon is readied
  // automatically. A missing configuration counts as that option being off.
  if ((w.mouse_button_flags & 1) && !(g_config && g_config->auto_ready_weapon)) {
    FrameworkMouse.drag_x += FrameworkMouse.motion_x;
    FrameworkMouse.drag_y += FrameworkMouse.motion_y;
  }
  if (!ddraw) return D3DFWERR_INITIALIZATIONFAILED;
  HRESULT hr = ddraw->TestCooperativeLevel();
  if (FAILED(hr)) {
    // Another program holds the screen, or exclusive mode is lost for now: wait for it to come
    // back instead of ending the application.
    if (hr == dd::DDERR_EXCLUSIVEMODEALREADYSET || hr == dd::DDERR_NOEXCLUSIVEMODE) return 0;  // skipped
    if (hr == dd::DDERR_WRONGMODE && current_device && current_device->windowed) return ResetDisplay();
    return hr;
  }
  hr = RunPendingDialogs(0.0f);
  if (FAILED(hr)) return hr;
  hr = FrameStep();
  if (FAILED(hr)) return hr;
  hr = framework->Present();
  if (SUCCEEDED(hr)) return 0;
  // The surfaces' contents are gone, so they are restored and refilled; this frame is lost and the
  // next one draws normally.
  if (hr == dd::DDERR_SURFACELOST) {
    framework->RestoreAllSurfaces();
    RestoreAfterSurfaceLoss();
    return 0;
  }
  return hr;
}

// Flips the wanted mode and lets ResetDisplay carry it out. It returns 0 on failure too:
// ResetDisplay has then already posted the close, and ready stays off so that no frame runs before
// it.
HRESULT CD3DApplication::ToggleFullscreen() {
  ready = 0;
  current_device->windowed = !current_device->windowed;
  if (toolbar && toolbar->window) win::ShowWindow(toolbar->window, current_device->windowed ? win::SW_SHOW : win::SW_HIDE);
  if (FAILED(ResetDisplay())) {
    ShowInfoPopup("ChangeEnvironement Failed");
    return 0;
  }
  ready = 1;
  // Set by hand as well, because size messages are not the only way the display changes.
  if (framework) framework->display_changed = 1;
  return 0;
}
