// The software device: state compilation, the frame queue, flushes and clears.
#include "platform/d3d/soft_device.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <mutex>
#include <new>

#include "platform/base/log.h"

namespace platform::d3d {

using soft::RASTER_STATE;
using soft::STAGE;

namespace {

constexpr size_t kFlushPrims = 1u << 18;
constexpr size_t kBatchPrims = 1u << 13;  // queued primitives worth rendering while set-up goes on
constexpr size_t kFlushPlanes = 1u << 24;

// Every live software device, so that the surface access hook can settle their work. The list
// is never destroyed: a device that a static object of the program holds is destroyed at exit,
// after the file-scope objects, and takes itself off the list then.
std::mutex g_devicesMutex;
std::vector<CSoftwareDevice*>& g_devices = *new std::vector<CSoftwareDevice*>;

void SettleAll(ddraw::IDirectDrawSurface7*) {
  std::vector<CSoftwareDevice*> devices;
  {
    std::lock_guard<std::mutex> l(g_devicesMutex);
    devices = g_devices;
  }
  for (CSoftwareDevice* d : devices) d->Flush();
}

bool UsesTexture(DWORD op, DWORD a1, DWORD a2) {
  if (op == D3DTOP_DISABLE) return false;
  if (op == D3DTOP_BLENDTEXTUREALPHA) return true;
  const bool one = (a1 & D3DTA_SELECTMASK) == D3DTA_TEXTURE;
  const bool two = (a2 & D3DTA_SELECTMASK) == D3DTA_TEXTURE;
  if (op == D3DTOP_SELECTARG1) return one;
  if (op == D3DTOP_SELECTARG2) return two;
  return one || two;
}

bool OfferedOp(DWORD op) {
  return (op >= D3DTOP_DISABLE && op <= D3DTOP_ADDSIGNED) || op == D3DTOP_ADDSIGNED2X || op == D3DTOP_SUBTRACT ||
         op == D3DTOP_ADDSMOOTH || (op >= D3DTOP_BLENDDIFFUSEALPHA && op <= D3DTOP_BLENDFACTORALPHA) ||
         op == D3DTOP_BLENDCURRENTALPHA;
}

// Blend factors. The value 0 is no factor of the platform; one particle mode passes it for
// both. It is given the meaning of blending switched off on its side: as a source factor
// ONE, as a destination factor ZERO, so that mode draws its particles unblended instead of
// not at all. Values above BOTHINVSRCALPHA are treated the same way.
u8 BlendValue(DWORD v, bool source) {
  if (v >= D3DBLEND_ZERO && v <= D3DBLEND_BOTHINVSRCALPHA) return static_cast<u8>(v);
  char text[96];
  std::snprintf(text, sizeof text, "d3d: blend factor %u taken as %s", static_cast<unsigned>(v), source ? "ONE" : "ZERO");
  plog::Once(text, text);
  return source ? D3DBLEND_ONE : D3DBLEND_ZERO;
}

std::vector<u8> BuildFogTable(DWORD mode, float start, float end, float density) {
  std::vector<u8> lut(1u << soft::kFogLutBits);
  for (size_t i = 0; i < lut.size(); ++i) {
    const double z = (static_cast<double>(i) + 0.5) / static_cast<double>(lut.size());
    double f;
    if (mode == D3DFOG_LINEAR) f = end != start ? (end - z) / (static_cast<double>(end) - start) : (z < start ? 1 : 0);
    else if (mode == D3DFOG_EXP) f = std::exp(-density * z);
    else f = std::exp(-(density * z) * (density * z));
    lut[i] = static_cast<u8>(std::lround(std::clamp(f, 0.0, 1.0) * 255.0));
  }
  return lut;
}

}  // namespace

HRESULT CreateSoftwareDevice(IDirect3D7* d3d, IDirectDrawSurface7* target, IDirect3DDevice7** out) {
  const ddraw::FormatInfo& f = target->Format();
  if (f.IsDepth() || (f.bytes != 2 && f.bytes != 4)) return ddraw::DDERR_INVALIDPIXELFORMAT;
  auto* dev = new (std::nothrow) CSoftwareDevice(d3d, target);
  if (!dev) return ddraw::DDERR_OUTOFMEMORY;
  *out = dev;
  return D3D_OK;
}

CSoftwareDevice::CSoftwareDevice(IDirect3D7* d3d, IDirectDrawSurface7* target) : CDeviceCommon(d3d, target) {
  std::lock_guard<std::mutex> l(g_devicesMutex);
  g_devices.push_back(this);
  ddraw::IDirectDrawSurface7::SetAccessHook(&SettleAll);
}

CSoftwareDevice::~CSoftwareDevice() {
  Flush();
  std::lock_guard<std::mutex> l(g_devicesMutex);
  g_devices.erase(std::remove(g_devices.begin(), g_devices.end(), this), g_devices.end());
}

void CSoftwareDevice::Hold(IDirectDrawSurface7* s) {
  s->AddRef();
  s->MarkPendingUse();
  frame_.held.push_back(s);
}

void CSoftwareDevice::PrepareFrame() {
  soft::TARGET& t = frame_.target;
  IDirectDrawSurface7* target = Target();
  t = soft::TARGET{};
  t.colour = target->Bits();
  t.colourPitch = target->Pitch();
  t.colourFormat = &target->Format();
  t.width = static_cast<s32>(target->Width());
  t.height = static_cast<s32>(target->Height());
  Hold(target);
  frameTarget_ = target;
  frameDepth_ = ZBuffer();
  if (IDirectDrawSurface7* z = ZBuffer()) {
    t.depth = z->Bits();
    t.depthPitch = z->Pitch();
    t.depthBytes = z->Format().bytes;
    t.depthShift = z->Format().kind == ddraw::PixelKind::Z16 ? 16 : z->Format().kind == ddraw::PixelKind::Z24 ? 8 : 0;
    Hold(z);
  }
  frame_.tilesX = (t.width + soft::kTileSize - 1) / soft::kTileSize;
  frame_.tilesY = (t.height + soft::kTileSize - 1) / soft::kTileSize;
  frame_.bins.resize(static_cast<size_t>(frame_.tilesX) * frame_.tilesY);
  framePrepared_ = true;
}

void CSoftwareDevice::BuildState(DWORD fvf, RASTER_STATE* rs) {
  const int sets = static_cast<int>((fvf & D3DFVF_TEXCOUNT_MASK) >> D3DFVF_TEXCOUNT_SHIFT);
  const bool pretransformed = (fvf & D3DFVF_POSITION_MASK) == D3DFVF_XYZRHW;
  int maxSet = -1;
  int n = 0;
  for (DWORD k = 0; k < soft::kMaxStages; ++k) {
    const DWORD op = TSS(k, D3DTSS_COLOROP);
    if (op == D3DTOP_DISABLE) break;
    STAGE& st = rs->st[n++];
    if (!OfferedOp(op)) {
      char text[96];
      std::snprintf(text, sizeof text, "d3d: texture operation %u done as SELECTARG1", static_cast<unsigned>(op));
      plog::Once(text, text);
    }
    st.colorOp = static_cast<u8>(op);
    st.colorArg1 = static_cast<u8>(TSS(k, D3DTSS_COLORARG1));
    st.colorArg2 = static_cast<u8>(TSS(k, D3DTSS_COLORARG2));
    st.alphaOp = static_cast<u8>(TSS(k, D3DTSS_ALPHAOP));
    st.alphaArg1 = static_cast<u8>(TSS(k, D3DTSS_ALPHAARG1));
    st.alphaArg2 = static_cast<u8>(TSS(k, D3DTSS_ALPHAARG2));
    st.sample = UsesTexture(op, st.colorArg1, st.colorArg2) ||
                (st.alphaOp != D3DTOP_DISABLE && UsesTexture(st.alphaOp, st.alphaArg1, st.alphaArg2));
    st.coordSet = static_cast<u8>(std::min<DWORD>(TSS(k, D3DTSS_TEXCOORDINDEX) & 0xFFFF, soft::kMaxStages - 1));
    if (!st.sample) continue;
    if (st.coordSet < sets) maxSet = std::max(maxSet, static_cast<int>(st.coordSet));
    st.addrU = static_cast<u8>(TSS(k, D3DTSS_ADDRESSU));
    st.addrV = static_cast<u8>(TSS(k, D3DTSS_ADDRESSV));
    const DWORD mag = TSS(k, D3DTSS_MAGFILTER), min = TSS(k, D3DTSS_MINFILTER), mip = TSS(k, D3DTSS_MIPFILTER);
    st.magLinear = mag >= D3DTFG_LINEAR;  // cubic and anisotropic filters are done as linear
    st.minLinear = min >= D3DTFN_LINEAR;
    if (IDirectDrawSurface7* tex = Texture(k)) {
      st.tex = soft::PrepareTexture(tex);
      st.texSerial = st.tex->serial;
      Hold(tex);
      for (IDirectDrawSurface7* level : st.tex->levelSurfaces) Hold(level);
      // Linear mip filtering is done as point selection.
      st.mips = (mip == D3DTFP_POINT || mip == D3DTFP_LINEAR) && st.tex->levels.size() > 1;
      st.colourKey = RS(D3DRENDERSTATE_COLORKEYENABLE) && tex->HasSourceKey();
    }
    st.needLod = st.mips || st.minLinear != st.magLinear;
    st.lodScale = static_cast<float>(std::exp2(2.0 * DW2F(TSS(k, D3DTSS_MIPMAPLODBIAS))));
    if (!(st.lodScale > 0.0f && st.lodScale < 1e30f)) st.lodScale = 1.0f;
    st.maxLevel = static_cast<s32>(std::min<DWORD>(TSS(k, D3DTSS_MAXMIPLEVEL), 15));
  }
  rs->stages = n;
  rs->coordSets = static_cast<u8>(maxSet + 1);
  rs->perspective = RS(D3DRENDERSTATE_TEXTUREPERSPECTIVE) != 0;
  rs->zTest = RS(D3DRENDERSTATE_ZENABLE) != D3DZB_FALSE && ZBuffer();
  rs->zWrite = rs->zTest && RS(D3DRENDERSTATE_ZWRITEENABLE);
  rs->zFunc = static_cast<u8>(RS(D3DRENDERSTATE_ZFUNC));
  // One z-bias unit is 2^-16 of the depth range (one step of a 16-bit z-buffer).
  rs->zBias = std::min<DWORD>(RS(D3DRENDERSTATE_ZBIAS), 16) << 16;
  rs->flat = RS(D3DRENDERSTATE_SHADEMODE) == D3DSHADE_FLAT;
  rs->specular = RS(D3DRENDERSTATE_SPECULARENABLE) != 0;
  rs->alphaTest = RS(D3DRENDERSTATE_ALPHATESTENABLE) != 0;
  rs->alphaFunc = static_cast<u8>(RS(D3DRENDERSTATE_ALPHAFUNC));
  rs->alphaRef = static_cast<u8>(RS(D3DRENDERSTATE_ALPHAREF));
  rs->fog = RASTER_STATE::FogNone;
  if (RS(D3DRENDERSTATE_FOGENABLE)) {
    const DWORD table = RS(D3DRENDERSTATE_FOGTABLEMODE);
    if (table != D3DFOG_NONE && table <= D3DFOG_LINEAR) {
      // Table fog runs on the pixel's depth (0 near, 1 far), start and end in those units.
      rs->fog = RASTER_STATE::FogTable;
      const float key[4] = {static_cast<float>(table), RSF(D3DRENDERSTATE_FOGSTART), RSF(D3DRENDERSTATE_FOGEND),
                            RSF(D3DRENDERSTATE_FOGDENSITY)};
      if (frame_.fogLuts.empty() || !std::equal(key, key + 4, lastFogKey_)) {
        frame_.fogLuts.push_back(BuildFogTable(table, key[1], key[2], key[3]));
        std::copy(key, key + 4, lastFogKey_);
      }
      rs->fogLut = static_cast<u32>(frame_.fogLuts.size() - 1);
    } else if (pretransformed || RS(D3DRENDERSTATE_FOGVERTEXMODE) != D3DFOG_NONE || (fvf & D3DFVF_SPECULAR)) {
      rs->fog = RASTER_STATE::FogVertex;  // the factor is the specular alpha (or computed per vertex)
    }
  }
  rs->fogColor = RS(D3DRENDERSTATE_FOGCOLOR) & 0xFFFFFF;
  rs->blend = RS(D3DRENDERSTATE_ALPHABLENDENABLE) != 0;
  rs->srcBlend = BlendValue(RS(D3DRENDERSTATE_SRCBLEND), true);
  rs->dstBlend = BlendValue(RS(D3DRENDERSTATE_DESTBLEND), false);
  rs->tfactor = RS(D3DRENDERSTATE_TEXTUREFACTOR);
  u8 idx = 0;
  rs->planeW = idx++;
  rs->planeUV = idx;
  idx = static_cast<u8>(idx + 2 * rs->coordSets);
  rs->planeColour = idx;
  idx += 4;
  if (rs->specular) {
    rs->planeSpec = idx;
    idx += 3;
  }
  if (rs->fog == RASTER_STATE::FogVertex) rs->planeFog = idx++;
  rs->nPlanes = idx;
  soft::ChooseFastPath(rs, frame_.target);
}

u16 CSoftwareDevice::CurrentState(DWORD fvf) {
  if (haveState_ && builtSerial_ == StateSerial() && builtFvf_ == fvf) return currentState_;
  RASTER_STATE rs;
  BuildState(fvf, &rs);
  frame_.states.push_back(rs);
  currentState_ = static_cast<u16>(frame_.states.size() - 1);
  builtSerial_ = StateSerial();
  builtFvf_ = fvf;
  haveState_ = true;
  return currentState_;
}

HRESULT CSoftwareDevice::OnDraw(const DRAW_CALL& d) {
  if (!Target()) return ddraw::DDERR_INVALIDOBJECT;
  if (Target()->Lost() || (ZBuffer() && ZBuffer()->Lost())) return ddraw::DDERR_SURFACELOST;
  if (frame_.prims.size() > kFlushPrims || frame_.planes.size() > kFlushPlanes || frame_.states.size() > 60000) Flush();
  else if (frame_.prims.size() >= kBatchPrims) StartBatch();
  if (!framePrepared_) PrepareFrame();
  const u16 state = CurrentState(d.fvf);
  // A long draw is split into batches too, so that its first primitives render while the
  // rest are set up (one thread: nothing to overlap with).
  batchLimit_ = soft::EffectiveThreads() >= 2 ? kBatchPrims : SIZE_MAX;
  FetchVertices(d, frame_.states[state]);
  Assemble(d, frame_.states[state]);
  return D3D_OK;
}

void CSoftwareDevice::SplitBatch(DWORD fvf) {
  StartBatch();
  if (!framePrepared_) PrepareFrame();
  CurrentState(fvf);
}

namespace {

void RunTile(void* ctx, int i) {
  auto* job = static_cast<soft::TILE_JOB*>(ctx);
  const int t = job->tiles[i];
  if (job->reuse && job->reuse->TileUnchanged(*job->frame, t)) {
    job->kept.fetch_add(1, std::memory_order_relaxed);
    return;
  }
  soft::RenderTile(*job->frame, t);
}

}  // namespace

void soft::TILE_JOB::Collect(const FRAME& f) {
  frame = &f;
  tiles.clear();
  work = 0;
  for (size_t t = 0; t < f.bins.size(); ++t)
    if (!f.bins[t].empty()) {
      tiles.push_back(static_cast<int>(t));
      work += f.bins[t].size();
    }
}

// Tiles side by side share the cache lines where their rows meet (a row seldom starts on a
// line), so two threads drawing neighbours at once keep taking those lines from each other:
// a pixel can cost twice its time. For several threads the tiles are handed out column by
// column, first the even columns and then the odd ones, so that the tiles drawn at the same
// time lie above one another or two columns apart (which share no line), except for a moment
// where the halves meet. One thread keeps the rows' order, which its caches prefer. A tile's
// pixels never depend on the order.
void soft::TILE_JOB::OrderForThreads() {
  const FRAME& f = *frame;
  tiles.clear();
  for (s32 half = 0; half < 2; ++half)
    for (s32 tx = half; tx < f.tilesX; tx += 2)
      for (s32 ty = 0; ty < f.tilesY; ++ty) {
        const size_t t = static_cast<size_t>(ty) * f.tilesX + tx;
        if (!f.bins[t].empty()) tiles.push_back(static_cast<int>(t));
      }
}

// Empties frame f after its rendering, releasing what it held; drew: it drew something.
void CSoftwareDevice::Retire(soft::FRAME& f, bool drew, IDirectDrawSurface7** target, IDirectDrawSurface7** depth) {
  f.prims.clear();
  f.planes.clear();
  f.states.clear();
  f.fogLuts.clear();
  f.area = 0;
  for (auto& b : f.bins) b.clear();
  std::vector<IDirectDrawSurface7*> held;
  held.swap(f.held);
  for (IDirectDrawSurface7* s : held) s->ClearPendingUse();
  if (drew) {
    if (*target) (*target)->MarkWritten();
    if (*depth) (*depth)->MarkWritten();
  }
  *target = *depth = nullptr;
  for (IDirectDrawSurface7* s : held) s->Release();
}

void CSoftwareDevice::StartBatch() {
  const int threads = soft::ThreadsFor(frame_.area);
  if (threads < 2) return;
  FinishBatch();
  std::swap(frame_, pending_);
  pendingTarget_ = frameTarget_;
  pendingDepth_ = frameDepth_;
  frameTarget_ = frameDepth_ = nullptr;
  pendingJob_.Collect(pending_);
  pendingJob_.OrderForThreads();
  soft::RenderingOn(std::min(threads, static_cast<int>(pendingJob_.tiles.size())));
  pendingTicket_ = soft::ParallelStart(static_cast<int>(pendingJob_.tiles.size()), threads - 1, &RunTile, &pendingJob_);
  batched_ = true;
  reuse_.valid = false;
  haveState_ = false;
  framePrepared_ = false;
}

void CSoftwareDevice::FinishBatch() {
  if (!pendingTicket_) return;
  soft::ParallelFinish(pendingTicket_);
  pendingTicket_ = 0;
  soft::RenderedIn(pending_.area, soft::LastJobBusyMs());
  Retire(pending_, !pending_.prims.empty(), &pendingTarget_, &pendingDepth_);
}

void CSoftwareDevice::Flush() {
  FinishBatch();
  const bool drew = !frame_.prims.empty();
  if (drew) {
    soft::TILE_JOB job;
    job.Collect(frame_);
    // A frame rendered in batches is not one flush's queue: nothing is kept from or for it.
    if (!batched_ && reuse_.Prepare(frame_, frameTarget_, frameDepth_)) job.reuse = &reuse_;
    // Small flushes stay on this thread: waking the pool costs more than they do.
    const int threads = (job.tiles.size() >= 4 && job.work >= 16) ? soft::ThreadsFor(frame_.area) : 1;
    if (threads > 1) job.OrderForThreads();
    soft::RenderingOn(std::min(threads, static_cast<int>(job.tiles.size())));
    soft::ParallelFor(static_cast<int>(job.tiles.size()), threads, &RunTile, &job);
    // Kept tiles cost nothing: the time per pixel is learnt from frames drawn whole.
    if (job.kept.load() == 0) soft::RenderedIn(frame_.area, soft::LastJobBusyMs());
  }
  IDirectDrawSurface7* target = drew ? frameTarget_ : nullptr;
  IDirectDrawSurface7* depth = drew ? frameDepth_ : nullptr;
  if (drew && !batched_) {
    reuse_.Take(frame_);
    // Held across the retirement, which marks them written, to read their new generations.
    if (target) target->AddRef();
    if (depth) depth->AddRef();
  }
  Retire(frame_, drew, &frameTarget_, &frameDepth_);
  if (drew && !batched_) {
    reuse_.Drawn(target, depth);
    if (target) target->Release();
    if (depth) depth->Release();
  }
  batched_ = false;
  haveState_ = false;
  framePrepared_ = false;
}

void CSoftwareDevice::OnEndScene() { Flush(); }
void CSoftwareDevice::OnTargetChanging() { Flush(); }

HRESULT CSoftwareDevice::OnClear(DWORD count, const D3DRECT* rects, DWORD flags, D3DCOLOR color, float z) {
  IDirectDrawSurface7* target = Target();
  IDirectDrawSurface7* zbuf = ZBuffer();
  if ((flags & D3DCLEAR_TARGET) && target && target->Lost()) return ddraw::DDERR_SURFACELOST;
  if ((flags & D3DCLEAR_ZBUFFER) && zbuf && zbuf->Lost()) return ddraw::DDERR_SURFACELOST;
  const u32 colourValue = target ? ddraw::PackARGB(color, target->Format()) : 0;
  u32 depthValue = static_cast<u32>(static_cast<double>(z) * 4294967295.0);
  if (zbuf) {
    if (zbuf->Format().kind == ddraw::PixelKind::Z16) depthValue >>= 16;
    else if (zbuf->Format().kind == ddraw::PixelKind::Z24) depthValue >>= 8;
  }
  // Queued with the draws (done tile by tile on the workers) when the target and z-buffer
  // cover the same pixels; otherwise filled here, each surface to its own size.
  if (target && (!zbuf || (zbuf->Width() == target->Width() && zbuf->Height() == target->Height()))) {
    if (frame_.prims.size() > kFlushPrims) Flush();
    if (!framePrepared_) PrepareFrame();
    const soft::TARGET& t = frame_.target;
    for (DWORD i = 0; i < count; ++i) {
      soft::PRIM p;
      p.kind = soft::PrimClear;
      p.minx = std::max<s32>(rects[i].x1, 0);
      p.miny = std::max<s32>(rects[i].y1, 0);
      p.maxx = std::min<s32>(rects[i].x2, t.width) - 1;
      p.maxy = std::min<s32>(rects[i].y2, t.height) - 1;
      p.clearFlags = static_cast<u8>(((flags & D3DCLEAR_TARGET) ? 1 : 0) | ((flags & D3DCLEAR_ZBUFFER) && zbuf ? 2 : 0));
      p.clearColour = colourValue;
      p.clearDepth = depthValue;
      if (p.minx <= p.maxx && p.miny <= p.maxy && p.clearFlags) BinPrim(p);
    }
    return D3D_OK;
  }
  Flush();
  auto fill = [](IDirectDrawSurface7* s, const D3DRECT& r, u32 value) {
    const s32 x1 = std::min<s32>(r.x2, static_cast<s32>(s->Width()));
    const s32 y1 = std::min<s32>(r.y2, static_cast<s32>(s->Height()));
    const u32 bytes = s->Format().bytes;
    for (s32 y = r.y1; y < y1; ++y) {
      u8* row = s->Bits() + static_cast<size_t>(y) * s->Pitch();
      if (bytes == 4) {
        u32* p = reinterpret_cast<u32*>(row);
        std::fill(p + r.x1, p + x1, value);
      } else {
        u16* p = reinterpret_cast<u16*>(row);
        std::fill(p + r.x1, p + x1, static_cast<u16>(value));
      }
    }
    s->MarkWritten();
  };
  for (DWORD i = 0; i < count; ++i) {
    if ((flags & D3DCLEAR_TARGET) && target) fill(target, rects[i], colourValue);
    if ((flags & D3DCLEAR_ZBUFFER) && zbuf) fill(zbuf, rects[i], depthValue);
  }
  return D3D_OK;
}

}  // namespace platform::d3d
