// A display-mode change and the full-screen switch.
#include "app/base/error_boxes.h"
#include "app/base/screen_metrics.h"
#include "app/display/d3d_application.h"
#include "app/text/text.h"
#include "game/menus/menu_config.h"
#include "game/menus/menu_display.h"
#include "game/menus/menu_hooks.h"
#include "platform/window/window.h"

namespace {

namespace d3d = platform::d3d;
namespace win = platform::window;

// In full screen the device's list is searched for the size and depth; the last match becomes
// the selected mode.
void SelectListedMode(D3D_DEVICE_INFO* device, s32 width, s32 height, s32 depth) {
  for (DWORD i = 0; i < device->mode_count; ++i) {
    const DDSURFACEDESC2& m = device->modes[i];
    if (m.ddpfPixelFormat.dwRGBBitCount == static_cast<DWORD>(depth) && m.dwWidth == static_cast<DWORD>(width) &&
        m.dwHeight == static_cast<DWORD>(height)) {
      device->current_mode = m;
      device->current_mode_index = i;
    }
  }
}

}  // namespace

void ORV_MENU_ChangeDisplayMode(s32 width, s32 height, s32 depth) {
  CD3DApplication* app = ApplicationObject;
  if (!app || !app->device || !app->framework || !app->current_device) return;
  // 1. The frame ends black; the fonts go with the old display.
  app->device->Clear(0, nullptr, d3d::D3DCLEAR_TARGET | d3d::D3DCLEAR_ZBUFFER, 0, 1.0f, 0);
  app->framework->EndScene();
  app->framework->Present();
  ORV_TEXT_ReleaseFonts();
  // 2-3. The mode asked for, and the window's client area or the listed mode that has it.
  app->framework->display_bits = static_cast<DWORD>(depth);
  app->framework->height = static_cast<DWORD>(height);
  app->framework->width = static_cast<DWORD>(width);
  if (app->current_device->windowed) {
    RECT at{};
    win::GetWindowRect(app->main_window, &at);
    win::SetWindowPos(app->main_window, at.left, at.top, width, height, win::SWP_SHOWWINDOW);
  } else {
    SelectListedMode(app->current_device, width, height, depth);
  }
  // 4-5. The display again; its size (the client area, no border taken off) gives the screen
  // metrics and the projection centre, and the ramp is set on it.
  if (FAILED(app->ResetDisplay())) {
    ShowInfoPopup("Error Changing Environment");
  } else if (app->framework) {
    KREPA_SetScreenMetrics(static_cast<s32>(app->framework->width), static_cast<s32>(app->framework->height));
    ORV_MENU_ApplyGammaRamp();
    if (g_menu_config) g_menu_config->mode_change_guard = true;
  }
  // 6. Whatever happened: the fonts, the cinematic's bitmaps and a new scene.
  ORV_TEXT_CreateFonts();
  ORV_MENU_Hooks().restore_cinematic_bitmaps();
  if (app->framework) app->framework->BeginScene();
}

void ORV_MENU_SetFullScreen(bool on) {
  ORV_MENU_Hooks().apply_video_mode();
  if (g_menu_config) g_menu_config->full_screen = on;
  ORV_MENU_Hooks().restore_cinematic_bitmaps();
}
