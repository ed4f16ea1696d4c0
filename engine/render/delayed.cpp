// The per-texture lists of delayed background polygons: their animated water and lava layers,
// the bump pass and the refinement pass drawn near the camera.
#include "engine/render/background_draw.h"

#include <cmath>

#include "app/base/error_boxes.h"
#include "app/base/frame_times.h"
#include "app/base/engine_switches.h"
#include "app/textures/texture.h"
#include "app/base/player_record.h"
#include "app/base/config_values.h"

using namespace platform::d3d;

namespace {

// Shared by the water and lava layers alike; null until HOLVA_SetWaterLavaTexture is called.
TEXTURE_ENTRY* g_water_lava_texture = nullptr;

// Compared with the transformed sz, where smaller is nearer. It lies beyond the 0.038 at which
// HOLVA_RefinementGrey reaches black, so a polygon enters the pass before any of its vertices
// darkens.
constexpr float kRefinementDepth = 0.048f;   // polygons with a vertex nearer get the pass
constexpr float kBumpDistanceSquared = 360000.0f;  // 600 units

// A vertex with two texture coordinate sets (format 0x2C4).
struct TL2VERTEX {
  // The member order is the memory layout kFvfTwoSets describes: position, diffuse, specular, then
  // the two coordinate pairs. Change both together.
  float sx, sy, sz, rhw;
  DWORD color, specular;
  float tu, tv, tu2, tv2;
};
constexpr DWORD kFvfTwoSets = D3DFVF_XYZRHW | D3DFVF_DIFFUSE | D3DFVF_SPECULAR | D3DFVF_TEX2;

void DrawStrip(IDirect3DDevice7* device, D3DTLVERTEX* v, int n, DWORD flags = HOLVA_DRAW_UNCOUNTED) {
  HOLVA_DrawPrimitiveCounted(device, D3DPT_TRIANGLESTRIP, D3DFVF_TLVERTEX, v, static_cast<DWORD>(n), flags);
}

// One animated layer: UVs from each vertex's world position at time t.
using LayerUV = void (*)(const D3DTLVERTEX& world, float t, bool flowing, float* u, float* v);

// Works on a copy of the transformed vertices, so p->tv keeps its own colours and coordinates for
// the bump and refinement passes that follow. The coordinates come from the world vertices in
// p->v, whose sx, sy, sz hold world x, y, z.
void DrawLayer(IDirect3DDevice7* device, const BKG_POLY* p, LayerUV uv, DWORD colour) {
  D3DTLVERTEX v[4];
  const int n = BKG_VertexCount(p);
  const bool flowing = p->type & BKG_FLOWING;
  for (int i = 0; i < n; ++i) {
    v[i] = p->tv[i];
    v[i].color = colour;
    uv(p->v[i], FrameTime, flowing, &v[i].tu, &v[i].tv);
  }
  DrawStrip(device, v, n);
}

// The texture repeats every 1000 world units and sways by 0.05 of its size, one sway taking about
// 12.6 s (2 pi / 0.0005 ms). Because only world position and time enter, polygons sharing a vertex
// agree there and show no seam.
void Lava1(const D3DTLVERTEX& w, float t, bool, float* u, float* v) {
  const float s = t * 0.0005f;
  *u = std::sin(s + w.sx * 0.005f) * 0.05f + w.sx * 0.001f;
  *v = std::cos(s + w.sz * 0.005f) * 0.05f + w.sz * 0.001f;
}
void Lava2(const D3DTLVERTEX& w, float t, bool, float* u, float* v) {
  const float s = t * 0.0005f;
  *u = std::sin(w.sx * 0.01f + s) * 0.1f + w.sx * 0.001f;
  *v = std::cos(w.sz * 0.01f + s) * 0.1f + w.sz * 0.001f;
}
void Lava3(const D3DTLVERTEX& w, float t, bool, float* u, float* v) {
  const float s = t * 0.0005f;
  *u = std::sin(w.sx * 0.00625f + s) * 0.09090909f + w.sx * 0.0016666667f;
  *v = std::cos(w.sz * 0.00625f + s) * 0.09090909f + w.sz * 0.0016666667f;
}
void Water1(const D3DTLVERTEX& w, float t, bool flowing, float* u, float* v) {
  const float s = t * 0.001f;
  *u = std::sin(s + w.sx * 0.0016666667f) * 0.11111111f + w.sx * 0.00125f;
  *v = std::cos(s + w.sz * 0.0016666667f) * 0.11111111f + w.sz * 0.00125f;
  // Flowing water scrolls v by one whole texture every 200 ms, on top of the sway.
  if (flowing) *v -= t * 0.005f;
}
// Takes its phase from the height and from x + z, and runs at a different rate from Water1, so the
// two layers do not move in step.
void Water2(const D3DTLVERTEX& w, float t, bool flowing, float* u, float* v) {
  const float s = t * 0.0016666667f * 0.33333334f;
  *u = std::sin(w.sy * 0.005f + s) * 0.1f + w.sx * 0.001f;
  *v = std::cos((w.sx + w.sz) * 0.005f + s) * 0.1f + w.sz * 0.001f;
  if (flowing) *v -= t * 0.005f;
}

// Needs the base polygon already drawn, since the layers blend with what is in the frame. Lava is
// tested first and wins if both type bits are set. Blending stays on and the layer texture stays
// bound; HOLVA_FlushDelayedPolygons resets both.
void DrawWaterOrLava(IDirect3DDevice7* device, const BKG_POLY* p) {
  HOLVA_SetBlendFunc(device, D3DBLEND_DESTCOLOR, D3DBLEND_ONE);
  HOLVA_SetAlphaBlendEnable(device, 1);
  HOLVA_BindTexture(device, g_water_lava_texture);
  if (p->type & BKG_LAVA) {
    DrawLayer(device, p, Lava1, 0xFFFFFFFFu);
    DrawLayer(device, p, Lava2, 0xFFFFFFFFu);
    // The first two lava layers brighten, giving destination * (1 + source). This one multiplies
    // instead, and its grey 0x66 (102 / 255 = 0.4) leaves at most 40 percent of the brightness.
    HOLVA_SetBlendFunc(device, D3DBLEND_ZERO, D3DBLEND_SRCCOLOR);
    DrawLayer(device, p, Lava3, 0xFF666666u);
    holva_draw_count += 2;
  } else {
    // Only the source factor changes; the destination factor stays ONE, so both water layers are
    // simply added to the frame.
    device->SetRenderState(D3DRENDERSTATE_SRCBLEND, D3DBLEND_ONE);
    DrawLayer(device, p, Water1, 0xFFFFFFFFu);
    DrawLayer(device, p, Water2, 0xFFFFFFFFu);
    ++holva_draw_count;
  }
}

// The polygons of the list nearer than the refinement depth, drawn again with the
// refinement texture four times as dense and darkened by depth.
void DrawRefinement(IDirect3DDevice7* device, TEXTURE_ENTRY* e) {
  TEXTURE_ENTRY* r = e->refinement;
  if (!r) return;
  if (!r->surface) HOLVA_RestoreTexture(device, r);
  // Gives destination * (1 - source): black source texels or a black vertex grey leave the frame
  // as it was.
  HOLVA_SetBlendFunc(device, D3DBLEND_ZERO, D3DBLEND_INVSRCCOLOR);
  HOLVA_SetZWriteEnable(device, 0);
  HOLVA_SetAlphaBlendEnable(device, 1);
  HOLVA_BindTexture(device, r);
  for (s32 k = 0; k < e->delayed_count; ++k) {
    const BKG_POLY* p = e->delayed[k];
    const int n = BKG_VertexCount(p);
    bool near = false;
    // One near vertex is enough to take the whole polygon; the grey per vertex then fades the
    // effect out towards the far ones.
    for (int i = 0; i < n; ++i) near |= p->tv[i].sz < kRefinementDepth;
    if (!near) continue;
    D3DTLVERTEX v[4];
    for (int i = 0; i < n; ++i) {
      v[i] = p->tv[i];
      v[i].tu *= 4.0f;
      v[i].tv *= 4.0f;
      v[i].color = HOLVA_RefinementGrey(v[i].sz);
    }
    DrawStrip(device, v, n);
  }
  HOLVA_SetAlphaBlendEnable(device, 0);
  HOLVA_SetZWriteEnable(device, 1);
  holva_draw_count += static_cast<u32>(e->delayed_count);
}

}  // namespace

void HOLVA_SetWaterLavaTexture(TEXTURE_ENTRY* texture) { g_water_lava_texture = texture; }
TEXTURE_ENTRY* HOLVA_WaterLavaTexture() { return g_water_lava_texture; }

// Maps depth to an opaque grey, brighter when nearer. Depth 0.028 gives a = 0.010, times 10200 =
// 102, so 0xFF666666. The cap 0xB2 (178) meets the ramp, as 0.0175 * 10200 = 178.5, and keeps g
// within a byte so that multiplying by 0x10101 copies it to three channels without carry.
DWORD HOLVA_RefinementGrey(float depth) {
  const float a = 0.038f - depth;
  if (a <= 0.0f) return 0xFF000000u;
  if (a > 0.0175f) return 0xFFB2B2B2u;
  s32 g;
  HOLVA_RoundToInt(a * 10200.0f, &g);
  return 0xFF000000u | (static_cast<u32>(g) * 0x10101u);
}

// Keeps the pointer, not a copy, so the polygon and its transformed vertices must stay valid until
// the flush. A polygon without a texture is dropped.
void HOLVA_AddDelayedPolygon(BKG_POLY* poly) {
  TEXTURE_ENTRY* e = poly->tex;
  if (!e) return;
  if (e->delayed_count >= e->delayed_capacity) {
    // Grows by one slot at a time, but the flush resets only the count, so the array soon settles
    // at the largest list a texture has needed.
    const s32 capacity = e->delayed_count + 1;
    e->delayed = static_cast<BKG_POLY**>(ReallocOrFatal(e->delayed, sizeof(BKG_POLY*) * capacity, "tc->delayed"));
    e->delayed_capacity = capacity;
  }
  e->delayed[e->delayed_count++] = poly;
}

// Draws and empties every texture's list. Within a polygon the order matters: the opaque base
// comes first, because the extra, water, lava and bump passes all multiply or add to it.
void HOLVA_FlushDelayedPolygons(IDirect3DDevice7* device) {
  for (TEXTURE_ENTRY* e = HOLVA_GetTextureList(); e; e = e->next) {
    if (e->delayed_count <= 0) continue;
    HOLVA_BindTexture(device, editor_view.textures_off ? nullptr : e);
    for (s32 k = 0; k < e->delayed_count; ++k) {
      BKG_POLY* p = e->delayed[k];
      const int n = BKG_VertexCount(p);
      HOLVA_SetCullMode(device, (p->type & BKG_DOUBLE_SIDED) ? D3DCULL_NONE : D3DCULL_CW);
      DrawStrip(device, p->tv, n);
      if (e->material_flags & TEX_MATERIAL_EXTRA_PASS) {
        // The same vertices again with no texture bound; the blend gives destination * (1 +
        // source), so it can only brighten the base.
        HOLVA_SetBlendFunc(device, D3DBLEND_DESTCOLOR, D3DBLEND_ONE);
        HOLVA_SetAlphaBlendEnable(device, 1);
        HOLVA_BindTexture(device, nullptr);
        DrawStrip(device, p->tv, n);
        ++holva_draw_count;
      }
      if (p->type & (BKG_WATER | BKG_LAVA)) DrawWaterOrLava(device, p);
      if (g_config && g_config->bump && e->bump_surface) {
        const HOLVA_VEC3 eye{player.pos[0], player.pos[1], player.pos[2]};
        const float d2 = HOLVA_DistanceSquared(&eye, &p->center);
        // Testing the square first avoids the root for far polygons and keeps the strength from
        // going negative. It falls linearly from 0.8 at the eye to 0.4 at 300 units and 0 at 600.
        if (d2 <= kBumpDistanceSquared) {
          HOLVA_DrawBumpPass(device, p, (600.0f - std::sqrt(d2)) * 0.8f * 0.0016666667f);
          ++holva_draw_count;
        }
      }
      // The passes above may have left another texture bound and blending on; the next polygon's
      // base needs neither.
      HOLVA_BindTexture(device, p->tex);
      HOLVA_SetAlphaBlendEnable(device, 0);
    }
    if (holva_refinement_enabled) DrawRefinement(device, e);
    holva_draw_count += static_cast<u32>(e->delayed_count);
    e->delayed_count = 0;
  }
}

// Embosses the polygon by comparing its texture with a complemented copy shifted by (du, dv). The
// blend gives 2 * source * destination, so a source of 0.5 changes nothing, more brightens and
// less darkens.
void HOLVA_DrawBumpPass(IDirect3DDevice7* device, BKG_POLY* poly, float strength) {
  if (!poly) return;
  const int n = BKG_VertexCount(poly);
  HOLVA_SetBlendFunc(device, D3DBLEND_DESTCOLOR, D3DBLEND_SRCCOLOR);
  HOLVA_SetAlphaBlendEnable(device, 1);
  HOLVA_BindTexture(device, poly->tex);
  float du, dv;
  // The shift comes from the first three vertices only and is applied to all, a quad's fourth
  // included. Scaling it by strength flattens the relief with distance.
  HOLVA_TriangleEdgeTerms(&poly->tv[0], &poly->tv[1], &poly->tv[2], &du, &dv);
  du *= strength;
  dv *= strength;
  device->SetTextureStageState(0, D3DTSS_COLORARG1, D3DTA_TEXTURE);
  device->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_SELECTARG1);
  device->SetTextureStageState(0, D3DTSS_ALPHAOP, D3DTOP_DISABLE);
  const bool soft = g_config && g_config->force_software_render;
  const DWORD flags = soft ? (HOLVA_DRAW_UNCOUNTED | HOLVA_DRAW_THROUGH_VB) : HOLVA_DRAW_UNCOUNTED;
  D3DDEVICEDESC7 caps;
  device->GetCaps(&caps);
  // With a single texture unit the two images are multiplied in one after the other, each doubled
  // by the blend: equal texels of 0.5 give 2 * 0.5 * 2 * 0.5 = 1, no change.
  if (caps.wMaxSimultaneousTextures < 2) {
    D3DTLVERTEX v[4];
    for (int i = 0; i < n; ++i) v[i] = poly->tv[i];
    DrawStrip(device, v, n, flags);
    for (int i = 0; i < n; ++i) v[i].tu += du, v[i].tv += dv;
    device->SetTextureStageState(0, D3DTSS_COLORARG1, D3DTA_TEXTURE | D3DTA_COMPLEMENT);
    DrawStrip(device, v, n, flags);
  } else {
    device->SetTexture(1, poly->tex ? poly->tex->bump_surface : nullptr);
    device->SetTextureStageState(1, D3DTSS_TEXCOORDINDEX, 1);
    device->SetTextureStageState(1, D3DTSS_COLORARG1, D3DTA_TEXTURE | D3DTA_COMPLEMENT);
    device->SetTextureStageState(1, D3DTSS_COLORARG2, D3DTA_CURRENT);
    // Adds both arguments and subtracts 0.5. A texel of 0.6 against a shifted bump texel of 0.4
    // gives 0.6 + 0.6 - 0.5 = 0.7, which the blend turns into 1.4 times the frame colour; equal
    // texels give the neutral 0.5.
    device->SetTextureStageState(1, D3DTSS_COLOROP, D3DTOP_ADDSIGNED);
    device->SetTextureStageState(1, D3DTSS_ALPHAOP, D3DTOP_DISABLE);
    device->SetTextureStageState(2, D3DTSS_COLOROP, D3DTOP_DISABLE);
    TL2VERTEX v[4];
    for (int i = 0; i < n; ++i) {
      const D3DTLVERTEX& t = poly->tv[i];
      v[i] = {t.sx, t.sy, t.sz, t.rhw, t.color, t.specular, t.tu, t.tv, t.tu + du, t.tv + dv};
    }
    HOLVA_DrawPrimitiveCounted(device, D3DPT_TRIANGLESTRIP, kFvfTwoSets, v, static_cast<DWORD>(n), flags);
    // Stage 1 keeps its texture, so it must be switched off here or later draws would still mix it
    // in.
    device->SetTextureStageState(1, D3DTSS_COLOROP, D3DTOP_DISABLE);
  }
  // Puts back texture times vertex colour on stage 0, which the vertex greys and layer colours of
  // the other passes depend on.
  device->SetTextureStageState(0, D3DTSS_COLORARG1, D3DTA_TEXTURE);
  device->SetTextureStageState(0, D3DTSS_COLORARG2, D3DTA_DIFFUSE);
  device->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_MODULATE);
  device->SetTextureStageState(0, D3DTSS_ALPHAARG1, D3DTA_TEXTURE);
  device->SetTextureStageState(0, D3DTSS_ALPHAARG2, D3DTA_DIFFUSE);
  device->SetTextureStageState(0, D3DTSS_ALPHAOP, D3DTOP_MODULATE);
  HOLVA_SetBlendFunc(device, D3DBLEND_ONE, D3DBLEND_ZERO);
  HOLVA_SetAlphaBlendEnable(device, 0);
  HOLVA_SetZWriteEnable(device, 1);
}
