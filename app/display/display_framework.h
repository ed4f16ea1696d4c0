// The display of one device: the display object, the front and back buffers (a flip chain in
// full screen, a primary with a clipper and an off-screen back buffer in a window), the
// Direct3D device and the z-buffer; presentation of each finished frame.
//
// Owned by the application (CD3DApplication), which creates it in Create and destroys it in
// CleanupEnvironment; its objects are built by Setup and released by ReleaseAll around every
// display reset. Main thread only.
#pragma once

#include "app/display/device_enum.h"
#include "platform/d3d/d3d.h"
#include "platform/ddraw/display.h"

using platform::d3d::IDirect3D7;
using platform::d3d::IDirect3DDevice7;
using platform::ddraw::IDirectDraw7;
using platform::ddraw::IDirectDrawSurface7;

// Set-up and presentation results.
constexpr HRESULT D3DFWERR_INITIALIZATIONFAILED = static_cast<HRESULT>(0x82000000u);
constexpr HRESULT D3DFWERR_NODIRECTDRAW = static_cast<HRESULT>(0x82000001u);
constexpr HRESULT D3DFWERR_COULDNTSETCOOPLEVEL = static_cast<HRESULT>(0x82000002u);
constexpr HRESULT D3DFWERR_NODIRECT3D = static_cast<HRESULT>(0x82000003u);
constexpr HRESULT D3DFWERR_NO3DDEVICE = static_cast<HRESULT>(0x82000004u);
constexpr HRESULT D3DFWERR_NOZBUFFER = static_cast<HRESULT>(0x82000005u);
constexpr HRESULT D3DFWERR_INVALIDZBUFFERDEPTH = static_cast<HRESULT>(0x82000006u);
constexpr HRESULT D3DFWERR_NOVIEWPORT = static_cast<HRESULT>(0x82000007u);
constexpr HRESULT D3DFWERR_NOPRIMARY = static_cast<HRESULT>(0x82000008u);
constexpr HRESULT D3DFWERR_NOCLIPPER = static_cast<HRESULT>(0x82000009u);
constexpr HRESULT D3DFWERR_BADDISPLAYMODE = static_cast<HRESULT>(0x8200000Au);
constexpr HRESULT D3DFWERR_NOBACKBUFFER = static_cast<HRESULT>(0x8200000Bu);
constexpr HRESULT D3DFWERR_NONZEROREFCOUNT = static_cast<HRESULT>(0x8200000Cu);
constexpr HRESULT D3DFWERR_NORENDERTARGET = static_cast<HRESULT>(0x8200000Du);
constexpr HRESULT D3DFWERR_NOWINDOWABLEDISPLAY = static_cast<HRESULT>(0x8200000Eu);
constexpr HRESULT D3DFWERR_NOFRONTBUFFER = static_cast<HRESULT>(0x8200000Fu);

// Setup flags.
constexpr DWORD D3DFW_FULLSCREEN = 0x1;
constexpr DWORD D3DFW_STEREO = 0x2;
constexpr DWORD D3DFW_ZBUFFER = 0x4;

// How a device is made for a target: the platform's Direct3D by default; tests put a device
// that fails on request or records what it is given here. Null goes back to the default.
using D3D_DEVICE_FACTORY = HRESULT (*)(IDirect3D7* d3d, const GUID& id, IDirectDrawSurface7* target,
                                       IDirect3DDevice7** out);
void HOLVA_SetDeviceFactory(D3D_DEVICE_FACTORY factory);

class DisplayFramework {
 public:
  DisplayFramework() = default;
  ~DisplayFramework() { ReleaseAll(); }
  DisplayFramework(const DisplayFramework&) = delete;
  DisplayFramework& operator=(const DisplayFramework&) = delete;

  // flags: D3DFW_*. E_INVALIDARG without a window or device, or full screen without a mode.
  // On failure everything built is released.
  HRESULT Setup(HWND window, GUID* driver, GUID* device, DDSURFACEDESC2* mode, DWORD flags);
  // Flip (full screen with V-sync) or blit of the back buffer; the platform's result
  // (DDERR_SURFACELOST is the caller's to handle); 0x8200000F without a front buffer.
  HRESULT Present();
  bool BeginScene();
  bool EndScene();
  HRESULT ShowGdiSurface(bool redraw);
  void Move(s32 x, s32 y);
  HRESULT RestoreAllSurfaces();
  // 0x8200000C when the device or the display object is still referenced elsewhere.
  HRESULT ReleaseAll();
  HRESULT Destroy() { return ReleaseAll(); }

  HWND window = nullptr;
  BOOL stereo = 0;
  IDirectDraw7* ddraw = nullptr;
  IDirect3D7* d3d = nullptr;
  IDirect3DDevice7* device = nullptr;
  IDirectDrawSurface7* back_buffer_left = nullptr;
  DWORD zbuffer_memory = 0;  // DDSCAPS_VIDEOMEMORY or DDSCAPS_SYSTEMMEMORY
  BOOL full_screen = 0;
  BOOL follow_client = 0;
  DWORD display_bits = 0;
  RECT target{};  // screen coordinates
  BOOL display_changed = 0;  // set on moves, resizes and toggles; the frame step clears it
  s16 offset_y = 0, offset_x = 0;
  IDirectDrawSurface7* zbuffer = nullptr;
  IDirectDrawSurface7* front = nullptr;
  IDirectDrawSurface7* back = nullptr;
  DWORD width = 0, height = 0;
  s16 scene_depth = 0;

 private:
  HRESULT Initialise(GUID* driver, GUID* device_id, DDSURFACEDESC2* mode);
  HRESULT CreateDirectDraw(GUID* driver);
  HRESULT CreateFullscreenBuffers(DDSURFACEDESC2* mode);
  HRESULT CreateWindowedBuffers();
  HRESULT CreateDevice(const GUID& device_id);
  HRESULT CreateZBuffer(const GUID& device_id);
  bool wants_zbuffer_ = false;
};
