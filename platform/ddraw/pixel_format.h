// Pixel formats the memory surfaces hold, and the conversions between a format's raw pixel
// values and 8-bit ARGB. Shared by the surfaces' blits and by the Direct3D device, which
// reads textures and writes render targets and z-buffers through these descriptions.
#pragma once

#include "platform/ddraw/ddraw_defs.h"

namespace platform::ddraw {

enum class PixelKind : u8 {
  Unknown,
  RGB565,
  XRGB1555,
  ARGB1555,
  ARGB4444,
  RGB888,    // 24 bits, three bytes per pixel
  XRGB8888,
  ARGB8888,
  RGB16,     // any other 16-bit RGB(A) layout with contiguous masks
  RGB32,     // any other 32-bit RGB(A) layout with contiguous masks
  Z16,
  Z24,       // 24 bits of depth in the low bits of a 32-bit word
  Z32,
};

struct Channel {
  u8 shift = 0;
  u8 width = 0;  // 0: the format has no such channel
  u32 mask = 0;
};

// What a DDPIXELFORMAT describes, decoded once.
struct FormatInfo {
  PixelKind kind = PixelKind::Unknown;
  u32 bytes = 0;  // bytes per pixel: 2, 3 or 4
  Channel r, g, b, a;
  u32 zmask = 0;  // depth formats only
  bool IsDepth() const { return kind == PixelKind::Z16 || kind == PixelKind::Z24 || kind == PixelKind::Z32; }
  u32 ColourMask() const { return r.mask | g.mask | b.mask; }
};

// The platform's record for one of the named kinds (not RGB16/RGB32/Unknown).
DDPIXELFORMAT MakePixelFormat(PixelKind kind);

// Decodes a pixel format; false for formats the surfaces do not hold (palettes, FourCC,
// luminance, bump, stencil, masks that are not contiguous, bit counts other than 16/24/32).
bool DescribeFormat(const DDPIXELFORMAT& pf, FormatInfo* out);

// Raw pixel access for 2, 3 and 4 byte pixels.
inline u32 ReadRaw(const u8* p, u32 bytes) {
  switch (bytes) {
    case 2: return static_cast<u32>(p[0]) | (static_cast<u32>(p[1]) << 8);
    case 3: return static_cast<u32>(p[0]) | (static_cast<u32>(p[1]) << 8) | (static_cast<u32>(p[2]) << 16);
    default:
      return static_cast<u32>(p[0]) | (static_cast<u32>(p[1]) << 8) | (static_cast<u32>(p[2]) << 16) |
             (static_cast<u32>(p[3]) << 24);
  }
}
inline void WriteRaw(u8* p, u32 bytes, u32 v) {
  p[0] = static_cast<u8>(v);
  p[1] = static_cast<u8>(v >> 8);
  if (bytes >= 3) p[2] = static_cast<u8>(v >> 16);
  if (bytes == 4) p[3] = static_cast<u8>(v >> 24);
}

// 8-bit channel value of a raw pixel; narrow channels are widened by repeating their top
// bits (so 31 in five bits reads as 255). A missing alpha channel reads as 255.
inline u32 ExpandChannel(u32 raw, const Channel& c) {
  if (c.width == 0) return 0;
  u32 v = (raw & c.mask) >> c.shift;
  if (c.width >= 8) return v >> (c.width - 8);
  int pos = 8 - c.width;
  u32 out = v << pos;
  while (pos > 0) {
    pos -= c.width;
    out |= pos >= 0 ? (v << pos) : (v >> -pos);
  }
  return out & 255;
}

// Raw pixel -> 0xAARRGGBB.
u32 UnpackARGB(u32 raw, const FormatInfo& f);
// 0xAARRGGBB -> raw pixel; each channel keeps its top bits (truncation).
u32 PackARGB(u32 argb, const FormatInfo& f);

}  // namespace platform::ddraw
