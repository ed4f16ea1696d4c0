/*
 * Adds the light of dynamic lights to the baked vertex colours of background polygons. Both
 * renderers' paths start from the baked colours in v, sum the lights as floats and write the
 * packed result to tv. Since v is only read, calls do not build up on each other and a polygon can
 * be relit every frame. The room paths share one routine, which differs only in the light list it
 * is given and also copies each colour into the room vertex buffer.
 */
#include "engine/lights/dynamic_lighting.h"

#include <cstring>

#include "engine/lights/lights.h"
#include "engine/lights/tile_lights.h"

namespace {

constexpr float kCentreMargin = 35.0f;  // polygons whose centre lies farther are skipped
constexpr float kVertexSkip = 100.0f;   // a vertex this far beyond the fall-off ends the light's loop

// Sums on the 0 to 255 scale, one entry per vertex. They may pass 255 while lights are added; the
// limit is applied only when Pack builds the final colour.
struct Accum {
  float r[4], g[4], b[4];
};

HOLVA_VEC3 Pos(const platform::d3d::D3DTLVERTEX& v) { return {v.sx, v.sy, v.sz}; }

void StartFromStatic(const BKG_POLY* p, int n, Accum* a) {
  for (int i = 0; i < n; ++i) {
    const u32 c = p->v[i].color;
    a->r[i] = static_cast<float>((c >> 16) & 0xFF);
    a->g[i] = static_cast<float>((c >> 8) & 0xFF);
    a->b[i] = static_cast<float>(c & 0xFF);
  }
}

// Alpha is always full: 255, 128, 0 gives 0xFFFF8000.
u32 Pack(float r, float g, float b) {
  s32 ir, ig, ib;
  HOLVA_RoundToInt(r, &ir);
  HOLVA_RoundToInt(g, &ig);
  HOLVA_RoundToInt(b, &ib);
  return 0xFF000000u | static_cast<u32>(HOLVA_Clamp255(ir)) << 16 | static_cast<u32>(HOLVA_Clamp255(ig)) << 8 |
         HOLVA_Clamp255(ib);
}

void WriteVb(void* vb, u16 index, u32 colour) {
  // For index 2 the colour word starts at byte 2 * 24 + 12 = 60.
  std::memcpy(static_cast<u8*>(vb) + static_cast<size_t>(index) * ROOM_VERTEX_SIZE + ROOM_VERTEX_COLOUR, &colour, 4);
}

void Finish(BKG_POLY* p, int n, const Accum& a, void* vb, const u16* index) {
  for (int i = 0; i < n; ++i) {
    const u32 c = Pack(a.r[i], a.g[i], a.b[i]);
    p->tv[i].color = c;
    // With a null buffer the index array is not read, so it may be null too.
    if (vb) WriteVb(vb, index[i], c);
  }
}

// The room formula for one light over the polygon's vertices.
void AddPortalLight(const BKG_POLY* p, int n, const LIGHT_RECORD* l, Accum* a) {
  for (int i = 0; i < n; ++i) {
    const HOLVA_VEC3 v = Pos(p->v[i]);
    const float d = HOLVA_FastDistance(&v, &l->pos);
    if (d < l->fall_end) {
      HOLVA_VEC3 to;
      HOLVA_VecSub(&to, &l->pos, &v);
      // The vector to the light is not normalised, so dividing by d does it here. A vertex facing
      // the light squarely gets about 0.5, and one facing away gets nothing.
      const float k = HOLVA_VecDot(&to, &p->nrml[i]) * 0.5f / d;
      if (k <= 0.0f) continue;
      float w = k * l->scaled_intensity;
      // Full strength up to fall_start, then a linear drop. With fall_start 100, fall_range 200
      // and inv_range 1/200, a vertex at 200 gets 200 - 100 = 100, times 1/200, so half.
      if (d > l->fall_start) w *= l->inv_range * (l->fall_range - (d - l->fall_start));
      a->r[i] += w * l->rgb255.r;
      a->g[i] += w * l->rgb255.g;
      a->b[i] += w * l->rgb255.b;
    } else if (d > l->fall_end + kVertexSkip) {
      // Drops this light for the remaining vertices as well; those handled before keep what they
      // received.
      return;
    }
  }
}

// Without lights the static colours go out as they are.
void CopyStatic(BKG_POLY* p, int n, void* vb, const u16* index) {
  for (int i = 0; i < n; ++i) {
    p->tv[i].color = p->v[i].color;
    if (vb) WriteVb(vb, index[i], p->v[i].color);
  }
}

void LightPortal(BKG_POLY* p, LIGHT_RECORD* const* lights, s32 count, void* vb, const u16* index) {
  const int n = BKG_VertexCount(p);
  // The list is not touched when the count is 0, which lets the tile variant pass null.
  if (count <= 0) {
    CopyStatic(p, n, vb, index);
    return;
  }
  Accum a;
  StartFromStatic(p, n, &a);
  for (s32 i = 0; i < count; ++i) AddPortalLight(p, n, lights[i], &a);
  Finish(p, n, a, vb, index);
}

}  // namespace

void HOLVA_LightBackgroundPolygon(BKG_POLY* p) {
  const int n = BKG_VertexCount(p);
  if (active_lights.count <= 0) {
    CopyStatic(p, n, nullptr, nullptr);
    return;
  }
  Accum a;
  StartFromStatic(p, n, &a);
  const bool vision = HOLVA_LightHooks().special_vision();
  for (s32 li = 0; li < active_lights.count; ++li) {
    const LIGHT_RECORD* l = active_lights.light[li];
    const float reach = l->fall_end + kCentreMargin;
    // Rejects the light by the polygon's centre before any vertex work; a negative reach can never
    // be met.
    if (reach < 0.0f || HOLVA_FastDistance(&p->center, &l->pos) > reach) continue;
    // With the special vision on, only the light's red counts, boosted fourfold, while green and
    // blue are almost nothing on the 0 to 255 scale. A red of 0.5 becomes 4 * 0.5 * 255 = 510
    // before weighting.
    const LIGHT_RGB colour = vision ? LIGHT_RGB{4.0f * l->rgb.r * 255.0f, 0.2f, 0.2f} : l->rgb255;
    for (int i = 0; i < n; ++i) {
      const HOLVA_VEC3 v = Pos(p->v[i]);
      const float d = HOLVA_FastDistance(&v, &l->pos);
      if (d <= l->fall_end) {
        HOLVA_VEC3 dir;
        HOLVA_VecSub(&dir, &l->pos, &v);
        const float inv = 1.0f / d;
        dir.x *= inv, dir.y *= inv, dir.z *= inv;
        float k = HOLVA_VecDot(&dir, &p->nrml[i]) * 0.5f;
        if (k > 1.0f) k = 1.0f;
        if (k <= 0.0f) continue;
        float w = k * l->scaled_intensity;
        if (d > l->fall_start) w *= (l->fall_range - (d - l->fall_start)) * l->inv_range;
        a.r[i] += w * colour.r;
        a.g[i] += w * colour.g;
        a.b[i] += w * colour.b;
      } else if (d > l->fall_end + kVertexSkip) {
        break;
      }
    }
  }
  Finish(p, n, a, nullptr, nullptr);
}

void HOLVA_LightPortalPolygon(BKG_POLY* p, void* room_vb, const u16 index[4]) {
  LightPortal(p, active_lights.light, active_lights.count, room_vb, index);
}

void HOLVA_LightPortalPolygonByTile(BKG_POLY* p, s16 x, s16 z, void* room_vb, const u16 index[4]) {
  // The coordinates are signed, so both ends are tested before they index the table.
  if (x < 0 || x >= BKG_CELLS || z < 0 || z >= BKG_CELLS) {
    LightPortal(p, nullptr, 0, room_vb, index);
    return;
  }
  const TILE_LIGHT_LIST& t = tile_lights[x][z];
  LightPortal(p, t.lights, t.count, room_vb, index);
}
