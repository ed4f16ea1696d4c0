// The application base: construction, pause, power notices, frame rate, z-buffer helpers.
#include "app/display/d3d_application.h"

#include "app/base/engine_switches.h"
#include "app/base/game_clock.h"
#include "platform/d3d/d3d.h"

CD3DApplication* ApplicationObject = nullptr;
HWND MainWindowHandle = nullptr;
s32 PauseCount = 0;
FRAMEWORK_MOUSE FrameworkMouse;
FRAME_RATE FrameRate;
BOOL ZBufferEnabled = 0;

CD3DApplication::CD3DApplication() {
  EngineSwitches = ENGINE_SWITCHES{};
  EngineSwitches.vsync = 1;
  EngineSwitches.mouse_interpolation = 1;
}

CD3DApplication::~CD3DApplication() {
  if (ApplicationObject == this) ApplicationObject = nullptr;
  ReleaseGammaControl(false);
  delete framework;
}

void CD3DApplication::Pause(bool pause) {
  // Kept at zero: a stray resume (a power resume notice without its suspend notice) must
  // not leave rendering stopped for good.
  if (!pause && PauseCount <= 0) return;
  PauseCount += pause ? 1 : -1;
  if (pause && PauseCount == 1) {
    ready_before_pause_ = ready;
    if (framework) framework->ShowGdiSurface(true);  // the box shows over a full-screen display
    ORV_TIME_Hold();
    ORV_TIME_Get(true);  // the game time variable shows the held time while paused
  } else if (!pause && PauseCount == 0) {
    ORV_TIME_Resume();
  }
  ready = (PauseCount == 0) ? ready_before_pause_ : 0;
}

HRESULT CD3DApplication::OnPowerSuspend(LPARAM) {
  Pause(true);
  return 1;
}

HRESULT CD3DApplication::OnPowerResume(LPARAM) {
  Pause(false);
  return 1;
}

void HOLVA_UpdateFrameRate(bool reset) {
  if (reset) {
    FrameRate.frames = 0;
    FrameRate.last_mark = 0.0f;
    return;
  }
  ++FrameRate.frames;
  const float real = ORV_TIME_NowMs() - GameClock.start;
  // A held clock keeps its frozen game time: the real time must not run through a pause.
  if (!GameClock.held) GameClock.game_time = real;
  const float now = real * 0.001f;
  if (now - FrameRate.last_mark > 1.0f) {
    FrameRate.fps = static_cast<float>(FrameRate.frames) / (now - FrameRate.last_mark);
    FrameRate.fps_copy = FrameRate.fps;
    FrameRate.frames = 0;
    FrameRate.last_mark = now;
  }
}

void HOLVA_EnableZBuffer() {
  CD3DApplication* app = ApplicationObject;
  if (app && app->device) app->device->SetRenderState(platform::d3d::D3DRENDERSTATE_ZENABLE, 1);
  ZBufferEnabled = 1;
}

bool UnlockZBuffer() {
  CD3DApplication* app = ApplicationObject;
  if (app && app->zbuffer_lock) {
    if (app->framework && app->framework->zbuffer) app->framework->zbuffer->Unlock(nullptr);
    app->zbuffer_lock = nullptr;
  }
  return true;
}

void HOLVA_ZMaskShiftAndRange(u32 mask, u16* shift, float* byte_maximum) {
  u16 s = 0;
  if (mask != 0) {
    while (!(mask & (1u << s))) ++s;  // ends: some bit is set
  }
  int bytes = 0;
  for (int i = 0; i < 4; ++i) bytes += ((mask >> (8 * i)) & 0xFF) != 0;
  if (shift) *shift = s;
  if (byte_maximum) *byte_maximum = static_cast<float>((bytes >= 4 ? 4294967296.0 : static_cast<double>(1ull << (8 * bytes))) - 1.0);
}

HRESULT CD3DApplication::ReadSurfaceFormats() {
  back_surface_desc = DDSURFACEDESC2{};
  zbuffer_surface_desc = DDSURFACEDESC2{};
  if (!framework || !framework->back) return E_FAIL;
  framework->back->GetSurfaceDesc(&back_surface_desc);
  back_memory = back_surface_desc.lpSurface;
  back_buffer_bits = back_surface_desc.ddpfPixelFormat.dwRGBBitCount;
  IDirectDrawSurface7* z = framework->zbuffer;
  if (!z) return E_FAIL;
  if (zbuffer_lock) UnlockZBuffer();
  // Read access to the depth values, for the picking and snapshot readers.
  HRESULT hr = z->Lock(nullptr, &zbuffer_surface_desc, platform::ddraw::DDLOCK_READONLY | platform::ddraw::DDLOCK_WAIT,
                       nullptr);
  if (FAILED(hr)) {
    z->GetSurfaceDesc(&zbuffer_surface_desc);
  } else {
    zbuffer_lock = zbuffer_surface_desc.lpSurface;
  }
  z_pitch = zbuffer_surface_desc.lPitch;
  zbuffer_bits = zbuffer_surface_desc.ddpfPixelFormat.dwZBufferBitDepth;
  z_mask = zbuffer_surface_desc.ddpfPixelFormat.dwZBitMask;
  HOLVA_ZMaskShiftAndRange(z_mask, &z_shift, &z_max_bytes);
  return hr;
}

float CD3DApplication::RefreshSurfaceInfo() {
  ReadSurfaceFormats();
  if (zbuffer_lock) UnlockZBuffer();
  const u32 range = z_mask >> z_shift;
  z_range = static_cast<float>(range);
  z_range_inverse = range ? 1.0f / z_range : 1.0f;
  return z_range;
}

HRESULT CD3DApplication::SetViewport(float x, float y, float width, float height) {
  if (!device) return D3DFWERR_NOVIEWPORT;
  platform::d3d::D3DVIEWPORT7 vp;
  vp.dwX = static_cast<DWORD>(x);
  vp.dwY = static_cast<DWORD>(y);
  vp.dwWidth = static_cast<DWORD>(width);
  vp.dwHeight = static_cast<DWORD>(height);
  vp.dvMinZ = 0.0f;
  vp.dvMaxZ = 1.0f;
  return FAILED(device->SetViewport(&vp)) ? D3DFWERR_NOVIEWPORT : 0;
}

void CD3DApplication::EvictManagedTextures() {
  if (d3d) d3d->EvictManagedTextures();
}

HWND CD3DApplication::CreateToolbar(HWND, DWORD, void*) {
  // The editor's toolbar belongs to its dialogs: no toolbar window (waits for subsystem 11).
  return nullptr;
}
