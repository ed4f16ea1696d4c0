/*
 * Forwards the running frame's display requests to one application object, its framework and its
 * device. KREPA_SetFrameApplication stores the pointer and each of the other functions tests it
 * first, falling back to a default or doing nothing when it is null. The pointer is not owned
 * here, so it must be replaced or set to null before the application is destroyed.
 */
#include "app/draw/frame_display.h"

#include "app/display/d3d_application.h"
#include "app/draw/draw.h"

namespace d3d = platform::d3d;

namespace {
CD3DApplication* g_app = nullptr;  // the application whose frame runs
}  // namespace

void KREPA_SetFrameApplication(CD3DApplication* app) { g_app = app; }

bool KREPA_FrameBeginScene() { return g_app ? g_app->framework->BeginScene() : true; }

void KREPA_FrameEndScene() {
  if (g_app) g_app->framework->EndScene();
}

void KREPA_FrameClear(u32 flags, u32 colour, float z, const RECT* rect) {
  if (!g_app) return;
  d3d::D3DRECT r;
  if (rect) {
    r.x1 = rect->left;
    r.y1 = rect->top;
    r.x2 = rect->right;
    r.y2 = rect->bottom;
  }
  DWORD what = 0;
  if (flags & 1) what |= d3d::D3DCLEAR_TARGET;
  // A depth clear without a z-buffer is dropped; if nothing else was asked for, the device is not
  // called at all.
  if ((flags & 2) && g_app->framework->zbuffer) what |= d3d::D3DCLEAR_ZBUFFER;
  // A rectangle count of 0 with a null pointer clears the whole target.
  if (what) g_app->device->Clear(rect ? 1 : 0, rect ? &r : nullptr, what, colour, z, 0);
}

void KREPA_FrameSetRenderState(u32 state, u32 value) {
  if (g_app) g_app->device->SetRenderState(state, value);
}

void KREPA_FrameDisplaySize(s32* w, s32* h) {
  *w = g_app ? static_cast<s32>(g_app->framework->width) : 640;
  *h = g_app ? static_cast<s32>(g_app->framework->height) : 480;
}

bool KREPA_FrameDisplayChanged() {
  if (!g_app) return false;
  const bool changed = g_app->framework->display_changed != 0;
  g_app->framework->display_changed = 0;
  return changed;
}

void KREPA_FrameDebugText(s32 x, s32 y, const char* text) {
  if (g_app) HOLVA_DrawDebugText(x, y, text);
}

void KREPA_FrameDrawRect(float x, float y, float w, float h, float z, u32 colour) {
  // Passing the same colour twice makes the gradient a flat fill.
  if (g_app) HOLVA_DrawGradientRect(g_app->device, x, y, x + w, y + h, z, colour, colour);
}

void KREPA_FrameUpdateRate(bool count) {
  if (g_app) HOLVA_UpdateFrameRate(!count);
}

float KREPA_FramesPerSecond() { return g_app ? FrameRate.fps : 0.0f; }
