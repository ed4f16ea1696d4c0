/*
 * Draws the blended extras of a scene over what is already on the screen: fading decals on
 * polygons, transparent polygons with their lava and water overlays, blob shadows, the flying eye
 * and light halos. Decals live in slots that expire while they are drawn, whereas transparent
 * polygons are queued and the queue is emptied by its render call. What the passes need from the
 * game, such as shadow casters and magic sight, comes through the hook table. Decals and shadows
 * switch the fog colour to black and put the atmosphere's colour back at the end.
 */
#include "engine/render/background_passes.h"

#include <cmath>

#include "app/base/config_values.h"
#include "app/base/frame_times.h"
#include "app/base/game_clock.h"
#include "app/draw/draw.h"
#include "engine/drawing/near_clip.h"
#include "engine/drawing/scene_objects.h"
#include "engine/background/queries.h"
#include "engine/lights/lights.h"
#include "app/math/transform.h"
#include "engine/render/atmosphere.h"

using namespace platform::d3d;

BOOM_SLOT boom_slots[MAX_BOOMS];
s32 boom_count = 0;
FLYING_EYE_VIEW flying_eye_view;
BACKGROUND_PASS_TEXTURES pass_textures;
TRANSPARENT_LIST transparent_list;

namespace {

BACKGROUND_PASS_HOOKS g_hooks;

constexpr float kDecalOffset = 2.0f;
constexpr float kShadowClipOffset = 50.0f;  // shadows are cut at depth 51

s32 Round(float f) {
  s32 v;
  HOLVA_RoundToInt(f, &v);
  return v;
}

// Channels are rounded and then masked, not clamped: a value that rounds to 258 comes out as 2.
DWORD Rgb(float r, float g, float b) {
  auto c = [](float v) { return static_cast<u32>(Round(v * 255.0f)) & 0xFF; };
  return 0xFF000000u | c(r) << 16 | c(g) << 8 | c(b);
}

DWORD AtmosphereFogColour() {
  const float* c = CurrentAtmosphere.fog_colour;
  return Rgb(c[0], c[1], c[2]);
}

bool MagicSight() { return g_hooks.magic_sight(); }
DWORD DrawFlags() { return g_menu_driven.software_render ? HOLVA_DRAW_THROUGH_VB : 0; }

// The decal's polygon offset and taken into camera space, with the decal's texture coordinates
// (scaled about the centre by s) and one colour.
int DecalVertices(const BOOM_SLOT& b, float s, D3DTLVERTEX v[4]) {
  const int n = b.vertex_count == 4 ? 4 : 3;
  // Writes four entries even for a triangle, so v needs room for four.
  HOLVA_OffsetPolygonAlongNormal(b.poly, kDecalOffset, v);
  for (int i = 0; i < n; ++i) {
    // The position is copied first because the transform writes its result into the same vertex.
    const HOLVA_VEC3 w{v[i].sx, v[i].sy, v[i].sz};
    HOLVA_TransformToCamera(&w, &v[i]);
    // Scaling the coordinates up shrinks the picture about its centre: with s 1.5 a corner at 1
    // moves to 1.25, beyond the texture's edge.
    v[i].tu = 0.5f + s * (b.u[i] - 0.5f);
    v[i].tv = 0.5f + s * (b.v[i] - 0.5f);
    // The specular alpha is the vertex fog factor, and 0xFF means no fog.
    v[i].specular = 0xFF000000u;
  }
  return n;
}

void Colour(D3DTLVERTEX* v, int n, DWORD colour) {
  for (int i = 0; i < n; ++i) v[i].color = colour;
}

// Decal corners are in strip order, so a quad splits into 0, 1, 2 and 1, 2, 3.
void DrawDecal(const D3DTLVERTEX* v, int n) {
  HOLVA_ClipTriangleNearZ(&v[0], &v[1], &v[2], 0);
  if (n == 4) HOLVA_ClipTriangleNearZ(&v[1], &v[2], &v[3], 0);
}

// f is the share of the life that is left, running from 1 down to 0, and it fades the colours of
// each kind.
void DrawBoom(IDirect3DDevice7* d, const BOOM_SLOT& b, float f) {
  D3DTLVERTEX v[4];
  // At f 1 this gives 1.5, at 0.75 it reaches 1 and stays there, so the picture grows to full size
  // over the first quarter of the life.
  const float s = std::fmax(2.0f * f - 0.5f, 1.0f);
  switch (b.type & 0x7F) {
    case 0: {
      const int n = DecalVertices(b, 1.0f, v);
      const float g = 0.8f * f;
      // Magic sight adds a red glow at half strength; otherwise the decal darkens, since the blend
      // multiplies the screen by one minus the source. At f 0.5, g is 0.4 and the red channel 51.
      if (MagicSight()) {
        Colour(v, n, 0xFF000000u | (static_cast<u32>(Round(255.0f * g / 2)) & 0xFF) << 16);
        HOLVA_SetBlendFunc(d, D3DBLEND_ONE, D3DBLEND_ONE);
      } else {
        Colour(v, n, HOLVA_GreyColour(g));
        HOLVA_SetBlendFunc(d, D3DBLEND_ZERO, D3DBLEND_INVSRCCOLOR);
      }
      HOLVA_BindTexture(d, pass_textures.boom);
      DrawDecal(v, n);
      break;
    }
    case 1: {
      const int n = DecalVertices(b, s, v);
      Colour(v, n, Rgb(b.r * f, b.g * f, b.b * f));
      // The enlarged coordinates would repeat the picture under wrapping, so they are clamped
      // while this decal is drawn and wrapping is restored for later draws.
      HOLVA_SetTextureAddressing(d, D3DTADDRESS_CLAMP);
      HOLVA_BindTexture(d, b.texture);
      HOLVA_SetBlendFunc(d, D3DBLEND_ONE, D3DBLEND_ONE);
      DrawDecal(v, n);
      // The same vertices are drawn a second time with a grey that fades with f, darkening the
      // screen over the glow just added.
      Colour(v, n, HOLVA_GreyColour(f));
      HOLVA_SetBlendFunc(d, D3DBLEND_ZERO, D3DBLEND_INVSRCCOLOR);
      DrawDecal(v, n);
      HOLVA_SetTextureAddressing(d, D3DTADDRESS_WRAP);
      break;
    }
    case 2: {
      const int n = DecalVertices(b, s, v);
      bool below_u = true, below_v = true, above_u = true, above_v = true;
      for (int i = 0; i < n; ++i) {
        below_u = below_u && v[i].tu < 0;
        below_v = below_v && v[i].tv < 0;
        above_u = above_u && v[i].tu > 1;
        above_v = above_v && v[i].tv > 1;
      }
      // When the corners all lie beyond the same edge, the picture misses the polygon. Leaving
      // here comes before the addressing is changed, so nothing has to be restored.
      if (below_u || below_v || above_u || above_v) break;
      Colour(v, n, Rgb(b.r * f / 2, b.g * f / 2, b.b * f / 2));
      HOLVA_SetTextureAddressing(d, D3DTADDRESS_CLAMP);
      HOLVA_BindTexture(d, b.texture);
      // This blend adds the source scaled by what is still missing to white: 0.5 over 0.5 gives
      // 0.75, and the sum does not pass 1.
      HOLVA_SetBlendFunc(d, D3DBLEND_INVDESTCOLOR, D3DBLEND_ONE);
      DrawDecal(v, n);
      HOLVA_SetTextureAddressing(d, D3DTADDRESS_WRAP);
      break;
    }
    default:
      break;
  }
}

}  // namespace

// Without the force_z_bias setting the positions are copied unmoved. The fourth corner uses
// normal2, the normal of a quad's second triangle, and the fields other than the position are
// cleared.
void HOLVA_OffsetPolygonAlongNormal(const BKG_POLY* p, float distance, D3DTLVERTEX out[4]) {
  const bool move = g_config && g_config->force_z_bias;
  for (int i = 0; i < 4; ++i) {
    const HOLVA_VEC3& n = i == 3 ? p->normal2 : p->normal;
    const float k = move ? distance : 0.0f;
    out[i] = D3DTLVERTEX{};
    out[i].sx = p->v[i].sx + n.x * k;
    out[i].sy = p->v[i].sy + n.y * k;
    out[i].sz = p->v[i].sz + n.z * k;
  }
}

BACKGROUND_PASS_HOOKS& HOLVA_BackgroundPassHooks() { return g_hooks; }

void HOLVA_RenderBooms(IDirect3DDevice7* d) {
  HOLVA_SetDepthBias(d, 8);
  // Black fog lets distant decals fade out; a coloured one would itself be blended onto the
  // screen.
  d->SetRenderState(D3DRENDERSTATE_FOGCOLOR, 0);
  const s32 now = Round(GameClock.game_time);
  HOLVA_SetAlphaBlendEnable(d, 1);
  // Whole milliseconds only: a frame shorter than 1 ms shrinks nothing.
  const s32 frame_ms = static_cast<s32>(FrameDelta);
  for (s32 i = 0; i < MAX_BOOMS; ++i) {
    BOOM_SLOT& b = boom_slots[i];
    if (!b.exists) continue;
    // A step that would bring the life to 0 or below is skipped. A life of 1000 at 16 ms a frame
    // is 968 after this block.
    if (b.type & BOOM_SHRINKS) {
      // Kept: the life shrinks twice a frame, on top of the passing time.
      for (int k = 0; k < 2; ++k)
        if (b.life - frame_ms > 0) b.life -= frame_ms;
    }
    // With start 1000, life 500 and now 1200, 300 ms remain and the decal is drawn at 0.6. The
    // test on life also keeps the division below from dividing by 0.
    const s32 remaining = static_cast<s32>(b.start) + b.life - now;
    if (remaining <= 0 || b.life <= 0) {  // a life of 0 or less has run out
      b.exists = 0;
      --boom_count;
      continue;
    }
    // A slot without a polygon draws nothing but still ages and frees itself.
    if (b.poly) DrawBoom(d, b, static_cast<float>(remaining) / static_cast<float>(b.life));
  }
  HOLVA_SetDepthBias(d, 0);
  d->SetRenderState(D3DRENDERSTATE_FOGCOLOR, AtmosphereFogColour());
}

// The count stops one short of the list's size, which keeps the index inside the array. Once
// there, further polygons overwrite the last slot, which the drawing loop does not reach.
void HOLVA_AddTransparentPoly(BKG_POLY* poly) {
  transparent_list.poly[transparent_list.count] = poly;
  if (++transparent_list.count >= TRANSPARENT_LIST_SIZE) transparent_list.count = TRANSPARENT_LIST_SIZE - 1;
}

// From 1 up the polygon is added to the screen, with t 1.4 giving the grey 0xFF666666. At 0 and
// below it darkens by its own texture colour.
TRANSPARENT_BLEND HOLVA_TransparentBlend(float t) {
  // Kept as the stored levels were tuned with: the grey word is built by shifting the whole
  // value, so values above 255 spill into the neighbouring bytes.
  auto word = [](u32 g) { return (((g | 0xFFFFFF00u) << 8) | g) << 8 | g; };
  if (t >= 2.0f) return {word(static_cast<u32>(Round(255.0f * (t / 2 + 0.5f)))), D3DBLEND_ONE, D3DBLEND_ONE};
  if (t >= 1.0f) return {word(static_cast<u32>(Round(255.0f * (t - 1)))), D3DBLEND_ONE, D3DBLEND_ONE};
  // Source and destination are multiplied twice and summed, so the result is 2 x source x screen.
  // For a white texel, t 0.5 leaves the screen nearly as it was, 0.25 brightens it about 1.5
  // times, and values towards 1 darken it.
  if (t > 0.0f) {
    const u32 g = static_cast<u32>(Round(255.0f * (1 - t))) & 0xFF;
    return {g << 24 | g << 16 | g << 8 | g, D3DBLEND_DESTCOLOR, D3DBLEND_SRCCOLOR};
  }
  return {word(static_cast<u32>(Round(255.0f * (1 - t)))), D3DBLEND_ZERO, D3DBLEND_INVSRCCOLOR};
}

namespace {

// Draws the polygon three more times with the environment texture: two brightening passes, then a
// darkening one. Texture coordinates come from the untransformed x and z, so the pattern runs on
// across neighbouring polygons. The waves repeat after about 12.6 s of game time.
void LavaPasses(IDirect3DDevice7* d, const BKG_POLY* p, int n) {
  const float t = GameClock.game_time;
  D3DTLVERTEX v[4];
  HOLVA_BindTexture(d, pass_textures.environment);
  struct Pass {
    float freq, amp, drift;
    DWORD colour, src, dst;
  } passes[3] = {{0.005f, 0.05f, 0.001f, 0xFFFFFFFFu, D3DBLEND_DESTCOLOR, D3DBLEND_ONE},
                 {0.01f, 0.1f, 0.001f, 0xFFFFFFFFu, D3DBLEND_DESTCOLOR, D3DBLEND_ONE},
                 {0.00625f, 0.09090909f, 0.0016666667f, 0xFF666666u, D3DBLEND_ZERO, D3DBLEND_INVSRCCOLOR}};
  for (const Pass& ps : passes) {
    for (int i = 0; i < n; ++i) {
      const float x = p->v[i].sx, z = p->v[i].sz;
      // Copying the transformed vertex keeps the polygon's own colour and texture coordinates
      // intact for its other passes.
      v[i] = p->tv[i];
      v[i].color = ps.colour;
      v[i].tu = std::sin(x * ps.freq + t * 0.0005f) * ps.amp + x * ps.drift;
      v[i].tv = std::cos(z * ps.freq + t * 0.0005f) * ps.amp + z * ps.drift;
    }
    HOLVA_SetBlendFunc(d, ps.src, ps.dst);
    HOLVA_DrawPrimitiveCounted(d, D3DPT_TRIANGLESTRIP, 0x1C4, v, n, DrawFlags() | HOLVA_DRAW_UNCOUNTED);
  }
}

void WaterPasses(IDirect3DDevice7* d, const BKG_POLY* p, int n) {
  const float t = GameClock.game_time;
  D3DTLVERTEX v[4];
  HOLVA_BindTexture(d, pass_textures.environment);
  // The screen is multiplied by one plus the source, so at 0x50 one set brightens it by at most
  // about 31 percent.
  HOLVA_SetBlendFunc(d, D3DBLEND_DESTCOLOR, D3DBLEND_ONE);
  for (int set = 0; set < 3; ++set) {
    for (int i = 0; i < n; ++i) {
      v[i] = p->tv[i];
      v[i].color = 0xFF505050u;
      HOLVA_WaterSetUV(p->v[i].sx, p->v[i].sz, t, (p->type & BKG_FLOWING) != 0, set, &v[i].tu, &v[i].tv);
    }
    HOLVA_DrawPrimitiveCounted(d, D3DPT_TRIANGLESTRIP, 0x1C4, v, n, DrawFlags() | HOLVA_DRAW_UNCOUNTED);
  }
}

}  // namespace

// Each set shifts the position by 0, 30 or 60 and uses its own signs and wave height, so the three
// layers slide against each other. A wave takes about 6.3 s, and the texture repeats about every
// 1000 units.
void HOLVA_WaterSetUV(float x, float z, float t, bool flowing, int set, float* u, float* v) {
  const float k = t * 0.001f;
  if (set == 0) {
    *u = std::sin(x * 0.005f + k) * 0.03125f + x * 0.001f;
    *v = std::cos(z * 0.005f + k) * 0.03125f + z * 0.001f;
  } else if (set == 1) {
    const float X = x + 30, Z = z + 30;
    *u = std::sin(X * 0.005f + k) * 0.035714287f + X * 0.001f;
    *v = Z * 0.001f - std::cos(Z * 0.005f + k) * 0.035714287f;
  } else {
    const float X = x + 60, Z = z + 60;
    *u = X * 0.001f - std::sin(X * 0.005f + k) * 0.025f;
    *v = Z * 0.001f - std::cos(Z * 0.005f + k) * 0.025f;
  }
  // Flowing water moves one whole texture repeat in 4000 ms.
  if (flowing) *v += t * 0.00025f;
}

void HOLVA_RenderTransparentPolys(IDirect3DDevice7* d, float) {
  HOLVA_SetDepthBias(d, 1);
  HOLVA_SetAlphaBlendEnable(d, 1);
  for (s32 i = 0; i < transparent_list.count; ++i) {
    BKG_POLY* p = transparent_list.poly[i];
    const int n = BKG_VertexCount(p);
    HOLVA_SetCullMode(d, (p->type & BKG_DOUBLE_SIDED) ? D3DCULL_NONE : D3DCULL_CW);
    HOLVA_BindTexture(d, p->tex);
    const TRANSPARENT_BLEND b = HOLVA_TransparentBlend(p->transval);
    HOLVA_SetBlendFunc(d, b.source, b.destination);
    // The blend's strength travels in the vertex colour, replacing whatever colour the transformed
    // vertices held.
    for (int k = 0; k < n; ++k) p->tv[k].color = b.colour;
    HOLVA_DrawPrimitiveCounted(d, D3DPT_TRIANGLESTRIP, 0x1C4, p->tv, n, DrawFlags());
    // The overlays multiply what is on the screen, so they have to follow the polygon's own draw.
    if (p->type & BKG_LAVA) LavaPasses(d, p, n);
    if (p->type & BKG_WATER) WaterPasses(d, p, n);
  }
  transparent_list.count = 0;
  HOLVA_SetDepthBias(d, 0);
}

namespace {

// Holds back the shadow render states until the first square is really drawn, so a frame without
// shadows skips those changes.
struct ShadowPass {
  IDirect3DDevice7* d;
  bool started = false;
};

// One shadow square of the given side centred under the point at height y, grey intensity.
void Square(ShadowPass* pass, float x, float y, float z, float side, float intensity, bool need_front) {
  const float h = side * 0.5f;
  // Unlike the decals, these corners run around the square, so it is split into 0, 1, 2 and 0, 2,
  // 3.
  const HOLVA_VEC3 corners[4] = {{x - h, y, z - h}, {x + h, y, z - h}, {x + h, y, z + h}, {x - h, y, z + h}};
  const float uv[4][2] = {{0.3f, 0.3f}, {0.7f, 0.3f}, {0.7f, 0.7f}, {0.3f, 0.7f}};
  const u32 g = static_cast<u32>(Round(255.0f * intensity)) & 0xFF;
  D3DTLVERTEX v[4];
  for (int i = 0; i < 4; ++i) {
    HOLVA_TransformToCamera(&corners[i], &v[i]);
    v[i].color = g << 24 | g << 16 | g << 8 | g;
    v[i].specular = 0xFF000000u;
    v[i].tu = uv[i][0], v[i].tv = uv[i][1];
  }
  // Drops the square when one of its first three corners is at or behind the camera plane.
  if (need_front && (v[0].sz <= 0 || v[1].sz <= 0 || v[2].sz <= 0)) return;
  if (!pass->started) {
    pass->started = true;
    HOLVA_SetZWriteEnable(pass->d, 0);
    HOLVA_SetBlendFunc(pass->d, D3DBLEND_ZERO, D3DBLEND_INVSRCCOLOR);
    HOLVA_SetAlphaBlendEnable(pass->d, 1);
    HOLVA_BindTexture(pass->d, pass_textures.boom);
  }
  HOLVA_ClipTriangleNearZ(&v[0], &v[1], &v[2], kShadowClipOffset);
  HOLVA_ClipTriangleNearZ(&v[0], &v[2], &v[3], kShadowClipOffset);
}

// The floor under a point: the top of the polygon below, less 3; false without one.
bool FloorUnder(const HOLVA_VEC3& p, float* floor) {
  float h;
  const BKG_POLY* below = HOLVA_GetPolyBelow(p.x, p.y, p.z, &h);
  if (!below) return false;
  *floor = below->min.y - 3.0f;
  return true;
}

bool ShadowedTile(const HOLVA_VEC3& pos) {
  const BKG_GRID* g = active_background;
  if (!g || !g->tiles) return false;
  const s32 x = static_cast<s32>(pos.x * g->inv_tile_size_x), z = static_cast<s32>(pos.z * g->inv_tile_size_z);
  // The outer ring of tiles and everything beyond counts as shown without reading a cell. With
  // size_x 100, x values 1 to 98 go on to the treat flag.
  if (x < 1 || z < 1 || x > g->size_x - 2 || z > g->size_z - 2) return true;
  return g->cells[x][z].treat != 0;
}

}  // namespace

void HOLVA_RenderBlobShadows(IDirect3DDevice7* d) {
  const bool soft = g_menu_driven.software_render;
  const u8 saved_bypass = HOLVA_GetClipperBypass();
  if (soft) {
    const u8 on = 1;
    HOLVA_SetClipperBypass(&on);
  }
  d->SetRenderState(D3DRENDERSTATE_FOGCOLOR, 0);
  HOLVA_SetDepthBias(d, 1);
  ShadowPass pass{d};
  const BLOB_SHADOW_CASTER* casters = nullptr;
  const s32 count = g_hooks.shadow_casters(&casters);
  for (s32 i = 0; i < count; ++i) {
    const BLOB_SHADOW_CASTER& c = casters[i];
    if (!ShadowedTile(c.pos)) continue;
    // Casters with per-group weights shadow each of their points; the others use every ninth
    // point, with smaller and fainter squares.
    if (c.group_shadow) {
      for (s32 k = 0; k < c.point_count; ++k) {
        const HOLVA_VEC3& p = c.points[k];
        float floor;
        if (!FloorUnder(p, &floor)) continue;
        const float dist = std::fabs(p.y - floor);
        // Shadows fade with the distance to the floor: at weight 1 and no invisibility, 100 units
        // give 0.6 and 400 give none.
        const float intensity = (0.8f - 0.002f * dist) * c.group_shadow[k] - c.invisibility;
        if (intensity > 0) Square(&pass, p.x, floor, p.z, 44.0f * c.group_shadow[k], intensity, false);
      }
    } else {
      for (s32 k = 0; k < c.point_count; k += 9) {
        const HOLVA_VEC3& p = c.points[k];
        float floor;
        if (!FloorUnder(p, &floor)) continue;
        const float dist = std::fabs(p.y - floor);
        // The same 100 units give 0.3 at scale 1, and nothing is left from 250 on.
        const float intensity = (0.5f - 0.002f * dist - c.invisibility) * c.scale;
        if (intensity > 0) Square(&pass, p.x, floor, p.z, 16.0f * c.scale, intensity, true);
      }
    }
  }
  // Restored even when no square was drawn; the bypass goes back to the value saved on entry.
  HOLVA_SetAlphaBlendEnable(d, 0);
  HOLVA_SetZWriteEnable(d, 1);
  HOLVA_SetDepthBias(d, 0);
  d->SetRenderState(D3DRENDERSTATE_FOGCOLOR, AtmosphereFogColour());
  HOLVA_SetClipperBypass(&saved_bypass);
}

void HOLVA_DrawFlyingEye(IDirect3DDevice7* d) {
  FLYING_EYE_VIEW& eye = flying_eye_view;
  if (!eye.state || !eye.mesh) return;
  s32& state = eye.state;
  float scale;
  // A negative state is a countdown that advances one step per call, whatever the frame time: -100
  // draws at full scale, -1 at 0.01, and then 0 ends it. From 3 up the state is a percentage that
  // is not changed here, and 1 and 2 draw nothing.
  if (state < 0) {
    scale = static_cast<float>(-state) / 100.0f;
    ++state;
  } else if (state >= 3) {
    scale = static_cast<float>(state) / 100.0f;
  } else {
    return;
  }
  HOLVA_VEC3 pos{eye.pos[0], eye.pos[1], eye.pos[2]};
  pos.y -= eye.height;
  const HOLVA_VEC3 a{eye.angles[0], eye.angles[1], eye.angles[2]};
  float yaw = std::fmod(a.y, 360.0f);
  // fmod keeps the sign, so -30 becomes 330 and the drawn yaw is 180 - 330 = -150.
  if (yaw < 0) yaw += 360.0f;
  const HOLVA_VEC3 angles{a.x, 180.0f - yaw, a.z};
  const HOLVA_VEC3 scales{scale, scale, scale};
  const float white[3] = {1, 1, 1};
  HOLVA_SetBlendFunc(d, D3DBLEND_ONE, D3DBLEND_ONE);
  HOLVA_SetAlphaBlendEnable(d, 1);
  HOLVA_DrawObject3D(d, eye.mesh, &angles, &pos, &scales, white);
}

void HOLVA_RenderLightHalos(IDirect3DDevice7* d, LIGHT_RECORD* l) {
  l->screen_depth = 1e9f;
  HOLVA_DrawBillboard(d, &l->pos, 11, pass_textures.light_icon, Rgb(l->rgb.r, l->rgb.g, l->rgb.b), 2.0f);
  if (active_camera->mode == 1) return;
  HOLVA_VEC3 p = l->pos;
  HOLVA_SCREEN_POINT s;
  HOLVA_TransformProjectScaled(&p, &s);
  // The rectangle comes from holva_last_sprite, so no other sprite may be drawn between the
  // billboard and this point.
  l->box_min = {holva_last_sprite.left, holva_last_sprite.top, s.sz};
  l->box_max = {holva_last_sprite.right, holva_last_sprite.bottom, s.sz};
  if (!l->selected || s.sx < -200 || s.sx > 1000 || s.sy < -200 || s.sy > 1000 || s.sz <= 0 || s.sz >= 1000) return;
  // Turns world lengths into screen radii that shrink with depth: sz 0.9 and a scaled focal of 600
  // give 0.02, so a fall_end of 500 is drawn with radius 10.
  const float k = (1.0f - s.sz) * active_camera->transform.scaled_focal / 3000.0f;
  HOLVA_DrawCircle2D(s.sx, s.sy, l->fall_start * k, 0xFFFFFF00u, 0);
  HOLVA_DrawCircle2D(s.sx, s.sy, l->fall_end * k, 0xFFFF0000u, 0);
  HOLVA_DrawCircle2D(s.sx, s.sy, l->intensity * 200.0f * k, 0xFF00FF00u, 0);
}

void HOLVA_TreatLightsInRect(IDirect3DDevice7* d, s32 x0, s32 z0, s32 x1, s32 z1) {
  const BKG_GRID* g = active_background;
  // The depths are reset before the grid is checked, so no light keeps an old value even without a
  // background.
  for (LIGHT_RECORD* l : static_lights)
    if (l) l->screen_depth = 1e10f;
  if (!g) return;
  for (LIGHT_RECORD* l : static_lights) {
    if (!l) continue;
    const s32 x = static_cast<s32>(l->pos.x * g->inv_tile_size_x), z = static_cast<s32>(l->pos.z * g->inv_tile_size_z);
    // The rectangle is in tiles and includes both ends. Lights outside it keep the depth of 1e10
    // and their treat flag as it was.
    if (x < x0 || x > x1 || z < z0 || z > z1) continue;
    l->treat = 1;
    HOLVA_RenderLightHalos(d, l);
  }
}
