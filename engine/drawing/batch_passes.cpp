// The two passes over the texture batches (opaque, then blended with the refinement and bump
// passes of every texture) and the special-colour entry.
#include <algorithm>
#include <cmath>
#include <vector>

#include "app/base/config_values.h"
#include "app/draw/draw.h"
#include "app/draw/dynamic_vertex_buffer.h"
#include "app/draw/fog_vertex.h"
#include "engine/drawing/texture_batches.h"

using namespace platform::d3d;

namespace {
// Draws the triangles collected for each texture, either as pre-transformed screen vertices or as
// world-coordinate lists sent through g_hooks. HOLVA_RenderTextureBatchesOfKind draws the opaque
// batches; HOLVA_RenderAllTextureBatches then sets up blending and runs the blended, refinement
// and bump passes texture by texture. The passes communicate through device state, so a pass
// depends on the states set before it and has to put back what later ones expect. Lists are
// emptied as they are drawn, except that the opaque screen batch stays when reset is 0.
MESH_BATCH_HOOKS g_hooks;
}  // namespace

// Hands out the table itself, not a copy, so a changed entry takes effect at the next DrawWorld.
MESH_BATCH_HOOKS& HOLVA_MeshBatchHooks() { return g_hooks; }

namespace {

constexpr DWORD kTransformedFvf = D3DFVF_TLVERTEX;           // 0x1C4
// The bits must match the vertex record: 0x002 is a plain position, 0x004 one with rhw, 0x040 the
// diffuse colour, and 0x100 is added per texture coordinate pair. Position, colour and three pairs
// thus give 0x342.
constexpr DWORD kWorldFvf = 0x142;                           // x, y, z, colour, u, v
constexpr DWORD kWorldBumpFvf = 0x342;                       // x, y, z, colour, three pairs
constexpr DWORD kBumpFvf = 0x344;                            // x, y, z, rhw, colour, three pairs
constexpr u32 kPassBufferVertices = 4000;
// The division rounds down: 1333 triangles use 3999 of the 4000 vertices.
constexpr u32 kPassBufferTriangles = kPassBufferVertices / 3;  // whole triangles per draw
constexpr u32 kMaterialMipBias = 0x8000000;

// The world and bump formats' vertices are the drawing layer's records: SMY_D3DVERTEX
// (0x142), SMY_D3DVERTEX3 (0x342) and SMY_D3DVERTEX3_T (0x344).

struct BLEND {
  DWORD source, destination;
};
// The blend of the pairs (1, 7) .. (5, 11).
constexpr BLEND kPairBlend[5] = {{D3DBLEND_DESTCOLOR, D3DBLEND_SRCCOLOR},
                                 {D3DBLEND_ONE, D3DBLEND_ONE},
                                 {D3DBLEND_ZERO, D3DBLEND_INVSRCCOLOR},
                                 {D3DBLEND_ONE, D3DBLEND_ONE},
                                 {D3DBLEND_DESTCOLOR, D3DBLEND_ONE}};

DWORD TransformedFlags() { return g_menu_driven.software_render ? HOLVA_DRAW_THROUGH_VB : 0; }

void SetBlend(IDirect3DDevice7* d, DWORD source, DWORD destination) {
  d->SetRenderState(D3DRENDERSTATE_SRCBLEND, source);
  d->SetRenderState(D3DRENDERSTATE_DESTBLEND, destination);
}

void Bind(IDirect3DDevice7* d, const TEXTURE_ENTRY* e) {
  d->SetRenderState(D3DRENDERSTATE_CULLMODE, D3DCULL_NONE);
  HOLVA_BindTexture(d, e);  // colour key, depth bias, stage 0 texture (none without a surface)
}

// A world-coordinate list: the view set explicitly, then the level renderer's shared buffers,
// or the device directly while the renderer has not filled the table.
void DrawWorld(IDirect3DDevice7* d, DWORD fvf, const void* vertices, DWORD count) {
  if (!count) return;
  g_hooks.set_view(d);
  g_hooks.world_list(d, fvf, vertices, count);
}

// A near batch: world x, y, z in the vertices, y negated on the way; emptied.
void DrawNearBatch(IDirect3DDevice7* d, TEX_BATCH& b) {
  if (!b.count) return;
  // The buffer is kept between calls to reuse its memory; each call overwrites it.
  static std::vector<SMY_D3DVERTEX> converted;
  converted.resize(b.count);
  for (u32 i = 0; i < b.count; ++i) {
    const D3DTLVERTEX& v = b.vertices[i];
    converted[i] = {v.sx, -v.sy, v.sz, v.color, v.tu, v.tv};
  }
  DrawWorld(d, kWorldFvf, converted.data(), b.count);
  b.count = 0;
}

// Leaves the batch's count alone; emptying it is the caller's job.
void DrawTransformed(IDirect3DDevice7* d, D3DTLVERTEX* v, DWORD count) {
  if (count) HOLVA_DrawPrimitiveCounted(d, D3DPT_TRIANGLELIST, kTransformedFvf, v, count, TransformedFlags());
}

// Near correction: the projection's depth translation term x 8 for the pass.
class NEAR_CORRECTION {
 public:
  // The setting is read once, so the destructor restores the projection exactly when the
  // constructor changed it.
  explicit NEAR_CORRECTION(IDirect3DDevice7* d) : d_(d), on_(g_menu_driven.clear_near_correction) {
    if (!on_) return;
    d_->GetTransform(D3DTRANSFORMSTATE_PROJECTION, &saved_);
    D3DMATRIX m = saved_;
    // In a perspective projection this term is divided by the distance, so scaling it pulls depth
    // values forward. With _33 = 1 and _43 = -1, depth at distance 100 drops from 0.99 to 0.92.
    // Pre-transformed vertices bypass the projection and keep their depth.
    m._43 *= 8;
    d_->SetTransform(D3DTRANSFORMSTATE_PROJECTION, &m);
  }
  ~NEAR_CORRECTION() {
    if (on_) d_->SetTransform(D3DTRANSFORMSTATE_PROJECTION, &saved_);
  }

 private:
  IDirect3DDevice7* d_;
  bool on_;
  D3DMATRIX saved_;
};

int SimultaneousTextures(IDirect3DDevice7* d) {
  D3DDEVICEDESC7 caps;
  // If the capabilities can't be read, one texture is assumed, which selects the two-draw bump
  // form.
  return d->GetCaps(&caps) == 0 ? caps.wMaxSimultaneousTextures : 1;
}

// The bump states: stage 0 (and with two textures stage 1) on the bump surface; answers
// whether the two-texture form is used.
bool SetBumpStates(IDirect3DDevice7* d, const TEXTURE_ENTRY* e) {
  // These factors give twice source times destination, so a mid-grey source of 0.5 leaves the
  // screen unchanged, brighter values lighten it and darker ones darken it.
  SetBlend(d, D3DBLEND_DESTCOLOR, D3DBLEND_SRCCOLOR);
  d->SetTexture(0, e->bump_surface);
  const bool two = SimultaneousTextures(d) >= 2;
  DWORD last;
  if (!two) {
    d->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_SELECTARG1);
    d->SetTextureStageState(0, D3DTSS_ALPHAOP, D3DTOP_DISABLE);
    last = 1;
  } else {
    d->SetTexture(1, e->bump_surface);
    d->SetTextureStageState(1, D3DTSS_TEXCOORDINDEX, 1);
    d->SetTextureStageState(0, D3DTSS_COLORARG1, D3DTA_TEXTURE);
    d->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_SELECTARG1);
    d->SetTextureStageState(1, D3DTSS_COLORARG1, D3DTA_TEXTURE | D3DTA_COMPLEMENT);
    d->SetTextureStageState(1, D3DTSS_COLORARG2, D3DTA_CURRENT);
    // Adds the plain image to the complemented offset image and subtracts 0.5, which leaves 0.5 +
    // plain - offset. Equal samples give the neutral 0.5; plain 0.6 against offset 0.5 gives 0.6,
    // and the blend scales the screen by 1.2.
    d->SetTextureStageState(1, D3DTSS_COLOROP, D3DTOP_ADDSIGNED);
    d->SetTextureStageState(1, D3DTSS_ALPHAOP, D3DTOP_DISABLE);
    last = 2;
  }
  // Disabling the stage after the last one used ends the texture cascade there.
  d->SetTextureStageState(last, D3DTSS_COLOROP, D3DTOP_DISABLE);
  return two;
}

// Writes fixed defaults, not saved values. Stage 1 keeps its texture, which has no effect while
// the stage is disabled; the coordinate index is reset because the one-texture form leaves it at
// 1.
void RestoreBumpStates(IDirect3DDevice7* d) {
  d->SetTextureStageState(0, D3DTSS_COLORARG1, D3DTA_TEXTURE);
  d->SetTextureStageState(0, D3DTSS_COLORARG2, D3DTA_DIFFUSE);
  d->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_MODULATE);
  d->SetTextureStageState(1, D3DTSS_COLOROP, D3DTOP_DISABLE);
  d->SetTextureStageState(0, D3DTSS_TEXCOORDINDEX, 0);
}

// One draw with two textures; two with one (the plain and the complemented offset image).
template <typename Draw>
void DrawBumpBuffer(IDirect3DDevice7* d, bool two, Draw draw) {
  // The callable may run twice, so it must not empty the buffer it draws from.
  if (two) {
    draw();
    return;
  }
  d->SetTextureStageState(0, D3DTSS_TEXCOORDINDEX, 0);
  d->SetTextureStageState(0, D3DTSS_COLORARG1, D3DTA_TEXTURE);
  draw();
  d->SetTextureStageState(0, D3DTSS_TEXCOORDINDEX, 1);
  d->SetTextureStageState(0, D3DTSS_COLORARG1, D3DTA_TEXTURE | D3DTA_COMPLEMENT);
  draw();
}

// Compares the whole colour word, alpha included, so 0xFF000000 does not count as black.
bool AllBlack(const D3DTLVERTEX* t) { return t[0].color == 0 && t[1].color == 0 && t[2].color == 0; }

// Frees the entry at program exit; this does nothing if it was released earlier.
struct SPECIAL_COLOUR_HOLDER {
  TEXTURE_ENTRY* entry = nullptr;
  ~SPECIAL_COLOUR_HOLDER() { HOLVA_FreeSpecialColourList(); }
} g_special;

}  // namespace

TEXTURE_ENTRY* HOLVA_SpecialColourList() {
  // Created on first use. The pointer is valid until HOLVA_FreeSpecialColourList, after which the
  // next call makes a new entry.
  if (!g_special.entry) {
    g_special.entry = new TEXTURE_ENTRY;
    char name[] = "SPECIALCOLOR_LIST";
    HOLVA_ConstructTexture(g_special.entry, name, nullptr, 0, TEX_CREATE_PRIVATE);
  }
  return g_special.entry;
}

void HOLVA_FreeSpecialColourList() {
  if (!g_special.entry) return;
  HOLVA_DeleteTexture(g_special.entry);
  g_special.entry = nullptr;
}

void HOLVA_RenderOpaqueBatches(TEXTURE_ENTRY* e, int reset) {
  IDirect3DDevice7* d = HOLVA_CurrentDevice();
  if (!d || !e) return;
  TEX_BATCH& screen = e->batches[TEX_BATCH_OPAQUE];
  TEX_BATCH& near = e->batches[TEX_BATCH_OPAQUE + TEX_BATCH_NEAR];
  if (!screen.count && !near.count) return;
  Bind(d, e);
  // The bias is a float passed as its bit pattern. A negative value selects more detailed mip
  // levels; it is set back to 0 at the end because the state would carry over to the next texture.
  d->SetTextureStageState(0, D3DTSS_MIPMAPLODBIAS, F2DW((e->material_flags & kMaterialMipBias) ? -2.2f : 0.0f));
  DrawTransformed(d, screen.vertices, screen.count);
  // With reset 0 the screen batch can be drawn again by a later call. The near batch is emptied
  // regardless by DrawNearBatch.
  if (reset) screen.count = 0;
  DrawNearBatch(d, near);
  d->SetTextureStageState(0, D3DTSS_MIPMAPLODBIAS, F2DW(0.0f));
}

void HOLVA_RenderBlendedBatches(TEXTURE_ENTRY* e) {
  IDirect3DDevice7* d = HOLVA_CurrentDevice();
  if (!d || !e) return;
  bool any = false;
  for (int k = TEX_BATCH_MULTIPLY; k <= TEX_BATCH_METAL; ++k)
    any = any || e->batches[k].count || e->batches[k + TEX_BATCH_NEAR].count;
  if (!any) return;
  Bind(d, e);
  for (int k = TEX_BATCH_MULTIPLY; k <= TEX_BATCH_METAL; ++k) {
    TEX_BATCH& screen = e->batches[k];
    TEX_BATCH& near = e->batches[k + TEX_BATCH_NEAR];
    if (!screen.count && !near.count) continue;
    // Kinds count from 1 and the table from 0: k = 3 draws batches 3 and 9 with entry 2, which
    // multiplies the screen by one minus the source.
    SetBlend(d, kPairBlend[k - 1].source, kPairBlend[k - 1].destination);
    DrawNearBatch(d, near);
    DrawTransformed(d, screen.vertices, screen.count);
    screen.count = 0;
  }
}

void HOLVA_RenderRefinementPass(TEXTURE_ENTRY* e) {
  IDirect3DDevice7* d = HOLVA_CurrentDevice();
  if (!d || !e || !e->refinement) return;
  // The triangles are queued on the refinement texture, not on e. If several textures share one,
  // the first to get here draws and clears them all.
  TEXTURE_ENTRY* r = e->refinement;
  // The screen is multiplied by one minus the source, so a fade of 0 becomes black and changes
  // nothing.
  SetBlend(d, D3DBLEND_ZERO, D3DBLEND_INVSRCCOLOR);
  auto grey = [](float fade) {
    // The fraction is cut off: a fade of 0.5 gives 127, and the multiplication copies it into all
    // three channels as 0xFF7F7F7F.
    const DWORD g = static_cast<DWORD>(std::clamp(fade, 0.0f, 1.0f) * 255);
    return 0xFF000000u + g * 0x10101u;
  };
  if (!r->refinement_triangles.empty()) {
    Bind(d, r);
    // Drawn in pieces of whole triangles that fit the pass's 4000-vertex buffer.
    static D3DTLVERTEX buffer[kPassBufferVertices];
    const auto& list = r->refinement_triangles;
    for (size_t first = 0; first < list.size(); first += kPassBufferTriangles) {
      // 3000 triangles go out as 1333, 1333 and 334.
      const size_t n = std::min<size_t>(kPassBufferTriangles, list.size() - first);
      for (size_t t = 0; t < n; ++t)
        for (int i = 0; i < 3; ++i) {
          // Works on a copy: position comes from the stored vertex, while colour and coordinates
          // are replaced by the refinement's own.
          D3DTLVERTEX v = list[first + t].v[i];
          v.color = grey(list[first + t].fade[i]);
          v.tu = list[first + t].uv[i][0];
          v.tv = list[first + t].uv[i][1];
          buffer[3 * t + i] = v;
        }
      DrawTransformed(d, buffer, static_cast<DWORD>(3 * n));
    }
    r->refinement_triangles.clear();
  }
  if (!r->refinement_triangles_world.empty()) {
    static std::vector<SMY_D3DVERTEX> world;
    world.clear();
    for (const TEX_REFINEMENT_TRIANGLE& t : r->refinement_triangles_world)
      for (int i = 0; i < 3; ++i)
        world.push_back({t.v[i].sx, -t.v[i].sy, t.v[i].sz, grey(t.fade[i]), t.uv[i][0], t.uv[i][1]});
    // Bound again because the screen part above may have been skipped.
    Bind(d, r);
    DrawWorld(d, kWorldFvf, world.data(), static_cast<DWORD>(world.size()));
    r->refinement_triangles_world.clear();
  }
}

void HOLVA_RenderBumpList(IDirect3DDevice7* d, TEXTURE_ENTRY* e) {
  if (!d || !e) return;
  auto& list = e->bump_triangles;
  if (!list.empty()) {
    const bool two = SetBumpStates(d, e);
    static SMY_D3DVERTEX3_T buffer[kPassBufferVertices];
    u32 used = 0;
    auto flush = [&] {
      if (!used) return;
      DrawBumpBuffer(d, two, [&] {
        HOLVA_DrawPrimitiveCounted(d, D3DPT_TRIANGLELIST, kBumpFvf, buffer, used, TransformedFlags());
      });
      used = 0;
    };
    // One or two leftover vertices at the end don't form a triangle and are ignored.
    for (size_t t = 0; t + 3 <= list.size(); t += 3) {
      const D3DTLVERTEX* tri = &list[t];
      if (AllBlack(tri)) continue;
      float du = 0, dv = 0;
      HOLVA_TriangleEdgeTerms(&tri[0], &tri[1], &tri[2], &du, &dv);
      du *= 0.8f;
      dv *= 0.8f;
      // Flushes before a triangle would be split: at 3999 vertices the next three no longer fit.
      if (used + 3 > kPassBufferVertices) flush();
      for (int i = 0; i < 3; ++i) {
        const D3DTLVERTEX& v = tri[i];
        // The second pair is the first shifted by the edge terms, which gives the offset image;
        // the third stays zero.
        buffer[used++] = {v.sx, v.sy, v.sz, v.rhw, v.color, v.tu, v.tv, v.tu + du, v.tv + dv, 0, 0};
      }
    }
    flush();
    RestoreBumpStates(d);
    list.clear();
  }
  // Runs even if the screen list was empty, and sets up and restores the bump states itself.
  HOLVA_RenderBumpListWorld(d, e);
}

void HOLVA_RenderBumpListWorld(IDirect3DDevice7* d, TEXTURE_ENTRY* e) {
  if (!d || !e) return;
  auto& list = e->bump_triangles_world;
  if (list.empty()) return;
  const bool two = SetBumpStates(d, e);
  static std::vector<SMY_D3DVERTEX3> world;
  world.clear();
  for (size_t t = 0; t + 3 <= list.size(); t += 3) {
    D3DTLVERTEX tri[3];
    for (int i = 0; i < 3; ++i) {
      const TEX_WORLD_VERTEX& w = list[t + i];
      // World vertices carry no rhw, so 1 is filled in for HOLVA_TriangleEdgeTerms. The terms are
      // computed before y is negated.
      tri[i].sx = w.x, tri[i].sy = w.y, tri[i].sz = w.z, tri[i].rhw = 1;
      tri[i].color = w.colour, tri[i].tu = w.u, tri[i].tv = w.v;
    }
    if (AllBlack(tri)) continue;
    float du = 0, dv = 0;
    HOLVA_TriangleEdgeTerms(&tri[0], &tri[1], &tri[2], &du, &dv);
    du *= 0.8f;
    dv *= 0.8f;
    // y negated, like every other world-coordinate path.
    for (const D3DTLVERTEX& v : tri) world.push_back({v.sx, -v.sy, v.sz, v.color, v.tu, v.tv, v.tu + du, v.tv + dv, 0, 0});
  }
  // The whole list goes out in one call. If all its triangles were black, DrawWorld returns on the
  // zero count.
  DrawBumpBuffer(d, two, [&] { DrawWorld(d, kWorldBumpFvf, world.data(), static_cast<DWORD>(world.size())); });
  RestoreBumpStates(d);
  list.clear();
}

void HOLVA_RenderTextureBatchesOfKind(int reset) {
  IDirect3DDevice7* d = HOLVA_CurrentDevice();
  if (!d) return;
  // Lives to the end of the function, so the projection is restored after the last texture.
  NEAR_CORRECTION near(d);
  for (TEXTURE_ENTRY* e = HOLVA_GetTextureList(); e; e = e->next) HOLVA_RenderOpaqueBatches(e, reset);
}

void HOLVA_RenderAllTextureBatches() {
  IDirect3DDevice7* d = HOLVA_CurrentDevice();
  if (!d) return;
  NEAR_CORRECTION near(d);
  // In the additive and inverse-colour blends a black source leaves the screen as it is, so fogged
  // triangles fade out instead of adding the fog colour again.
  d->SetRenderState(D3DRENDERSTATE_FOGCOLOR, 0);
  d->SetRenderState(D3DRENDERSTATE_ALPHABLENDENABLE, 1);
  // Blended layers are still tested against the depth buffer but don't hide one another, so the
  // opaque pass has to come first.
  d->SetRenderState(D3DRENDERSTATE_ZWRITEENABLE, 0);
  // Brightens the screen by the source: destination times one plus source.
  // HOLVA_RenderOpaqueBatches sets no blend itself, so this must precede it, and the loop below
  // replaces it.
  SetBlend(d, D3DBLEND_DESTCOLOR, D3DBLEND_ONE);
  HOLVA_RenderOpaqueBatches(HOLVA_SpecialColourList(), 1);
  for (TEXTURE_ENTRY* e = HOLVA_GetTextureList(); e; e = e->next) {
    HOLVA_RenderBlendedBatches(e);
    HOLVA_RenderRefinementPass(e);
    HOLVA_RenderBumpList(d, e);
  }
  // The fog colour, blending switch and depth writes return to fixed values; the blend factors
  // stay as the last pass left them.
  d->SetRenderState(D3DRENDERSTATE_FOGCOLOR, atmosphere_fog_word);
  d->SetRenderState(D3DRENDERSTATE_ALPHABLENDENABLE, 0);
  d->SetRenderState(D3DRENDERSTATE_ZWRITEENABLE, 1);
}
