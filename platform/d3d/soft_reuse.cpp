// Tiles of a still scene kept from the flush before (see TILE_REUSE).
#include <atomic>
#include <bit>
#include <cstdlib>
#include <cstring>

#include "platform/d3d/soft_device.h"

namespace platform::d3d {
namespace {
// ORV_D3D_KEEP_TILES=0 starts with it off (to compare the processor time a still scene takes).
bool ReuseAtStart() {
  const char* env = std::getenv("ORV_D3D_KEEP_TILES");
  return !(env && env[0] == '0' && env[1] == 0);
}
std::atomic<bool> g_reuse{ReuseAtStart()};
}  // namespace

void SetTileReuse(bool on) { g_reuse.store(on, std::memory_order_relaxed); }

namespace soft {
namespace {

bool SameBits(double a, double b) { return std::bit_cast<u64>(a) == std::bit_cast<u64>(b); }

// Every field, the depth planes bit for bit, but where its attribute planes are kept in their
// frame: those are compared by what they hold (a primitive added or dropped earlier in the
// frame moves every later one's). A field added to PRIM must be compared here.
bool SamePrim(const PRIM& a, const PRIM& b) {
  static_assert(sizeof(PRIM) == 160, "compare the new field of PRIM in SamePrim");
  return a.kind == b.kind && a.state == b.state && a.minx == b.minx && a.miny == b.miny && a.maxx == b.maxx &&
         a.maxy == b.maxy && a.e[0] == b.e[0] && a.e[1] == b.e[1] && a.e[2] == b.e[2] && a.xMajor == b.xMajor &&
         a.i0 == b.i0 && a.i1 == b.i1 && a.m0 == b.m0 && a.slope == b.slope && a.ox == b.ox && a.oy == b.oy &&
         SameBits(a.z0, b.z0) && SameBits(a.zx, b.zx) && SameBits(a.zy, b.zy) &&
         a.perspColour == b.perspColour && a.clearFlags == b.clearFlags && a.clearColour == b.clearColour &&
         a.clearDepth == b.clearDepth;
}

// Whether clear p sets every pixel of tile t (within the target) in colour and, with a depth
// surface, depth: what the tile held before then cannot show through.
bool ClearsTile(const FRAME& f, const PRIM& p, int t) {
  if (p.kind != PrimClear || !(p.clearFlags & 1)) return false;
  if (f.target.depthBytes && !(p.clearFlags & 2)) return false;
  const s32 x0 = (t % f.tilesX) * kTileSize, y0 = (t / f.tilesX) * kTileSize;
  const s32 x1 = std::min(x0 + kTileSize, f.target.width) - 1, y1 = std::min(y0 + kTileSize, f.target.height) - 1;
  return p.minx <= x0 && p.miny <= y0 && p.maxx >= x1 && p.maxy >= y1;
}

u64 SerialOf(const ddraw::IDirectDrawSurface7* s) { return s ? s->Serial() : 0; }
u32 GenerationOf(const ddraw::IDirectDrawSurface7* s) { return s ? s->Generation() : 0; }

}  // namespace

bool TileReuse() { return g_reuse.load(std::memory_order_relaxed); }

bool TILE_REUSE::Prepare(const FRAME& f, const ddraw::IDirectDrawSurface7* target,
                         const ddraw::IDirectDrawSurface7* depth) {
  if (!valid || !TileReuse() || !target) return false;
  if (SerialOf(target) != targetSerial || SerialOf(depth) != depthSerial ||
      GenerationOf(target) != targetGeneration || GenerationOf(depth) != depthGeneration)
    return false;
  if (f.tilesX != previous.tilesX || f.tilesY != previous.tilesY || f.bins.size() != previous.bins.size()) return false;
  sameState.assign(f.states.size(), 0);
  for (size_t i = 0; i < f.states.size() && i < previous.states.size(); ++i) {
    const RASTER_STATE& a = f.states[i];
    const RASTER_STATE& b = previous.states[i];
    bool same = a == b;
    if (same && a.fog == RASTER_STATE::FogTable) same = f.fogLuts[a.fogLut] == previous.fogLuts[b.fogLut];
    sameState[i] = same;
  }
  return true;
}

bool TILE_REUSE::TileUnchanged(const FRAME& f, int t) const {
  const std::vector<u32>& a = f.bins[static_cast<size_t>(t)];
  const std::vector<u32>& b = previous.bins[static_cast<size_t>(t)];
  if (a.empty() || a.size() != b.size() || !ClearsTile(f, f.prims[a[0]], t)) return false;
  for (size_t k = 0; k < a.size(); ++k) {
    const PRIM& p = f.prims[a[k]];
    const PRIM& q = previous.prims[b[k]];
    if (!SamePrim(p, q)) return false;
    if (p.kind == PrimClear) continue;
    if (p.state >= sameState.size() || !sameState[p.state]) return false;
    const size_t n = static_cast<size_t>(f.states[p.state].nPlanes) * 3;
    if (p.planes + n > f.planes.size() || q.planes + n > previous.planes.size()) return false;
    if (std::memcmp(&f.planes[p.planes], &previous.planes[q.planes], n * sizeof(float)) != 0) return false;
  }
  return true;
}

void TILE_REUSE::Take(FRAME& f) {
  previous.prims.swap(f.prims);
  previous.planes.swap(f.planes);
  previous.states.swap(f.states);
  previous.fogLuts.swap(f.fogLuts);
  previous.bins.swap(f.bins);
  previous.tilesX = f.tilesX;
  previous.tilesY = f.tilesY;
  f.bins.resize(previous.bins.size());
}

void TILE_REUSE::Drawn(const ddraw::IDirectDrawSurface7* target, const ddraw::IDirectDrawSurface7* depth) {
  valid = target != nullptr;
  targetSerial = SerialOf(target);
  depthSerial = SerialOf(depth);
  targetGeneration = GenerationOf(target);
  depthGeneration = GenerationOf(depth);
}

}  // namespace soft
}  // namespace platform::d3d
