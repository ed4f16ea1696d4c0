// Texture surfaces converted to 0xAARRGGBB for sampling, with a colour-key mask per level.
// The copy lives on the texture's top surface and is rebuilt when any level's content
// generation changes.
#include "platform/d3d/soft_device.h"

namespace platform::d3d::soft {
namespace {

using ddraw::IDirectDrawSurface7;

// The mip chain below s: each level's first attached surface with the mipmap caps.
std::vector<IDirectDrawSurface7*> ChainBelow(IDirectDrawSurface7* s) {
  // Holds plain pointers without references; PrepareTexture adds those when it keeps the chain.
  std::vector<IDirectDrawSurface7*> out;
  IDirectDrawSurface7* cur = s;
  // At most 16 levels are followed, so attachments that form a ring cannot loop forever.
  for (int guard = 0; guard < 16; ++guard) {
    IDirectDrawSurface7* next = nullptr;
    for (IDirectDrawSurface7* a : cur->Attached()) {
      const ddraw::DDSCAPS2& c = a->Desc().ddsCaps;
      if ((c.dwCaps & ddraw::DDSCAPS_MIPMAP) && (c.dwCaps & ddraw::DDSCAPS_TEXTURE) && !a->Format().IsDepth()) {
        next = a;
        break;
      }
    }
    if (!next) break;
    out.push_back(next);
    cur = next;
  }
  return out;
}

void ConvertLevel(IDirectDrawSurface7* s, std::vector<u32>* texels, std::vector<u8>* keys) {
  const ddraw::FormatInfo& f = s->Format();
  const s32 w = static_cast<s32>(s->Width()), h = static_cast<s32>(s->Height());
  texels->resize(static_cast<size_t>(w) * h);
  const bool keyed = s->HasSourceKey();
  // The key's ends and the pixels go through the same mask, so bits outside it never decide a
  // match.
  const u32 kmask = f.ColourMask();
  const u32 klo = s->SourceKey().dwColorSpaceLowValue & kmask, khi = s->SourceKey().dwColorSpaceHighValue & kmask;
  // An empty vector is how PrepareTexture recognises a level without a key.
  if (keyed) keys->assign(static_cast<size_t>(w) * h, 0);
  else keys->clear();
  for (s32 y = 0; y < h; ++y) {
    // Source rows are Pitch bytes apart, while the output rows are packed w texels apart.
    const u8* row = s->Bits() + static_cast<size_t>(y) * s->Pitch();
    u32* out = texels->data() + static_cast<size_t>(y) * w;
    switch (f.kind) {
      case ddraw::PixelKind::ARGB8888:
        for (s32 x = 0; x < w; ++x) out[x] = ddraw::ReadRaw(row + 4 * x, 4);
        break;
      case ddraw::PixelKind::XRGB8888:
        for (s32 x = 0; x < w; ++x) out[x] = ddraw::ReadRaw(row + 4 * x, 4) | 0xFF000000u;
        break;
      case ddraw::PixelKind::RGB565:
        for (s32 x = 0; x < w; ++x) {
          u32 p = ddraw::ReadRaw(row + 2 * x, 2);
          u32 r = (p >> 11) & 31, g = (p >> 5) & 63, b = p & 31;
          // The top bits are repeated below, so the full range is reached: red 31 gives 248 | 7 =
          // 255, and 16 gives 128 | 4 = 132.
          out[x] = 0xFF000000u | (((r << 3) | (r >> 2)) << 16) | (((g << 2) | (g >> 4)) << 8) | ((b << 3) | (b >> 2));
        }
        break;
      default:
        for (s32 x = 0; x < w; ++x) out[x] = ddraw::UnpackARGB(ddraw::ReadRaw(row + f.bytes * x, f.bytes), f);
        break;
    }
    if (keyed) {
      u8* k = keys->data() + static_cast<size_t>(y) * w;
      for (s32 x = 0; x < w; ++x) {
        // The key is tested on the raw pixel, as one number within an inclusive range, not channel
        // by channel or on the converted colour.
        u32 v = ddraw::ReadRaw(row + f.bytes * x, f.bytes) & kmask;
        k[x] = v >= klo && v <= khi;
      }
    }
  }
}

}  // namespace

// Gives back the references PrepareTexture took on the lower levels; the top surface is not in the
// list.
TEX_CACHE::~TEX_CACHE() {
  for (IDirectDrawSurface7* s : levelSurfaces) s->Release();
}

const TEX_CACHE* PrepareTexture(IDirectDrawSurface7* s) {
  auto* cache = dynamic_cast<TEX_CACHE*>(s->GetRendererData());
  std::vector<IDirectDrawSurface7*> chain = ChainBelow(s);
  // Equal chains also guarantee one generation per level, so index i + 1 below stays in range.
  if (cache && cache->levelSurfaces == chain) {
    bool fresh = cache->generations[0] == s->Generation();
    for (size_t i = 0; fresh && i < chain.size(); ++i) fresh = cache->generations[i + 1] == chain[i]->Generation();
    if (fresh) return cache;
  }
  static std::atomic<u64> serials{1};
  auto fresh = std::make_unique<TEX_CACHE>();
  // Each rebuild gets a new number; only uniqueness matters, so relaxed order is enough.
  fresh->serial = serials.fetch_add(1, std::memory_order_relaxed);
  // While referenced, a level cannot be freed and its address reused, which would fool the chain
  // comparison above.
  for (IDirectDrawSurface7* c : chain) c->AddRef();
  fresh->levelSurfaces = chain;
  std::vector<IDirectDrawSurface7*> all{s};
  all.insert(all.end(), chain.begin(), chain.end());
  // The levels keep raw pointers into these buffers, so the inner vectors must not be resized
  // after conversion.
  fresh->texels.resize(all.size());
  fresh->keys.resize(all.size());
  for (size_t i = 0; i < all.size(); ++i) {
    fresh->generations.push_back(all[i]->Generation());
    ConvertLevel(all[i], &fresh->texels[i], &fresh->keys[i]);
    TEX_LEVEL L;
    L.texels = fresh->texels[i].data();
    L.keyed = fresh->keys[i].empty() ? nullptr : fresh->keys[i].data();
    L.w = static_cast<s32>(all[i]->Width());
    L.h = static_cast<s32>(all[i]->Height());
    // 64 & 63 is 0, but 48 & 47 is 32; both sides must pass.
    L.pow2 = (L.w & (L.w - 1)) == 0 && (L.h & (L.h - 1)) == 0;
    fresh->levels.push_back(L);
  }
  // Taken before the move, which empties fresh but leaves the object at the same address.
  TEX_CACHE* out = fresh.get();
  s->SetRendererData(std::move(fresh));
  return out;
}

}  // namespace platform::d3d::soft
