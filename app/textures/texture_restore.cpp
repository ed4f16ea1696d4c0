// Texture restore: the device surface of an entry, made from its decoded source whenever a
// level loads or the device is lost or replaced. World textures are stretched to powers of
// two, may be reduced and get a mip chain; interface textures are copied pixel for pixel into
// the corner of their surface and addressed through the UV extent.
#include <algorithm>
#include <cstring>
#include <memory>
#include <optional>
#include <string>

#include "app/base/config_values.h"
#include "app/display/d3d_application.h"
#include "app/sys/paths.h"
#include "app/textures/image_formats.h"
#include "app/textures/pixel_packing.h"
#include "app/textures/texture.h"
#include "app/textures/texture_restore_internal.h"
#include "platform/base/log.h"

using namespace platform::ddraw;
using platform::d3d::D3DDEVICEDESC7;
using platform::d3d::IDirect3DDevice7;

s32 holva_bump_mode = 0;
s32 holva_tint_mode = 0;
bool holva_no_mipmaps = false;
bool holva_smooth_edges = false;

namespace {

// The stretch switch: on for world textures, off for interface ones; lives for one restore.
bool g_stretch = true;

constexpr DWORD kDescWithMipmaps = 0x131007;
constexpr DWORD kDescPlain = 0x111007;
constexpr DWORD kCapsMipmapped = DDSCAPS_TEXTURE | DDSCAPS_MIPMAP | DDSCAPS_COMPLEX;
constexpr int kMipLevels = 5;
constexpr u32 kDevCapDotProduct3 = 0x800000;
constexpr u32 kDevCapAddSigned = 0x80;
constexpr float kFullExtent = 0.999999f;

bool Contains(const std::string& s, const char* word) { return s.find(word) != std::string::npos; }

u32 PowerOfTwoAtLeast(s32 v) {
  u32 p = 1;
  while (p < static_cast<u32>(std::max(v, 1)) && p < (1u << 30)) p <<= 1;
  return p;
}

struct FORMAT_REQUEST {
  DDPIXELFORMAT pf;
  bool alpha = false;
  bool found = false;
};

// The temporary surface of the image size, in the entry surface's format, that a transfer
// writes into: made and locked at the first Lock(), so that a decoder that hands out no row
// makes none.
class TRANSFER_TARGET {
 public:
  TRANSFER_TARGET(const DDSURFACEDESC2& entry_surface, DWORD stage, u32 w, u32 h) {
    desc_.dwFlags = DDSD_CAPS | DDSD_WIDTH | DDSD_HEIGHT | DDSD_PIXELFORMAT | DDSD_TEXTURESTAGE;
    desc_.ddsCaps.dwCaps = DDSCAPS_TEXTURE | DDSCAPS_SYSTEMMEMORY;
    desc_.dwWidth = w;
    desc_.dwHeight = h;
    desc_.ddpfPixelFormat = entry_surface.ddpfPixelFormat;
    desc_.dwTextureStage = stage;
  }
  ~TRANSFER_TARGET() {
    lock_.reset();
    if (temp_) temp_->Release();
  }
  TRANSFER_TARGET(const TRANSFER_TARGET&) = delete;
  TRANSFER_TARGET& operator=(const TRANSFER_TARGET&) = delete;
  // The locked temporary surface, made at the first call; null when it cannot be made or
  // locked (its creation's result is then kept).
  TEX_LOCK* Lock() {
    if (!asked_) {
      asked_ = true;
      created_ = CreateMemorySurface(desc_, &temp_);
      if (created_ != 0) temp_ = nullptr;
      if (temp_) lock_.emplace(temp_, DDLOCK_WRITEONLY);
    }
    return lock_ && lock_->ok && lock_->pack.bytes ? &*lock_ : nullptr;
  }
  // Ends the writing: the surface filled (null when none was made) and its creation's result.
  IDirectDrawSurface7* Finish(HRESULT* created) {
    lock_.reset();
    *created = created_;
    return temp_;
  }

 private:
  DDSURFACEDESC2 desc_;
  IDirectDrawSurface7* temp_ = nullptr;
  std::optional<TEX_LOCK> lock_;
  bool asked_ = false;
  HRESULT created_ = 0;
};

// The image (w x h) written by fill(target) into a temporary surface, then placed into the
// entry's surface: stretched over it, or unstretched at the top-left corner with the UV extent
// covering the image. The extent is set even when the fill wrote nothing.
template <typename Fill>
HRESULT TransferVia(TEXTURE_ENTRY* e, u32 w, u32 h, Fill fill) {
  if (!e->surface || w == 0 || h == 0) return E_FAIL;
  DDSURFACEDESC2 sd;
  e->surface->GetSurfaceDesc(&sd);
  TRANSFER_TARGET target(sd, e->stage, w, h);
  fill(target);
  HRESULT created = 0;
  IDirectDrawSurface7* temp = target.Finish(&created);
  if (created != 0) return created;
  const u32 W = sd.dwWidth, H = sd.dwHeight;
  if (g_stretch) {
    e->uv_right = e->uv_bottom = kFullExtent;
    if (temp) e->surface->Blt(nullptr, temp, nullptr, DDBLT_WAIT, nullptr);
  } else {
    e->uv_right = W > w ? static_cast<float>(w) / static_cast<float>(W) : kFullExtent;
    e->uv_bottom = H > h ? static_cast<float>(h) / static_cast<float>(H) : kFullExtent;
    // An image larger than the surface (cut to the device's largest size) keeps its corner.
    RECT dst{0, 0, static_cast<s32>(std::min(w, W)), static_cast<s32>(std::min(h, H))};
    RECT src = dst;
    if (temp) e->surface->Blt(&dst, temp, &src, DDBLT_WAIT, nullptr);
  }
  return 0;
}

// A bitmap pixel as 8-bit red, green, blue.
inline void BitmapPixel(const TEX_BITMAP& b, const u8* row, s32 x, u32* r, u32* g, u32* bl) {
  switch (b.bits) {
    case 8: {
      const u32 c = b.colours[row[x]];
      *r = (c >> 16) & 255;
      *g = (c >> 8) & 255;
      *bl = c & 255;
      break;
    }
    case 16: {  // 5-5-5
      const u32 v = row[2 * x] | (row[2 * x + 1] << 8);
      *r = ((v >> 10) & 31) << 3;
      *g = ((v >> 5) & 31) << 3;
      *bl = (v & 31) << 3;
      break;
    }
    default: {
      const u8* p = row + x * (b.bits / 8);
      *bl = p[0];
      *g = p[1];
      *r = p[2];
      break;
    }
  }
}

// The colour-key alpha of a bitmap transfer: on a format with alpha and with creation flag
// 0x1 (white) or 0x2 (black), the key colour loses its alpha and every other pixel gets it.
void KeyAlpha(TEXTURE_ENTRY* e) {
  if (!(e->creation_flags & (TEX_CREATE_WHITE_TRANSPARENT | TEX_CREATE_BLACK_TRANSPARENT))) return;
  TEX_LOCK lock(e->surface, 0);
  if (!lock.ok || !lock.pack.bytes || !lock.pack.a.mask) return;
  const TEX_PACKING& k = lock.pack;
  const u32 colour = k.r.mask | k.g.mask | k.b.mask;
  const u32 key = (e->creation_flags & TEX_CREATE_WHITE_TRANSPARENT) ? colour : 0;
  for (u32 y = 0; y < lock.Height(); ++y) {
    u8* row = lock.Row(y);
    for (u32 x = 0; x < lock.Width(); ++x) {
      u32 v = k.Load(row + x * k.bytes) & colour;
      if (v != key) v |= k.a.mask;
      k.Store(row + x * k.bytes, v);
    }
  }
}

HRESULT FillFromBitmapArea(TEXTURE_ENTRY* e, TEX_BITMAP* b, s32 x0, s32 y0, s32 w, s32 h, bool clamp) {
  if (!b || !e->surface) return E_FAIL;
  // The rectangle is cut to the bitmap.
  x0 = std::clamp(x0, 0, b->width);
  y0 = std::clamp(y0, 0, b->height);
  w = std::clamp(w, 0, b->width - x0);
  h = std::clamp(h, 0, b->height - y0);
  if (clamp) HOLVA_ClampDarkColours(b);
  const HRESULT r = TransferVia(e, static_cast<u32>(w), static_cast<u32>(h), [&](TRANSFER_TARGET& target) {
    TEX_LOCK* at = target.Lock();
    if (!at) return;
    TEX_LOCK& lock = *at;
    const TEX_PACKING& k = lock.pack;
    const u32 full = k.FullAlpha();
    for (s32 y = 0; y < h; ++y) {
      const u8* src = b->Row(y0 + y);
      u8* dst = lock.Row(static_cast<u32>(y));
      for (s32 x = 0; x < w; ++x) {
        u32 red, green, blue;
        BitmapPixel(*b, src, x0 + x, &red, &green, &blue);
        k.Store(dst + x * k.bytes, k.r.Pack(red) | k.g.Pack(green) | k.b.Pack(blue) | full);
      }
    }
  });
  if (r == 0) KeyAlpha(e);
  return r;
}

}  // namespace

HRESULT HOLVA_FillFromBitmap(TEXTURE_ENTRY* e, IDirect3DDevice7*) {
  if (!e->bitmap) return E_FAIL;
  return FillFromBitmapArea(e, e->bitmap, 0, 0, e->bitmap->width, e->bitmap->height, true);
}

HRESULT HOLVA_FillFromBitmapRect(TEXTURE_ENTRY* e, TEX_BITMAP* bitmap, s32 x, s32 y, s32 width, s32 height, u32 option) {
  if (!e) return E_FAIL;
  return FillFromBitmapArea(e, bitmap, x, y, width, height, !(option & 1));
}

HRESULT HOLVA_FillFromPixels(TEXTURE_ENTRY* e, IDirect3DDevice7*) {
  const u32 w = static_cast<u32>(std::max(e->width, 0)), h = static_cast<u32>(std::max(e->height, 0));
  if (e->pixels.size() < static_cast<size_t>(w) * h) return E_FAIL;
  return TransferVia(e, w, h, [&](TRANSFER_TARGET& target) {
    TEX_LOCK* at = target.Lock();
    if (!at) return;
    TEX_LOCK& lock = *at;
    const TEX_PACKING& k = lock.pack;
    for (u32 y = 0; y < h; ++y) {
      const u32* src = e->pixels.data() + static_cast<size_t>(y) * w;
      u8* dst = lock.Row(y);
      for (u32 x = 0; x < w; ++x) {
        const u32 v = src[x];
        k.Store(dst + x * k.bytes, k.Pack(v >> 24, (v >> 16) & 255, (v >> 8) & 255, v & 255));
      }
    }
  });
}

namespace {
// Where a decoder's rows go: the transfer's surface, made at the first row. The PNG's packer
// is made with it, for the surface's format.
struct ROW_TARGET {
  TRANSFER_TARGET* target;
  const TEXTURE_ENTRY* entry;
  u32 rows;
  std::unique_ptr<TEX_PNG_PACKER> packer = nullptr;
  TEX_LOCK* Lock() { return target->Lock(); }
};
void PngRow(void* context, u32 y, const u8* row) {
  auto* t = static_cast<ROW_TARGET*>(context);
  TEX_LOCK* lock = y < t->rows ? t->Lock() : nullptr;
  if (!lock) return;
  if (!t->packer) {
    t->packer = std::make_unique<TEX_PNG_PACKER>();
    TEX_PngMakePacker(t->entry->png_data.data(), t->entry->png, lock->pack, t->packer.get());
  }
  TEX_PngRowToSurface(t->entry->png, row, *t->packer, lock->Row(y));
}
void JpegRow(void* context, u32 y, const u8* rgb, u32 width) {
  auto* t = static_cast<ROW_TARGET*>(context);
  TEX_LOCK* lock = y < t->rows ? t->Lock() : nullptr;
  if (!lock) return;
  const TEX_PACKING& k = lock->pack;
  const u32 full = k.FullAlpha();
  u8* dst = lock->Row(y);
  const u32 n = std::min(width, lock->Width());
  for (u32 x = 0; x < n; ++x, rgb += 3) {
    u32 r = rgb[0], g = rgb[1], b = rgb[2];
    if (r < 15 && g < 15 && b < 15) r = g = b = 15;  // the dark clamp: only when all three are dark
    k.Store(dst + x * k.bytes, k.r.Pack(r) | k.g.Pack(g) | k.b.Pack(b) | full);
  }
}
}  // namespace

HRESULT HOLVA_FillFromJpeg(TEXTURE_ENTRY* e, IDirect3DDevice7*) {
  if (!e->jpeg_decoder) return E_FAIL;
  const u32 w = static_cast<u32>(std::max(e->width, 0)), h = static_cast<u32>(std::max(e->height, 0));
  return TransferVia(e, w, h, [&](TRANSFER_TARGET& target) {
    ROW_TARGET t{&target, e, h};
    if (!TEX_JpegDecodeRows(e->jpeg_decoder, h, JpegRow, &t)) TEX_ShowJpegErrorBox();  // what was written stays
  });
}

HRESULT HOLVA_FillFromPng(TEXTURE_ENTRY* e, IDirect3DDevice7*) {
  if (e->png_data.empty()) return E_FAIL;
  const u32 w = e->png.width, h = e->png.height;
  return TransferVia(e, w, h, [&](TRANSFER_TARGET& target) {
    ROW_TARGET t{&target, e, h};
    if (e->png.depth < 8)
      plog::Printf(plog::Level::Warn, "texture: %s has %d-bit samples, which give no image", e->path, e->png.depth);
    else if (!HOLVA_PngInflate(e->png_data.data(), e->png, PngRow, &t))  // a failure keeps what was written
      plog::Printf(plog::Level::Warn, "texture: the image data of %s is damaged; the rows read are kept", e->path);
  });
}

HRESULT HOLVA_ChooseTextureFormat(DDPIXELFORMAT* c, void* context) {
  auto* q = static_cast<FORMAT_REQUEST*>(context);
  if (!c || !q) return platform::d3d::D3DENUMRET_OK;
  const bool has_alpha = (c->dwFlags & DDPF_ALPHAPIXELS) != 0;
  if ((c->dwFlags & (DDPF_LUMINANCE | DDPF_BUMPLUMINANCE | DDPF_BUMPDUDV)) || c->dwRGBBitCount < 16 ||
      (c->dwFlags & DDPF_FOURCC) || c->dwRGBAlphaBitMask == 0xF000 || (q->alpha && !has_alpha) ||
      (!q->alpha && has_alpha) || c->dwRGBBitCount != q->pf.dwRGBBitCount || c->dwRBitMask != q->pf.dwRBitMask ||
      c->dwGBitMask != q->pf.dwGBitMask || c->dwBBitMask != q->pf.dwBBitMask)
    return platform::d3d::D3DENUMRET_OK;
  q->pf = *c;
  q->found = true;
  return platform::d3d::D3DENUMRET_CANCEL;
}

namespace {

// Step 8: the reduction mode of the settings' texture quality.
void Reduce(u32* W, u32* H) {
  const s32 mode = g_menu_driven.texture_reduction;
  if (mode == 2 || mode == 128) {
    if (*W > 128 || *H > 128) {
      const u32 larger = std::max(*W, *H);
      *W = std::max<u32>(1, static_cast<u32>(static_cast<u64>(*W) * 128 / larger));
      *H = std::max<u32>(1, static_cast<u32>(static_cast<u64>(*H) * 128 / larger));
    }
  } else if (mode == 64) {
    if (*W > 64 || *H > 64) {
      *W = std::max<u32>(1, *W / 2);
      *H = std::max<u32>(1, *H / 2);
    }
  }
}

// Levels of a chain that halves down to 1 x 1, at most kMipLevels.
u32 MipCount(u32 W, u32 H) {
  u32 n = 1;
  for (u32 s = std::max(W, H); s > 1 && n < kMipLevels; s >>= 1) ++n;
  return n;
}

void BuildMipmaps(IDirectDrawSurface7* surface) {
  surface->AddRef();  // the walk's own reference
  IDirectDrawSurface7* previous = nullptr;
  IDirectDrawSurface7* level = surface;
  for (int i = 0; i < kMipLevels && level; ++i) {
    if (previous) HOLVA_DownsampleMipLevel(previous, level);
    DDSCAPS2 caps;
    caps.dwCaps = DDSCAPS_TEXTURE | DDSCAPS_MIPMAP;
    IDirectDrawSurface7* next = nullptr;
    if (level->GetAttachedSurface(&caps, &next) != 0) next = nullptr;
    if (previous) previous->Release();
    previous = level;
    level = next;
  }
  if (previous) previous->Release();
  if (level) level->Release();
}

void ReleaseEntrySurfaces(TEXTURE_ENTRY* e) {
  if (e->surface) e->surface->Release();
  if (e->bump_surface) e->bump_surface->Release();
  e->surface = e->bump_surface = nullptr;
}

}  // namespace

HRESULT HOLVA_RestoreTexture(IDirect3DDevice7* device, TEXTURE_ENTRY* e) {
  if (!device || !e) return E_FAIL;
  g_stretch = true;
  bool bump_allowed = true;
  std::string path = e->path;
  StrUpper(path);
  if (Contains(path, "INTERFACE") || Contains(path, "LEVELS") || Contains(path, "ITEMS") ||
      Contains(path, "REFINEMENT") || Contains(path, "LOGO.BMP")) {
    g_stretch = false;
    e->creation_flags |= TEX_CREATE_NO_MIPMAPS;
  }
  if (Contains(path, "ITEMS") || Contains(path, "INTERFACE") || Contains(path, "REFINEMENT") || Contains(path, "LOGO.BMP"))
    bump_allowed = false;
  ReleaseEntrySurfaces(e);

  D3DDEVICEDESC7 caps;
  if (device->GetCaps(&caps) != 0) return E_FAIL;

  const bool mipmapped = !(e->creation_flags & TEX_CREATE_NO_MIPMAPS) && !holva_no_mipmaps && g_stretch;
  DDSURFACEDESC2 desc;
  desc.dwFlags = mipmapped ? kDescWithMipmaps : kDescPlain;
  desc.ddsCaps.dwCaps = mipmapped ? kCapsMipmapped : DDSCAPS_TEXTURE;
  desc.dwTextureStage = e->stage;
  desc.ddckCKSrcBlt = DDCOLORKEY{0, 0};
  const bool hardware =
      caps.deviceGUID == platform::d3d::IID_IDirect3DHALDevice || caps.deviceGUID == platform::d3d::IID_IDirect3DTnLHalDevice;
  if (hardware)
    desc.ddsCaps.dwCaps2 = DDSCAPS2_MANAGED;
  else
    desc.ddsCaps.dwCaps |= DDSCAPS_SYSTEMMEMORY;

  u32 W = PowerOfTwoAtLeast(e->width), H = PowerOfTwoAtLeast(e->height);
  if (g_stretch) Reduce(&W, &H);
  if (caps.dwMaxTextureWidth) W = std::min<u32>(W, caps.dwMaxTextureWidth);
  if (caps.dwMaxTextureHeight) H = std::min<u32>(H, caps.dwMaxTextureHeight);
  if (Contains(path, "FILLED_GAUGE_BLUE") || Contains(path, "FILLED_GAUGE_RED")) {
    W = 32;
    H = (caps.dpcTriCaps.dwTextureCaps & platform::d3d::D3DPTEXTURECAPS_POW2) ? 128 : 96;
  }
  if (caps.dpcTriCaps.dwTextureCaps & platform::d3d::D3DPTEXTURECAPS_SQUAREONLY) W = H = std::max(W, H);
  desc.dwWidth = W;
  desc.dwHeight = H;
  // Small textures get a chain that stops at 1 x 1.
  if (mipmapped) desc.dwMipMapCount = MipCount(W, H);

  // Pixel format: 565 or 555 for opaque images, 1555 for images with alpha.
  static const DWORD kMasks[2][3] = {{0xF800, 0x07E0, 0x001F}, {0x7C00, 0x03E0, 0x001F}};
  FORMAT_REQUEST q;
  q.alpha = e->has_alpha != 0;
  for (int attempt = 0; attempt < 4 && !q.found; ++attempt) {
    q.pf = DDPIXELFORMAT{};
    q.pf.dwFlags = DDPF_RGB;
    q.pf.dwRGBBitCount = attempt < 2 ? kTexTextureBitDepth : 16;
    q.pf.dwRBitMask = kMasks[attempt & 1][0];
    q.pf.dwGBitMask = kMasks[attempt & 1][1];
    q.pf.dwBBitMask = kMasks[attempt & 1][2];
    device->EnumTextureFormats(HOLVA_ChooseTextureFormat, &q);
  }
  if (!q.found) return E_FAIL;
  desc.ddpfPixelFormat = q.pf;

  if (bump_allowed && holva_bump_mode != 0) {
    DDSURFACEDESC2 bd = desc;
    bd.dwFlags = kDescPlain;
    bd.ddsCaps.dwCaps = DDSCAPS_TEXTURE;
    bd.dwMipMapCount = 0;
    if (CreateMemorySurface(bd, &e->bump_surface) != 0) e->bump_surface = nullptr;
  }
  IDirectDrawSurface7* surface = nullptr;
  const HRESULT created = CreateMemorySurface(desc, &surface);
  if (created != 0) return created;
  e->surface = surface;  // the transfers write into it

  const bool has_source = e->bitmap || !e->pixels.empty() || e->jpeg_decoder || !e->png_data.empty();
  if (e->bitmap) HOLVA_FillFromBitmap(e, device);
  if (!e->pixels.empty()) HOLVA_FillFromPixels(e, device);
  if (e->jpeg_decoder) HOLVA_FillFromJpeg(e, device);
  if (!e->png_data.empty()) HOLVA_FillFromPng(e, device);

  if (!(e->creation_flags & TEX_CREATE_NO_MIPMAPS) && holva_smooth_edges) HOLVA_SmoothKeyedEdges(surface);
  if (holva_tint_mode != 0) HOLVA_TintSurface(surface);

  if (Contains(path, "BRISOM.")) {
    e->colour_keyed = 0;
    e->keyed_without_bias = 1;
  } else if (HOLVA_HasBlackPixel(surface)) {
    e->colour_keyed = 1;
    if (Contains(path, "INTERFACE") || Contains(path, "ICON")) e->keyed_without_bias = 1;
    DDCOLORKEY key{0, 0};
    surface->SetColorKey(DDCKEY_SRCBLT, &key);
    if (e->bump_surface) {
      e->bump_surface->Release();  // a colour-keyed texture has no bump
      e->bump_surface = nullptr;
    }
  } else if (holva_bump_mode != 0 && e->bump_surface) {
    HOLVA_MakeBumpSurface(surface, e->bump_surface);
  }
  e->surface_width = static_cast<s32>(W);
  e->surface_height = static_cast<s32>(H);
  if (mipmapped) BuildMipmaps(surface);

  e->texel_u = e->width > 0 ? 1.0f / static_cast<float>(e->width) : 0.00390625f;
  e->texel_v = e->height > 0 ? 1.0f / static_cast<float>(e->height) : 0.00390625f;
  e->half_texel_u = 0.5f / static_cast<float>(W);
  e->half_texel_v = 0.5f / static_cast<float>(H);
  // The half texel goes onto the extent the transfer has just set; an entry without a source
  // (its owner fills the surface) keeps its extent, so that restoring again changes nothing.
  if (has_source) {
    e->uv_right += e->half_texel_u;
    e->uv_bottom += e->half_texel_v;
  }

  if (e->halo) {
    TEXTURE_ENTRY* old = e->halo;
    e->halo = nullptr;
    HOLVA_DeleteTexture(old);
    float ox = 0, oy = 0;
    e->halo = HOLVA_BuildTextureHalo(e, device, e->halo_size, e->halo_colour[0], e->halo_colour[1],
                                     e->halo_colour[2], &ox, &oy);
    e->halo_offset_x = ox;
    e->halo_offset_y = oy;
  }
  if (e->creation_flags & TEX_CREATE_EXTEND_EDGES) HOLVA_ExtendTextureEdges(e, e->image_width, e->image_height);
  return 0;
}

namespace {
TEXTURE_ENTRY* AndRestore(TEXTURE_ENTRY* (*load)(const char*, s32), const char* relative_path, s32 flag_bit) {
  const s32 saved = holva_texture_level_override;
  holva_texture_level_override = -1;
  TEXTURE_ENTRY* e = load(relative_path, flag_bit);
  if (e && !e->surface && ApplicationObject && ApplicationObject->device)
    HOLVA_RestoreTexture(ApplicationObject->device, e);
  holva_texture_level_override = saved;
  return e;
}
}  // namespace

TEXTURE_ENTRY* HOLVA_LoadAndRestoreTexture(const char* relative_path, s32 flag_bit) {
  return AndRestore(HOLVA_LoadTexture, relative_path, flag_bit);
}
TEXTURE_ENTRY* HOLVA_LoadAndRestoreTextureNoRefinement(const char* relative_path, s32 flag_bit) {
  return AndRestore(HOLVA_LoadTextureNoRefinement, relative_path, flag_bit);
}

void HOLVA_EnableBump() {
  holva_bump_mode = 0;
  if (!ApplicationObject || !ApplicationObject->device) return;
  D3DDEVICEDESC7 caps;
  if (ApplicationObject->device->GetCaps(&caps) != 0) return;
  holva_bump_mode = 1;
  if (caps.wMaxTextureBlendStages >= 3 && caps.wMaxSimultaneousTextures >= 2) {
    if (caps.dwTextureOpCaps & kDevCapDotProduct3)
      holva_bump_mode = 2;
    else if (caps.dwTextureOpCaps & kDevCapAddSigned)
      holva_bump_mode = 3;
  }
}

void HOLVA_DisableBump() { holva_bump_mode = 0; }
