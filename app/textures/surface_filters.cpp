// The filters the restore runs over texture surfaces (black-pixel test, bump greys, mip
// levels, tint, edge smoothing, edge extension) and the halo: the glow variant of a texture.
// Every filter reads and writes pixels by the packing rule and leaves surfaces of other
// depths, and surfaces it cannot lock, as they are.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <new>
#include <memory>
#include <vector>

#include "app/textures/pixel_packing.h"
#include "app/textures/texture.h"

using namespace platform::ddraw;
using platform::d3d::IDirect3DDevice7;

namespace {

// Channels are held in 32 bits so that weighted sums fit before they are divided: the smoothing
// below reaches 16 x 255 = 4080.
struct RGB8 {
  u32 r, g, b;
};

inline RGB8 ReadRgb(const TEX_PACKING& k, u32 v) { return {k.r.Read(v), k.g.Read(v), k.b.Read(v)}; }
inline u32 At(const TEX_LOCK& l, u32 x, u32 y) { return l.pack.Load(l.Row(y) + x * l.pack.bytes); }
inline void Put(const TEX_LOCK& l, u32 x, u32 y, u32 v) { l.pack.Store(l.Row(y) + x * l.pack.bytes, v); }

u32 Round255(double v) { return static_cast<u32>(std::lround(std::min(v, 255.0))); }

}  // namespace

bool HOLVA_HasBlackPixel(IDirectDrawSurface7* surface) {
  TEX_LOCK lock(surface, DDLOCK_READONLY);
  if (!lock.ok || !lock.pack.bytes) return false;
  // The alpha bits stay out of the test, so an opaque black pixel counts as black too.
  const u32 colour = lock.pack.r.mask | lock.pack.g.mask | lock.pack.b.mask;
  for (u32 y = 0; y < lock.Height(); ++y)
    for (u32 x = 0; x < lock.Width(); ++x)
      if ((At(lock, x, y) & colour) == 0) return true;
  return false;
}

void HOLVA_MakeBumpSurface(IDirectDrawSurface7* surface, IDirectDrawSurface7* bump) {
  TEX_LOCK src(surface, DDLOCK_READONLY);
  TEX_LOCK dst(bump, DDLOCK_WRITEONLY);
  if (!src.ok || !dst.ok || !src.pack.bytes || !dst.pack.bytes) return;
  // Surfaces of different sizes share their top left corner; pixels of the bump surface outside
  // the common rectangle are not written.
  const u32 w = std::min(src.Width(), dst.Width()), h = std::min(src.Height(), dst.Height());
  for (u32 y = 0; y < h; ++y)
    for (u32 x = 0; x < w; ++x) {
      const RGB8 c = ReadRgb(src.pack, At(src, x, y));
      // Dividing by 6 gives half the mean, so the greys end at 127: (200, 100, 60) becomes 60.
      const u32 g = (c.r + c.g + c.b) / 6;
      Put(dst, x, y, dst.pack.Pack(g, g, g, 255));
    }
}

// Each pixel of the new level is a 3 x 3 average around the nearest pixel of the previous one,
// with weights 4 for the centre, 2 for the sides and 1 for the corners. The two sizes need not be
// in a ratio of 2. Source alpha is dropped and the level is written with full alpha.
void HOLVA_DownsampleMipLevel(IDirectDrawSurface7* previous, IDirectDrawSurface7* level) {
  TEX_LOCK p(previous, DDLOCK_READONLY);
  TEX_LOCK l(level, DDLOCK_WRITEONLY);
  if (!p.ok || !l.ok || !p.pack.bytes || !l.pack.bytes) return;
  const u32 wp = p.Width(), hp = p.Height(), wl = l.Width(), hl = l.Height();
  if (!wp || !hp || !wl || !hl) return;
  // The previous level once as 16-bit lanes of red, green, blue in a 64-bit word, so that
  // the nine weighted taps are nine adds (at most 16 x 255 per lane).
  std::vector<u64> src(static_cast<size_t>(wp) * hp);
  for (u32 y = 0; y < hp; ++y)
    for (u32 x = 0; x < wp; ++x) {
      const RGB8 c = ReadRgb(p.pack, At(p, x, y));
      src[static_cast<size_t>(y) * wp + x] = (u64{c.r} << 32) | (u64{c.g} << 16) | c.b;
    }
  // Source pixel of each level column: round(x x Wp / Wl), in integers.
  std::vector<u32> sx(wl);
  // Going from 8 to 4 columns, x = 3 gives (48 + 4) / 8 = 6. The limit matters when the level is
  // the wider one: from 4 to 8 columns, x = 7 gives 64 / 16 = 4, one past the last column, and is
  // held at 3.
  for (u32 x = 0; x < wl; ++x) sx[x] = std::min<u32>(static_cast<u32>((2ull * x * wp + wl) / (2ull * wl)), wp - 1);
  const u32 full = l.pack.FullAlpha();
  for (u32 y = 0; y < hl; ++y) {
    const u32 cy = std::min<u32>(static_cast<u32>((2ull * y * hp + hl) / (2ull * hl)), hp - 1);
    const u64* row = src.data() + static_cast<size_t>(cy) * wp;
    const u64* up = cy > 0 ? row - wp : nullptr;  // null: outside, the centre stands in
    const u64* down = cy + 1 < hp ? row + wp : nullptr;
    u8* out = l.Row(y);
    for (u32 x = 0; x < wl; ++x) {
      const u32 c = sx[x];
      const bool has_left = c > 0, has_right = c + 1 < wp;
      const u64 centre = row[c];
      // The inside test comes before the read: at column 0 the unsigned c - 1 wraps to a huge
      // index, which must not be used.
      auto tap = [&](const u64* r, bool inside, u32 at) { return r && inside ? r[at] : centre; };
      const u64 sum = 4 * centre +
                      2 * (tap(row, has_left, c - 1) + tap(row, has_right, c + 1) + tap(up, true, c) + tap(down, true, c)) +
                      tap(up, has_left, c - 1) + tap(up, has_right, c + 1) + tap(down, has_left, c - 1) +
                      tap(down, has_right, c + 1);
      // Each shift is the lane's position plus 4, which divides by the weight total of 16; the
      // 12-bit mask then cuts off the lanes above. A plain area of 255 sums to 4080 and comes back
      // as 255.
      const u32 r = static_cast<u32>((sum >> 36) & 0xFFF), g = static_cast<u32>((sum >> 20) & 0xFFF),
                b = static_cast<u32>((sum >> 4) & 0xFFF);
      l.pack.Store(out + x * l.pack.bytes, l.pack.r.Pack(r) | l.pack.g.Pack(g) | l.pack.b.Pack(b) | full);
    }
  }
}

// Recolours the surface in place by the tint mode. Outside modes 1 to 3 the colours keep their
// values, but pixels are still written back with alpha 255.
void HOLVA_TintSurface(IDirectDrawSurface7* surface) {
  const s32 mode = holva_tint_mode;
  TEX_LOCK lock(surface, 0);
  if (!lock.ok || !lock.pack.bytes) return;
  for (u32 y = 0; y < lock.Height(); ++y)
    for (u32 x = 0; x < lock.Width(); ++x) {
      const RGB8 c = ReadRgb(lock.pack, At(lock, x, y));
      const double R = c.r, G = c.g, B = c.b, S = R + G + B;
      double r = R, g = G, b = B;
      if (mode == 3) {
        r = g = b = S / 3 * 1.2;
      } else if (mode == 2) {
        const double A = S / 3;
        // Splits pixels by how far red dominates. Grey 100 has 75 < 100 and becomes (130, 90, 75);
        // the strong red (200, 20, 20) has 150 against a mean of 80 and becomes (255, 90, 30).
        if (0.75 * R < A) {
          g = 0.9 * R;
          b = 0.75 * R;
        } else {
          g = 0.45 * R;
          b = 0.15 * R;
        }
        r = 1.3 * R;
        // Bright pixels get an extra lift, strongest in blue, which pulls them back towards white:
        // white ends at (255, 243, 210).
        if (A > 200) {
          r += 0.2 * (A - 200);
          g += 0.25 * (A - 200);
          b += (A - 200) / 3;
        }
      } else if (mode == 1) {
        const double Q = 0.6 * S;
        // Two colour ramps meet here. Grey 100 gives Q = 180 and the bluish (126, 90, 180); grey
        // 120 gives Q = 216 and the reddish (216, 65, 151).
        if (Q > 190) {
          r = Q, g = 0.3 * Q, b = 0.7 * Q;
        } else {
          r = 0.7 * Q, g = 0.5 * Q, b = Q;
        }
      }
      Put(lock, x, y, lock.pack.Pack(Round255(r), Round255(g), Round255(b), 255));
    }
}

// Blends each pixel with its neighbours and derives alpha from the number of black ones. It works
// in place in row order, so the neighbours above and to the left are already smoothed when they
// are read; changing the scan order changes the result.
void HOLVA_SmoothKeyedEdges(IDirectDrawSurface7* surface) {
  TEX_LOCK lock(surface, 0);
  if (!lock.ok || !lock.pack.bytes) return;
  const s32 w = static_cast<s32>(lock.Width()), h = static_cast<s32>(lock.Height());
  for (s32 y = 0; y < h; ++y)
    for (s32 x = 0; x < w; ++x) {
      const RGB8 centre = ReadRgb(lock.pack, At(lock, x, y));
      u32 r = 0, g = 0, b = 0, n = 0;
      for (s32 dy = -1; dy <= 1; ++dy)
        for (s32 dx = -1; dx <= 1; ++dx) {
          const s32 nx = x + dx, ny = y + dy;
          // Beyond the border the centre stands in, so a black border pixel counts itself again
          // for each missing neighbour.
          const RGB8 c = (nx < 0 || ny < 0 || nx >= w || ny >= h) ? centre : ReadRgb(lock.pack, At(lock, nx, ny));
          if (c.r == 0 && c.g == 0 && c.b == 0) ++n;
          r += c.r;
          g += c.g;
          b += c.b;
        }
      // Eight black taps leave 255 - 224 = 31, which is kept; nine leave 3, which falls below 30
      // and becomes 0. Only a pixel whose whole neighbourhood is black turns fully transparent.
      const s32 alpha = 255 - 28 * static_cast<s32>(n);
      // The centre is also in the sums, so it weighs 8/16 in total and each of the eight
      // neighbours 1/16.
      Put(lock, x, y,
          lock.pack.Pack((7 * centre.r + r) / 16, (7 * centre.g + g) / 16, (7 * centre.b + b) / 16,
                         alpha < 30 ? 0u : static_cast<u32>(alpha)));
    }
}

void HOLVA_ClampDarkColours(TEX_BITMAP* b) {
  if (!b || (b->bits != 24 && b->bits != 32)) return;
  const s32 bytes = b->bits / 8;
  for (s32 y = 0; y < b->height; ++y) {
    // Rows are taken in memory order, as the result does not depend on whether the bitmap is
    // stored bottom up.
    u8* row = b->data.data() + static_cast<size_t>(y) * b->stride;
    for (s32 x = 0; x < b->width; ++x) {
      u8* p = row + x * bytes;
      for (int k = 0; k < 3; ++k)
        if (p[k] >= 1 && p[k] <= 14) p[k] = 15;
      if (bytes == 4 && p[0] == 0 && p[1] == 0 && p[2] == 0) p[3] = 0;
    }
  }
}

HRESULT HOLVA_ExtendTextureEdges(TEXTURE_ENTRY* e, s32 w, s32 h) {
  if (!e) return E_FAIL;
  // Set before the surface is checked, so the request is kept even when there is nothing to extend
  // yet.
  e->creation_flags |= TEX_CREATE_EXTEND_EDGES;
  if (!e->surface) return E_FAIL;
  TEX_LOCK lock(e->surface, 0);
  if (!lock.ok) return DDERR_SURFACEBUSY;
  if (!lock.pack.bytes) return 0;
  // Rows are stepped by the surface's pitch.
  const u32 W = lock.Width(), H = lock.Height();
  const u32 uw = static_cast<u32>(std::clamp(w, 0, static_cast<s32>(W)));
  const u32 uh = static_cast<u32>(std::clamp(h, 0, static_cast<s32>(H)));
  const u32 bytes = lock.pack.bytes;
  // Rows go first and the columns then run over the full height, so the corner gets the image's
  // last pixel. For a 100 x 60 image on 128 x 64, rows 60 to 63 copy row 59, then columns 100 to
  // 127 take column 99.
  if (uh < H) {
    const u8* from = lock.Row(uh ? uh - 1 : 0);
    // With an image height of 0 the source is row 0 itself, so the first copy lands on its own
    // source; memmove allows that.
    for (u32 y = uh; y < H; ++y) std::memmove(lock.Row(y), from, static_cast<size_t>(W) * bytes);
  }
  if (uw < W)
    for (u32 y = 0; y < H; ++y) {
      const u32 v = At(lock, uw ? uw - 1 : 0, y);
      for (u32 x = uw; x < W; ++x) Put(lock, x, y, v);
    }
  return 0;
}

// Copies the texture into the middle of a larger memory surface, flattens it to a silhouette,
// grows n fading rings around it, erases the silhouette and smooths the rest. The result goes
// through a 24-bit bitmap into a new listed entry. The size and colour are recorded on the source
// entry even if a later step fails.
TEXTURE_ENTRY* HOLVA_BuildTextureHalo(TEXTURE_ENTRY* e, IDirect3DDevice7* device, s32 n, float red, float green,
                                      float blue, float* offset_x, float* offset_y) {
  if (!e || !e->surface || n <= 0 || !device) return nullptr;
  e->halo_size = n;
  e->halo_colour[0] = red;
  e->halo_colour[1] = green;
  e->halo_colour[2] = blue;
  platform::d3d::D3DDEVICEDESC7 caps;
  if (device->GetCaps(&caps) != 0) return nullptr;
  DDSURFACEDESC2 sd;
  e->surface->GetSurfaceDesc(&sd);
  const u32 W = sd.dwWidth, H = sd.dwHeight;
  // The growth is n in total, about n / 2 a side, while n rings are drawn; rings that reach the
  // surface's border are cut there. Rounding up to a power of two widens the margin: 64 + 8 = 72
  // becomes 128, an offset of 32.
  u32 hw = W + static_cast<u32>(n), hh = H + static_cast<u32>(n);
  if (caps.dpcTriCaps.dwTextureCaps & platform::d3d::D3DPTEXTURECAPS_POW2) {
    u32 p = 1;
    while (p < hw) p <<= 1;
    hw = p;
    for (p = 1; p < hh;) p <<= 1;
    hh = p;
  }
  if (caps.dpcTriCaps.dwTextureCaps & platform::d3d::D3DPTEXTURECAPS_SQUAREONLY) hw = hh = std::max(hw, hh);
  DDSURFACEDESC2 hd;
  hd.dwFlags = DDSD_CAPS | DDSD_WIDTH | DDSD_HEIGHT | DDSD_PIXELFORMAT;
  hd.ddsCaps.dwCaps = DDSCAPS_OFFSCREENPLAIN | DDSCAPS_SYSTEMMEMORY;
  hd.dwWidth = hw;
  hd.dwHeight = hh;
  hd.ddpfPixelFormat = sd.ddpfPixelFormat;
  IDirectDrawSurface7* halo = nullptr;
  if (CreateMemorySurface(hd, &halo) != 0) return nullptr;
  const u32 ox = (hw - W) / 2, oy = (hh - H) / 2;
  if (offset_x) *offset_x = static_cast<float>(ox);
  if (offset_y) *offset_y = static_cast<float>(oy);
  // Colour-keyed pixels are not copied. The passes below take the value 0 as empty, so they rely
  // on those pixels and the margin being 0.
  halo->BltFast(ox, oy, e->surface, nullptr, DDBLTFAST_SRCCOLORKEY | DDBLTFAST_WAIT);

  auto bitmap = std::make_unique<TEX_BITMAP>();
  {
    TEX_LOCK lock(halo, DDLOCK_WRITEONLY);
    if (!lock.ok || !lock.pack.bytes) {
      halo->Release();
      return nullptr;
    }
    const TEX_PACKING& k = lock.pack;
    // Keeps a painted pixel different from 0, the mark of an empty one, even where its colour is
    // black.
    const u32 alpha_bits = k.bytes == 4 ? 0xFF000000u : 0x8000u;
    auto ring = [&](int i) {  // K0 is the silhouette, Ki the ring i
      const float f = static_cast<float>(i > 0 ? i - 1 : 0);
      // The silhouette takes the complement of the halo colour, and the rings fade outwards in
      // steps of 1/n. For 255 and n = 8 the silhouette has 0, ring 1 has 255 and ring 8 has 255 -
      // 7 x 31.875, cut to 31.
      const float r = i ? red - f * (red / n) : 255 - red, g = i ? green - f * (green / n) : 255 - green,
                  b = i ? blue - f * (blue / n) : 255 - blue;
      auto c8 = [](float v) { return static_cast<u32>(std::clamp(v, 0.0f, 255.0f)); };
      return k.r.Pack(c8(r)) | k.g.Pack(c8(g)) | k.b.Pack(c8(b)) | alpha_bits;
    };
    const u32 k0 = ring(0);
    for (u32 y = 0; y < hh; ++y)
      for (u32 x = 0; x < hw; ++x)
        if (At(lock, x, y) != 0) Put(lock, x, y, k0);
    u32 before = k0;
    // Each pass paints the empty side neighbours of the previous ring. It grows by one pixel only
    // while the packed values of consecutive rings differ; otherwise fresh pixels would match in
    // the same scan and spread on.
    for (int i = 1; i <= n; ++i) {
      const u32 ki = ring(i);
      for (u32 y = 0; y < hh; ++y)
        for (u32 x = 0; x < hw; ++x) {
          if (At(lock, x, y) != before) continue;
          if (x > 0 && At(lock, x - 1, y) == 0) Put(lock, x - 1, y, ki);
          if (x + 1 < hw && At(lock, x + 1, y) == 0) Put(lock, x + 1, y, ki);
          if (y > 0 && At(lock, x, y - 1) == 0) Put(lock, x, y - 1, ki);
          if (y + 1 < hh && At(lock, x, y + 1) == 0) Put(lock, x, y + 1, ki);
        }
      before = ki;
    }
    for (u32 y = 0; y < hh; ++y)
      for (u32 x = 0; x < hw; ++x)
        if (At(lock, x, y) == k0) Put(lock, x, y, 0);
  }
  // The filter takes its own lock, so the block above has to end first. The second run carries the
  // blur one pixel further.
  HOLVA_SmoothKeyedEdges(halo);
  HOLVA_SmoothKeyedEdges(halo);
  {
    TEX_LOCK lock(halo, DDLOCK_READONLY);
    if (!lock.ok) {
      halo->Release();
      return nullptr;
    }
    bitmap->width = static_cast<s32>(hw);
    bitmap->height = static_cast<s32>(hh);
    bitmap->bits = 24;
    bitmap->bottom_up = true;
    // Rows are padded to a multiple of 4 bytes: 50 pixels take 150 bytes and a stride of 152.
    bitmap->stride = static_cast<s32>((hw * 3 + 3) & ~3u);
    bitmap->data.assign(static_cast<size_t>(bitmap->stride) * hh, 0);
    for (u32 y = 0; y < hh; ++y) {
      u8* row = bitmap->Row(static_cast<s32>(y));
      for (u32 x = 0; x < hw; ++x) {
        const RGB8 c = ReadRgb(lock.pack, At(lock, x, y));
        row[3 * x] = static_cast<u8>(c.b);
        row[3 * x + 1] = static_cast<u8>(c.g);
        row[3 * x + 2] = static_cast<u8>(c.r);
      }
    }
  }
  // The surface was only a work area; the restore below builds the entry's own from the bitmap.
  halo->Release();

  char name[TEX_PATH_SIZE + 4];
  std::snprintf(name, sizeof name, "%s_H", e->path);
  auto* h = new (std::nothrow) TEXTURE_ENTRY;
  if (!h) return nullptr;
  HOLVA_ConstructTexture(h, name, nullptr, 0, 0);
  h->width = h->image_width = static_cast<s32>(hw);
  h->height = h->image_height = static_cast<s32>(hh);
  h->bits_per_pixel = 32;
  // Ownership of the bitmap passes to the entry here, so a failed restore gives it up through the
  // delete, while the earlier returns leave it to the unique_ptr.
  h->bitmap = bitmap.release();  // the new entry is the front of the list: the one its name finds
  if (HOLVA_RestoreTexture(device, h) != 0) {
    HOLVA_DeleteTexture(h);
    return nullptr;
  }
  return h;
}

bool HOLVA_EnsureTextureHalo(TEXTURE_ENTRY* e, IDirect3DDevice7* device) {
  if (!e) return false;
  if (!e->halo) {
    // Start at 0 because the builder can return before it writes the offsets. A failed build
    // leaves the halo null, so the next call tries again.
    float x = 0, y = 0;
    e->halo = HOLVA_BuildTextureHalo(e, device, 8, 255, 255, 255, &x, &y);
    e->halo_offset_x = x;
    e->halo_offset_y = y;
  }
  return e->halo != nullptr;
}
