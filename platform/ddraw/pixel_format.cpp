/*
 * Translates between pixel format records, decoded channel descriptions and 8-bit ARGB values. A
 * named kind becomes a record through a fixed table, and decoding compares an incoming record with
 * that same table to find its name, so the two directions agree. The decoded shifts, widths and
 * masks then drive packing and unpacking of raw pixels. Nothing is kept between calls, and a
 * failed decode leaves the caller's output untouched.
 */
#include "platform/ddraw/pixel_format.h"

#include <bit>

namespace platform::ddraw {
namespace {

bool MakeChannel(u32 mask, Channel* c) {
  *c = Channel{};
  // An absent channel is valid here, with width 0; DescribeFormat then refuses it for red, green
  // and blue but accepts it for alpha.
  if (mask == 0) return true;
  u32 shift = static_cast<u32>(std::countr_zero(mask));
  u32 width = static_cast<u32>(std::popcount(mask));
  // Shifted down, a contiguous mask equals 2^width - 1: 0x07E0 has shift 5 and width 6, giving
  // 0x3F. The full 32-bit mask is handled apart because shifting a u32 by 32 is undefined.
  if ((mask >> shift) != ((width >= 32) ? 0xFFFFFFFFu : ((1u << width) - 1))) return false;  // holes
  c->shift = static_cast<u8>(shift);
  c->width = static_cast<u8>(width);
  c->mask = mask;
  return true;
}

}  // namespace

DDPIXELFORMAT MakePixelFormat(PixelKind kind) {
  DDPIXELFORMAT pf;
  pf.dwSize = 32;
  pf.dwFlags = DDPF_RGB;
  auto rgb = [&](u32 bits, u32 r, u32 g, u32 b, u32 a) {
    pf.dwRGBBitCount = bits;
    pf.dwRBitMask = r;
    pf.dwGBitMask = g;
    pf.dwBBitMask = b;
    pf.dwRGBAlphaBitMask = a;
    if (a) pf.dwFlags |= DDPF_ALPHAPIXELS;
  };
  auto z = [&](u32 bits, u32 mask) {
    pf.dwFlags = DDPF_ZBUFFER;
    pf.dwZBufferBitDepth = bits;
    pf.dwZBitMask = mask;
  };
  switch (kind) {
    case PixelKind::RGB565: rgb(16, 0xF800, 0x07E0, 0x001F, 0); break;
    case PixelKind::XRGB1555: rgb(16, 0x7C00, 0x03E0, 0x001F, 0); break;
    case PixelKind::ARGB1555: rgb(16, 0x7C00, 0x03E0, 0x001F, 0x8000); break;
    case PixelKind::ARGB4444: rgb(16, 0x0F00, 0x00F0, 0x000F, 0xF000); break;
    case PixelKind::RGB888: rgb(24, 0xFF0000, 0xFF00, 0xFF, 0); break;
    case PixelKind::XRGB8888: rgb(32, 0xFF0000, 0xFF00, 0xFF, 0); break;
    case PixelKind::ARGB8888: rgb(32, 0xFF0000, 0xFF00, 0xFF, 0xFF000000u); break;
    case PixelKind::Z16: z(16, 0xFFFF); break;
    case PixelKind::Z24: z(24, 0xFFFFFF); break;
    case PixelKind::Z32: z(32, 0xFFFFFFFFu); break;
    // With no flags set, DescribeFormat refuses the record.
    default: pf.dwFlags = 0; break;
  }
  return pf;
}

bool DescribeFormat(const DDPIXELFORMAT& pf, FormatInfo* out) {
  FormatInfo f;
  const DWORD unsupported = DDPF_FOURCC | DDPF_PALETTEINDEXED8 | DDPF_LUMINANCE | DDPF_BUMPLUMINANCE |
                            DDPF_BUMPDUDV | DDPF_STENCILBUFFER | DDPF_ALPHA;
  if (pf.dwFlags & unsupported) return false;
  if (pf.dwFlags & DDPF_ZBUFFER) {
    switch (pf.dwZBufferBitDepth) {
      case 16: f.kind = PixelKind::Z16; f.bytes = 2; f.zmask = 0xFFFF; break;
      // Depth of 24 bits still occupies a four-byte pixel, unlike 24-bit colour with three.
      case 24: f.kind = PixelKind::Z24; f.bytes = 4; f.zmask = 0xFFFFFF; break;
      case 32: f.kind = PixelKind::Z32; f.bytes = 4; f.zmask = 0xFFFFFFFFu; break;
      default: return false;
    }
    // A zero depth mask counts as unspecified and takes the standard one.
    if (pf.dwZBitMask != 0 && pf.dwZBitMask != f.zmask) return false;
    *out = f;
    return true;
  }
  if (!(pf.dwFlags & DDPF_RGB)) return false;
  u32 bits = pf.dwRGBBitCount;
  if (bits != 16 && bits != 24 && bits != 32) return false;
  // Without the alpha flag the mask is ignored, so such a record can match XRGB1555 but not
  // ARGB1555.
  u32 alpha = (pf.dwFlags & DDPF_ALPHAPIXELS) ? pf.dwRGBAlphaBitMask : 0;
  if (!MakeChannel(pf.dwRBitMask, &f.r) || !MakeChannel(pf.dwGBitMask, &f.g) || !MakeChannel(pf.dwBBitMask, &f.b) ||
      !MakeChannel(alpha, &f.a))
    return false;
  if (f.r.width == 0 || f.g.width == 0 || f.b.width == 0) return false;
  u32 all = f.r.mask | f.g.mask | f.b.mask | f.a.mask;
  // No mask may reach beyond the pixel; the test on bits also avoids a shift by 32.
  if (bits < 32 && (all >> bits) != 0) return false;
  if ((f.r.mask & f.g.mask) || (f.r.mask & f.b.mask) || (f.g.mask & f.b.mask) || (f.a.mask & (f.r.mask | f.g.mask | f.b.mask)))
    return false;
  f.bytes = bits / 8;
  auto same = [&](PixelKind k) {
    DDPIXELFORMAT m = MakePixelFormat(k);
    return m.dwRGBBitCount == bits && m.dwRBitMask == pf.dwRBitMask && m.dwGBitMask == pf.dwGBitMask &&
           m.dwBBitMask == pf.dwBBitMask && m.dwRGBAlphaBitMask == alpha;
  };
  const PixelKind named[] = {PixelKind::RGB565,   PixelKind::XRGB1555, PixelKind::ARGB1555, PixelKind::ARGB4444,
                             PixelKind::RGB888,   PixelKind::XRGB8888, PixelKind::ARGB8888};
  // The generic kind stands unless a named layout matches below; 24-bit colour has no generic
  // kind, so other layouts are refused.
  f.kind = bits == 16 ? PixelKind::RGB16 : PixelKind::RGB32;
  if (bits == 24) {
    if (!same(PixelKind::RGB888)) return false;
  }
  for (PixelKind k : named)
    if (same(k)) f.kind = k;
  *out = f;
  return true;
}

u32 UnpackARGB(u32 raw, const FormatInfo& f) {
  u32 a = f.a.width ? ExpandChannel(raw, f.a) : 255;
  return (a << 24) | (ExpandChannel(raw, f.r) << 16) | (ExpandChannel(raw, f.g) << 8) | ExpandChannel(raw, f.b);
}

u32 PackARGB(u32 argb, const FormatInfo& f) {
  auto pack = [](u32 c8, const Channel& c) -> u32 {
    if (c.width == 0) return 0;
    // Full red in RGB565: 255 >> 3 is 31, and shifted up by 11 gives 0xF800. Channels wider than 8
    // bits get zeros in their low bits.
    u32 v = c.width >= 8 ? (c8 << (c.width - 8)) : (c8 >> (8 - c.width));
    return (v << c.shift) & c.mask;
  };
  return pack(argb >> 24 & 255, f.a) | pack(argb >> 16 & 255, f.r) | pack(argb >> 8 & 255, f.g) | pack(argb & 255, f.b);
}

}  // namespace platform::ddraw
