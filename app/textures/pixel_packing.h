// The packing rule of texture surfaces: for each channel with mask M of a 16- or 32-bit
// format, shift = trailing zero bits of M and width = bits of M; an 8-bit value c is stored
// as ((c >> (8 - width)) << shift) & M and read back as (((p & M) >> shift) << (8 - width))
// & 255 (no bit replication, so 31 in five bits reads as 248). Every transfer and filter of
// the restore goes through it. Internal to app/textures.
#pragma once

#include <bit>

#include "platform/ddraw/ddraw.h"

struct TEX_CHANNEL {
  u32 mask = 0;
  u8 shift = 0, width = 0;
  u32 Pack(u32 c) const { return width ? ((c >> (8 - (width > 8 ? 8 : width))) << shift) & mask : 0; }
  u32 Read(u32 p) const { return width ? ((((p & mask) >> shift) << (8 - (width > 8 ? 8 : width))) & 255) : 0; }
};

struct TEX_PACKING {
  TEX_CHANNEL r, g, b, a;
  u32 bytes = 0;  // 2 or 4 for the formats the filters handle; 0 otherwise
  u32 FullAlpha() const { return a.Pack(255); }
  u32 Pack(u32 red, u32 green, u32 blue, u32 alpha) const { return r.Pack(red) | g.Pack(green) | b.Pack(blue) | a.Pack(alpha); }
  u32 Load(const u8* p) const { return bytes == 2 ? (p[0] | (p[1] << 8)) : (p[0] | (p[1] << 8) | (p[2] << 16) | (static_cast<u32>(p[3]) << 24)); }
  void Store(u8* p, u32 v) const {
    p[0] = static_cast<u8>(v);
    p[1] = static_cast<u8>(v >> 8);
    if (bytes == 4) {
      p[2] = static_cast<u8>(v >> 16);
      p[3] = static_cast<u8>(v >> 24);
    }
  }
};

inline TEX_CHANNEL TEX_MakeChannel(u32 mask) {
  TEX_CHANNEL c;
  c.mask = mask;
  if (mask) {
    c.shift = static_cast<u8>(std::countr_zero(mask));
    c.width = static_cast<u8>(std::popcount(mask));
  }
  return c;
}

// The packing of a pixel format; bytes stays 0 for anything but 16- and 32-bit RGB.
inline TEX_PACKING TEX_MakePacking(const platform::ddraw::DDPIXELFORMAT& pf) {
  TEX_PACKING k;
  k.r = TEX_MakeChannel(pf.dwRBitMask);
  k.g = TEX_MakeChannel(pf.dwGBitMask);
  k.b = TEX_MakeChannel(pf.dwBBitMask);
  if (pf.dwFlags & platform::ddraw::DDPF_ALPHAPIXELS) k.a = TEX_MakeChannel(pf.dwRGBAlphaBitMask);
  if ((pf.dwFlags & platform::ddraw::DDPF_RGB) && (pf.dwRGBBitCount == 16 || pf.dwRGBBitCount == 32))
    k.bytes = pf.dwRGBBitCount / 8;
  return k;
}

// Per-channel tables of packed values, so that a pixel is four lookups and three ORs. With
// clamp_dark, colour values 1 to 14 pack as 15 (alpha is never raised).
struct TEX_PACK_TABLES {
  u32 r[256], g[256], b[256], a[256];
  u32 bytes = 0;
};
inline void TEX_MakePackTables(const TEX_PACKING& k, bool clamp_dark, TEX_PACK_TABLES* t) {
  for (u32 c = 0; c < 256; ++c) {
    const u32 d = clamp_dark && c >= 1 && c <= 14 ? 15 : c;
    t->r[c] = k.r.Pack(d);
    t->g[c] = k.g.Pack(d);
    t->b[c] = k.b.Pack(d);
    t->a[c] = k.a.Pack(c);
  }
  t->bytes = k.bytes;
}

// A surface locked for the filters and transfers: Lock is repeated while the surface is
// still drawing. ok is false when the lock failed; the destructor unlocks.
class TEX_LOCK {
 public:
  TEX_LOCK(platform::ddraw::IDirectDrawSurface7* s, DWORD flags) : s_(s) {
    if (!s) return;
    HRESULT hr;
    do {
      hr = s->Lock(nullptr, &desc_, flags | platform::ddraw::DDLOCK_WAIT, nullptr);
    } while (hr == platform::ddraw::DDERR_WASSTILLDRAWING);
    ok = hr == 0;
    if (ok) pack = TEX_MakePacking(desc_.ddpfPixelFormat);
  }
  ~TEX_LOCK() {
    if (ok) s_->Unlock(nullptr);
  }
  TEX_LOCK(const TEX_LOCK&) = delete;
  TEX_LOCK& operator=(const TEX_LOCK&) = delete;
  u8* Row(u32 y) const { return static_cast<u8*>(desc_.lpSurface) + static_cast<ptrdiff_t>(desc_.lPitch) * y; }
  u32 Width() const { return desc_.dwWidth; }
  u32 Height() const { return desc_.dwHeight; }
  const platform::ddraw::DDSURFACEDESC2& Desc() const { return desc_; }
  bool ok = false;
  TEX_PACKING pack;

 private:
  platform::ddraw::IDirectDrawSurface7* s_;
  platform::ddraw::DDSURFACEDESC2 desc_;
};
