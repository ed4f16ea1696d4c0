// Blt and BltFast between memory surfaces: copies, nearest-pixel stretches, colour and depth
// fills, source colour keys, format conversion through 8-bit ARGB.
#include <cstring>

#include "platform/ddraw/ddraw.h"

namespace platform::ddraw {
namespace {

// Right and bottom are exclusive, so {0, 0, 64, 64} fits a 64 x 64 surface. Empty and inverted
// rectangles fail too, which gives Copy sizes of at least 1 and keeps its divisions by dw and dh
// away from zero.
bool InsideSurface(const RECT& r, const IDirectDrawSurface7& s) {
  return r.left >= 0 && r.top >= 0 && r.left < r.right && r.top < r.bottom && r.right <= static_cast<s32>(s.Width()) &&
         r.bottom <= static_cast<s32>(s.Height());
}

RECT Whole(const IDirectDrawSurface7& s) { return RECT{0, 0, static_cast<s32>(s.Width()), static_cast<s32>(s.Height())}; }

// Key ranges compare the colour bits only (alpha bits are not part of a colour key).
struct KeyTest {
  // A default KeyTest skips nothing, so unkeyed blits can hand one to Copy.
  bool on = false;
  u32 mask = 0, low = 0, high = 0;
  // Both ends count as inside. The masked pixel is compared as one number, not channel by channel:
  // with mask 0x00FFFFFF and low = high = 0x0000FF00, the pixel 0xFF00FF00 becomes 0x0000FF00 and
  // is skipped.
  bool Skips(u32 raw) const {
    u32 v = raw & mask;
    return on && v >= (low & mask) && v <= (high & mask);
  }
};

// Expects a checked rectangle and a value already cut to the pixel size; settling queued work and
// raising the generation are left to Blt.
void Fill(IDirectDrawSurface7& d, const RECT& r, u32 value) {
  const u32 bytes = d.Format().bytes;
  u8* row = d.Bits() + static_cast<size_t>(r.top) * d.Pitch() + static_cast<size_t>(r.left) * bytes;
  const u32 w = static_cast<u32>(r.right - r.left);
  for (s32 y = r.top; y < r.bottom; ++y, row += d.Pitch()) {
    if (bytes == 4) {
      auto* p = reinterpret_cast<u32*>(row);
      for (u32 x = 0; x < w; ++x) p[x] = value;
    } else if (bytes == 2) {
      auto* p = reinterpret_cast<u16*>(row);
      for (u32 x = 0; x < w; ++x) p[x] = static_cast<u16>(value);
    } else {
      for (u32 x = 0; x < w; ++x) WriteRaw(row + x * bytes, bytes, value);
    }
  }
}

// Copies src rectangle sr onto dst rectangle dr (stretching by nearest pixel when their sizes
// differ). Overlapping copies within one surface go through a temporary copy of the source.
void Copy(IDirectDrawSurface7& d, const RECT& dr, const IDirectDrawSurface7& s, const RECT& sr, const KeyTest& key) {
  const FormatInfo& df = d.Format();
  const FormatInfo& sf = s.Format();
  const bool sameFormat = df.kind == sf.kind && df.bytes == sf.bytes && df.r.mask == sf.r.mask && df.g.mask == sf.g.mask &&
                          df.b.mask == sf.b.mask && df.a.mask == sf.a.mask;
  const u8* sbits = s.Bits();
  std::vector<u8> copy;
  // The test is on the surface, not on actual overlap, so even two disjoint rectangles of one
  // surface cost a copy of Pitch * Height bytes.
  if (&d == &s) {
    copy.assign(s.Bits(), s.Bits() + static_cast<size_t>(s.Pitch()) * s.Height());
    sbits = copy.data();
  }
  const s32 dw = dr.right - dr.left, dh = dr.bottom - dr.top;
  const s32 sw = sr.right - sr.left, sh = sr.bottom - sr.top;
  const bool stretch = dw != sw || dh != sh;
  for (s32 y = 0; y < dh; ++y) {
    // Going from 2 source rows to 4, y = 0, 1, 2, 3 gives 0, 0, 1, 1. As y stays below dh, the
    // result stays below sh; the 64-bit product cannot overflow.
    s32 sy = sr.top + (stretch ? static_cast<s32>(static_cast<s64>(y) * sh / dh) : y);
    const u8* srow = sbits + static_cast<size_t>(sy) * s.Pitch();
    u8* drow = d.Bits() + static_cast<size_t>(dr.top + y) * d.Pitch() + static_cast<size_t>(dr.left) * df.bytes;
    // Whole rows can be moved only when no pixel needs a key test, a conversion or a new position.
    if (sameFormat && !stretch && !key.on) {
      std::memcpy(drow, srow + static_cast<size_t>(sr.left) * sf.bytes, static_cast<size_t>(dw) * df.bytes);
      continue;
    }
    for (s32 x = 0; x < dw; ++x) {
      s32 sx = sr.left + (stretch ? static_cast<s32>(static_cast<s64>(x) * sw / dw) : x);
      u32 raw = ReadRaw(srow + static_cast<size_t>(sx) * sf.bytes, sf.bytes);
      // The key is in the source's format, so the test comes before conversion. A skipped pixel
      // leaves the destination as it was.
      if (key.Skips(raw)) continue;
      u32 out = sameFormat ? raw : PackARGB(UnpackARGB(raw, sf), df);
      WriteRaw(drow + static_cast<size_t>(x) * df.bytes, df.bytes, out);
    }
  }
}

// The copy of a blit whose rectangles and key are checked: the queued work on both surfaces
// is finished first, and the destination's content counts as changed.
HRESULT SettledCopy(IDirectDrawSurface7& d, const RECT& dr, IDirectDrawSurface7& s, const RECT& sr, const KeyTest& key) {
  // Both surfaces are settled before any pixel moves: queued work could still have to write the
  // source, or would otherwise land on top of the copy.
  d.SettlePendingWork();
  s.SettlePendingWork();
  Copy(d, dr, s, sr, key);
  d.MarkWritten();
  return DD_OK;
}

// An override replaces the surface's own key. With neither, the result stays off and skips
// nothing.
KeyTest SourceKeyOf(const IDirectDrawSurface7& s, const DDCOLORKEY* override) {
  KeyTest k;
  if (override) {
    k.on = true;
    k.low = override->dwColorSpaceLowValue;
    k.high = override->dwColorSpaceHighValue;
  } else if (s.HasSourceKey()) {
    k.on = true;
    k.low = s.SourceKey().dwColorSpaceLowValue;
    k.high = s.SourceKey().dwColorSpaceHighValue;
  }
  k.mask = s.Format().IsDepth() ? s.Format().zmask : s.Format().ColourMask();
  return k;
}

}  // namespace

HRESULT IDirectDrawSurface7::Blt(RECT* dst, IDirectDrawSurface7* src, RECT* srcRect, DWORD flags, DDBLTFX* fx) {
  if (lost_ || (src && src->lost_)) return DDERR_SURFACELOST;
  if (locked_ || (src && src->locked_)) return DDERR_SURFACEBUSY;
  RECT dr = dst ? *dst : Whole(*this);
  if (!InsideSurface(dr, *this)) return DDERR_INVALIDRECT;
  // Fills are handled before src is looked at, so they need no source; a lost or locked one passed
  // along still fails above.
  if (flags & (DDBLT_COLORFILL | DDBLT_DEPTHFILL)) {
    if (!fx) return DDERR_INVALIDPARAMS;
    if ((flags & DDBLT_DEPTHFILL) && !info_.IsDepth()) return DDERR_INVALIDPARAMS;
    SettlePendingWork();
    u32 value = fx->dwFillColor;
    // For 2 bytes the mask is (1 << 16) - 1 = 0xFFFF. Four-byte pixels are left out because
    // shifting a 32-bit value by 32 is undefined.
    if (info_.bytes < 4) value &= (1u << (8 * info_.bytes)) - 1;
    Fill(*this, dr, value);
    MarkWritten();
    return DD_OK;
  }
  if (!src) return DDERR_INVALIDPARAMS;
  RECT sr = srcRect ? *srcRect : Whole(*src);
  if (!InsideSurface(sr, *src)) return DDERR_INVALIDRECT;
  if (info_.IsDepth() != src->info_.IsDepth()) return DDERR_INVALIDPIXELFORMAT;
  KeyTest key;
  // The override is tested first, so it wins when both key flags are set, and the source then
  // needs no key of its own.
  if (flags & DDBLT_KEYSRCOVERRIDE) {
    if (!fx) return DDERR_INVALIDPARAMS;
    key = SourceKeyOf(*src, &fx->ddckSrcColorkey);
  } else if (flags & DDBLT_KEYSRC) {
    if (!src->HasSourceKey()) return DDERR_NOCOLORKEY;
    key = SourceKeyOf(*src, nullptr);
  }
  return SettledCopy(*this, dr, *src, sr, key);
}

HRESULT IDirectDrawSurface7::BltFast(DWORD x, DWORD y, IDirectDrawSurface7* src, RECT* srcRect, DWORD trans) {
  if (!src) return DDERR_INVALIDPARAMS;
  if (lost_ || src->lost_) return DDERR_SURFACELOST;
  if (locked_ || src->locked_) return DDERR_SURFACEBUSY;
  RECT sr = srcRect ? *srcRect : Whole(*src);
  if (!InsideSurface(sr, *src)) return DDERR_INVALIDRECT;
  // Checked while still unsigned, so that a huge x or y cannot overflow the signed sums below. x
  // == width_ passes here but fails InsideSurface, as right then exceeds the width.
  if (x > width_ || y > height_) return DDERR_INVALIDRECT;
  RECT dr{static_cast<s32>(x), static_cast<s32>(y), static_cast<s32>(x) + (sr.right - sr.left),
          static_cast<s32>(y) + (sr.bottom - sr.top)};
  if (!InsideSurface(dr, *this)) return DDERR_INVALIDRECT;
  if (info_.IsDepth() != src->info_.IsDepth()) return DDERR_INVALIDPIXELFORMAT;
  KeyTest key;
  if (trans & DDBLTFAST_SRCCOLORKEY) {
    if (!src->HasSourceKey()) return DDERR_NOCOLORKEY;
    key = SourceKeyOf(*src, nullptr);
  }
  return SettledCopy(*this, dr, *src, sr, key);
}

}  // namespace platform::ddraw
