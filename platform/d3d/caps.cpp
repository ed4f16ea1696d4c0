// What the software device is: its identity and capabilities, the texture formats it offers
// and the z-buffer formats. The engine branches on these values (texture placement, bump
// passes, fog, stage counts, antialiasing), so they are fixed here, once; change them only
// together with the engine paths that read them.
//
// | capability                          | value                                            |
// |-------------------------------------|--------------------------------------------------|
// | hardware rasterisation bit          | off (0x80000 clear)                              |
// | hardware transform and light bit    | off (0x10000 clear)                              |
// | texture caps                        | power-of-two, not square-only, alpha, perspective|
// | largest texture                     | 2048 x 2048                                      |
// | blend stages / simultaneous textures| 3 / 3                                            |
// | texture operations                  | DISABLE, SELECTARG1, SELECTARG2, MODULATE,       |
// |                                     | MODULATE2X, MODULATE4X, ADD, ADDSIGNED (no DOT3) |
// | raster caps                         | z test, table fog, vertex fog, w-fog, z-fog,     |
// |                                     | z-bias, LOD bias; both antialiasing bits off     |
// | render bit depths                   | 16 and 32                                        |
// | z-buffer formats                    | 16, 24 and 32 bits (32 preferred by the caller)  |
// | texture formats offered             | 565, 555, 1555, 4444, 8888, X888                 |
#include "platform/d3d/caps_internal.h"

namespace platform::d3d {

// Identifiers of our own (only their identity matters to the program).
const GUID IID_IDirect3DRGBDevice = {0x4F52560A, 0x0001, 0x0001, {0x80, 0, 0, 0, 0, 0, 0, 0x01}};
const GUID IID_IDirect3DHALDevice = {0x4F52560A, 0x0001, 0x0002, {0x80, 0, 0, 0, 0, 0, 0, 0x02}};
const GUID IID_IDirect3DTnLHalDevice = {0x4F52560A, 0x0001, 0x0003, {0x80, 0, 0, 0, 0, 0, 0, 0x03}};
const GUID IID_IDirect3DRefDevice = {0x4F52560A, 0x0001, 0x0004, {0x80, 0, 0, 0, 0, 0, 0, 0x04}};
const GUID IID_IDirect3D7 = {0x4F52560A, 0x0002, 0x0007, {0x80, 0, 0, 0, 0, 0, 0, 0x07}};

const char kSoftwareDeviceDescription[] = "Software rasterizer";
const char kSoftwareDeviceName[] = "RGB Emulation";

const D3DDEVICEDESC7& SoftwareDeviceDesc() {
  static const D3DDEVICEDESC7 desc = [] {
    D3DDEVICEDESC7 d;
    d.dwDevCaps = D3DDEVCAPS_FLOATTLVERTEX | D3DDEVCAPS_EXECUTESYSTEMMEMORY | D3DDEVCAPS_TLVERTEXSYSTEMMEMORY |
                  D3DDEVCAPS_TEXTURESYSTEMMEMORY | D3DDEVCAPS_DRAWPRIMTLVERTEX | D3DDEVCAPS_CANRENDERAFTERFLIP |
                  D3DDEVCAPS_DRAWPRIMITIVES2 | D3DDEVCAPS_DRAWPRIMITIVES2EX;
    D3DPRIMCAPS p;
    p.dwSize = 56;
    p.dwMiscCaps = D3DPMISCCAPS_MASKZ | D3DPMISCCAPS_CULLNONE | D3DPMISCCAPS_CULLCW | D3DPMISCCAPS_CULLCCW;
    p.dwRasterCaps = D3DPRASTERCAPS_ZTEST | D3DPRASTERCAPS_SUBPIXEL | D3DPRASTERCAPS_FOGVERTEX |
                     D3DPRASTERCAPS_FOGTABLE | D3DPRASTERCAPS_MIPMAPLODBIAS | D3DPRASTERCAPS_ZBIAS |
                     D3DPRASTERCAPS_FOGRANGE | D3DPRASTERCAPS_WFOG | D3DPRASTERCAPS_ZFOG;
    p.dwZCmpCaps = D3DPCMPCAPS_ALL;
    p.dwAlphaCmpCaps = D3DPCMPCAPS_ALL;
    const DWORD blends = D3DPBLENDCAPS_ZERO | D3DPBLENDCAPS_ONE | D3DPBLENDCAPS_SRCCOLOR | D3DPBLENDCAPS_INVSRCCOLOR |
                         D3DPBLENDCAPS_SRCALPHA | D3DPBLENDCAPS_INVSRCALPHA | D3DPBLENDCAPS_DESTALPHA |
                         D3DPBLENDCAPS_INVDESTALPHA | D3DPBLENDCAPS_DESTCOLOR | D3DPBLENDCAPS_INVDESTCOLOR |
                         D3DPBLENDCAPS_SRCALPHASAT | D3DPBLENDCAPS_BOTHSRCALPHA | D3DPBLENDCAPS_BOTHINVSRCALPHA;
    p.dwSrcBlendCaps = blends;
    p.dwDestBlendCaps = blends;
    p.dwShadeCaps = D3DPSHADECAPS_COLORFLATRGB | D3DPSHADECAPS_COLORGOURAUDRGB | D3DPSHADECAPS_ALPHAGOURAUDBLEND |
                    D3DPSHADECAPS_FOGGOURAUD;
    p.dwTextureCaps = D3DPTEXTURECAPS_PERSPECTIVE | D3DPTEXTURECAPS_POW2 | D3DPTEXTURECAPS_ALPHA |
                      D3DPTEXTURECAPS_TRANSPARENCY;
    // Anisotropic filtering is accepted and done as linear; it is not advertised.
    p.dwTextureFilterCaps = D3DPTFILTERCAPS_MINFPOINT | D3DPTFILTERCAPS_MINFLINEAR | D3DPTFILTERCAPS_MIPFPOINT |
                            D3DPTFILTERCAPS_MAGFPOINT | D3DPTFILTERCAPS_MAGFLINEAR;
    p.dwTextureAddressCaps = D3DPTADDRESSCAPS_WRAP | D3DPTADDRESSCAPS_MIRROR | D3DPTADDRESSCAPS_CLAMP |
                             D3DPTADDRESSCAPS_INDEPENDENTUV;
    d.dpcLineCaps = p;
    d.dpcTriCaps = p;
    d.dwDeviceRenderBitDepth = DDBD_16 | DDBD_32;
    d.dwDeviceZBufferBitDepth = DDBD_16 | DDBD_24 | DDBD_32;
    d.dwMinTextureWidth = 1;
    d.dwMinTextureHeight = 1;
    d.dwMaxTextureWidth = kMaxTextureSide;
    d.dwMaxTextureHeight = kMaxTextureSide;
    d.dwMaxTextureRepeat = 32768;
    d.dwMaxTextureAspectRatio = kMaxTextureSide;
    d.dwMaxAnisotropy = 1;
    d.dvGuardBandLeft = -kGuardBand;
    d.dvGuardBandTop = -kGuardBand;
    d.dvGuardBandRight = kGuardBand;
    d.dvGuardBandBottom = kGuardBand;
    d.dwFVFCaps = 3 | D3DFVFCAPS_DONOTSTRIPELEMENTS;
    d.dwTextureOpCaps = D3DTEXOPCAPS_DISABLE | D3DTEXOPCAPS_SELECTARG1 | D3DTEXOPCAPS_SELECTARG2 |
                        D3DTEXOPCAPS_MODULATE | D3DTEXOPCAPS_MODULATE2X | D3DTEXOPCAPS_MODULATE4X | D3DTEXOPCAPS_ADD |
                        D3DTEXOPCAPS_ADDSIGNED;
    d.wMaxTextureBlendStages = 3;
    d.wMaxSimultaneousTextures = 3;
    d.dwMaxActiveLights = 0;
    d.dvMaxVertexW = 1e10f;
    d.deviceGUID = IID_IDirect3DRGBDevice;
    return d;
  }();
  return desc;
}

std::vector<DDPIXELFORMAT> SoftwareTextureFormats() {
  using ddraw::MakePixelFormat;
  using ddraw::PixelKind;
  return {MakePixelFormat(PixelKind::RGB565), MakePixelFormat(PixelKind::XRGB1555),
          MakePixelFormat(PixelKind::ARGB1555), MakePixelFormat(PixelKind::ARGB4444),
          MakePixelFormat(PixelKind::ARGB8888), MakePixelFormat(PixelKind::XRGB8888)};
}

std::vector<DDPIXELFORMAT> SoftwareZBufferFormats() {
  using ddraw::MakePixelFormat;
  using ddraw::PixelKind;
  return {MakePixelFormat(PixelKind::Z16), MakePixelFormat(PixelKind::Z24), MakePixelFormat(PixelKind::Z32)};
}

bool IsSupportedFVF(DWORD fvf) {
  const DWORD pos = fvf & D3DFVF_POSITION_MASK;
  if (pos != D3DFVF_XYZ && pos != D3DFVF_XYZRHW) return false;
  const DWORD known = D3DFVF_POSITION_MASK | D3DFVF_NORMAL | D3DFVF_DIFFUSE | D3DFVF_SPECULAR | D3DFVF_TEXCOUNT_MASK;
  if (fvf & ~known) return false;  // reserved bits, texture-coordinate sizes
  if (pos == D3DFVF_XYZRHW && (fvf & D3DFVF_NORMAL)) return false;
  return ((fvf & D3DFVF_TEXCOUNT_MASK) >> D3DFVF_TEXCOUNT_SHIFT) <= 3;
}

DWORD FVFStride(DWORD fvf) {
  DWORD s = (fvf & D3DFVF_POSITION_MASK) == D3DFVF_XYZRHW ? 16 : 12;
  if (fvf & D3DFVF_NORMAL) s += 12;
  if (fvf & D3DFVF_DIFFUSE) s += 4;
  if (fvf & D3DFVF_SPECULAR) s += 4;
  s += 8 * ((fvf & D3DFVF_TEXCOUNT_MASK) >> D3DFVF_TEXCOUNT_SHIFT);
  return s;
}

}  // namespace platform::d3d
