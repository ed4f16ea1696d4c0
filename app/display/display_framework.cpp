/*
 * Brings up DirectDraw and Direct3D for one window, puts finished frames on the screen and tears
 * everything down again. Setup stores the request, then Initialise makes the display object, the
 * colour buffers, the device and, if wanted, the z-buffer, each step using members set by the ones
 * before. A failing step returns its code and Setup releases what had been made. The target
 * rectangle links the rest: buffer creation and Move set it, and Present copies to it.
 */
#include "app/display/display_framework.h"

#include <algorithm>
#include <vector>

#include "app/base/engine_switches.h"
#include "platform/base/log.h"
#include "platform/ddraw/frame_pacer.h"
#include "platform/window/window.h"

namespace dd = platform::ddraw;
namespace d3d = platform::d3d;
namespace win = platform::window;

namespace {

HRESULT PlatformDevice(IDirect3D7* direct3d, const GUID& id, IDirectDrawSurface7* target, IDirect3DDevice7** out) {
  return direct3d->CreateDevice(id, target, out);
}

D3D_DEVICE_FACTORY g_factory = PlatformDevice;

bool IsHardwareId(const GUID& id) {
  return id == d3d::IID_IDirect3DHALDevice || id == d3d::IID_IDirect3DTnLHalDevice;
}

// The whole flag word is compared, not a single bit, so a depth format with any further flag is
// left out.
HRESULT CollectZFormat(dd::DDPIXELFORMAT* pf, void* context) {
  // Formats with a stencil part are not used.
  if (pf->dwFlags == dd::DDPF_ZBUFFER) static_cast<std::vector<dd::DDPIXELFORMAT>*>(context)->push_back(*pf);
  return d3d::D3DENUMRET_OK;
}

// A 640x480 client area whose corner lies at screen position (100, 50) gives {100, 50, 740, 530}.
RECT ClientInScreen(HWND window) {
  RECT rc{};
  win::GetClientRect(window, &rc);
  POINT a{rc.left, rc.top}, b{rc.right, rc.bottom};
  win::ClientToScreen(window, &a);
  win::ClientToScreen(window, &b);
  return {a.x, a.y, b.x, b.y};
}

// Takes the pointer by reference and nulls it, so a second release does nothing. Answers the
// references still held elsewhere, 0 for a null pointer.
template <typename T>
DWORD ReleaseNull(T*& p) {
  DWORD left = 0;
  if (p) left = p->Release();
  p = nullptr;
  return left;
}

}  // namespace

// Null brings the platform's own function back, so CreateDevice can call g_factory without a test.
void HOLVA_SetDeviceFactory(D3D_DEVICE_FACTORY factory) { g_factory = factory ? factory : PlatformDevice; }

HRESULT DisplayFramework::Setup(HWND w, GUID* driver, GUID* device_id, DDSURFACEDESC2* mode, DWORD flags) {
  const bool wants_full = (flags & D3DFW_FULLSCREEN) != 0;
  // Only a full-screen request needs a mode. Bad arguments are turned away before a member
  // changes, so an existing display is left alone.
  if (!w || !device_id || (wants_full && !mode)) return E_INVALIDARG;
  window = w;
  // wants_full is tested before mode is read, because mode may be null for a window.
  stereo = (flags & D3DFW_STEREO) && wants_full && (mode->ddsCaps.dwCaps2 & dd::DDSCAPS2_STEREOSURFACELEFT);
  full_screen = wants_full;
  wants_zbuffer_ = (flags & D3DFW_ZBUFFER) != 0;
  HRESULT hr = Initialise(driver, device_id, mode);
  // The release's own result is dropped, so the caller sees the code of the step that failed.
  if (FAILED(hr)) {
    ReleaseAll();
    return hr;
  }
  return S_OK;
}

HRESULT DisplayFramework::Initialise(GUID* driver, GUID* device_id, DDSURFACEDESC2* mode) {
  // The z-buffer has to live where the device renders: video memory for hardware devices, system
  // memory for the others. CreateZBuffer reads this later.
  zbuffer_memory = IsHardwareId(*device_id) ? dd::DDSCAPS_VIDEOMEMORY : dd::DDSCAPS_SYSTEMMEMORY;
  HRESULT hr = CreateDirectDraw(driver);
  if (FAILED(hr)) return hr;
  hr = full_screen ? CreateFullscreenBuffers(mode) : CreateWindowedBuffers();
  if (FAILED(hr)) return hr;
  hr = CreateDevice(*device_id);
  if (FAILED(hr)) return hr;
  if (wants_zbuffer_) {
    hr = CreateZBuffer(*device_id);
    if (FAILED(hr)) return hr;
  }
  device->Clear(0, nullptr, d3d::D3DCLEAR_TARGET | d3d::D3DCLEAR_ZBUFFER, 0, 1.0f, 0);
  return S_OK;
}

HRESULT DisplayFramework::CreateDirectDraw(GUID* driver) {
  if (FAILED(dd::DirectDrawCreateEx(driver, &ddraw))) return D3DFWERR_NODIRECTDRAW;
  // The cooperative level has to be set before the display mode and the surfaces; exclusive access
  // is what allows the mode change and flipping.
  const DWORD level = full_screen ? (dd::DDSCL_EXCLUSIVE | dd::DDSCL_FULLSCREEN | dd::DDSCL_ALLOWREBOOT)
                                  : dd::DDSCL_NORMAL;
  if (FAILED(ddraw->SetCooperativeLevel(window, level | dd::DDSCL_FPUSETUP))) return D3DFWERR_COULDNTSETCOOPLEVEL;
  DDSURFACEDESC2 desktop;
  ddraw->GetDisplayMode(&desktop);
  // This is still the desktop's mode, so a desktop of 8 bits or fewer also refuses a full-screen
  // start in a 16-bit mode.
  if (desktop.ddpfPixelFormat.dwRGBBitCount <= 8) return D3DFWERR_NOWINDOWABLEDISPLAY;
  return S_OK;
}

HRESULT DisplayFramework::CreateFullscreenBuffers(DDSURFACEDESC2* mode) {
  target = {0, 0, static_cast<s32>(mode->dwWidth), static_cast<s32>(mode->dwHeight)};
  width = mode->dwWidth;
  height = mode->dwHeight;
  const DWORD bits = mode->ddpfPixelFormat.dwRGBBitCount;
  const DWORD vga = (width == 640 && height == 480 && bits == 16) ? dd::DDSDM_STANDARDVGAMODE : 0;
  if (FAILED(ddraw->SetDisplayMode(width, height, bits, mode->dwRefreshRate, vga))) return D3DFWERR_BADDISPLAYMODE;

  DDSURFACEDESC2 pd;
  pd.dwFlags = dd::DDSD_CAPS | dd::DDSD_BACKBUFFERCOUNT;
  pd.dwBackBufferCount = 1;
  pd.ddsCaps.dwCaps = dd::DDSCAPS_PRIMARYSURFACE | dd::DDSCAPS_FLIP | dd::DDSCAPS_COMPLEX | dd::DDSCAPS_3DDEVICE;
  pd.ddsCaps.dwCaps2 = dd::DDSCAPS2_HINTANTIALIASING;
  if (stereo) {
    pd.ddsCaps.dwCaps |= dd::DDSCAPS_VIDEOMEMORY;
    pd.ddsCaps.dwCaps2 |= dd::DDSCAPS2_STEREOSURFACELEFT;
  }
  HRESULT hr = ddraw->CreateSurface(&pd, &front, nullptr);
  // Running out of video memory keeps its own code, so a caller can tell it from other failures;
  // the windowed path does the same.
  if (FAILED(hr)) return hr == dd::DDERR_OUTOFVIDEOMEMORY ? hr : D3DFWERR_NOPRIMARY;
  dd::DDSCAPS2 caps;
  caps.dwCaps = dd::DDSCAPS_BACKBUFFER;
  // The back buffer was created together with the primary as one flipping chain, so it is fetched
  // here, not created.
  if (FAILED(front->GetAttachedSurface(&caps, &back))) return D3DFWERR_NOBACKBUFFER;
  if (stereo) {
    // Cleared first, so that the back buffer bit of the previous search does not take part in this
    // one.
    caps = dd::DDSCAPS2{};
    caps.dwCaps2 = dd::DDSCAPS2_STEREOSURFACELEFT;
    if (FAILED(back->GetAttachedSurface(&caps, &back_buffer_left))) return D3DFWERR_NOBACKBUFFER;
  }
  display_bits = bits;
  return S_OK;
}

HRESULT DisplayFramework::CreateWindowedBuffers() {
  target = ClientInScreen(window);
  // An empty client area, as of a minimised window, still gives a 1x1 buffer instead of a
  // zero-sized surface request.
  width = static_cast<DWORD>(std::max(1, target.right - target.left));
  height = static_cast<DWORD>(std::max(1, target.bottom - target.top));

  DDSURFACEDESC2 pd;
  pd.dwFlags = dd::DDSD_CAPS;
  pd.ddsCaps.dwCaps = dd::DDSCAPS_PRIMARYSURFACE;
  pd.ddsCaps.dwCaps2 = dd::DDSCAPS2_HINTANTIALIASING;
  HRESULT hr = ddraw->CreateSurface(&pd, &front, nullptr);
  if (FAILED(hr)) return hr == dd::DDERR_OUTOFVIDEOMEMORY ? hr : D3DFWERR_NOPRIMARY;

  // The primary surface is the whole desktop; the clipper keeps Present from drawing over other
  // windows that cover this one.
  dd::IDirectDrawClipper* clipper = nullptr;
  if (FAILED(ddraw->CreateClipper(0, &clipper, nullptr))) return D3DFWERR_NOCLIPPER;
  clipper->SetHWnd(0, window);
  dd::SetSurfaceClipper(front, clipper);
  clipper->Release();

  DDSURFACEDESC2 bd;
  bd.dwFlags = dd::DDSD_CAPS | dd::DDSD_HEIGHT | dd::DDSD_WIDTH;
  bd.dwWidth = width;
  bd.dwHeight = height;
  // A separate offscreen surface, not part of a flipping chain, which is why Present has to copy
  // it in a window.
  bd.ddsCaps.dwCaps = dd::DDSCAPS_OFFSCREENPLAIN | dd::DDSCAPS_3DDEVICE;
  bd.ddsCaps.dwCaps2 = dd::DDSCAPS2_HINTANTIALIASING;
  hr = ddraw->CreateSurface(&bd, &back, nullptr);
  if (FAILED(hr)) return hr == dd::DDERR_OUTOFVIDEOMEMORY ? hr : D3DFWERR_NOBACKBUFFER;
  DDSURFACEDESC2 primary_desc;
  front->GetSurfaceDesc(&primary_desc);
  display_bits = primary_desc.ddpfPixelFormat.dwRGBBitCount;
  return S_OK;
}

HRESULT DisplayFramework::CreateDevice(const GUID& device_id) {
  if (FAILED(d3d::CreateDirect3D(&d3d))) return D3DFWERR_NODIRECT3D;
  // Needs the back buffer as render target. A factory that reports success but leaves no device
  // counts as a failure too.
  if (FAILED(g_factory(d3d, device_id, back, &device)) || !device) return D3DFWERR_NO3DDEVICE;
  d3d::D3DVIEWPORT7 vp;
  vp.dwX = 0;
  vp.dwY = 0;
  vp.dwWidth = width;
  vp.dwHeight = height;
  vp.dvMinZ = 0.0f;
  vp.dvMaxZ = 1.0f;
  if (FAILED(device->SetViewport(&vp))) return D3DFWERR_NOVIEWPORT;
  return S_OK;
}

HRESULT DisplayFramework::CreateZBuffer(const GUID& device_id) {
  DDSURFACEDESC2 zd;
  // Starts from the back buffer's description because the z-buffer must match its size; flags,
  // capabilities and pixel format are then replaced.
  back->GetSurfaceDesc(&zd);
  zd.dwFlags = dd::DDSD_CAPS | dd::DDSD_HEIGHT | dd::DDSD_WIDTH | dd::DDSD_PIXELFORMAT;
  zd.ddsCaps = dd::DDSCAPS2{};
  zd.ddsCaps.dwCaps = dd::DDSCAPS_ZBUFFER | zbuffer_memory;
  std::vector<dd::DDPIXELFORMAT> formats;
  d3d->EnumZBufferFormats(device_id, CollectZFormat, &formats);
  std::stable_sort(formats.begin(), formats.end(), [](const dd::DDPIXELFORMAT& a, const dd::DDPIXELFORMAT& b) {
    return a.dwZBufferBitDepth < b.dwZBufferBitDepth;
  });
  // Walks the ascending list backwards, deepest first: with 16, 24 and 32 bits, 32 is tried first
  // and 16 last. A format that fails at some step gives way to the next.
  for (auto it = formats.rbegin(); it != formats.rend(); ++it) {
    zd.ddpfPixelFormat = *it;
    IDirectDrawSurface7* z = nullptr;
    if (FAILED(ddraw->CreateSurface(&zd, &z, nullptr))) continue;
    bool ok = SUCCEEDED(back->AddAttachedSurface(z));
    if (ok && back_buffer_left) ok = SUCCEEDED(back_buffer_left->AddAttachedSurface(z));
    // The device was created before the z-buffer was attached; setting the same target again makes
    // it take up the new attachment.
    if (ok) ok = SUCCEEDED(device->SetRenderTarget(back, 0));
    if (ok) {
      zbuffer = z;
      return S_OK;
    }
    // Undoes the attachments, so the next format starts with buffers that carry no z-buffer.
    back->DeleteAttachedSurface(0, z);
    if (back_buffer_left) back_buffer_left->DeleteAttachedSurface(0, z);
    z->Release();
  }
  return D3DFWERR_NOZBUFFER;
}

HRESULT DisplayFramework::Present() {
  if (!front) return D3DFWERR_NOFRONTBUFFER;
  // The presentation waits for the display's refresh while the engine's switch is on; where
  // the display offers no such wait the presenter paces the frames to the mode's rate.
  dd::SetPresentVerticalSync(EngineSwitches.vsync != 0);
  if (full_screen) {
    if (EngineSwitches.vsync) return front->Flip(nullptr, dd::DDFLIP_WAIT);
    // Without vsync the frame is copied instead of flipped, as a copy is not tied to the refresh.
    RECT src{0, 0, target.right - target.left, target.bottom - target.top};
    return front->Blt(&target, back, &src, dd::DDBLT_WAIT, nullptr);
  }
  // The offsets move the destination's corner and shrink the source alike, so nothing is scaled.
  // Target {100, 50, 740, 530} with offsets 10 and 20 copies {0, 0, 630, 460} to {110, 70, 740,
  // 530}, both 630x460.
  RECT src{0, 0, target.right - target.left - offset_x, target.bottom - target.top - offset_y};
  RECT dst{target.left + offset_x, target.top + offset_y, target.right, target.bottom};
  return front->Blt(&dst, back, &src, dd::DDBLT_WAIT, nullptr);
}

bool DisplayFramework::BeginScene() {
  if (!device || FAILED(device->BeginScene())) return false;
  // Counts successful begins only, and EndScene likewise, so a failed call leaves the depth
  // unchanged.
  ++scene_depth;
  return true;
}

bool DisplayFramework::EndScene() {
  if (!device || FAILED(device->EndScene())) return false;
  --scene_depth;
  return true;
}

HRESULT DisplayFramework::ShowGdiSurface(bool redraw) {
  if (ddraw && full_screen) {
    ddraw->FlipToGDISurface();
    (void)redraw;  // the window has no frame or menu bar to redraw
  }
  return S_OK;
}

void DisplayFramework::Move(s32 x, s32 y) {
  if (full_screen) return;
  display_changed = 1;
  // With follow_client the window is asked for its client area and x and y are ignored; otherwise
  // they are the new screen corner and the size from set-up is kept.
  if (follow_client) {
    target = ClientInScreen(window);
  } else {
    target = {x, y, x + static_cast<s32>(width), y + static_cast<s32>(height)};
  }
}

HRESULT DisplayFramework::RestoreAllSurfaces() {
  if (ddraw) ddraw->RestoreAllSurfaces();
  return S_OK;
}

HRESULT DisplayFramework::ReleaseAll() {
  // Leaves exclusive mode while the display object still exists. The device then goes before the
  // surfaces it renders to, and the display object last.
  if (ddraw) ddraw->SetCooperativeLevel(window, dd::DDSCL_NORMAL);
  const DWORD device_left = ReleaseNull(device);
  ReleaseNull(back);
  ReleaseNull(back_buffer_left);
  ReleaseNull(zbuffer);
  ReleaseNull(front);
  ReleaseNull(d3d);
  const DWORD ddraw_left = ReleaseNull(ddraw);
  // Only the device's and the display object's counts are checked. The members are null by now
  // even if references remain, so the code is a report and calling again does not retry.
  if (device_left != 0 || ddraw_left != 0) {
    plog::Printf(plog::Level::Warn, "display: objects still referenced at release (device %u, display %u)",
                 device_left, ddraw_left);
    return D3DFWERR_NONZEROREFCOUNT;
  }
  return S_OK;
}
