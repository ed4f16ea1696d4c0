// Pixel arithmetic shared by the general span loops and the fused one, so that both give
// the same pixels for the same state.
#pragma once

#include <cstring>

#include "platform/d3d/soft_device.h"

namespace platform::d3d::soft {

inline s32 Div255(s32 x) { return (x + 128 + ((x + 128) >> 8)) >> 8; }
inline s32 Sat(s32 x) { return x < 0 ? 0 : (x > 255 ? 255 : x); }

inline bool Compare(u8 func, u32 a, u32 b) {  // a <func> b
  switch (func) {
    case D3DCMP_NEVER: return false;
    case D3DCMP_LESS: return a < b;
    case D3DCMP_EQUAL: return a == b;
    case D3DCMP_LESSEQUAL: return a <= b;
    case D3DCMP_GREATER: return a > b;
    case D3DCMP_NOTEQUAL: return a != b;
    case D3DCMP_GREATEREQUAL: return a >= b;
    default: return true;
  }
}

// The stored depth of pixel i of a z-buffer row (bytes 3: 24 bits in a 32-bit word).
inline u32 ReadDepth(const u8* zrow, u32 bytes, s32 i) {
  if (bytes == 2) {
    u16 w;
    std::memcpy(&w, zrow + 2 * i, 2);
    return w;
  }
  u32 v;
  std::memcpy(&v, zrow + 4 * i, 4);
  return bytes == 3 ? v & 0xFFFFFF : v;
}

// Reduces a coordinate to [0, 1] by the addressing mode (as a float).
inline float Address(float u, u8 mode) {
  if (!(u > -1e6f && u < 1e6f)) u = 0.0f;  // NaN and absurd values
  switch (mode) {
    case D3DTADDRESS_CLAMP:
    case D3DTADDRESS_BORDER: return u < 0.0f ? 0.0f : (u > 1.0f ? 1.0f : u);
    case D3DTADDRESS_MIRROR: {
      float h = u * 0.5f;
      float fl = static_cast<float>(static_cast<s32>(h));
      if (fl > h) fl -= 1.0f;
      float m = (h - fl) * 2.0f;  // [0, 2)
      return m > 1.0f ? 2.0f - m : m;
    }
    default: {
      float fl = static_cast<float>(static_cast<s32>(u));
      if (fl > u) fl -= 1.0f;
      return u - fl;
    }
  }
}

inline s32 WrapIndex(s32 i, s32 size, bool pow2, u8 mode) {
  if (mode == D3DTADDRESS_WRAP) {
    if (pow2) return i & (size - 1);
    i %= size;
    return i < 0 ? i + size : i;
  }
  return i < 0 ? 0 : (i >= size ? size - 1 : i);
}

inline u32 Lerp2(u32 a, u32 b, u32 f) {  // f in 0..256, per byte of a and b
  const u32 rb = (((a & 0xFF00FFu) * (256 - f) + (b & 0xFF00FFu) * f) >> 8) & 0xFF00FFu;
  const u32 ag = ((((a >> 8) & 0xFF00FFu) * (256 - f) + ((b >> 8) & 0xFF00FFu) * f) >> 8) & 0xFF00FFu;
  return rb | (ag << 8);
}

inline u32 SampleLevel(const TEX_LEVEL& L, float u, float v, const STAGE& st, bool linear, bool* keyed) {
  const float tu = u * static_cast<float>(L.w), tv = v * static_cast<float>(L.h);
  s32 pu = static_cast<s32>(tu), pv = static_cast<s32>(tv);
  if (pu >= L.w) pu = L.w - 1;
  if (pv >= L.h) pv = L.h - 1;
  if (L.keyed) *keyed = L.keyed[pv * L.w + pu] != 0;
  if (!linear) return L.texels[pv * L.w + pu];
  const s32 fu = static_cast<s32>(tu * 256.0f) - 128, fv = static_cast<s32>(tv * 256.0f) - 128;
  const s32 u0 = fu >> 8, v0 = fv >> 8;
  const u32 au = static_cast<u32>(fu & 255), av = static_cast<u32>(fv & 255);
  const s32 x0 = WrapIndex(u0, L.w, L.pow2, st.addrU), x1 = WrapIndex(u0 + 1, L.w, L.pow2, st.addrU);
  const s32 y0 = WrapIndex(v0, L.h, L.pow2, st.addrV), y1 = WrapIndex(v0 + 1, L.h, L.pow2, st.addrV);
  const u32* r0 = L.texels + y0 * L.w;
  const u32* r1 = L.texels + y1 * L.w;
  return Lerp2(Lerp2(r0[x0], r0[x1], au), Lerp2(r1[x0], r1[x1], au), av);
}


}  // namespace platform::d3d::soft
