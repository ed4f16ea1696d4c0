// DirectDraw 7 stand-in: the display. One driver (the primary display driver: no
// identifier, desktop-compatible, renders in a window), its display modes at 16 and 32
// bits (the display's own sizes, always with 640 x 480), the display object with its
// cooperative level, the primary surface (alone in a window, or with one back buffer in a
// flip chain in full screen), the clipper, the gamma ramp, the cooperative-level test and
// lost surfaces.
//
// Presentation: a flip, or a blit onto the primary, shows the primary's pixels in the
// window: full screen (SDL desktop full screen) scaled with the aspect kept, windowed 1:1
// into the client area, through the gamma ramp as a table. Without a display the primary
// stays in memory and is read back with FrontBufferPixels.
//
// Lost surfaces: while a full-screen display object's window is minimised the cooperative
// test answers DDERR_NOEXCLUSIVEMODE and the display's surfaces (the primary, its back
// buffer and the surfaces it made in video memory) are lost until RestoreAllSurfaces.
//
// Main thread only.
#pragma once

#include <vector>

#include "platform/ddraw/ddraw.h"

namespace platform::ddraw {

constexpr HRESULT DDERR_INVALIDMODE = MakeDdResult(120);
constexpr HRESULT DDERR_NOCLIPPERATTACHED = MakeDdResult(205);
constexpr HRESULT DDERR_NOHWND = MakeDdResult(569);

// Cooperative levels.
constexpr DWORD DDSCL_FULLSCREEN = 0x1, DDSCL_ALLOWREBOOT = 0x2, DDSCL_NOWINDOWCHANGES = 0x4,
                DDSCL_NORMAL = 0x8, DDSCL_EXCLUSIVE = 0x10, DDSCL_FPUSETUP = 0x800;
constexpr DWORD DDSDM_STANDARDVGAMODE = 0x1;
constexpr DWORD DDFLIP_WAIT = 0x1;
constexpr DWORD DDFLIP_NOVSYNC = 0x8;  // present at once, without waiting for the refresh
constexpr DWORD DDSGR_CALIBRATE = 0x1;
// Driver capabilities (DDCAPS dwCaps2).
constexpr DWORD DDCAPS2_CANRENDERWINDOWED = 0x80000;
// DirectDrawEnumerateEx flags.
constexpr DWORD DDENUM_ATTACHEDSECONDARYDEVICES = 0x1, DDENUM_DETACHEDSECONDARYDEVICES = 0x2,
                DDENUM_NONDISPLAYDEVICES = 0x4;
constexpr DWORD DDENUMRET_CANCEL = 0, DDENUMRET_OK = 1;

struct DDCAPS {
  DWORD dwCaps = 0;
  DWORD dwCaps2 = 0;
  DWORD dwVidMemTotal = 0;
  DWORD dwVidMemFree = 0;
};

struct DDGAMMARAMP {
  WORD red[256] = {};
  WORD green[256] = {};
  WORD blue[256] = {};
};

class IDirectDrawClipper {
 public:
  DWORD AddRef() { return ++refs_; }
  DWORD Release();
  HRESULT SetHWnd(DWORD flags, HWND window);
  HRESULT GetHWnd(HWND* out);

 private:
  friend class IDirectDraw7;
  IDirectDrawClipper() = default;
  u32 refs_ = 1;
  HWND window_ = nullptr;
};

class IDirectDrawGammaControl {
 public:
  DWORD AddRef();
  DWORD Release();
  HRESULT GetGammaRamp(DWORD flags, DDGAMMARAMP* ramp);
  HRESULT SetGammaRamp(DWORD flags, DDGAMMARAMP* ramp);

 private:
  friend HRESULT QueryGammaControl(IDirectDrawSurface7*, IDirectDrawGammaControl**);
  explicit IDirectDrawGammaControl(IDirectDraw7* dd);
  IDirectDraw7* dd_;
  u32 refs_ = 1;
};

using LPDDENUMMODESCALLBACK2 = HRESULT (*)(DDSURFACEDESC2* mode, void* context);
using LPDDENUMCALLBACKEXA = BOOL (*)(GUID* driver, char* description, char* name, void* context, void* monitor);

class DisplaySurface;

class IDirectDraw7 {
 public:
  DWORD AddRef() { return ++refs_; }
  DWORD Release();  // answers the count left; 0 frees the object

  // DDSCL_NORMAL (windowed) or DDSCL_EXCLUSIVE | DDSCL_FULLSCREEN; the window may not be
  // null. Going back to normal leaves full screen and restores the desktop mode.
  HRESULT SetCooperativeLevel(HWND window, DWORD flags);
  HRESULT TestCooperativeLevel();
  // The mode shown: the one set in full screen, else the desktop's.
  HRESULT GetDisplayMode(DDSURFACEDESC2* out);
  // Only in exclusive full-screen mode, only for a listed mode (DDERR_INVALIDMODE).
  HRESULT SetDisplayMode(DWORD width, DWORD height, DWORD bits, DWORD refresh, DWORD flags);
  HRESULT RestoreDisplayMode();
  HRESULT EnumDisplayModes(DWORD flags, DDSURFACEDESC2* filter, void* context, LPDDENUMMODESCALLBACK2 callback);
  HRESULT GetCaps(DDCAPS* hardware, DDCAPS* emulation);
  // The primary (DDSCAPS_PRIMARYSURFACE; with DDSCAPS_FLIP | DDSCAPS_COMPLEX and a back
  // buffer count of 1 in full screen, the back buffer attached), or any memory surface.
  HRESULT CreateSurface(DDSURFACEDESC2* desc, IDirectDrawSurface7** out, void* outer);
  HRESULT CreateClipper(DWORD flags, IDirectDrawClipper** out, void* outer);
  HRESULT RestoreAllSurfaces();
  HRESULT FlipToGDISurface();

  // ---- for the platform layer and tests ----
  HWND Window() const { return window_; }
  bool Exclusive() const { return exclusive_; }
  DisplaySurface* Primary() const { return primary_; }
  const DDGAMMARAMP& Gamma() const { return gamma_; }
  void SetGamma(const DDGAMMARAMP& ramp) { gamma_ = ramp; }
  // Marks every surface of the display lost (as a full-screen switch away would).
  void LoseSurfaces();
  void Register(DisplaySurface* s);
  void Unregister(DisplaySurface* s);

 private:
  friend HRESULT DirectDrawCreateEx(const GUID* driver, IDirectDraw7** out);
  IDirectDraw7();
  ~IDirectDraw7();
  u32 refs_ = 1;
  HWND window_ = nullptr;
  bool exclusive_ = false;
  bool mode_set_ = false;
  DDSURFACEDESC2 mode_;
  u32 desktop_bits_at_level_ = 0;  // the desktop depth when the windowed level was set
  DisplaySurface* primary_ = nullptr;
  std::vector<DisplaySurface*> surfaces_;
  DDGAMMARAMP gamma_;
};

// Creates the display object of a driver: null is the primary display driver, the only one.
HRESULT DirectDrawCreateEx(const GUID* driver, IDirectDraw7** out);
// Lists the drivers: the primary display driver only, with a null identifier.
HRESULT DirectDrawEnumerateEx(LPDDENUMCALLBACKEXA callback, void* context, DWORD flags);

// What the platform's interface queries on a surface give.
HRESULT SetSurfaceClipper(IDirectDrawSurface7* surface, IDirectDrawClipper* clipper);
HRESULT QueryGammaControl(IDirectDrawSurface7* primary, IDirectDrawGammaControl** out);

// The display's modes (sorted by width, height, bits), and its desktop: both from SDL when
// there is a display, else a fixed set (640 x 480, 800 x 600, 1024 x 768; desktop 1024 x 768
// at 32 bits). Tests may replace the desktop's depth (0 goes back to the real one).
std::vector<DDSURFACEDESC2> DisplayModes();
DDSURFACEDESC2 DesktopMode();
void SetDesktopBitDepthOverride(u32 bits);

// The last presented frame as 0x00RRGGBB pixels (after the gamma table), row by row, and its
// size; empty before the first presentation. The headless backend's read-back: with a
// display it is made only for the frames the capture writes and where the window cannot take
// the primary's pixels as they are.
struct FrontBufferImage {
  u32 width = 0, height = 0;
  std::vector<u32> pixels;
};
FrontBufferImage FrontBufferPixels();

}  // namespace platform::ddraw
