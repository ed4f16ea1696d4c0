// The display object: driver, modes, cooperative level, primary surface, clipper, gamma,
// lost surfaces.
#include "platform/ddraw/display.h"

#include <SDL.h>

#include <algorithm>
#include <cstring>
#include <new>

#include "platform/base/log.h"
#include "platform/ddraw/display_internal.h"
#include "platform/window/window.h"
#include "platform/window/window_internal.h"

namespace platform::ddraw {
namespace {

namespace win = platform::window;

// Zero means no override, in which case DesktopMode reports the depth it gets from SDL or its
// default.
u32 g_desktop_bits_override = 0;

// The pitch has no row padding: 640 pixels at 16 bits give 640 * 2 = 1280 bytes.
DDSURFACEDESC2 ModeDesc(u32 width, u32 height, u32 bits, u32 refresh) {
  DDSURFACEDESC2 d;
  d.dwFlags = DDSD_WIDTH | DDSD_HEIGHT | DDSD_PITCH | DDSD_PIXELFORMAT | DDSD_REFRESHRATE;
  d.dwWidth = width;
  d.dwHeight = height;
  d.lPitch = static_cast<LONG>(width * (bits / 8));
  d.dwRefreshRate = refresh;
  d.ddpfPixelFormat = DisplayPixelFormat(bits);
  return d;
}

// The refresh rate is left out on purpose of the match, so SetDisplayMode can accept a size and
// depth with whatever rate was asked for.
bool SameMode(const DDSURFACEDESC2& a, u32 w, u32 h, u32 bits) {
  return a.dwWidth == w && a.dwHeight == h && a.ddpfPixelFormat.dwRGBBitCount == bits;
}

}  // namespace

// Depths other than 16 and 24 come out as XRGB8888, even 8, which is why DesktopMode replaces the
// format for palette depths.
DDPIXELFORMAT DisplayPixelFormat(u32 bits) {
  if (bits == 16) return MakePixelFormat(PixelKind::RGB565);
  if (bits == 24) return MakePixelFormat(PixelKind::RGB888);
  return MakePixelFormat(PixelKind::XRGB8888);
}

// 640 x 480 is in the list whatever SDL reports, and each size is offered at both 16 and 32 bits.
// SetDisplayMode accepts only what this list contains.
std::vector<DDSURFACEDESC2> DisplayModes() {
  std::vector<std::pair<u32, u32>> sizes = {{640, 480}};
  if (win::EnsureVideo() && SDL_GetNumVideoDisplays() > 0) {
    const int n = SDL_GetNumDisplayModes(0);
    // SDL returns a negative count on failure; the loop then does not run and the sizes already in
    // the list remain.
    for (int i = 0; i < n; ++i) {
      SDL_DisplayMode m;
      if (SDL_GetDisplayMode(0, i, &m) == 0 && m.w >= 640 && m.h >= 480)
        sizes.emplace_back(static_cast<u32>(m.w), static_cast<u32>(m.h));
    }
    SDL_DisplayMode desk;
    if (SDL_GetDesktopDisplayMode(0, &desk) == 0 && desk.w >= 640 && desk.h >= 480)
      sizes.emplace_back(static_cast<u32>(desk.w), static_cast<u32>(desk.h));
  } else {
    sizes.insert(sizes.end(), {{800, 600}, {1024, 768}});
  }
  // std::unique removes only neighbouring duplicates, so the sort must come first. SDL can list
  // one size several times, once per refresh rate or format. The order, by width and then height,
  // is also the order of enumeration.
  std::sort(sizes.begin(), sizes.end());
  sizes.erase(std::unique(sizes.begin(), sizes.end()), sizes.end());
  std::vector<DDSURFACEDESC2> modes;
  for (auto [w, h] : sizes) {
    modes.push_back(ModeDesc(w, h, 16, 60));
    modes.push_back(ModeDesc(w, h, 32, 60));
  }
  return modes;
}

// Starts from 1024 x 768, 32 bits, 60 Hz and keeps those values when video or the desktop query
// fails, so callers get a usable description either way.
DDSURFACEDESC2 DesktopMode() {
  u32 w = 1024, h = 768, bits = 32, refresh = 60;
  SDL_DisplayMode desk;
  if (win::EnsureVideo() && SDL_GetNumVideoDisplays() > 0 && SDL_GetDesktopDisplayMode(0, &desk) == 0) {
    w = static_cast<u32>(desk.w);
    h = static_cast<u32>(desk.h);
    // Only two depths are reported: a 15-bit desktop counts as 16 and a 24-bit one as 32.
    bits = SDL_BITSPERPIXEL(desk.format) <= 16 ? 16 : 32;
    // SDL gives 0 for an unknown rate; the default of 60 then stays.
    if (desk.refresh_rate > 0) refresh = static_cast<u32>(desk.refresh_rate);
  }
  if (g_desktop_bits_override) bits = g_desktop_bits_override;
  DDSURFACEDESC2 d = ModeDesc(w, h, bits, refresh);
  if (bits <= 8) {
    d.ddpfPixelFormat = DDPIXELFORMAT{};
    d.ddpfPixelFormat.dwFlags = DDPF_RGB | DDPF_PALETTEINDEXED8;
    d.ddpfPixelFormat.dwRGBBitCount = bits;
  }
  return d;
}

// Changing the depth after a windowed SetCooperativeLevel makes TestCooperativeLevel answer
// DDERR_WRONGMODE, as a real change of desktop depth does. Passing 0 removes the override.
void SetDesktopBitDepthOverride(u32 bits) { g_desktop_bits_override = bits; }

// ---- clipper and gamma control ------------------------------------------------------------

DWORD IDirectDrawClipper::Release() {
  // The count is kept in a local because refs_ is gone once the object has deleted itself.
  const DWORD left = --refs_;
  if (left == 0) delete this;
  return left;
}

// The window is only stored for GetHWnd. DisplaySurface::Blt checks whether a clipper is present
// and clips to the display object's own window.
HRESULT IDirectDrawClipper::SetHWnd(DWORD, HWND window) {
  window_ = window;
  return DD_OK;
}

HRESULT IDirectDrawClipper::GetHWnd(HWND* out) {
  if (!out) return DDERR_INVALIDPARAMS;
  *out = window_;
  return DD_OK;
}

// Holds a reference on the display object until the last Release, so dd_ stays valid for the ramp
// calls even if the caller lets go of the display first.
IDirectDrawGammaControl::IDirectDrawGammaControl(IDirectDraw7* dd) : dd_(dd) { dd_->AddRef(); }
DWORD IDirectDrawGammaControl::AddRef() { return ++refs_; }
DWORD IDirectDrawGammaControl::Release() {
  const DWORD left = --refs_;
  if (left == 0) {
    dd_->Release();
    delete this;
  }
  return left;
}

HRESULT IDirectDrawGammaControl::GetGammaRamp(DWORD, DDGAMMARAMP* ramp) {
  if (!ramp) return DDERR_INVALIDPARAMS;
  *ramp = dd_->Gamma();
  return DD_OK;
}

HRESULT IDirectDrawGammaControl::SetGammaRamp(DWORD, DDGAMMARAMP* ramp) {
  if (!ramp) return DDERR_INVALIDPARAMS;
  dd_->SetGamma(*ramp);  // shown from the next presentation on
  return DD_OK;
}

HRESULT QueryGammaControl(IDirectDrawSurface7* primary, IDirectDrawGammaControl** out) {
  if (!out) return DDERR_INVALIDPARAMS;
  *out = nullptr;
  // The cast yields null for a null pointer and for plain memory surfaces, so both end in
  // DDERR_UNSUPPORTED, as does a back buffer.
  auto* s = dynamic_cast<DisplaySurface*>(primary);
  void* dd = nullptr;
  if (!s || !s->IsPrimary() || s->GetDDInterface(&dd) != DD_OK || !dd) return DDERR_UNSUPPORTED;
  *out = new (std::nothrow) IDirectDrawGammaControl(static_cast<IDirectDraw7*>(dd));
  return *out ? DD_OK : DDERR_OUTOFMEMORY;
}

HRESULT SetSurfaceClipper(IDirectDrawSurface7* surface, IDirectDrawClipper* clipper) {
  auto* s = dynamic_cast<DisplaySurface*>(surface);
  if (!s) return DDERR_INVALIDPARAMS;
  // The new clipper gains its reference before the old one loses its own; setting the same clipper
  // again could otherwise free it. Null just removes the current one.
  if (clipper) clipper->AddRef();
  if (s->clipper) s->clipper->Release();
  s->clipper = clipper;
  return DD_OK;
}

// ---- display surfaces ---------------------------------------------------------------------

DisplaySurface::DisplaySurface(IDirectDraw7* display, bool primary) : display_(display), primary_(primary) {
  SetDDInterface(display);
  // The display's list holds plain pointers, so each surface registers here and must unregister in
  // its destructor.
  display_->Register(this);
}

DisplaySurface::~DisplaySurface() {
  if (clipper) clipper->Release();
  // A surface may outlive its display object, whose destructor detaches those still listed, hence
  // the test.
  if (display_) display_->Unregister(this);
}

// The target argument is ignored: the first attached surface is the one shown. The flip copies
// pixels instead of exchanging buffers, so pointers and surface identities stay the same.
HRESULT DisplaySurface::Flip(IDirectDrawSurface7*, DWORD flags) {
  if (!primary_ || Attached().empty()) return DDERR_NOTFLIPPABLE;
  if (!display_ || !display_->Exclusive()) return DDERR_NOEXCLUSIVEMODE;
  IDirectDrawSurface7* back = Attached().front();
  if (Lost() || back->Lost()) return DDERR_SURFACELOST;
  // Queued rendering must reach the back buffer before it is copied, or the frame shown would lack
  // it.
  back->SettlePendingWork();
  // The chain's buffers have one size and format; the back buffer keeps its pixels.
  std::copy(back->Bits(), back->Bits() + static_cast<size_t>(back->Pitch()) * back->Height(), Bits());
  MarkWritten();
  // A flip waits for the display's refresh (or its pace) unless told not to.
  PresentPrimary(display_, this, (flags & DDFLIP_NOVSYNC) == 0);
  return DD_OK;
}

// Blits to the primary are shown at once: after success the result is presented. Other display
// surfaces take the plain memory path and present nothing.
HRESULT DisplaySurface::Blt(RECT* dst, IDirectDrawSurface7* src, RECT* srcRect, DWORD flags, DDBLTFX* fx) {
  if (!primary_) return IDirectDrawSurface7::Blt(dst, src, srcRect, flags, fx);
  if (Lost()) return DDERR_SURFACELOST;
  // Declared at this level because d may point to it until the final blit.
  RECT local;
  RECT* d = dst;
  if (dst && display_ && !display_->Exclusive() && display_->Window()) {
    // Windowed, the primary is the client area: screen coordinates move by its origin,
    // and the clipper keeps the blit inside it.
    POINT origin{0, 0};
    // With the client area at (100, 50) on the screen, a destination of {110, 60, 210, 160}
    // becomes {10, 10, 110, 110}.
    win::ClientToScreen(display_->Window(), &origin);
    local = {dst->left - origin.x, dst->top - origin.y, dst->right - origin.x, dst->bottom - origin.y};
    if (local.left < 0 || local.top < 0 || local.right > static_cast<s32>(Width()) ||
        local.bottom > static_cast<s32>(Height())) {
      if (!clipper) return DDERR_INVALIDRECT;
      local.left = std::max<s32>(local.left, 0);
      local.top = std::max<s32>(local.top, 0);
      local.right = std::min<s32>(local.right, static_cast<s32>(Width()));
      local.bottom = std::min<s32>(local.bottom, static_cast<s32>(Height()));
      // A destination wholly outside the client area counts as success with nothing drawn or
      // presented.
      if (local.right <= local.left || local.bottom <= local.top) return DD_OK;
      if (srcRect) {
        // Keep the source in step with the clipped destination (unstretched blits).
        RECT s = *srcRect;
        // If the destination began 10 pixels left of the client area, local.left is 0 and the
        // unclipped left is -10, so the source moves right by 0 - (-10) = 10. Right and bottom
        // then follow from the clipped size.
        s.left += local.left - (dst->left - origin.x);
        s.top += local.top - (dst->top - origin.y);
        s.right = s.left + (local.right - local.left);
        s.bottom = s.top + (local.bottom - local.top);
        // False from CopyChangedBlocks means that it touched nothing, so the general Blt can do
        // the whole job and choose the error code.
        HRESULT hr = CopyChangedBlocks(local, src, &s, flags, fx) ? DD_OK : IDirectDrawSurface7::Blt(&local, src, &s, flags, fx);
        if (SUCCEEDED(hr) && display_) PresentPrimary(display_, this);
        return hr;
      }
    }
    d = &local;
  }
  const RECT whole{0, 0, static_cast<s32>(Width()), static_cast<s32>(Height())};
  HRESULT hr = CopyChangedBlocks(d ? *d : whole, src, srcRect, flags, fx) ? DD_OK
                                                                        : IDirectDrawSurface7::Blt(d, src, srcRect, flags, fx);
  if (SUCCEEDED(hr) && display_) PresentPrimary(display_, this);
  return hr;
}

// The quick path for unkeyed, unstretched copies between equal formats. All refusals come before
// the first write. On success, changed lists the rectangles that really differ, in this surface's
// coordinates.
bool DisplaySurface::CopyChangedBlocks(const RECT& dr, IDirectDrawSurface7* src, const RECT* src_rect, DWORD flags,
                                       DDBLTFX* fx) {
  // Copies within one surface are refused because memcpy must not be given overlapping memory.
  if (!src || src == this || fx || (flags & ~DDBLT_WAIT) || Locked() || src->Locked() || Lost() || src->Lost())
    return false;
  const FormatInfo& df = Format();
  const FormatInfo& sf = src->Format();
  // Pixels are compared as raw bytes, so the layouts must agree in every mask, alpha included.
  if (df.IsDepth() || df.kind != sf.kind || df.bytes != sf.bytes || df.r.mask != sf.r.mask || df.g.mask != sf.g.mask ||
      df.b.mask != sf.b.mask || df.a.mask != sf.a.mask)
    return false;
  const RECT sr = src_rect ? *src_rect : RECT{0, 0, static_cast<s32>(src->Width()), static_cast<s32>(src->Height())};
  const s32 w = dr.right - dr.left, h = dr.bottom - dr.top;
  const auto inside = [](const RECT& r, const IDirectDrawSurface7& s) {
    return r.left >= 0 && r.top >= 0 && r.left < r.right && r.top < r.bottom && r.right <= static_cast<s32>(s.Width()) &&
           r.bottom <= static_cast<s32>(s.Height());
  };
  if (!inside(dr, *this) || !inside(sr, *src) || sr.right - sr.left != w || sr.bottom - sr.top != h) return false;
  // Both sides are settled before comparing, since the comparison reads the destination as well as
  // the source.
  SettlePendingWork();
  src->SettlePendingWork();
  // Blocks of 64 x 16 pixels: rows are compared until one differs, the rest of the block is
  // then copied without comparing. A still frame changes few blocks.
  constexpr s32 kBlockWidth = 64, kBlockHeight = 16;
  const u32 bytes = df.bytes;
  changed.clear();
  for (s32 by = 0; by < h; by += kBlockHeight) {
    // The last band may be lower: 600 rows make 37 bands of 16 and one of 8. Likewise, 800 columns
    // end in a block 32 wide.
    const s32 bh = std::min(kBlockHeight, h - by);
    for (s32 bx = 0; bx < w; bx += kBlockWidth) {
      const size_t row_bytes = static_cast<size_t>(std::min(kBlockWidth, w - bx)) * bytes;
      bool differs = false;
      for (s32 y = 0; y < bh; ++y) {
        const u8* from = src->Bits() + static_cast<size_t>(sr.top + by + y) * src->Pitch() + (sr.left + bx) * bytes;
        u8* to = Bits() + static_cast<size_t>(dr.top + by + y) * Pitch() + (dr.left + bx) * bytes;
        // Rows above the first difference were found equal and need no copy; once differs is set,
        // the short circuit saves the comparison for the remaining rows.
        if (differs || std::memcmp(to, from, row_bytes) != 0) {
          differs = true;
          std::memcpy(to, from, row_bytes);
        }
      }
      if (!differs) continue;
      const RECT block{dr.left + bx, dr.top + by, dr.left + bx + static_cast<s32>(row_bytes / bytes), dr.top + by + bh};
      // Only the latest rectangle can be the left neighbour, as blocks are visited left to right.
      // Changed blocks at 0-64 and 64-128 in one band become a single rectangle 128 wide.
      if (!changed.empty() && changed.back().top == block.top && changed.back().right == block.left)
        changed.back().right = block.right;  // joined to its left neighbour in the band
      else
        changed.push_back(block);
    }
  }
  // The generation rises even when no block differed. It is stored after the rise, so changed
  // describes the pixels only while changed_generation equals Generation(); a later write makes
  // them differ.
  MarkWritten();
  changed_generation = Generation();
  return true;
}

// ---- the display object -------------------------------------------------------------------

IDirectDraw7::IDirectDraw7() {
  for (int i = 0; i < 256; ++i) {
    // Builds the identity ramp: multiplying by 257 spreads 0..255 over the full 16 bits, as 255 *
    // 257 = 65535.
    const WORD v = static_cast<WORD>(i * 257);
    gamma_.red[i] = gamma_.green[i] = gamma_.blue[i] = v;
  }
}

IDirectDraw7::~IDirectDraw7() {
  for (DisplaySurface* s : surfaces_) s->Detach();
}

DWORD IDirectDraw7::Release() {
  const DWORD left = --refs_;
  if (left == 0) {
    // The window may have been destroyed already, so it is checked before fullscreen and the frame
    // mapping are undone. This happens before the delete, while window_ can still be read.
    if (exclusive_ && win::IsWindow(window_)) {
      win::SetFullscreen(window_, false);
      win::SetFrameMapping(window_, 0, 0, RECT{});
    }
    delete this;
  }
  return left;
}

void IDirectDraw7::Register(DisplaySurface* s) { surfaces_.push_back(s); }

void IDirectDraw7::Unregister(DisplaySurface* s) {
  std::erase(surfaces_, s);
  // Clearing the pointer lets CreateSurface build a new primary once the old one is gone.
  if (primary_ == s) primary_ = nullptr;
}

// Reaches only registered display surfaces; those made by CreateMemorySurface are not in the list
// and keep their state.
void IDirectDraw7::LoseSurfaces() {
  for (DisplaySurface* s : surfaces_) s->SetLost(true);
}

HRESULT IDirectDraw7::SetCooperativeLevel(HWND window, DWORD flags) {
  if (!window) return DDERR_NOHWND;
  const bool exclusive = (flags & DDSCL_EXCLUSIVE) && (flags & DDSCL_FULLSCREEN);
  // The exclusive and fullscreen flags must come together; one alone is refused before any state
  // changes.
  if (((flags & DDSCL_EXCLUSIVE) != 0) != ((flags & DDSCL_FULLSCREEN) != 0)) return DDERR_INVALIDPARAMS;
  // Leaving exclusive mode must act on the old window, so this precedes the assignment of window_.
  if (exclusive_ && !exclusive && win::IsWindow(window_)) {
    win::SetFullscreen(window_, false);
    win::SetFrameMapping(window_, 0, 0, RECT{});
    mode_set_ = false;
  }
  window_ = window;
  exclusive_ = exclusive;
  const DDSURFACEDESC2 desk = DesktopMode();
  // Remembered so that TestCooperativeLevel can notice a later change of desktop depth.
  desktop_bits_at_level_ = desk.ddpfPixelFormat.dwRGBBitCount;
  if (exclusive) {
    win::SetFullscreen(window, true);
  } else if (desktop_bits_at_level_ > 8) {
    // Windowed surfaces without a format of their own follow the desktop. A palette desktop leaves
    // the default unchanged, and in exclusive mode SetDisplayMode sets it.
    SetDefaultPixelFormat(desk.ddpfPixelFormat);
  }
  return DD_OK;
}

HRESULT IDirectDraw7::TestCooperativeLevel() {
  if (exclusive_) {
    if (!win::IsWindow(window_) || win::IsIconic(window_)) {
      // Being minimised marks the display surfaces lost. A later DD_OK from here does not clear
      // that; Restore or RestoreAllSurfaces has to.
      LoseSurfaces();
      return DDERR_NOEXCLUSIVEMODE;
    }
    return DD_OK;
  }
  if (DesktopMode().ddpfPixelFormat.dwRGBBitCount != desktop_bits_at_level_) return DDERR_WRONGMODE;
  return DD_OK;
}

HRESULT IDirectDraw7::GetDisplayMode(DDSURFACEDESC2* out) {
  if (!out) return DDERR_INVALIDPARAMS;
  *out = (exclusive_ && mode_set_) ? mode_ : DesktopMode();
  return DD_OK;
}

// Records the mode without switching the monitor: mode_ gives the next primary its size and
// format, and the default pixel format follows it. A refresh of 0 keeps the listed rate.
HRESULT IDirectDraw7::SetDisplayMode(DWORD width, DWORD height, DWORD bits, DWORD refresh, DWORD) {
  if (!exclusive_) return DDERR_NOEXCLUSIVEMODE;
  for (const DDSURFACEDESC2& m : DisplayModes()) {
    if (!SameMode(m, width, height, bits)) continue;
    mode_ = m;
    if (refresh) mode_.dwRefreshRate = refresh;
    mode_set_ = true;
    SetDefaultPixelFormat(m.ddpfPixelFormat);
    return DD_OK;
  }
  return DDERR_INVALIDMODE;
}

HRESULT IDirectDraw7::RestoreDisplayMode() {
  mode_set_ = false;
  SetDefaultPixelFormat(DesktopMode().ddpfPixelFormat);
  return DD_OK;
}

HRESULT IDirectDraw7::EnumDisplayModes(DWORD, DDSURFACEDESC2* filter, void* context, LPDDENUMMODESCALLBACK2 callback) {
  if (!callback) return DDERR_INVALIDPARAMS;
  // Each mode is a copy, so a callback that writes through its pointer cannot disturb the list.
  for (DDSURFACEDESC2 m : DisplayModes()) {
    if (filter) {
      if ((filter->dwFlags & DDSD_WIDTH) && filter->dwWidth != m.dwWidth) continue;
      if ((filter->dwFlags & DDSD_HEIGHT) && filter->dwHeight != m.dwHeight) continue;
      if ((filter->dwFlags & DDSD_PIXELFORMAT) &&
          filter->ddpfPixelFormat.dwRGBBitCount != m.ddpfPixelFormat.dwRGBBitCount)
        continue;
    }
    if (callback(&m, context) == static_cast<HRESULT>(DDENUMRET_CANCEL)) break;
  }
  return DD_OK;
}

HRESULT IDirectDraw7::GetCaps(DDCAPS* hardware, DDCAPS* emulation) {
  DDCAPS caps;
  caps.dwCaps2 = DDCAPS2_CANRENDERWINDOWED;
  // Total and free are fixed at 256 << 20 = 268435456 bytes and do not fall as surfaces are
  // created.
  caps.dwVidMemTotal = caps.dwVidMemFree = 256u << 20;
  if (hardware) *hardware = caps;
  if (emulation) *emulation = caps;
  return DD_OK;
}

HRESULT IDirectDraw7::CreateSurface(DDSURFACEDESC2* desc, IDirectDrawSurface7** out, void*) {
  if (!desc || !out) return DDERR_INVALIDPARAMS;
  *out = nullptr;
  // Without DDSD_CAPS the caps field is not trusted and counts as 0, which leads to the memory
  // surface path.
  const DWORD caps = (desc->dwFlags & DDSD_CAPS) ? desc->ddsCaps.dwCaps : 0;
  if (!(caps & DDSCAPS_PRIMARYSURFACE)) {
    HRESULT hr = CreateMemorySurface(*desc, out);
    if (SUCCEEDED(hr)) (*out)->SetDDInterface(this);
    return hr;
  }
  if (primary_) return DDERR_PRIMARYSURFACEALREADYEXISTS;
  const bool flip = (caps & DDSCAPS_FLIP) != 0;
  if (flip && !exclusive_) return DDERR_NOEXCLUSIVEMODE;
  if (flip && (!(desc->dwFlags & DDSD_BACKBUFFERCOUNT) || desc->dwBackBufferCount != 1)) return DDERR_INVALIDPARAMS;
  if (!window_) return DDERR_NOHWND;

  DDSURFACEDESC2 base;
  base.dwFlags = DDSD_CAPS | DDSD_WIDTH | DDSD_HEIGHT | DDSD_PIXELFORMAT;
  if (exclusive_) {
    const DDSURFACEDESC2 m = mode_set_ ? mode_ : DesktopMode();
    base.dwWidth = m.dwWidth;
    base.dwHeight = m.dwHeight;
    base.ddpfPixelFormat = m.ddpfPixelFormat;
  } else {
    RECT rc;
    win::GetClientRect(window_, &rc);
    // The client rectangle starts at 0, 0, so right and bottom are its size. An empty client area
    // still gives a 1 x 1 surface.
    base.dwWidth = static_cast<DWORD>(std::max(1, rc.right));
    base.dwHeight = static_cast<DWORD>(std::max(1, rc.bottom));
    base.ddpfPixelFormat = DesktopMode().ddpfPixelFormat;
  }
  FormatInfo info;
  if (!DescribeFormat(base.ddpfPixelFormat, &info)) return DDERR_INVALIDPIXELFORMAT;

  auto* primary = new (std::nothrow) DisplaySurface(this, true);
  if (!primary) return DDERR_OUTOFMEMORY;
  DDSURFACEDESC2 pd = base;
  pd.ddsCaps.dwCaps = caps | DDSCAPS_VISIBLE | (flip ? DDSCAPS_FRONTBUFFER : 0) | DDSCAPS_VIDEOMEMORY;
  pd.ddsCaps.dwCaps2 = desc->ddsCaps.dwCaps2;
  HRESULT hr = InitMemorySurface(primary, pd, info);
  if (FAILED(hr)) {
    // This is the only reference, so Release destroys the surface, and its destructor takes it off
    // the display's list.
    primary->Release();
    return hr;
  }
  if (flip) {
    auto* back = new (std::nothrow) DisplaySurface(this, false);
    if (!back) {
      primary->Release();
      return DDERR_OUTOFMEMORY;
    }
    DDSURFACEDESC2 bd = base;
    bd.ddsCaps.dwCaps = DDSCAPS_BACKBUFFER | DDSCAPS_FLIP | DDSCAPS_COMPLEX | DDSCAPS_VIDEOMEMORY |
                        (caps & DDSCAPS_3DDEVICE);
    bd.ddsCaps.dwCaps2 = desc->ddsCaps.dwCaps2;
    hr = InitMemorySurface(back, bd, info);
    if (SUCCEEDED(hr)) hr = primary->AddAttachedSurface(back);
    // Given up on both outcomes: after a successful attach the primary's reference keeps the
    // buffer alive, after a failure this call frees it.
    back->Release();  // the chain holds it
    if (FAILED(hr)) {
      primary->Release();
      return hr;
    }
  }
  // Set last, so a failed attempt does not block the next one. The pointer holds no reference;
  // Unregister clears it.
  primary_ = primary;
  *out = primary;
  return DD_OK;
}

HRESULT IDirectDraw7::CreateClipper(DWORD, IDirectDrawClipper** out, void*) {
  if (!out) return DDERR_INVALIDPARAMS;
  *out = new (std::nothrow) IDirectDrawClipper();
  return *out ? DD_OK : DDERR_OUTOFMEMORY;
}

HRESULT IDirectDraw7::RestoreAllSurfaces() {
  for (DisplaySurface* s : surfaces_) s->Restore();
  return DD_OK;
}

HRESULT IDirectDraw7::FlipToGDISurface() {
  // The desktop's surface and ours are the same window: nothing to switch.
  return exclusive_ ? DD_OK : DDERR_NOTFOUND;
}

HRESULT DirectDrawCreateEx(const GUID* driver, IDirectDraw7** out) {
  if (!out) return DDERR_INVALIDPARAMS;
  *out = nullptr;
  if (driver) return DDERR_INVALIDPARAMS;  // the primary display driver is the only one
  *out = new (std::nothrow) IDirectDraw7();
  return *out ? DD_OK : DDERR_OUTOFMEMORY;
}

HRESULT DirectDrawEnumerateEx(LPDDENUMCALLBACKEXA callback, void* context, DWORD) {
  if (!callback) return DDERR_INVALIDPARAMS;
  // Writable arrays, because the callback takes non-const strings.
  char description[] = "Primary Display Driver";
  char name[] = "display";
  // The null driver identifier is the one value DirectDrawCreateEx accepts. With a single driver
  // to report, the callback's answer has nothing to stop and is ignored.
  callback(nullptr, description, name, context, nullptr);
  return DD_OK;
}

}  // namespace platform::ddraw
