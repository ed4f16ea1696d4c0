// The frame step on the application object: its display hooks answer from the object's
// display framework and device. Main thread only.
#include "app/display/d3d_application.h"
#include "shell/core/frame_services.h"
#include "shell/core/frame_step.h"
#include "app/draw/draw.h"

namespace d3d = platform::d3d;

u32 FrameStepClearColour = 0x00000000;

namespace {

CD3DApplication* g_app = nullptr;  // the application whose frame runs

bool BeginScene() { return g_app->framework->BeginScene(); }

void InstallDisplayHooks(CD3DApplication* app) {
  g_app = app;
  FRAME_DISPLAY& d = KREPA_FrameDisplay();
  d.begin_scene = BeginScene;
  d.end_scene = [] { g_app->framework->EndScene(); };
  d.clear = [](u32 flags, u32 colour, float z, const RECT* rect) {
    d3d::D3DRECT r;
    if (rect) {
      r.x1 = rect->left;
      r.y1 = rect->top;
      r.x2 = rect->right;
      r.y2 = rect->bottom;
    }
    DWORD what = 0;
    if (flags & 1) what |= d3d::D3DCLEAR_TARGET;
    if ((flags & 2) && g_app->framework->zbuffer) what |= d3d::D3DCLEAR_ZBUFFER;
    if (what) g_app->device->Clear(rect ? 1 : 0, rect ? &r : nullptr, what, colour, z, 0);
  };
  d.set_render_state = [](u32 state, u32 value) {
    g_app->device->SetRenderState(state, value);
  };
  d.display_size = [](s32* w, s32* h) {
    *w = static_cast<s32>(g_app->framework->width);
    *h = static_cast<s32>(g_app->framework->height);
  };
  d.display_changed = [] {
    const bool changed = g_app->framework->display_changed != 0;
    g_app->framework->display_changed = 0;
    return changed;
  };
  d.draw_rect = [](float x, float y, float w, float h, float z, u32 colour) {
    HOLVA_DrawGradientRect(g_app->device, x, y, x + w, y + h, z, colour, colour);
  };
  d.draw_debug_text = [](s32 x, s32 y, const char* text) { HOLVA_DrawDebugText(x, y, text); };
  d.update_frame_rate = [](bool count) { HOLVA_UpdateFrameRate(!count); };
  d.frames_per_second = [] { return FrameRate.fps; };
}

}  // namespace

HRESULT KREPA_RunFrameStep(CD3DApplication* app) {
  if (!app || !app->framework || !app->device) return E_FAIL;
  // Installed again for another application, or after the hooks were reset (a later
  // application may sit where an earlier one was).
  if (app != g_app || KREPA_FrameDisplay().begin_scene != BeginScene) InstallDisplayHooks(app);
  const HRESULT hr = KREPA_FrameStep();
  // The display may be rebuilt under the next frame; the hooks are installed again then.
  return hr;
}
