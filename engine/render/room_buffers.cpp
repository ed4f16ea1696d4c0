/*
 * Keeps each portal room's polygons in a static vertex buffer and draws the ones that survive
 * culling. HOLVA_BuildRoomBuffers sorts a room's polygons into batches by texture and reserves
 * index space per blend range. Each frame HOLVA_PortalCull writes the indices of the visible
 * polygons, refreshes their colours and draws the opaque range at once. HOLVA_RenderRooms must
 * come after the rooms are culled, because it draws the blended ranges, bump lists, water and lava
 * that the culls left behind. The batch counts, the texture lists and the polygon lists carry this
 * state between the two steps, and each is emptied as it is drawn.
 */
#include "engine/render/room_buffers.h"

#include <cmath>
#include <cstdlib>
#include <algorithm>
#include <cstring>

#include "app/base/config_values.h"
#include "app/base/engine_switches.h"
#include "app/base/error_boxes.h"
#include "app/base/frame_times.h"
#include "app/draw/draw.h"
#include "app/draw/dynamic_vb.h"
#include "app/textures/texture.h"
#include "engine/lights/dynamic_lighting.h"
#include "engine/lights/tile_lights.h"
#include "app/math/transform.h"
#include "engine/render/atmosphere.h"
#include "engine/render/background_passes.h"
#include "engine/render/level_renderer.h"
#include "platform/ddraw/ddraw_defs.h"
#include "platform/window/msgbox.h"

using namespace platform::d3d;
namespace ddraw = platform::ddraw;

// Runs parallel to portal_set->rooms, including the extra record at index room_count, so both are
// indexed by the same room number.
std::vector<ROOM_RENDER> room_render;
// Filled by HOLVA_PortalCull. Water and lava gather over all rooms until HOLVA_RenderRooms draws
// them, while metal is drawn and emptied at the end of each room's cull.
std::vector<BKG_POLY*> room_water_polys, room_lava_polys, room_metal_polys;
// Textures whose level_list went from empty to filled, so that leftover lists can be found without
// searching all textures.
std::vector<TEXTURE_ENTRY*> room_bump_textures;

void HOLVA_EndRoomFrame() {
  // A frame whose room pass did not run (the map camera draws no blended pass) leaves its bump
  // lists behind: they are emptied while their textures surely exist.
  for (TEXTURE_ENTRY* t : room_bump_textures) t->level_list.clear();
  room_bump_textures.clear();
}

namespace {

// The cull and the draw compare this with portal_set before touching a room's buffers, so after a
// change of set nothing is drawn from them until the next build.
const PORTAL_SET* g_built_for = nullptr;  // the portal set the buffers belong to
bool g_tile_lights = true;                // rooms are lit by the per-tile light lists

void Box(const char* text, const char* caption) {
  platform::window::MessageBox(nullptr, text, caption, platform::window::MB_ICONERROR);
}

// Resolves a stored tile and index to the polygon. A reference that falls outside the grid or the
// tile's polygon count gives null, so callers must test the result unless an earlier pass already
// did.
BKG_POLY* RoomPoly(const ROOM_POLY_REF& r) {
  BKG_GRID* g = active_background;
  if (!g || !g->tiles || r.tile_x < 0 || r.tile_z < 0 || r.tile_x >= g->size_x || r.tile_z >= g->size_z) return nullptr;
  BKG_TILE* t = BKG_Tile(g, r.tile_x, r.tile_z);
  return (r.index >= 0 && r.index < t->poly_count) ? &t->polys[r.index] : nullptr;
}

// Polygons refused here keep batch -1 in poly_batch, and the cull passes over them.
bool InBuffer(const BKG_POLY* p) { return p && p->tex && !(p->type & (BKG_NO_STATIC_LIGHT | 0x200)); }

// Opaque polygons give 0 or 1, transparent ones their even range plus 1 when double-sided:
// transval 0.5 on a double-sided polygon gives 2 + 1 = 3. This split only sizes the index space;
// the cull writes both kinds into the even range.
int KindOf(const BKG_POLY* p) {
  const int sided = (p->type & BKG_DOUBLE_SIDED) ? 1 : 0;
  if (!(p->type & BKG_TRANSPARENT)) return sided;
  return HOLVA_RoomRangeOf(p) + sided;
}

s32 Round(float f) {
  s32 v;
  HOLVA_RoundToInt(f, &v);
  return v;
}

SMY_D3DVERTEX* RoomVertices(void* base) { return static_cast<SMY_D3DVERTEX*>(base); }

bool MagicSight() { return HOLVA_BackgroundPassHooks().magic_sight(); }
bool DynamicLights() { return holva_render_flags & RENDER_DYNAMIC_LIGHTS; }

// Draws indexed triangles of SMY_D3DVERTEX3 vertices through the first three-set dynamic
// buffer: appended when they fit, else after a discard.
void DrawThrough(IDirect3DDevice7* d, const std::vector<SMY_D3DVERTEX3>& v, const std::vector<WORD>& idx) {
  CMY_DYNAMIC_VERTEXBUFFER* vb = DynamicVB3;
  if (v.empty() || idx.empty()) return;
  // Without a dynamic buffer the vertices are drawn straight from memory, so the passes still
  // work.
  if (!vb) {
    d->DrawIndexedPrimitive(D3DPT_TRIANGLELIST, FVF_SMY_D3DVERTEX3, const_cast<SMY_D3DVERTEX3*>(v.data()),
                            static_cast<DWORD>(v.size()), const_cast<WORD*>(idx.data()), static_cast<DWORD>(idx.size()), 0);
    return;
  }
  // Sixteen bits must hold the vertex count, so callers flush their batches well before 65536
  // vertices.
  const WORD n = static_cast<WORD>(v.size());
  WORD start = vb->write_position;
  DWORD flags = ddraw::DDLOCK_NOOVERWRITE;
  // With capacity 4000 and write position 3000, 1200 vertices would end at 4200, so writing
  // restarts at 0 with a discard. When they fit, the no-overwrite lock promises that vertices
  // already handed to the device are left alone, which spares a wait.
  if (static_cast<u32>(start) + n >= vb->capacity) start = 0, flags = ddraw::DDLOCK_DISCARDCONTENTS;
  auto* data = static_cast<SMY_D3DVERTEX3*>(vb->Lock(flags));
  if (!data) return;
  std::memcpy(data + start, v.data(), sizeof(SMY_D3DVERTEX3) * n);
  vb->Unlock();
  vb->write_position = static_cast<WORD>(start + n);
  vb->index_count = 0;
  // The indices count from the batch's own first vertex; passing start as the base makes them
  // valid wherever the batch landed in the buffer.
  d->DrawIndexedPrimitiveVB(D3DPT_TRIANGLELIST, vb->buffer, start, n, const_cast<WORD*>(idx.data()),
                            static_cast<DWORD>(idx.size()), 0);
}

using SetUV = void (*)(float x, float z, float t, bool flowing, int set, float* u, float* v);

// Three sine-warped coordinate sets over world x and z. The first two repeat the texture every
// 1000 units and the third every 600, with different warps, so their product does not show one
// plain tiling. Using world position keeps neighbouring polygons joined at shared corners. The
// flowing flag has no effect here.
void LavaSetUV(float x, float z, float t, bool, int set, float* u, float* v) {
  const float s = t * 0.0005f;
  switch (set) {
    case 0:
      *u = std::sin(x * 0.005f + s) * 0.05f + x * 0.001f;
      *v = std::cos(z * 0.005f + s) * 0.05f + z * 0.001f;
      break;
    case 1:
      *u = std::sin(x * 0.01f + s) * 0.1f + x * 0.001f;
      *v = std::cos(z * 0.01f + s) * 0.1f + z * 0.001f;
      break;
    default:
      *u = std::sin(x * 0.00625f + s) * 0.09090909f + x * 0.0016666667f;
      *v = std::cos(z * 0.00625f + s) * 0.09090909f + z * 0.0016666667f;
  }
}

// The water or lava pass: each polygon's vertices with three coordinate sets, batched through
// the dynamic buffer; every batch drawn by `draw`.
template <class DrawBatch>
void AnimatedPass(std::vector<BKG_POLY*>& list, DWORD colour, SetUV uv, DrawBatch draw) {
  std::vector<SMY_D3DVERTEX3> v;
  std::vector<WORD> idx;
  const float t = FrameTime;
  // Staying 4 below the capacity guarantees that a full batch fits after a discard, since
  // DrawThrough also restarts when a batch would end exactly at the capacity.
  const size_t limit = DynamicVB3 ? DynamicVB3->capacity - 4 : 3996;
  for (BKG_POLY* p : list) {
    const int n = BKG_VertexCount(p);
    if (v.size() + n > limit) {
      draw(v, idx);
      v.clear(), idx.clear();
    }
    const WORD b = static_cast<WORD>(v.size());
    const bool flowing = p->type & BKG_FLOWING;
    for (int i = 0; i < n; ++i) {
      const D3DTLVERTEX& w = p->v[i];
      // The y is negated because device space is world space with y turned over; the room buffers
      // store their vertices the same way.
      SMY_D3DVERTEX3 o{w.sx, -w.sy, w.sz, colour, 0, 0, 0, 0, 0, 0};
      uv(w.sx, w.sz, t, flowing, 0, &o.tu0, &o.tv0);
      uv(w.sx, w.sz, t, flowing, 1, &o.tu1, &o.tv1);
      uv(w.sx, w.sz, t, flowing, 2, &o.tu2, &o.tv2);
      v.push_back(o);
    }
    for (WORD k : {0, 1, 2}) idx.push_back(static_cast<WORD>(b + k));
    // A quad's corners lie in strip order, so the second triangle is 3, 2, 1: it shares the edge
    // 1-2 with the first and keeps the same winding.
    if (n == 4)
      for (WORD k : {3, 2, 1}) idx.push_back(static_cast<WORD>(b + k));
  }
  // The last batch may be empty, so the draw callback has to accept empty vectors.
  draw(v, idx);
  list.clear();
}

// One batch of an animated pass on as many stages as the device has (3, else one per set).
void DrawStaged(IDirect3DDevice7* d, const std::vector<SMY_D3DVERTEX3>& v, const std::vector<WORD>& idx, int stages,
                IDirectDrawSurface7* tex) {
  // The tex argument is bound to stages 1 and 2 only, so the caller must already have bound stage
  // 0. With three stages the samples are multiplied in one draw; with fewer, the remaining sets
  // are drawn separately and combined by the blend function in force.
  if (v.empty()) return;
  if (stages >= 2) {
    d->SetTextureStageState(1, D3DTSS_TEXCOORDINDEX, 1);
    d->SetTexture(1, tex);
    d->SetTextureStageState(1, D3DTSS_COLORARG1, D3DTA_TEXTURE);
    d->SetTextureStageState(1, D3DTSS_COLORARG2, D3DTA_CURRENT);
    d->SetTextureStageState(1, D3DTSS_COLOROP, D3DTOP_MODULATE4X);
    d->SetTextureStageState(1, D3DTSS_ALPHAOP, D3DTOP_DISABLE);
    if (stages >= 3) {
      d->SetTextureStageState(2, D3DTSS_TEXCOORDINDEX, 2);
      d->SetTexture(2, tex);
      d->SetTextureStageState(2, D3DTSS_COLORARG1, D3DTA_TEXTURE);
      d->SetTextureStageState(2, D3DTSS_COLORARG2, D3DTA_CURRENT);
      d->SetTextureStageState(2, D3DTSS_COLOROP, D3DTOP_MODULATE);
      d->SetTextureStageState(2, D3DTSS_ALPHAOP, D3DTOP_DISABLE);
      DrawThrough(d, v, idx);
      d->SetTextureStageState(2, D3DTSS_COLOROP, D3DTOP_DISABLE);
    } else {
      // Two stages: sets 0 and 1 together, then set 2 alone.
      d->SetTextureStageState(2, D3DTSS_COLOROP, D3DTOP_DISABLE);
      DrawThrough(d, v, idx);
      d->SetTextureStageState(1, D3DTSS_COLOROP, D3DTOP_DISABLE);
      d->SetTextureStageState(0, D3DTSS_TEXCOORDINDEX, 2);
      DrawThrough(d, v, idx);
    }
  } else {
    for (DWORD set = 0; set < 3; ++set) {
      d->SetTextureStageState(0, D3DTSS_TEXCOORDINDEX, set);
      DrawThrough(d, v, idx);
    }
  }
  // Later draws expect a single texture stage reading coordinate set 0.
  d->SetTextureStageState(0, D3DTSS_TEXCOORDINDEX, 0);
  d->SetTextureStageState(1, D3DTSS_COLOROP, D3DTOP_DISABLE);
}

// One range of a batch: drawn in pieces of at most 65535 indices (whole triangles), so that
// no draw's index count wraps past what 16 bits hold.
void DrawRange(IDirect3DDevice7* d, const ROOM_ENTRY& room, const ROOM_TEXTURE_BATCH& batch, int range) {
  s32 left = batch.count[range];
  u16* at = room.indices + batch.start[range];
  while (left > 0) {
    const s32 n = left < ROOM_MAX_DRAW_INDICES ? left : ROOM_MAX_DRAW_INDICES;
    // The indices are relative to the batch's first vertex, which is what lets 16 bits address a
    // room of more than 65536 vertices. A range of 100002 indices goes out as 65535 and then
    // 34467, both multiples of 3.
    d->DrawIndexedPrimitiveVB(D3DPT_TRIANGLELIST, room.vertex_buffer, static_cast<DWORD>(batch.first_vertex),
                              static_cast<DWORD>(batch.vertex_count), at, static_cast<DWORD>(n), 0);
    at += n;
    left -= n;
  }
}

int Stages(IDirect3DDevice7* d);

// The bump pass of a texture's listed polygons: its grey bump surface against itself shifted by
// the emboss offset of each projected polygon, through the second three-set dynamic buffer.
void BumpPass(IDirect3DDevice7* d, TEXTURE_ENTRY* t) {
  std::vector<BKG_POLY*>& list = t->level_list;
  if (!(g_config && g_config->bump) || !t->bump_surface) {
    // The list is emptied even when nothing is drawn, else its polygons would still be there next
    // frame.
    list.clear();
    return;
  }
  const int stages = Stages(d);
  HOLVA_SetDepthBias(d, 0);
  // This blend gives 2 x source x destination, so a source of 0.5 leaves the picture unchanged,
  // brighter values lighten it and darker ones darken it.
  HOLVA_SetBlendFunc(d, D3DBLEND_DESTCOLOR, D3DBLEND_SRCCOLOR);
  d->SetTexture(0, t->bump_surface);
  d->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_SELECTARG1);
  d->SetTextureStageState(0, D3DTSS_ALPHAOP, D3DTOP_DISABLE);
  // Chooses which of the two samples is inverted, and so whether the relief looks raised or
  // sunken. It affects the multi-stage path only.
  const bool swap = g_menu_driven.clear_near_correction && !g_menu_driven.software_render;
  if (stages > 1) {
    d->SetTexture(1, t->bump_surface);
    d->SetTextureStageState(1, D3DTSS_TEXCOORDINDEX, 1);
    d->SetTextureStageState(0, D3DTSS_COLORARG1, swap ? (D3DTA_TEXTURE | D3DTA_COMPLEMENT) : D3DTA_TEXTURE);
    d->SetTextureStageState(1, D3DTSS_COLORARG1, swap ? D3DTA_TEXTURE : (D3DTA_TEXTURE | D3DTA_COMPLEMENT));
    d->SetTextureStageState(1, D3DTSS_COLORARG2, D3DTA_CURRENT);
    // Signed addition of one sample and the inverse of the shifted one gives a + (1 - b) - 0.5.
    // Equal samples give 0.5, which is no change; 0.7 against 0.6 gives 0.6, which multiplies the
    // picture by 1.2.
    d->SetTextureStageState(1, D3DTSS_COLOROP, D3DTOP_ADDSIGNED);
    d->SetTextureStageState(1, D3DTSS_ALPHAOP, D3DTOP_DISABLE);
    d->SetTextureStageState(2, D3DTSS_COLOROP, D3DTOP_DISABLE);
  } else {
    d->SetTextureStageState(1, D3DTSS_COLOROP, D3DTOP_DISABLE);
  }
  std::vector<SMY_D3DVERTEX3> v;
  std::vector<WORD> idx;
  auto flush = [&] {
    if (v.empty()) return;
    CMY_DYNAMIC_VERTEXBUFFER* saved = DynamicVB3;
    // DrawThrough reads the global DynamicVB3, so the bump buffer is put in its place for the draw
    // and the old pointer restored afterwards.
    if (DynamicVB3Bump) DynamicVB3 = DynamicVB3Bump;
    if (stages > 1) {
      DrawThrough(d, v, idx);
    } else {
      // With one stage the emboss takes two blended draws, the surface and then its shifted
      // inverse. Their factors 2a and 2(1 - b) multiply to 1 when both samples are 0.5.
      d->SetTextureStageState(0, D3DTSS_COLORARG1, D3DTA_TEXTURE);
      DrawThrough(d, v, idx);
      d->SetTextureStageState(0, D3DTSS_TEXCOORDINDEX, 1);
      d->SetTextureStageState(0, D3DTSS_COLORARG1, D3DTA_TEXTURE | D3DTA_COMPLEMENT);
      DrawThrough(d, v, idx);
      d->SetTextureStageState(0, D3DTSS_TEXCOORDINDEX, 0);
    }
    DynamicVB3 = saved;
    v.clear(), idx.clear();
  };
  for (BKG_POLY* p : list) {
    const int n = BKG_VertexCount(p);
    bool lit = false;
    for (int i = 0; i < n; ++i) lit |= (p->tv[i].color & 0xFFFFFF) != 0;
    // A polygon whose corners are all black, alpha aside, gets no relief.
    if (!lit) continue;
    D3DTLVERTEX s[4];
    for (int i = 0; i < n; ++i) {
      // The projection works on a copy so that the polygon's own tv entries stay as they were.
      s[i] = p->tv[i];
      const HOLVA_VEC3 w{p->v[i].sx, p->v[i].sy, p->v[i].sz};
      HOLVA_TransformVertex(&w, &s[i]);
    }
    float du, dv;
    HOLVA_TriangleEdgeTerms(&s[0], &s[1], &s[2], &du, &dv);
    du *= 0.8f, dv *= 0.8f;
    if (v.size() + n > 3996) flush();
    const WORD b = static_cast<WORD>(v.size());
    for (int i = 0; i < n; ++i) {
      const D3DTLVERTEX& w = p->v[i];
      const float u0 = w.tu + t->uv_left, v0 = w.tv + t->uv_top;
      v.push_back({w.sx, -w.sy, w.sz, 0xFFFFFFFFu, u0, v0, u0 + du, v0 + dv, 0, 0});
    }
    for (WORD k : {0, 1, 2}) idx.push_back(static_cast<WORD>(b + k));
    if (n == 4)
      for (WORD k : {3, 2, 1}) idx.push_back(static_cast<WORD>(b + k));
  }
  flush();
  // Puts stage 0 back to texture times diffuse, which the blended ranges drawn after this pass
  // rely on. Blend function, depth bias and texture are not restored, as HOLVA_RenderRoomBatches
  // sets them again before it draws a range.
  d->SetTextureStageState(0, D3DTSS_COLORARG1, D3DTA_TEXTURE);
  d->SetTextureStageState(0, D3DTSS_COLORARG2, D3DTA_DIFFUSE);
  d->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_MODULATE);
  d->SetTextureStageState(0, D3DTSS_ALPHAOP, D3DTOP_MODULATE);
  d->SetTextureStageState(0, D3DTSS_TEXCOORDINDEX, 0);
  d->SetTextureStageState(1, D3DTSS_COLOROP, D3DTOP_DISABLE);
  list.clear();
}

int Stages(IDirect3DDevice7* d) {
  D3DDEVICEDESC7 caps{};
  d->GetCaps(&caps);
  return caps.wMaxSimultaneousTextures > 3 ? 3 : caps.wMaxSimultaneousTextures;
}

}  // namespace

// The tests run from the highest threshold down, so their order matters: 2 and above gives 4, 1 up
// to 2 gives 6, between 0 and 1 gives 2, and 0 or less gives 8. The results are even because the
// odd number after each is its double-sided partner in KindOf. HOLVA_RenderRoomBatches picks the
// blend by the same numbers.
int HOLVA_RoomRangeOf(const BKG_POLY* p) {
  if (!(p->type & BKG_TRANSPARENT)) return 0;
  const float t = p->transval;
  if (t >= 2.0f) return 4;
  if (t >= 1.0f) return 6;
  if (t > 0.0f) return 2;
  return 8;
}

// Turns a transparency into an opaque grey vertex colour. For 0.25 the value is 0.75, so 191,
// giving 0xFFBFBFBF; for 1.2 it is 0.2, so 51, giving 0xFF333333. The alpha byte comes from the
// ones shifted up by the mask.
u32 HOLVA_RoomTransparencyGrey(float t) {
  const float v = t >= 2.0f ? t * 0.5f + 0.5f : (t >= 1.0f ? t - 1.0f : 1.0f - t);
  const u32 g = static_cast<u32>(Round(255.0f * v));
  return ((((g | 0xFFFFFF00u) << 8) | g) << 8) | g;
}

// The bump textures are left out because their level_list must be cleared along with them, which
// HOLVA_EndRoomFrame does.
void HOLVA_EmptyRoomPolygonLists() {
  room_water_polys.clear();
  room_lava_polys.clear();
  room_metal_polys.clear();
}

void HOLVA_ReleaseRoomBuffers() {
  if (portal_set && portal_set == g_built_for) {
    // The bound is inclusive because the set holds room_count + 1 room records.
    for (s32 r = 0; r <= portal_set->room_count; ++r) {
      ROOM_ENTRY& e = portal_set->rooms[r];
      if (e.vertex_buffer) e.vertex_buffer->Release();
      e.vertex_buffer = nullptr;
      std::free(e.indices);
      e.indices = nullptr;
      e.texture_count = 0;
    }
  }
  room_render.clear();
  g_built_for = nullptr;
}

// Rebuilds the buffers of the whole portal set, releasing the previous ones first. A room left
// without a vertex buffer is skipped by the cull and the draw, so a failure part way leaves the
// rooms already built usable.
void HOLVA_BuildRoomBuffers(IDirect3DDevice7* device) {
  if (!portal_set) {
    room_render.clear();
    g_built_for = nullptr;
    return;
  }
  HOLVA_ReleaseRoomBuffers();
  if (portal_set->room_count > 255) {
    Box("rooms > 255", "Error Portals");
    return;
  }
  IDirect3D7* d3d = nullptr;
  // GetDirect3D adds a reference that is released after the loop, so failures inside the loop must
  // break rather than return.
  if (device) device->GetDirect3D(&d3d);
  D3DDEVICEDESC7 caps{};
  if (device) device->GetCaps(&caps);
  const bool hw_tnl = caps.dwDevCaps & D3DDEVCAPS_HWTRANSFORMANDLIGHT;
  // Set before any room is built, so that a partly built set is still recognised and freed by
  // HOLVA_ReleaseRoomBuffers.
  g_built_for = portal_set;
  room_render.assign(static_cast<size_t>(portal_set->room_count) + 1, ROOM_RENDER{});
  char text[96];
  for (s32 r = 0; r <= portal_set->room_count; ++r) {
    ROOM_ENTRY& room = portal_set->rooms[r];
    if (room.poly_count <= 0) continue;
    ROOM_RENDER& rr = room_render[r];
    // -1 marks a polygon that has no place in the buffer.
    rr.poly_batch.assign(room.poly_count, -1);
    rr.poly_base.assign(room.poly_count, 0);
    // First pass: vertices per texture (split into batches below 65536 vertices) and indices
    // per batch and kind.
    struct Counting {
      s32 vertices = 0;
      s32 indices[ROOM_RANGES] = {};
    };
    std::vector<Counting> counts;
    s32 total_vertices = 0, total_indices = 0;
    for (s32 k = 0; k < room.poly_count; ++k) {
      BKG_POLY* p = RoomPoly(room.polys[k]);
      if (!InBuffer(p)) continue;
      const int n = BKG_VertexCount(p);
      if (p->type & BKG_TRANSPARENT) {
        const u32 grey = HOLVA_RoomTransparencyGrey(p->transval);
        // Written into the level's own vertices and copied to the buffer below. Outside the
        // self-lit and lava cases the cull does not recolour transparent polygons, so this grey
        // stays for the life of the buffer.
        for (int i = 0; i < n; ++i) p->v[i].color = grey;
        if (p->transval <= 0.0f && g_config && g_config->force_z_bias) HOLVA_ZBiasPolygon(p, 2.0f);
      }
      s32 b = -1;
      // The search runs from the newest batch back because a texture may have several after a
      // split, and only its latest one can still have room.
      for (s32 i = static_cast<s32>(rr.batches.size()) - 1; i >= 0; --i)
        if (rr.batches[i].texture == p->tex) {
          b = i;
          break;
        }
      if (b < 0 || counts[b].vertices + n > ROOM_BATCH_MAX_VERTICES) {
        rr.batches.push_back(ROOM_TEXTURE_BATCH{});
        rr.batches.back().texture = p->tex;
        counts.push_back(Counting{});
        b = static_cast<s32>(rr.batches.size()) - 1;
      }
      rr.poly_batch[k] = b;
      // Fits 16 bits because a batch is split before its vertices pass the limit; a new batch
      // starts again at 0.
      rr.poly_base[k] = static_cast<u16>(counts[b].vertices);
      counts[b].vertices += n;
      counts[b].indices[KindOf(p)] += n == 4 ? 6 : 3;
      total_vertices += n;
      // Space is reserved as if every polygon in the buffer were visible, so the cull can append
      // indices without a bounds check.
      total_indices += n == 4 ? 6 : 3;
    }
    if (total_vertices == 0) {
      std::snprintf(text, sizeof(text), "portals %d - Zero Vertex", r);
      Box(text, "Error Portals");
      continue;
    }
    room.indices = static_cast<u16*>(std::malloc(sizeof(u16) * static_cast<size_t>(total_indices)));
    D3DVERTEXBUFFERDESC desc;
    desc.dwSize = 16;
    desc.dwFVF = FVF_SMY_D3DVERTEX;
    desc.dwNumVertices = static_cast<DWORD>(total_vertices);
    desc.dwCaps = hw_tnl ? 0x10000u : 0x10800u;
    if (!room.indices || !d3d || d3d->CreateVertexBuffer(&desc, &room.vertex_buffer, 0) != 0 || !room.vertex_buffer) {
      std::free(room.indices);
      room.indices = nullptr;
      room.vertex_buffer = nullptr;
      std::snprintf(text, sizeof(text), "CreateVertexBuffer - NbVertexs %d", total_vertices);
      Box(text, "Error TransForm");
      break;
    }
    void* locked = nullptr;
    if (room.vertex_buffer->Lock(ddraw::DDLOCK_NOOVERWRITE | ddraw::DDLOCK_WRITEONLY, &locked, nullptr) != 0 || !locked) {
      // A null vertex buffer is the mark of an unbuilt room, so the buffer and the indices are
      // given up together.
      room.vertex_buffer->Release();
      room.vertex_buffer = nullptr;
      std::free(room.indices);
      room.indices = nullptr;
      break;
    }
    // Batch layout: vertices and ranges one after the other in order of first use.
    s32 vertex = 0, index = 0;
    for (size_t b = 0; b < rr.batches.size(); ++b) {
      ROOM_TEXTURE_BATCH& batch = rr.batches[b];
      batch.first_vertex = vertex;
      batch.vertex_count = counts[b].vertices;
      vertex += counts[b].vertices;
      for (int k = 0; k < ROOM_RANGES; ++k) {
        // Ranges are packed back to back: needs of 12, 6 and 3 indices give starts 0, 12 and 18.
        // The cull depends on each even range being directly followed by its odd partner. Counts
        // stay 0 because the cull fills them each frame.
        batch.start[k] = index;
        batch.count[k] = 0;
        index += counts[b].indices[k];
      }
    }
    // Second pass: the vertices.
    SMY_D3DVERTEX* out = RoomVertices(locked);
    for (s32 k = 0; k < room.poly_count; ++k) {
      if (rr.poly_batch[k] < 0) continue;
      // Needs no null test, as a batch number of 0 or more means the first pass resolved this
      // polygon.
      const BKG_POLY* p = RoomPoly(room.polys[k]);
      const ROOM_TEXTURE_BATCH& batch = rr.batches[rr.poly_batch[k]];
      SMY_D3DVERTEX* o = out + batch.first_vertex + rr.poly_base[k];
      for (int i = 0; i < BKG_VertexCount(p); ++i) {
        const D3DTLVERTEX& w = p->v[i];
        o[i] = {w.sx, -w.sy, w.sz, w.color, w.tu + p->tex->uv_left, w.tv + p->tex->uv_top};
      }
    }
    room.texture_count = static_cast<s32>(rr.batches.size());
    if (room.vertex_buffer->Unlock() != 0) {
      room.vertex_buffer->Release();
      room.vertex_buffer = nullptr;
      std::free(room.indices);
      room.indices = nullptr;
    }
  }
  if (d3d) d3d->Release();
}

// The room_vertices pointer is to the polygon's own first vertex, not the start of the buffer. The
// new coordinates are also kept in p->tv.
void HOLVA_WaterPolygonToRoomBuffer(BKG_POLY* p, int n, s32 time, void* room_vertices) {
  SMY_D3DVERTEX* o = RoomVertices(room_vertices);
  const bool water = p->type & (BKG_WATER | BKG_LAVA);
  for (int i = 0; i < n; ++i) {
    const D3DTLVERTEX& w = p->v[i];
    float u = w.tu + (p->tex ? p->tex->uv_left : 0.0f), v = w.tv + (p->tex ? p->tex->uv_top : 0.0f);
    if (water) {
      // The wobble depends on world position, so polygons sharing a corner move it alike and no
      // seam opens.
      u += std::sin(w.sx + holva_water_phase) * 0.0175f;
      v += std::cos(w.sz + holva_water_phase) * 0.0175f;
    }
    // The scroll is taken from the stored coordinate each frame, so it never drifts.
    if (p->type & BKG_FLOWING) v -= (p->type & BKG_LAVA) ? time / 12000.0f : time * 0.001f;
    o[i].tu = u;
    o[i].tv = v;
    p->tv[i].tu = u;
    p->tv[i].tv = v;
  }
}

// Works on the colours in p->tv, so for opaque lava the cull fills them before calling this.
void HOLVA_LavaPolygonToRoomBuffer(BKG_POLY* p, int n, s32 time, void* room_vertices) {
  HOLVA_WaterPolygonToRoomBuffer(p, n, time, room_vertices);
  SMY_D3DVERTEX* o = RoomVertices(room_vertices);
  for (int i = 0; i < n; ++i) {
    const HOLVA_VEC3 w{p->v[i].sx, p->v[i].sy, p->v[i].sz};
    HOLVA_LavaVertexColour(&w, &p->tv[i], 0.6f);
    o[i].color = p->tv[i].color;
  }
}

// Works in two phases. With the vertex buffer locked it culls each polygon, appends its indices
// and refreshes its vertices; after unlocking it draws the opaque range, the refinement layer and
// the metal pass. The blended ranges keep their counts for HOLVA_RenderRoomBatches.
void HOLVA_PortalCull(IDirect3DDevice7* d, s32 r, const ROOM_VISIBILITY* vis, float depth_factor, s32 time) {
  if (!portal_set || r < 0 || r > portal_set->room_count || !vis || vis->seen == 0) return;
  ROOM_ENTRY& room = portal_set->rooms[r];
  if (g_built_for != portal_set || static_cast<size_t>(r) >= room_render.size()) return;
  ROOM_RENDER& rr = room_render[r];
  if (!room.vertex_buffer) {
    // Reported once, not every frame: the room is skipped.
    if (!rr.reported) {
      rr.reported = true;
      char text[64];
      std::snprintf(text, sizeof(text), "portals %d - Zero Polys", r);
      WriteErrorLog(text);
    }
    return;
  }
  // Polygons added to the room since the build have no place in its buffer until the next one.
  if (rr.poly_batch.size() != static_cast<size_t>(room.poly_count)) return;
  void* locked = nullptr;
  if (room.vertex_buffer->Lock(ddraw::DDLOCK_NOOVERWRITE | ddraw::DDLOCK_WRITEONLY, &locked, nullptr) != 0 || !locked)
    return;
  SMY_D3DVERTEX* base = RoomVertices(locked);
  // The counts start from 0 every frame: a frame whose room pass did not run (the map camera
  // draws no blended ranges) must not carry its indices past the ranges' ends.
  for (ROOM_TEXTURE_BATCH& batch : rr.batches)
    for (s32& c : batch.count) c = 0;
  BKG_GRID* g = active_background;
  const HOLVA_VEC3 cam = active_camera->transform.pos;
  // Despite the name this limits the bump pass; the refinement layer uses a fixed 200. A product
  // of 500 gives 300, and anything above 600 is held at 400.
  const float refinement_distance =
      std::clamp(active_camera->clip_depth * ATMOSPHERE_FOG_START - 200.0f, 0.0f, 400.0f);
  const bool magic = MagicSight();
  const bool dyn = DynamicLights();
  for (s32 k = 0; k < room.poly_count; ++k) {
    const ROOM_POLY_REF& ref = room.polys[k];
    BKG_POLY* p = RoomPoly(ref);
    if (!p) continue;
    // Light lists are built for the tile and its neighbours before any culling. The treat mark
    // keeps a tile from being built again when another polygon or room reaches it.
    if (!g->cells[ref.tile_x][ref.tile_z].treat) {
      for (int x = std::max(0, ref.tile_x - 1); x <= std::min<int>(g->size_x - 1, ref.tile_x + 1); ++x)
        for (int z = std::max(0, ref.tile_z - 1); z <= std::min<int>(g->size_z - 1, ref.tile_z + 1); ++z) {
          if (g->cells[x][z].treat) continue;
          g->cells[x][z].treat = 1;
          if (g_tile_lights) HOLVA_BuildTileLights(x, z);
        }
    }
    if (rr.poly_batch[k] < 0 || (p->type & 0x80000)) continue;
    // In the world-space vertices, the first corner's rhw holds the polygon's bounding radius.
    const float radius = p->v[0].rhw;
    if (HOLVA_SphereCulledByRoom(vis, &p->center, radius)) continue;
    const float near = HOLVA_PlaneValue(camera_near_plane, p->center);
    if (near < -radius) continue;
    if (!(p->type & BKG_DOUBLE_SIDED)) {
      // Back faces are dropped here because the device draws these ranges with culling off. Corner
      // 2 belongs to both triangles of a quad, so one view vector serves both normals, and a quad
      // goes only when both triangles face away.
      HOLVA_VEC3 dv{p->v[2].sx - cam.x, p->v[2].sy - cam.y, p->v[2].sz - cam.z};
      if (p->type & BKG_QUAD) {
        if (HOLVA_VecDot(&p->normal, &dv) > 0.0f && HOLVA_VecDot(&p->normal2, &dv) > 0.0f) continue;
      } else if (HOLVA_VecDot(&p->normal, &dv) > 0.0f) {
        continue;
      }
    }
    const int n = BKG_VertexCount(p);
    ROOM_TEXTURE_BATCH& batch = rr.batches[rr.poly_batch[k]];
    const int range = HOLVA_RoomRangeOf(p);
    const bool opaque = !(p->type & BKG_TRANSPARENT);
    const u16 rel = rr.poly_base[k];
    // Double-sided polygons are appended to the even range too. They may run on into the odd
    // partner's space, which lies directly behind and was sized for them, so the two together
    // cannot overflow.
    u16* idx = room.indices + batch.start[range] + batch.count[range];
    idx[0] = rel, idx[1] = static_cast<u16>(rel + 1), idx[2] = static_cast<u16>(rel + 2);
    if (n == 4) idx[3] = static_cast<u16>(rel + 3), idx[4] = static_cast<u16>(rel + 2), idx[5] = static_cast<u16>(rel + 1);
    batch.count[range] += n == 4 ? 6 : 3;
    TEXTURE_ENTRY* tex = p->tex;
    if (opaque) {
      if (near - radius < 200.0f && g_config && g_config->other_details > 0 && tex->refinement)
        tex->level_list_2.push_back(p);
      if ((tex->material_flags & TEX_MATERIAL_EXTRA_PASS) && g_config && g_config->force_metal_two_pass)
        room_metal_polys.push_back(p);
    }
    if (g_config && g_config->bump && near < refinement_distance && tex->bump_surface) {
      // The texture is noted only when its list was empty, which keeps it from being added once
      // per polygon.
      if (tex->level_list.empty()) room_bump_textures.push_back(tex);
      tex->level_list.push_back(p);
    }
    SMY_D3DVERTEX* pv = base + batch.first_vertex + rel;
    const u16 abs_index[4] = {static_cast<u16>(batch.first_vertex + rel), static_cast<u16>(batch.first_vertex + rel + 1),
                              static_cast<u16>(batch.first_vertex + rel + 2), static_cast<u16>(batch.first_vertex + rel + 3)};
    if (!magic) {
      if (p->type & BKG_SELF_LIT) {
        // Colours persist in the buffer between frames and the magic sight branch overwrites them,
        // so they are written again even when constant.
        for (int i = 0; i < n; ++i) pv[i].color = 0xFFFFFFFFu;
      } else if (p->type & BKG_LAVA) {
        if (opaque) {
          if (dyn) HOLVA_LightBackgroundPolygon(p);
          else for (int i = 0; i < n; ++i) p->tv[i].color = p->v[i].color;
        }
        HOLVA_LavaPolygonToRoomBuffer(p, n, time, pv);
        room_lava_polys.push_back(p);
        for (int i = 0; i < n; ++i) pv[i].color = p->tv[i].color;
      } else {
        if (opaque) {
          if (!dyn) {
            // Restores the stored colours over whatever dynamic light an earlier frame left in the
            // buffer.
            for (int i = 0; i < n; ++i) pv[i].color = p->v[i].color;
          } else if (g_tile_lights) {
            // The lights' writes address the whole locked buffer.
            HOLVA_LightPortalPolygonByTile(p, ref.tile_x, ref.tile_z, locked, abs_index);
          } else {
            HOLVA_LightPortalPolygon(p, locked, abs_index);
          }
        }
        if (p->type & BKG_WATER) {
          HOLVA_WaterPolygonToRoomBuffer(p, n, time, pv);
          room_water_polys.push_back(p);
        } else if (p->type & BKG_FLOWING) {
          HOLVA_WaterPolygonToRoomBuffer(p, n, time, pv);
        }
      }
    } else if (opaque) {
      bool any = false;
      for (int i = 0; i < n; ++i) {
        const HOLVA_VEC3 w{p->v[i].sx, p->v[i].sy, p->v[i].sz};
        HOLVA_TransformVertex(&w, &p->tv[i]);
        any |= p->tv[i].sz > 0.0f;
      }
      // A polygon with all corners at or behind the eye is not relit and keeps its previous
      // colours.
      if (any) {
        if (dyn) HOLVA_LightBackgroundPolygon(p);
        else for (int i = 0; i < n; ++i) p->tv[i].color = p->v[i].color;
        for (int i = 0; i < n; ++i) {
          pv[i].color = HOLVA_MagicSightColour(&p->nrml[i], p->tv[i].sz * depth_factor, p->tv[i].color);
        }
      }
    }
  }
  // The device cannot draw from a vertex buffer that is still locked.
  room.vertex_buffer->Unlock();
  HOLVA_SetCullMode(d, D3DCULL_NONE);
  const bool metal_two_pass = g_config && g_config->force_metal_two_pass;
  for (ROOM_TEXTURE_BATCH& batch : rr.batches) {
    if (batch.count[0] <= 0) continue;
    HOLVA_BindTexture(d, editor_view.textures_off ? nullptr : batch.texture);
    const bool metal = batch.texture && (batch.texture->material_flags & TEX_MATERIAL_EXTRA_PASS);
    // Metal gets its extra brightness from doubling in a single pass, unless the two-pass setting
    // adds it separately below.
    d->SetTextureStageState(0, D3DTSS_COLOROP, metal && !metal_two_pass ? D3DTOP_MODULATE2X : D3DTOP_MODULATE);
    DrawRange(d, room, batch, 0);
    holva_draw_count += static_cast<u32>(batch.count[0] / 3);
    batch.count[0] = 0;
  }
  d->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_MODULATE);
  HOLVA_SetAlphaBlendEnable(d, 1);
  HOLVA_SetZWriteEnable(d, 0);
  // Refinement: the refinement texture laid over the nearest polygons, fading with distance.
  for (ROOM_TEXTURE_BATCH& batch : rr.batches) {
    // This layer sets no blend function and uses the one in force. A texture split over several
    // batches is drawn once, since its list is empty by the second.
    TEXTURE_ENTRY* t = batch.texture;
    if (!t || t->level_list_2.empty()) continue;
    HOLVA_BindTexture(d, t->refinement);
    std::vector<SMY_D3DVERTEX3> v;
    std::vector<WORD> idx;
    for (BKG_POLY* p : t->level_list_2) {
      const int n = BKG_VertexCount(p);
      if (v.size() + n > 3996) DrawThrough(d, v, idx), v.clear(), idx.clear();
      // If one of the first three normals is nearly vertical the surface counts as floor or
      // ceiling and is mapped from world x and z, repeating every 50 units. Others use their own
      // coordinates four times as dense.
      const bool planar = std::fabs(p->nrml[0].y) >= 0.9f || std::fabs(p->nrml[1].y) >= 0.9f ||
                          std::fabs(p->nrml[2].y) >= 0.9f;
      const WORD b = static_cast<WORD>(v.size());
      for (int i = 0; i < n; ++i) {
        const D3DTLVERTEX& w = p->v[i];
        const HOLVA_VEC3 wp{w.sx, w.sy, w.sz};
        const float dist = std::fmax(HOLVA_FastDistance(&wp, &cam), 0.0f);
        // Full strength holds up to distance 90, then fades to black at 230. At 155, e is 75 and k
        // is 0.5, so the grey is 127.
        const float e = std::fmax(dist - 80.0f, 10.0f);
        const float k = std::fmax((150.0f - e) / 150.0f, 0.0f);
        const u32 c = static_cast<u32>(255.0f * k);
        SMY_D3DVERTEX3 o{w.sx, -w.sy, w.sz, 0xFF000000u | c << 16 | c << 8 | c, 0, 0, 0, 0, 0, 0};
        o.tu0 = planar ? w.sx * 0.02f : w.tu * 4.0f;
        o.tv0 = planar ? w.sz * 0.02f : w.tv * 4.0f;
        v.push_back(o);
      }
      for (WORD k : {0, 1, 2}) idx.push_back(static_cast<WORD>(b + k));
      if (n == 4)
        for (WORD k : {3, 2, 1}) idx.push_back(static_cast<WORD>(b + k));
    }
    DrawThrough(d, v, idx);
    t->level_list_2.clear();
  }
  // The metal glint's second pass.
  if (!room_metal_polys.empty()) {
    // With additive blending, fog must fade to black, or distant polygons would add the fog colour
    // to the picture.
    d->SetRenderState(D3DRENDERSTATE_FOGCOLOR, 0);
    HOLVA_BindTexture(d, nullptr);
    HOLVA_SetBlendFunc(d, D3DBLEND_ONE, D3DBLEND_ONE);
    std::vector<SMY_D3DVERTEX3> v;
    std::vector<WORD> idx;
    for (BKG_POLY* p : room_metal_polys) {
      const int n = BKG_VertexCount(p);
      if (v.size() + n > 3996) DrawThrough(d, v, idx), v.clear(), idx.clear();
      const WORD b = static_cast<WORD>(v.size());
      for (int i = 0; i < n; ++i) v.push_back({p->v[i].sx, -p->v[i].sy, p->v[i].sz, 0x00101010u, 0, 0, 0, 0, 0, 0});
      for (WORD k : {0, 1, 2}) idx.push_back(static_cast<WORD>(b + k));
      if (n == 4)
        for (WORD k : {3, 2, 1}) idx.push_back(static_cast<WORD>(b + k));
    }
    DrawThrough(d, v, idx);
    d->SetRenderState(D3DRENDERSTATE_FOGCOLOR, atmosphere_fog_word);
    // The next room's refinement layer depends on this blend, as it sets none itself.
    HOLVA_SetBlendFunc(d, D3DBLEND_ZERO, D3DBLEND_INVSRCCOLOR);
    room_metal_polys.clear();
  }
  HOLVA_SetZWriteEnable(d, 1);
  HOLVA_SetAlphaBlendEnable(d, 0);
}

// Draws what the cull counted for this room, so it needs that cull to have run in the same frame.
void HOLVA_RenderRoomBatches(IDirect3DDevice7* d, s32 r) {
  if (!portal_set || g_built_for != portal_set || r < 0 || static_cast<size_t>(r) >= room_render.size()) return;
  ROOM_ENTRY& room = portal_set->rooms[r];
  if (!room.vertex_buffer) return;
  struct RangeBlend {
    int range;
    DWORD source, destination;
  };
  const s32 subtract_bias = HOLVA_DisplayBitDepth() == 16 ? 1 : 8;
  // Range 2 adds the squares of both colours, 4 and 6 add the source, and 8 darkens by destination
  // x (1 - source). Odd ranges are absent because the cull leaves their counts at 0.
  static const RangeBlend kBlends[4] = {{2, D3DBLEND_SRCCOLOR, D3DBLEND_DESTCOLOR},
                                        {4, D3DBLEND_ONE, D3DBLEND_ONE},
                                        {6, D3DBLEND_ONE, D3DBLEND_ONE},
                                        {8, D3DBLEND_ZERO, D3DBLEND_INVSRCCOLOR}};
  for (ROOM_TEXTURE_BATCH& batch : room_render[r].batches) {
    // The list belongs to the texture, not the room, so the first batch met with this texture
    // draws its bump polygons for all culled rooms.
    if (batch.texture && !batch.texture->level_list.empty()) BumpPass(d, batch.texture);
    bool bound = false;
    for (const RangeBlend& b : kBlends) {
      if (batch.count[b.range] <= 0) continue;
      // Bound on first need, so a batch without blended polygons costs no texture change; the bump
      // pass may also have bound its own surface just before.
      if (!bound) HOLVA_BindTexture(d, editor_view.textures_off ? nullptr : batch.texture), bound = true;
      HOLVA_SetDepthBias(d, b.range == 8 ? subtract_bias : 2);
      HOLVA_SetBlendFunc(d, b.source, b.destination);
      DrawRange(d, room, batch, b.range);
      batch.count[b.range] = 0;
    }
  }
}

void HOLVA_RenderRooms(IDirect3DDevice7* d) {
  d->SetRenderState(D3DRENDERSTATE_FOGCOLOR, 0);
  HOLVA_SetAlphaBlendEnable(d, 1);
  HOLVA_SetCullMode(d, D3DCULL_NONE);
  HOLVA_SetZWriteEnable(d, 0);
  if (holva_portal_mode == 4)
    for (s32 r : visible_rooms) HOLVA_RenderRoomBatches(d, r);
  // The room list is used up here, so anything needing it must run earlier in the frame.
  visible_rooms.clear();
  HOLVA_SetDepthBias(d, 8);
  HOLVA_SetZWriteEnable(d, 0);
  HOLVA_SetCullMode(d, D3DCULL_CW);
  const int stages = Stages(d);
  TEXTURE_ENTRY* env = pass_textures.environment;
  IDirectDrawSurface7* env_surface = env ? env->surface : nullptr;
  if (!room_water_polys.empty()) {
    // Adds source x destination to the picture, so the water shine brightens lit surfaces and
    // leaves black ones black.
    HOLVA_SetBlendFunc(d, D3DBLEND_DESTCOLOR, D3DBLEND_ONE);
    HOLVA_BindTexture(d, env);
    AnimatedPass(room_water_polys, 0xFF505050u, HOLVA_WaterSetUV,
                 [&](const std::vector<SMY_D3DVERTEX3>& v, const std::vector<WORD>& i) {
                   DrawStaged(d, v, i, stages, env_surface);
                 });
  }
  if (!room_lava_polys.empty()) {
    HOLVA_BindTexture(d, env);
    AnimatedPass(room_lava_polys, 0xFF666666u, LavaSetUV,
                 [&](const std::vector<SMY_D3DVERTEX3>& v, const std::vector<WORD>& i) {
                   // Each lava batch is drawn twice, first brightening with a doubled texture and
                   // then darkening by the same pattern. Both states are set inside the callback
                   // because it may run several times for one list.
                   HOLVA_SetBlendFunc(d, D3DBLEND_DESTCOLOR, D3DBLEND_ONE);
                   d->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_MODULATE2X);
                   DrawStaged(d, v, i, stages, env_surface);
                   HOLVA_SetBlendFunc(d, D3DBLEND_ZERO, D3DBLEND_INVSRCCOLOR);
                   d->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_MODULATE);
                   DrawStaged(d, v, i, stages, env_surface);
                 });
  }
  room_metal_polys.clear();
  HOLVA_SetDepthBias(d, 0);
  // Restores fog, depth bias, depth writing and blending for whatever is drawn after the rooms.
  d->SetRenderState(D3DRENDERSTATE_FOGCOLOR, atmosphere_fog_word);
  HOLVA_SetZWriteEnable(d, 1);
  HOLVA_SetAlphaBlendEnable(d, 0);
}
