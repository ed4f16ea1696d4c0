// Memory surfaces: creation, locks, descriptions, colour keys, attachments, lost flag.
#include <algorithm>
#include <atomic>
#include <new>

#include "platform/ddraw/ddraw.h"

namespace platform::ddraw {
namespace {

// Largest width or height CreateMemorySurface accepts; the bound also keeps the u32 row-size sum
// far from wrapping for pixels of a few bytes.
constexpr u32 kMaxSurfaceSide = 8192;

// Process-wide hook shared by all surfaces. SettlePendingWork calls it, and while it is null that
// step does nothing.
IDirectDrawSurface7::AccessHook g_accessHook = nullptr;
IDirectDrawSurface7::GetDcHook g_getDc = nullptr;
IDirectDrawSurface7::ReleaseDcHook g_releaseDc = nullptr;
// Used by CreateMemorySurface when the caller gives no pixel format. Each surface stores its own
// copy, so changing the default later leaves existing surfaces as they were.
DDPIXELFORMAT g_defaultFormat = MakePixelFormat(PixelKind::RGB565);

class CMemorySurface final : public IDirectDrawSurface7 {
 public:
  CMemorySurface() = default;
};

}  // namespace

// Relaxed ordering is enough because callers need distinct numbers and nothing else is published
// through the counter. The first value handed out is 1.
u64 IDirectDrawSurface7::NextSerial() {
  static std::atomic<u64> next{1};
  return next.fetch_add(1, std::memory_order_relaxed);
}

void IDirectDrawSurface7::SetAccessHook(AccessHook hook) { g_accessHook = hook; }
void IDirectDrawSurface7::SetDcHooks(GetDcHook get, ReleaseDcHook release) {
  g_getDc = get;
  g_releaseDc = release;
}
void SetDefaultPixelFormat(const DDPIXELFORMAT& pf) { g_defaultFormat = pf; }
DDPIXELFORMAT DefaultPixelFormat() { return g_defaultFormat; }

// Runs the access hook when work still counts on this surface. Methods here call it before they
// expose the pixels or change the colour key or attachments, so the hook sees the old state.
void IDirectDrawSurface7::SettlePendingWork() {
  if (pendingUse_.load(std::memory_order_relaxed) > 0 && g_accessHook) g_accessHook(this);
}

// Drops the reference held on each attached surface. In a mipmap chain this cascades, since each
// level holds the one below it.
IDirectDrawSurface7::~IDirectDrawSurface7() {
  for (IDirectDrawSurface7* s : attached_) s->Release();
}

DWORD IDirectDrawSurface7::AddRef() { return refs_.fetch_add(1) + 1; }

// The count comes from the value fetch_sub returned, so exactly one caller sees zero and deletes.
// It is kept in a local because no member may be read after the delete.
DWORD IDirectDrawSurface7::Release() {
  DWORD left = refs_.fetch_sub(1) - 1;
  if (left == 0) delete this;
  return left;
}

// Fills in size, format, storage and description without validating them; CreateMemorySurface has
// done that. On failure the surface is left half set up and the caller must destroy it.
HRESULT InitMemorySurface(IDirectDrawSurface7* s, const DDSURFACEDESC2& desc, const FormatInfo& info) {
  s->width_ = desc.dwWidth;
  s->height_ = desc.dwHeight;
  s->info_ = info;
  // Rows are padded to 4 bytes, as display memory rows usually are; callers must use the pitch.
  u32 row = (desc.dwWidth * info.bytes + 3u) & ~3u;
  // For example, 5 pixels of 2 bytes take 10 bytes, and (10 + 3) & ~3 gives a pitch of 12.
  s->pitch_ = static_cast<s32>(row);
  try {
    // The 63 spare bytes guarantee that a 64-byte aligned start exists wherever the vector lands.
    // New surfaces start zeroed.
    s->bits_.assign(static_cast<size_t>(row) * desc.dwHeight + 63, 0);
    // An address 16 past a 64-byte boundary gives an offset of 48; an aligned one gives 64 % 64 =
    // 0. The offset belongs to this allocation, so reallocating bits_ means computing it again.
    s->bitsOffset_ = (64 - reinterpret_cast<uintptr_t>(s->bits_.data()) % 64) % 64;
  } catch (const std::bad_alloc&) {
    return DDERR_OUTOFMEMORY;
  }
  s->desc_ = desc;
  s->desc_.dwFlags |= DDSD_CAPS | DDSD_WIDTH | DDSD_HEIGHT | DDSD_PITCH | DDSD_PIXELFORMAT;
  s->desc_.lPitch = s->pitch_;
  // The stored description never carries a pixel address; Lock puts one into the caller's copy.
  s->desc_.lpSurface = nullptr;
  return DD_OK;
}

// Validates the request, fills in default caps and format, then builds one surface or a whole
// mipmap chain. *out receives the top level and stays null on any failure after the first check.
HRESULT CreateMemorySurface(const DDSURFACEDESC2& descIn, IDirectDrawSurface7** out) {
  if (!out) return DDERR_INVALIDPARAMS;
  *out = nullptr;
  DDSURFACEDESC2 desc = descIn;
  DWORD caps = (desc.dwFlags & DDSD_CAPS) ? desc.ddsCaps.dwCaps : 0;
  if (caps & (DDSCAPS_PRIMARYSURFACE | DDSCAPS_FLIP)) return DDERR_INVALIDCAPS;
  if (!(desc.dwFlags & DDSD_WIDTH) || !(desc.dwFlags & DDSD_HEIGHT)) return DDERR_INVALIDPARAMS;
  if (desc.dwWidth == 0 || desc.dwHeight == 0 || desc.dwWidth > kMaxSurfaceSide || desc.dwHeight > kMaxSurfaceSide)
    return DDERR_INVALIDPARAMS;

  bool zbuffer = (caps & DDSCAPS_ZBUFFER) != 0;
  // The default format is not applied to z-buffers; they must name their own.
  if (zbuffer && !(desc.dwFlags & DDSD_PIXELFORMAT)) return DDERR_INVALIDPIXELFORMAT;
  if (!(desc.dwFlags & DDSD_PIXELFORMAT)) desc.ddpfPixelFormat = g_defaultFormat;
  FormatInfo info;
  if (!DescribeFormat(desc.ddpfPixelFormat, &info)) return DDERR_INVALIDPIXELFORMAT;
  // Rejects both mismatches: a z-buffer with a colour format, and a depth format without the
  // z-buffer cap.
  if (zbuffer != info.IsDepth()) return DDERR_INVALIDPIXELFORMAT;
  // Caps that name no memory kind or no use get defaults here, and GetCaps later reports the
  // completed set.
  if (!(caps & (DDSCAPS_VIDEOMEMORY | DDSCAPS_SYSTEMMEMORY))) caps |= DDSCAPS_SYSTEMMEMORY;
  if (!(caps & (DDSCAPS_TEXTURE | DDSCAPS_ZBUFFER | DDSCAPS_3DDEVICE))) caps |= DDSCAPS_OFFSCREENPLAIN;
  desc.ddsCaps.dwCaps = caps;

  // Mipmap chain: count levels, each half the size of the one above.
  bool mip = (caps & DDSCAPS_MIPMAP) && (caps & DDSCAPS_TEXTURE) && !zbuffer;
  u32 levels = 1;
  if (mip) {
    u32 full = 1;
    // Counts halvings until both sides reach 1, with the shorter side held at 1. A 256x64 surface
    // halves 8 times, so full is 9.
    for (u32 w = desc.dwWidth, h = desc.dwHeight; w > 1 || h > 1; w = std::max(1u, w / 2), h = std::max(1u, h / 2)) ++full;
    // A caller may ask for a shorter chain, but not for zero levels or for more than the size
    // allows.
    levels = (desc.dwFlags & DDSD_MIPMAPCOUNT) ? desc.dwMipMapCount : full;
    if (levels == 0 || levels > full) return DDERR_INVALIDPARAMS;
  }

  IDirectDrawSurface7* top = nullptr;
  IDirectDrawSurface7* prev = nullptr;
  u32 w = desc.dwWidth, h = desc.dwHeight;
  for (u32 i = 0; i < levels; ++i) {
    auto* s = new (std::nothrow) CMemorySurface();
    if (!s) {
      // Releasing the top level frees every level built so far, because each is owned by the one
      // above.
      if (top) top->Release();
      return DDERR_OUTOFMEMORY;
    }
    DDSURFACEDESC2 d = desc;
    d.dwWidth = w;
    d.dwHeight = h;
    if (mip) {
      d.dwFlags |= DDSD_MIPMAPCOUNT;
      // Each level reports the levels left including itself, so a chain of 4 reports 4, 3, 2, 1.
      d.dwMipMapCount = levels - i;
      if (i > 0) d.ddsCaps.dwCaps2 |= DDSCAPS2_MIPMAPSUBLEVEL;
    }
    HRESULT hr = InitMemorySurface(s, d, info);
    if (FAILED(hr)) {
      // This level is not attached to anything yet, so it is deleted directly and the finished
      // ones go through top.
      delete s;
      if (top) top->Release();
      return hr;
    }
    if (!top) top = s;
    if (prev) prev->attached_.push_back(s);  // the level above owns the reference
    prev = s;
    w = std::max(1u, w / 2);
    h = std::max(1u, h / 2);
  }
  *out = top;
  return DD_OK;
}

// Allows one lock at a time. The right and bottom edges of the rectangle are exclusive, and empty
// or out-of-bounds rectangles are refused before any state changes.
HRESULT IDirectDrawSurface7::Lock(RECT* rect, DDSURFACEDESC2* desc, DWORD flags, void*) {
  if (!desc) return DDERR_INVALIDPARAMS;
  if (lost_) return DDERR_SURFACELOST;
  if (locked_) return DDERR_SURFACEBUSY;
  RECT r{0, 0, static_cast<s32>(width_), static_cast<s32>(height_)};
  if (rect) {
    if (rect->left < 0 || rect->top < 0 || rect->right > r.right || rect->bottom > r.bottom || rect->left >= rect->right ||
        rect->top >= rect->bottom)
      return DDERR_INVALIDRECT;
    r = *rect;
  }
  // Must run before the caller gets a pointer it can write through.
  SettlePendingWork();
  locked_ = true;
  // Remembered for Unlock, which does not mark the surface written after a read-only lock.
  lockReadOnly_ = (flags & DDLOCK_READONLY) != 0;
  *desc = desc_;
  // Points at the rectangle's top-left pixel, while the size and pitch stay those of the whole
  // surface. With a pitch of 12 and 2-byte pixels, left 3 and top 2 give 2 * 12 + 3 * 2 = 30
  // bytes.
  desc->lpSurface = Bits() + static_cast<size_t>(r.top) * pitch_ + static_cast<size_t>(r.left) * info_.bytes;
  return DD_OK;
}

HRESULT IDirectDrawSurface7::Unlock(RECT*) {
  if (!locked_) return DDERR_NOTLOCKED;
  locked_ = false;
  if (!lockReadOnly_) MarkWritten();
  return DD_OK;
}

HRESULT IDirectDrawSurface7::GetSurfaceDesc(DDSURFACEDESC2* desc) {
  if (!desc) return DDERR_INVALIDPARAMS;
  *desc = desc_;
  return DD_OK;
}

HRESULT IDirectDrawSurface7::GetPixelFormat(DDPIXELFORMAT* pf) {
  if (!pf) return DDERR_INVALIDPARAMS;
  *pf = desc_.ddpfPixelFormat;
  return DD_OK;
}

HRESULT IDirectDrawSurface7::GetCaps(DDSCAPS2* caps) {
  if (!caps) return DDERR_INVALIDPARAMS;
  *caps = desc_.ddsCaps;
  return DD_OK;
}

HRESULT IDirectDrawSurface7::Flip(IDirectDrawSurface7*, DWORD) { return DDERR_NOTFLIPPABLE; }

// A null key removes the key. If both the source and destination flags are set, the source key is
// the one changed.
HRESULT IDirectDrawSurface7::SetColorKey(DWORD flags, DDCOLORKEY* key) {
  DWORD bit;
  DDCOLORKEY* slot;
  if (flags & DDCKEY_SRCBLT) {
    bit = DDSD_CKSRCBLT;
    slot = &desc_.ddckCKSrcBlt;
  } else if (flags & DDCKEY_DESTBLT) {
    bit = DDSD_CKDESTBLT;
    slot = &desc_.ddckCKDestBlt;
  } else {
    return DDERR_INVALIDPARAMS;
  }
  SettlePendingWork();
  if (!key) {
    desc_.dwFlags &= ~bit;
    *slot = DDCOLORKEY{};
  } else {
    desc_.dwFlags |= bit;
    *slot = *key;
    // Without the colour-space flag the key is a single colour, so a low of 5 and a high of 9 are
    // stored as 5 to 5.
    if (!(flags & DDCKEY_COLORSPACE)) slot->dwColorSpaceHighValue = slot->dwColorSpaceLowValue;
  }
  MarkWritten();  // converted copies carry the key
  return DD_OK;
}

HRESULT IDirectDrawSurface7::GetColorKey(DWORD flags, DDCOLORKEY* key) {
  if (!key) return DDERR_INVALIDPARAMS;
  if (flags & DDCKEY_SRCBLT) {
    if (!(desc_.dwFlags & DDSD_CKSRCBLT)) return DDERR_NOCOLORKEY;
    *key = desc_.ddckCKSrcBlt;
    return DD_OK;
  }
  if (flags & DDCKEY_DESTBLT) {
    if (!(desc_.dwFlags & DDSD_CKDESTBLT)) return DDERR_NOCOLORKEY;
    *key = desc_.ddckCKDestBlt;
    return DD_OK;
  }
  return DDERR_INVALIDPARAMS;
}

// Finds the first direct attachment that has every requested cap bit; extra bits do not matter.
// The caller receives a new reference and must release it.
HRESULT IDirectDrawSurface7::GetAttachedSurface(DDSCAPS2* caps, IDirectDrawSurface7** out) {
  if (!caps || !out) return DDERR_INVALIDPARAMS;
  *out = nullptr;
  for (IDirectDrawSurface7* s : attached_) {
    const DDSCAPS2& c = s->desc_.ddsCaps;
    if ((c.dwCaps & caps->dwCaps) == caps->dwCaps && (c.dwCaps2 & caps->dwCaps2) == caps->dwCaps2) {
      s->AddRef();
      *out = s;
      return DD_OK;
    }
  }
  return DDERR_NOTFOUND;
}

// A depth surface must match this one's size and cannot be attached to another depth surface. All
// checks come before the reference is taken, so a refusal changes nothing.
HRESULT IDirectDrawSurface7::AddAttachedSurface(IDirectDrawSurface7* s) {
  if (!s || s == this) return DDERR_INVALIDPARAMS;
  if (std::find(attached_.begin(), attached_.end(), s) != attached_.end()) return DDERR_SURFACEALREADYATTACHED;
  if (s->info_.IsDepth()) {
    if (info_.IsDepth()) return DDERR_CANNOTATTACHSURFACE;
    if (s->width_ != width_ || s->height_ != height_) return DDERR_CANNOTATTACHSURFACE;
    for (IDirectDrawSurface7* a : attached_)
      if (a->info_.IsDepth()) return DDERR_CANNOTATTACHSURFACE;  // one z-buffer per target
  }
  SettlePendingWork();
  s->AddRef();
  attached_.push_back(s);
  return DD_OK;
}

// A null surface detaches everything and succeeds even when nothing was attached.
HRESULT IDirectDrawSurface7::DeleteAttachedSurface(DWORD, IDirectDrawSurface7* s) {
  SettlePendingWork();
  if (!s) {
    for (IDirectDrawSurface7* a : attached_) a->Release();
    attached_.clear();
    return DD_OK;
  }
  auto it = std::find(attached_.begin(), attached_.end(), s);
  if (it == attached_.end()) return DDERR_NOTFOUND;
  // The entry leaves the list before its reference is dropped, so the list never holds a pointer
  // to a deleted surface.
  attached_.erase(it);
  s->Release();
  return DD_OK;
}

HRESULT IDirectDrawSurface7::IsLost() { return lost_ ? DDERR_SURFACELOST : DD_OK; }

// Only clears the flag; the pixels are neither reloaded nor cleared.
HRESULT IDirectDrawSurface7::Restore() {
  lost_ = false;
  return DD_OK;
}

// Hands out the stored pointer without adding a reference here.
HRESULT IDirectDrawSurface7::GetDDInterface(void** out) {
  if (!out) return DDERR_INVALIDPARAMS;
  *out = dd_;
  return dd_ ? DD_OK : DDERR_INVALIDOBJECT;
}

HRESULT IDirectDrawSurface7::GetDC(void** dc) {
  if (!dc) return DDERR_INVALIDPARAMS;
  if (lost_) return DDERR_SURFACELOST;
  if (dcOut_) return DDERR_DCALREADYCREATED;
  if (!g_getDc) return DDERR_NODC;
  SettlePendingWork();
  HRESULT hr = g_getDc(this, dc);
  // Set only on success, so a failed attempt can be repeated.
  if (SUCCEEDED(hr)) dcOut_ = true;
  return hr;
}

HRESULT IDirectDrawSurface7::ReleaseDC(void* dc) {
  if (!dcOut_) return DDERR_NODC;
  dcOut_ = false;
  HRESULT hr = g_releaseDc ? g_releaseDc(this, dc) : DD_OK;
  // Drawing through the DC may have changed the pixels, so they count as written whatever the hook
  // returned.
  MarkWritten();
  return hr;
}

}  // namespace platform::ddraw
