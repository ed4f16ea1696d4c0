// DirectDraw 7 result codes, flags and records as the program uses them. The numeric values
// are the platform's published ones, because the program compares results and builds flag
// words from literal numbers. Records keep the platform's field names; their memory layout
// is ours (nothing here is ever written to a file).
#pragma once

#include "platform/base/types.h"

namespace platform::ddraw {

// ---- result codes -------------------------------------------------------------------------
constexpr HRESULT MakeDdResult(u32 code) { return static_cast<HRESULT>(0x88760000u | code); }

// The general results are aliases of the common HRESULT values, so a comparison with E_INVALIDARG
// also matches DDERR_INVALIDPARAMS.
constexpr HRESULT DD_OK = S_OK;
constexpr HRESULT DDERR_GENERIC = E_FAIL;
constexpr HRESULT DDERR_INVALIDPARAMS = E_INVALIDARG;
constexpr HRESULT DDERR_OUTOFMEMORY = E_OUTOFMEMORY;
constexpr HRESULT DDERR_UNSUPPORTED = static_cast<HRESULT>(0x80004001u);  // E_NOTIMPL
// MakeDdResult places the decimal code in the low bits: 100 is 0x64, giving 0x88760064. The top
// bit is set, so FAILED() is true for each code built this way.
constexpr HRESULT DDERR_INVALIDCAPS = MakeDdResult(100);
constexpr HRESULT DDERR_CANNOTATTACHSURFACE = MakeDdResult(110);
constexpr HRESULT DDERR_INVALIDOBJECT = MakeDdResult(130);
constexpr HRESULT DDERR_INVALIDPIXELFORMAT = MakeDdResult(145);
constexpr HRESULT DDERR_INVALIDRECT = MakeDdResult(150);
constexpr HRESULT DDERR_NOCOLORKEY = MakeDdResult(215);
constexpr HRESULT DDERR_EXCLUSIVEMODEALREADYSET = MakeDdResult(225);
constexpr HRESULT DDERR_NOTFOUND = MakeDdResult(255);
constexpr HRESULT DDERR_OUTOFVIDEOMEMORY = MakeDdResult(380);
constexpr HRESULT DDERR_SURFACEALREADYATTACHED = MakeDdResult(410);
constexpr HRESULT DDERR_SURFACEBUSY = MakeDdResult(430);
constexpr HRESULT DDERR_SURFACELOST = MakeDdResult(450);
constexpr HRESULT DDERR_WASSTILLDRAWING = MakeDdResult(540);
constexpr HRESULT DDERR_NOEXCLUSIVEMODE = MakeDdResult(581);
constexpr HRESULT DDERR_NOTFLIPPABLE = MakeDdResult(582);
constexpr HRESULT DDERR_NOTLOCKED = MakeDdResult(584);
constexpr HRESULT DDERR_NODC = MakeDdResult(586);
constexpr HRESULT DDERR_WRONGMODE = MakeDdResult(587);
constexpr HRESULT DDERR_NOTPALETTIZED = MakeDdResult(589);
constexpr HRESULT DDERR_DCALREADYCREATED = MakeDdResult(620);

// ---- surface description flags (DDSD_) ----------------------------------------------------
constexpr DWORD DDSD_CAPS = 0x1;
// These bits tell which fields of a DDSURFACEDESC2 count. EnumDisplayModes, for example, compares
// a filter's height only when this bit is set, so a field left at 0 is ignored rather than
// matched.
constexpr DWORD DDSD_HEIGHT = 0x2;
constexpr DWORD DDSD_WIDTH = 0x4;
constexpr DWORD DDSD_PITCH = 0x8;
// CreateSurface refuses a flipping primary unless this bit is set and the count is exactly 1.
constexpr DWORD DDSD_BACKBUFFERCOUNT = 0x20;
constexpr DWORD DDSD_ZBUFFERBITDEPTH = 0x40;
constexpr DWORD DDSD_ALPHABITDEPTH = 0x80;
constexpr DWORD DDSD_LPSURFACE = 0x800;
constexpr DWORD DDSD_PIXELFORMAT = 0x1000;
constexpr DWORD DDSD_CKDESTOVERLAY = 0x2000;
constexpr DWORD DDSD_CKDESTBLT = 0x4000;
constexpr DWORD DDSD_CKSRCOVERLAY = 0x8000;
// HasSourceKey tests this bit and not the key's value, so a key of 0 is a real key.
constexpr DWORD DDSD_CKSRCBLT = 0x10000;
// The mipmap count and the refresh rate share storage in DDSURFACEDESC2; this bit and the next
// tell which of them is meant.
constexpr DWORD DDSD_MIPMAPCOUNT = 0x20000;
constexpr DWORD DDSD_REFRESHRATE = 0x40000;
constexpr DWORD DDSD_LINEARSIZE = 0x80000;
constexpr DWORD DDSD_TEXTURESTAGE = 0x100000;

// ---- surface capabilities (DDSCAPS_, DDSCAPS2_) -------------------------------------------
constexpr DWORD DDSCAPS_ALPHA = 0x2;
constexpr DWORD DDSCAPS_BACKBUFFER = 0x4;
constexpr DWORD DDSCAPS_COMPLEX = 0x8;
constexpr DWORD DDSCAPS_FLIP = 0x10;
constexpr DWORD DDSCAPS_FRONTBUFFER = 0x20;
constexpr DWORD DDSCAPS_OFFSCREENPLAIN = 0x40;
// Decides the path in CreateSurface: with this bit the display object builds the surface itself,
// without it the request goes to CreateMemorySurface.
constexpr DWORD DDSCAPS_PRIMARYSURFACE = 0x200;
constexpr DWORD DDSCAPS_SYSTEMMEMORY = 0x800;
constexpr DWORD DDSCAPS_TEXTURE = 0x1000;
constexpr DWORD DDSCAPS_3DDEVICE = 0x2000;
constexpr DWORD DDSCAPS_VIDEOMEMORY = 0x4000;
constexpr DWORD DDSCAPS_VISIBLE = 0x8000;
constexpr DWORD DDSCAPS_WRITEONLY = 0x10000;
constexpr DWORD DDSCAPS_ZBUFFER = 0x20000;
constexpr DWORD DDSCAPS_OWNDC = 0x40000;
constexpr DWORD DDSCAPS_MIPMAP = 0x400000;
constexpr DWORD DDSCAPS_LOCALVIDMEM = 0x10000000;

// DDSCAPS2_ bits belong in dwCaps2 and must not be mixed into dwCaps: 0x10000 is
// DDSCAPS2_MIPMAPSUBLEVEL here but DDSCAPS_WRITEONLY there.
constexpr DWORD DDSCAPS2_MANAGED = 0x10;
constexpr DWORD DDSCAPS2_HINTANTIALIASING = 0x100;
constexpr DWORD DDSCAPS2_MIPMAPSUBLEVEL = 0x10000;
constexpr DWORD DDSCAPS2_STEREOSURFACELEFT = 0x80000;

// ---- pixel format flags (DDPF_) -----------------------------------------------------------
constexpr DWORD DDPF_ALPHAPIXELS = 0x1;
constexpr DWORD DDPF_ALPHA = 0x2;
constexpr DWORD DDPF_FOURCC = 0x4;
// DesktopMode combines this with DDPF_RGB to describe a desktop of 8 bits or fewer.
constexpr DWORD DDPF_PALETTEINDEXED8 = 0x20;
constexpr DWORD DDPF_RGB = 0x40;
constexpr DWORD DDPF_ZBUFFER = 0x400;
constexpr DWORD DDPF_STENCILBUFFER = 0x4000;
constexpr DWORD DDPF_LUMINANCE = 0x20000;
constexpr DWORD DDPF_BUMPLUMINANCE = 0x40000;
constexpr DWORD DDPF_BUMPDUDV = 0x80000;

// ---- locks (DDLOCK_) ----------------------------------------------------------------------
constexpr DWORD DDLOCK_SURFACEMEMORYPTR = 0x0;
constexpr DWORD DDLOCK_WAIT = 0x1;
constexpr DWORD DDLOCK_EVENT = 0x2;
constexpr DWORD DDLOCK_READONLY = 0x10;
constexpr DWORD DDLOCK_WRITEONLY = 0x20;
constexpr DWORD DDLOCK_NOSYSLOCK = 0x800;
constexpr DWORD DDLOCK_NOOVERWRITE = 0x1000;
constexpr DWORD DDLOCK_DISCARDCONTENTS = 0x2000;
constexpr DWORD DDLOCK_DONOTWAIT = 0x4000;

// ---- blits (DDBLT_, DDBLTFAST_) and colour keys (DDCKEY_) ---------------------------------
constexpr DWORD DDBLT_COLORFILL = 0x400;
constexpr DWORD DDBLT_DDFX = 0x800;
constexpr DWORD DDBLT_KEYDEST = 0x2000;
constexpr DWORD DDBLT_KEYDESTOVERRIDE = 0x4000;
// Blt takes the key from the source surface for this flag and fails with DDERR_NOCOLORKEY if there
// is none; the override flag below takes it from DDBLTFX instead.
constexpr DWORD DDBLT_KEYSRC = 0x8000;
constexpr DWORD DDBLT_KEYSRCOVERRIDE = 0x10000;
constexpr DWORD DDBLT_ROP = 0x20000;
// The memory blits finish before they return, so this flag changes nothing in them. It is the one
// flag CopyChangedBlocks accepts.
constexpr DWORD DDBLT_WAIT = 0x1000000;
// Accepted only on a depth surface, whereas Blt does not check the destination's kind for
// DDBLT_COLORFILL.
constexpr DWORD DDBLT_DEPTHFILL = 0x2000000;
constexpr DWORD DDBLT_DONOTWAIT = 0x8000000;

// Zero cannot be tested as a bit; an unkeyed BltFast is recognised by DDBLTFAST_SRCCOLORKEY being
// absent.
constexpr DWORD DDBLTFAST_NOCOLORKEY = 0x0;
constexpr DWORD DDBLTFAST_SRCCOLORKEY = 0x1;
constexpr DWORD DDBLTFAST_DESTCOLORKEY = 0x2;
constexpr DWORD DDBLTFAST_WAIT = 0x10;
constexpr DWORD DDBLTFAST_DONOTWAIT = 0x20;

constexpr DWORD DDCKEY_COLORSPACE = 0x1;
constexpr DWORD DDCKEY_DESTBLT = 0x2;
constexpr DWORD DDCKEY_DESTOVERLAY = 0x4;
constexpr DWORD DDCKEY_SRCBLT = 0x8;
constexpr DWORD DDCKEY_SRCOVERLAY = 0x10;

// ---- records ------------------------------------------------------------------------------
struct DDCOLORKEY {
  DWORD dwColorSpaceLowValue = 0;   // raw pixel values of the surface's format
  // The high end is inclusive, so equal low and high values key out a single colour.
  DWORD dwColorSpaceHighValue = 0;
};

struct DDSCAPS2 {
  DWORD dwCaps = 0;
  DWORD dwCaps2 = 0;
  DWORD dwCaps3 = 0;
  DWORD dwCaps4 = 0;
};

struct DDPIXELFORMAT {
  DWORD dwSize = 32;
  DWORD dwFlags = 0;
  DWORD dwFourCC = 0;
  // The members of each union share the same four bytes and only one may carry the initialiser.
  // Setting dwRGBBitCount to 16 therefore sets dwZBufferBitDepth too; dwFlags tells which reading
  // applies.
  union {
    DWORD dwRGBBitCount = 0;
    DWORD dwZBufferBitDepth;
    DWORD dwAlphaBitDepth;
  };
  union {
    DWORD dwRBitMask = 0;
    DWORD dwStencilBitDepth;
  };
  union {
    DWORD dwGBitMask = 0;
    DWORD dwZBitMask;
  };
  union {
    DWORD dwBBitMask = 0;
    DWORD dwStencilBitMask;
  };
  union {
    DWORD dwRGBAlphaBitMask = 0;
    DWORD dwRGBZBitMask;
  };
};

struct DDSURFACEDESC2 {
  DWORD dwSize = 124;  // the size the program writes; not checked
  DWORD dwFlags = 0;
  DWORD dwHeight = 0;
  DWORD dwWidth = 0;
  union {
    LONG lPitch = 0;
    DWORD dwLinearSize;
  };
  union {
    DWORD dwBackBufferCount = 0;
    DWORD dwDepth;
  };
  union {
    DWORD dwMipMapCount = 0;
    DWORD dwRefreshRate;
  };
  DWORD dwAlphaBitDepth = 0;
  DWORD dwReserved = 0;
  // A plain pointer that the record does not own; copying or destroying the record leaves the
  // pixels alone.
  void* lpSurface = nullptr;
  DDCOLORKEY ddckCKDestOverlay;
  DDCOLORKEY ddckCKDestBlt;
  DDCOLORKEY ddckCKSrcOverlay;
  DDCOLORKEY ddckCKSrcBlt;
  DDPIXELFORMAT ddpfPixelFormat;
  DDSCAPS2 ddsCaps;
  DWORD dwTextureStage = 0;
};

// Parameters of Blt: the fill value of DDBLT_COLORFILL / DDBLT_DEPTHFILL (a raw value of the
// destination's format) and the override keys.
struct DDBLTFX {
  DWORD dwSize = 0;
  DWORD dwDDFX = 0;
  DWORD dwROP = 0;
  // Blt reads dwFillColor for both kinds of fill, which works for depth because dwFillDepth
  // occupies the same storage.
  union {
    DWORD dwFillColor = 0;
    DWORD dwFillDepth;
    DWORD dwFillPixel;
  };
  DDCOLORKEY ddckDestColorkey;
  // Blt reads this only with DDBLT_KEYSRCOVERRIDE. Its values are raw pixels of the source's
  // format, not the destination's.
  DDCOLORKEY ddckSrcColorkey;
};

// A driver or device identifier (DirectDraw drivers and Direct3D devices).
struct GUID {
  u32 Data1 = 0;
  u16 Data2 = 0, Data3 = 0;
  u8 Data4[8] = {};
  // The defaulted comparison goes member by member, including all eight bytes of Data4, and also
  // supplies operator!=.
  bool operator==(const GUID&) const = default;
};

}  // namespace platform::ddraw
