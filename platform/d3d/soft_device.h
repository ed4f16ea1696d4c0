// The software rasteriser: internal records shared by its files.
//
// Flow: a draw is transformed, clipped, culled and set up at once on the calling thread into
// primitives (triangles, lines, points with their attribute planes) that are appended to the
// frame queue and sorted into 64 x 64 pixel tiles. The queue is rendered ("flushed") at
// EndScene, before Clear, before the target changes, when it grows large, and whenever
// someone touches a surface the queued work uses (ddraw's access hook). A flush renders the
// tiles on the worker threads; each tile walks its primitives in submission order, so the
// pixels never depend on the number of threads.
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/d3d/device_common.h"

namespace platform::d3d {

HRESULT CreateSoftwareDevice(IDirect3D7* d3d, IDirectDrawSurface7* target, IDirect3DDevice7** out);

namespace soft {

constexpr int kTileShift = 6;
constexpr int kTileSize = 1 << kTileShift;
constexpr int kMaxStages = 3;
constexpr int kSubPixelBits = 4;  // vertex positions snap to 1/16 pixel
constexpr int kFogLutBits = 12;

// One mip level converted to 0xAARRGGBB.
struct TEX_LEVEL {
  const u32* texels = nullptr;
  const u8* keyed = nullptr;  // 1 where the texel matches the colour key; null: no key
  s32 w = 1, h = 1;
  bool pow2 = true;
};

// A texture surface (with its mip chain) converted for sampling; kept on the top surface.
struct TEX_CACHE final : ddraw::IDirectDrawSurface7::RendererData {
  ~TEX_CACHE() override;
  std::vector<ddraw::IDirectDrawSurface7*> levelSurfaces;  // levels below the top, referenced
  std::vector<u32> generations;                            // of every level, top first
  std::vector<std::vector<u32>> texels;
  std::vector<std::vector<u8>> keys;
  std::vector<TEX_LEVEL> levels;
  u64 serial = 0;  // unique for each conversion: a texture's content is known by it
};

// Converts (or finds up to date) the cache of a texture; never null for a valid surface.
const TEX_CACHE* PrepareTexture(ddraw::IDirectDrawSurface7* s);

struct STAGE {
  u8 colorOp = D3DTOP_DISABLE, colorArg1 = D3DTA_TEXTURE, colorArg2 = D3DTA_CURRENT;
  u8 alphaOp = D3DTOP_DISABLE, alphaArg1 = D3DTA_TEXTURE, alphaArg2 = D3DTA_CURRENT;
  u8 coordSet = 0;  // texture-coordinate set read (0..2)
  bool sample = false;  // the stage reads its texture
  const TEX_CACHE* tex = nullptr;  // null: unbound, the diffuse colour stands in
  u8 addrU = D3DTADDRESS_WRAP, addrV = D3DTADDRESS_WRAP;
  bool magLinear = false, minLinear = false;
  bool mips = false;      // point mip selection from the derivatives
  bool needLod = false;   // the footprint decides something (mips or min != mag)
  float lodScale = 1;     // 2^(2 * bias): squared footprint multiplier
  s32 maxLevel = 0;       // MAXMIPLEVEL: the most detailed level allowed
  bool colourKey = false; // keyed texels discard the pixel
  u64 texSerial = 0;      // tex->serial when the state was built
  bool operator==(const STAGE&) const = default;
};

struct FRAME;
struct PRIM;

// Everything the pixel stage needs, derived once from the device states.
struct RASTER_STATE {
  int stages = 0;  // active stages (before the first DISABLE)
  STAGE st[kMaxStages];
  bool perspective = true;
  u8 coordSets = 0;  // number of coordinate sets interpolated (0..3), planes U,V each
  bool zTest = false, zWrite = false;
  u8 zFunc = D3DCMP_LESSEQUAL;
  u32 zBias = 0;  // subtracted from the 0.32 depth
  bool flat = false;
  bool specular = false;  // add the specular colour
  bool alphaTest = false;
  u8 alphaFunc = D3DCMP_ALWAYS, alphaRef = 0;
  enum Fog : u8 { FogNone, FogTable, FogVertex } fog = FogNone;
  u32 fogLut = 0;  // index into the frame's fog tables (FogTable)
  u32 fogColor = 0;
  bool blend = false;
  u8 srcBlend = D3DBLEND_ONE, dstBlend = D3DBLEND_ZERO;
  u32 tfactor = 0xFFFFFFFFu;
  // A fused span loop applies (see soft_fast.cpp): the one-stage loop (one wrapped or clamped
  // texture stage without colour key modulating or selecting, no specular, no alpha test, opaque or
  // ONE/ONE blending) or the stages loop (up to three such stages, alpha test, most blends),
  // into a 565 or 32-bit target. They compute exactly what the general loops compute.
  bool fast = false;
  void (*fastSpan)(const FRAME&, const PRIM&, s32 y, s32 x0, s32 n) = nullptr;  // set when fast
  // The same loop over a triangle's rows y0..y1 within columns x0..x1 (one tile).
  void (*fastTriangle)(const FRAME&, const PRIM&, s32 y0, s32 y1, s32 x0, s32 x1) = nullptr;
  u8 fastColour = 0;  // 0 texture * diffuse, 1 texture
  u8 fastAlpha = 0;   // 0 texture * diffuse, 1 texture, 2 diffuse
  // Plane layout: W (rhw, or 1 without perspective), then U/V per set, then diffuse r g b a,
  // then specular r g b, then fog.
  u8 nPlanes = 0, planeW = 0, planeUV = 0, planeColour = 0, planeSpec = 0, planeFog = 0;
  bool operator==(const RASTER_STATE&) const = default;
};

// PrimClear fills its box (clearFlags: 1 colour, 2 depth) inside each tile, in order with
// the draws, so that a frame's clear costs no pass of its own over memory.
enum PrimKind : u8 { PrimTriangle, PrimLine, PrimPoint, PrimClear };

struct EDGE {
  s32 dx, dy, xa, ya;  // fixed-point 1/16 pixel
  s32 bias;            // 0 for top-left edges, -1 otherwise
  bool operator==(const EDGE&) const = default;
};

struct PRIM {
  PrimKind kind = PrimTriangle;
  u16 state = 0;
  s32 minx = 0, miny = 0, maxx = 0, maxy = 0;  // pixel box, inclusive, inside the viewport
  EDGE e[3] = {};
  // Lines: major axis x when xMajor; pixels i0..i1 (inclusive) along it; minor coordinate
  // at major i is (m0 + slope * (i - i0) + 2^31) >> 32.
  bool xMajor = true;
  s32 i0 = 0, i1 = 0;
  s64 m0 = 0, slope = 0;
  s32 ox = 0, oy = 0;       // plane origin (pixel)
  double z0 = 0, zx = 0, zy = 0;
  u32 planes = 0;           // offset of the attribute planes (3 floats each)
  bool perspColour = false; // colour and fog planes hold value * rhw (divide by the W plane)
  u8 clearFlags = 0;        // PrimClear: the stored colour and depth values
  u32 clearColour = 0, clearDepth = 0;
};

struct TARGET {
  u8* colour = nullptr;
  s32 colourPitch = 0;
  const ddraw::FormatInfo* colourFormat = nullptr;
  u8* depth = nullptr;
  s32 depthPitch = 0;
  u32 depthBytes = 0;  // 0: no z-buffer
  u32 depthShift = 0;  // 0.32 depth >> shift = stored value
  s32 width = 0, height = 0;
};

// The queued frame: primitives, their planes, states and tiles.
struct FRAME {
  std::vector<PRIM> prims;
  std::vector<float> planes;
  std::vector<RASTER_STATE> states;
  std::vector<std::vector<u8>> fogLuts;
  std::vector<std::vector<u32>> bins;  // per tile, primitive indices in order
  std::vector<ddraw::IDirectDrawSurface7*> held;  // referenced until the flush ends
  u64 area = 0;  // the primitives' pixel boxes, summed: the frame's work
  s32 tilesX = 0, tilesY = 0;
  TARGET target;
};

// A vertex between fetch and set-up: clip-space x y z w before projection; screen x, y,
// depth z and rhw in w after it. Colours are 0..255 floats (r g b a); s[3] is the fog factor.
struct VTX {
  float x = 0, y = 0, z = 0, w = 1;
  float c[4] = {255, 255, 255, 255};
  float s[4] = {0, 0, 0, 255};
  float uv[kMaxStages][2] = {};
};

// Renders every primitive of tile t (pixel box clipped to the tile).
void RenderTile(const FRAME& f, int t);
// Whether triangles found behind everything a tile's z-buffer holds are passed over (on unless
// a test compares the pixels drawn without it).
void SetHiddenSkip(bool on);

// Runs fn(0..count-1) on the pool and the calling thread; returns when all are done.
void ParallelFor(int count, int threads, void (*fn)(void* ctx, int i), void* ctx);
// The same started on `threads` workers, returning at once with a ticket; ParallelFinish
// helps and waits (nothing left to do when a later start already completed it).
u64 ParallelStart(int count, int threads, void (*fn)(void* ctx, int i), void* ctx);
void ParallelFinish(u64 ticket);
// The processor time (ms) the calls of the job finished last took, summed over the threads
// that ran them; the time threads waited or were preempted is not in it.
double LastJobBusyMs();

struct TILE_REUSE;

// The tiles of a frame to render.
struct TILE_JOB {
  const FRAME* frame = nullptr;
  std::vector<int> tiles;
  size_t work = 0;  // bin entries in them
  const TILE_REUSE* reuse = nullptr;  // set: tiles it finds unchanged keep their pixels
  std::atomic<int> kept{0};           // tiles kept
  void Collect(const FRAME& f);
  void OrderForThreads();  // the same tiles in the order several threads draw them in
};

// A still scene draws the same tiles frame after frame. The last flush's queue is kept, and a
// tile of the next flush keeps the pixels it has when everything its drawing reads is what the
// last flush drew it from, so that drawing it again would write the same pixels: the tile
// begins by clearing its colour and depth (so the pixels it starts from do not matter), its
// primitives, their planes (by content, wherever the two frames keep them) and states are equal
// to the last flush's (fog tables' contents too, textures by the serial of their conversion,
// which every write renews), and the target
// and depth surfaces are the same ones, unwritten since (their serial and generation).
struct TILE_REUSE {
  FRAME previous;  // prims, planes, states, fog tables and bins of the last flush
  bool valid = false;
  u64 targetSerial = 0, depthSerial = 0;
  u32 targetGeneration = 0, depthGeneration = 0;
  std::vector<u8> sameState;  // per state of the frame being rendered: equal to the last flush's

  // Whether frame f (to be drawn into target and depth) may keep tiles; prepares the states'
  // comparison.
  bool Prepare(const FRAME& f, const ddraw::IDirectDrawSurface7* target, const ddraw::IDirectDrawSurface7* depth);
  // After Prepare: whether tile t of f would be drawn from what the last flush drew it from.
  bool TileUnchanged(const FRAME& f, int t) const;
  // Takes the queue of f just rendered (f keeps the older one, to be emptied).
  void Take(FRAME& f);
  // The surfaces f was drawn into, after they were marked written.
  void Drawn(const ddraw::IDirectDrawSurface7* target, const ddraw::IDirectDrawSurface7* depth);
};
// Whether devices keep unchanged tiles (on unless a benchmark times drawing one frame again).
bool TileReuse();
int EffectiveThreads();
// The threads to render a frame of the given work (pixel boxes summed) with: the count asked
// for, or fitted to the work (see SetRasterThreadCount); at least 1.
int ThreadsFor(u64 area);
// Notes that a rendering job runs on `threads` threads (see TakeRasterThreadsUsed).
void RenderingOn(int threads);
// Tells the fitting the processor time (ms, every thread's share summed) the rendering of a
// frame of that work took.
void RenderedIn(u64 area, double busyMs);

// Whether the fused loop can draw with rs into target t; sets rs->fast, its modes and the
// loop (the widest the processor runs, unless ForceSpanPath says otherwise).
void ChooseFastPath(RASTER_STATE* rs, const TARGET& t);

// The fused loops, one per instruction set (soft_span_*.cpp), by target kind, additive
// blending, fog kind and bilinear filtering. Same pixels from each.
enum FastTarget { T565, TX888, TA888 };
using FastSpanFn = void (*)(const FRAME& f, const PRIM& p, s32 y, s32 x0, s32 n);
using FastTriangleFn = void (*)(const FRAME& f, const PRIM& p, s32 y0, s32 y1, s32 x0, s32 x1);
struct FAST_LOOPS {
  FastSpanFn span;
  FastTriangleFn triangle;
};
// levels: the texture's level and filter follow its mip levels and filters (else level 0 with
// the magnifying filter, linear or not).
FAST_LOOPS FastLoopsSse2(int target, bool add, int fog, bool linear, bool levels);
FAST_LOOPS FastLoopsAvx2(int target, bool add, int fog, bool linear, bool levels);
// The loops of up to three stages, blending and alpha test (soft_span_stages.h).
FAST_LOOPS StagesLoopsSse2(int target, int fog);
FAST_LOOPS StagesLoopsAvx2(int target, int fog);

// Which loops states built from now on use; tests compare them. Auto is the default.
enum class SpanPath { Auto, General, Sse2, Avx2 };
void ForceSpanPath(SpanPath path);
bool HaveAvx2();

// Shades pixels x0 .. x0 + n - 1 of row y of primitive p (n <= kTileSize; mask 1 = covered).
void ShadeSpan(const FRAME& f, const PRIM& p, s32 y, s32 x0, s32 n);

}  // namespace soft

class CSoftwareDevice final : public CDeviceCommon {
 public:
  CSoftwareDevice(IDirect3D7* d3d, IDirectDrawSurface7* target);
  ~CSoftwareDevice() override;

  // Renders everything queued. Safe to call at any time on the drawing thread.
  void Flush();

 protected:
  HRESULT OnDraw(const DRAW_CALL& draw) override;
  HRESULT OnClear(DWORD count, const D3DRECT* rects, DWORD flags, D3DCOLOR color, float z) override;
  void OnEndScene() override;
  void OnTargetChanging() override;

 private:
  using VTX = soft::VTX;
  u16 CurrentState(DWORD fvf);
  void BuildState(DWORD fvf, soft::RASTER_STATE* rs);
  void FetchVertices(const DRAW_CALL& d, const soft::RASTER_STATE& rs);
  void Assemble(const DRAW_CALL& d, const soft::RASTER_STATE& rs);
  void DrawTriangle(u32 i0, u32 i1, u32 i2, u32 flat, bool flip);
  void DrawLine(u32 i0, u32 i1, u32 flat);
  void DrawPoint(u32 i0);
  const VTX& Screen(u32 i);
  void PrepareFrame();
  void Hold(IDirectDrawSurface7* s);
  void EmitTriangle(const VTX& a, const VTX& b, const VTX& c, const VTX& flat, bool flip);
  void EmitLine(const VTX& a, const VTX& b, const VTX& flat, bool lastPixel);
  void EmitPoint(const VTX& a);
  void BinPrim(const soft::PRIM& p);
  void StartBatch();
  // Starts a batch in the middle of a draw with vertex format fvf (frame_ holds batchLimit_
  // primitives); the draw goes on into the fresh frame with its state rebuilt there.
  void SplitBatch(DWORD fvf);
  void FinishBatch();
  void Retire(soft::FRAME& f, bool drew, IDirectDrawSurface7** target, IDirectDrawSurface7** depth);

  soft::FRAME frame_;
  // Vertices of the draw being processed: clip space (or screen space when pre-transformed),
  // their projections and clip codes.
  std::vector<VTX> clip_, screen_;
  std::vector<u8> outcode_, projected_;
  bool pretransformed_ = false;
  D3DMATRIX worldViewProj_;
  u32 builtSerial_ = 0;
  DWORD builtFvf_ = 0;  // StateSerial() the current state was built for
  u16 currentState_ = 0;
  bool haveState_ = false;
  bool framePrepared_ = false;
  IDirectDrawSurface7* frameTarget_ = nullptr;  // held by frame_.held while set
  IDirectDrawSurface7* frameDepth_ = nullptr;
  float lastFogKey_[4] = {};
  // A large queue is rendered on the workers while the next draws are set up into frame_;
  // it is finished before the next batch starts and at every Flush.
  soft::FRAME pending_;
  soft::TILE_JOB pendingJob_;
  u64 pendingTicket_ = 0;
  size_t batchLimit_ = SIZE_MAX;  // queued primitives at which a draw starts a batch
  IDirectDrawSurface7* pendingTarget_ = nullptr;
  IDirectDrawSurface7* pendingDepth_ = nullptr;
  soft::TILE_REUSE reuse_;
  bool batched_ = false;  // a batch was rendered since the last Flush
};

}  // namespace platform::d3d
