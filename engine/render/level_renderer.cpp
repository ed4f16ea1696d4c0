/*
 * Draws the level's background for one frame and calls the object drawers through a hook table at
 * fixed points between its own passes. The frame function settles camera, tile rectangle and
 * lights, then finds visible polygons by walking rooms through portals or by rings of tiles around
 * the camera. Portal modes 1 and 2 and the tile grid cull, project, light and queue polygons here;
 * modes 3 and up leave that to the room code. Opaque queues are flushed before decals, transparent
 * polygons and halos, which blend over them. The passes share the global camera, tile rectangle
 * and water phase, so the setup must come first.
 */
#include "engine/render/level_renderer.h"

#include <algorithm>
#include <cmath>

#include "app/base/config_values.h"
#include "app/base/engine_switches.h"
#include "engine/drawing/near_clip.h"
#include "app/base/frame_times.h"
#include "app/base/game_clock.h"
#include "app/draw/draw.h"
#include "app/draw/dynamic_vb.h"
#include "app/draw/fog_vertex.h"
#include "engine/drawing/texture_batches.h"
#include "engine/lights/dynamic_lighting.h"
#include "engine/lights/lights.h"
#include "engine/lights/tile_lights.h"
#include "app/math/transform.h"
#include "engine/render/atmosphere.h"
#include "engine/render/background_draw.h"
#include "engine/render/background_passes.h"
#include "engine/render/portal_visibility.h"
#include "engine/render/room_buffers.h"

using namespace platform::d3d;

HALO_QUAD halo_quads[MAX_HALO_QUADS];
s32 halo_quad_count = 0;
// The slice counts from 0 up to and including the limit, so a limit of 1 alternates 0, 1 and a
// limit of 3 gives a cycle of four frames.
s32 frame_slice = 0, frame_slice_limit = 1;
u32 render_frame_counter = 0;
float holva_water_phase = 0.0f;
// Order x0, x1, z0, z1, both ends inside the grid. TileGridPass indexes the cells with these
// values unchecked, so they must stay clamped.
s32 tile_rect[4] = {0, 0, 0, 0};

namespace {

RENDER_HOOKS g_hooks;

bool EditMode() { return g_hooks.edit_mode(); }
bool MagicSight() { return HOLVA_BackgroundPassHooks().magic_sight(); }
bool DynamicLights() { return holva_render_flags & RENDER_DYNAMIC_LIGHTS; }

s32 Round(float f) {
  s32 v;
  HOLVA_RoundToInt(f, &v);
  return v;
}

// A stored vertex (v) keeps world coordinates in its sx, sy, sz, while the drawn vertex (tv) holds
// the projected ones. This reads the former, so it must not be given a tv.
HOLVA_VEC3 World(const D3DTLVERTEX& v) { return {v.sx, v.sy, v.sz}; }

// The water animation of a prepared polygon's drawn vertices, from the stored vertices.
void AnimateWater(BKG_POLY* p, int n, s32 time) {
  if (p->type & (BKG_WATER | BKG_LAVA)) {
    for (int i = 0; i < n; ++i) {
      // The offset is added to the stored coordinates and not to last frame's result, so the
      // ripple swings by at most 0.0175 either way and cannot build up.
      p->tv[i].tu = p->v[i].tu + std::sin(p->v[i].sx + holva_water_phase) * 0.0175f;
      p->tv[i].tv = p->v[i].tv + std::cos(p->v[i].sz + holva_water_phase) * 0.0175f;
      if (p->type & BKG_LAVA) {
        const HOLVA_VEC3 w = World(p->v[i]);
        HOLVA_LavaVertexColour(&w, &p->tv[i], 0.6f);
      }
    }
  }
  if (p->type & BKG_FLOWING) {
    // Taken from the stored v each frame, so a flowing polygon without water does not drift.
    const float scroll = (p->type & BKG_LAVA) ? time / 12000.0f : time * 0.001f;
    for (int i = 0; i < n; ++i) {
      if (!(p->type & (BKG_WATER | BKG_LAVA))) p->tv[i].tv = p->v[i].tv;
      p->tv[i].tv -= scroll;
    }
  }
}

// Lights, transforms and draws one polygon that reaches behind the near plane, bypassing the
// delayed queue. The light pass leaves its colours in tv, so it has to run before the loop that
// copies them.
void DrawNearPolygon(IDirect3DDevice7* d, BKG_POLY* p, int n) {
  D3DTLVERTEX c[4];
  const bool lit = DynamicLights() && !(p->type & BKG_SELF_LIT);
  if (lit) HOLVA_LightBackgroundPolygon(p);
  for (int i = 0; i < n; ++i) {
    const HOLVA_VEC3 w = World(p->v[i]);
    // The copy brings over the texture coordinates; the position is then replaced by the
    // camera-space one, and the colours are set afterwards.
    c[i] = p->v[i];
    HOLVA_TransformToCamera(&w, &c[i]);
    c[i].color = (p->type & BKG_SELF_LIT) ? 0xFFFFFFFFu : (lit ? p->tv[i].color : p->v[i].color);
    c[i].specular = 0xFF000000u;
  }
  HOLVA_BindTexture(d, editor_view.textures_off ? nullptr : p->tex);
  // PreparePolygon has already rejected polygons facing away, and the clipped triangles need no
  // second test by winding.
  HOLVA_SetCullMode(d, D3DCULL_NONE);
  HOLVA_ClipTriangleNearZ(&c[0], &c[1], &c[2], 0);
  // A quad's corners are stored in strip order, so its second half is 1, 3, 2 and shares the edge
  // 1-2 with the first.
  if (n == 4) HOLVA_ClipTriangleNearZ(&c[1], &c[3], &c[2], 0);
}

// The polygon preparation of the tile-grid pass and the room passes of modes 1 and 2.
void PreparePolygon(IDirect3DDevice7* d, BKG_POLY* p, float depth_factor, s32 time) {
  const int n = BKG_VertexCount(p);
  if (!(p->type & BKG_DOUBLE_SIDED)) {
    const HOLVA_VEC3 cam = active_camera->transform.pos;
    // The vector runs from the camera to vertex 2, which both triangles of a quad share, so one
    // vector serves both normals. A positive product means the normal points away from the camera.
    HOLVA_VEC3 dv{p->v[2].sx - cam.x, p->v[2].sy - cam.y, p->v[2].sz - cam.z};
    if (p->type & BKG_QUAD) {
      // A quad may be bent along its diagonal, so it is dropped when both halves face away; one
      // half facing the camera keeps it whole.
      if (HOLVA_VecDot(&p->normal, &dv) > 0.0f && HOLVA_VecDot(&p->normal2, &dv) > 0.0f) return;
    } else if (HOLVA_VecDot(&p->normal, &dv) > 0.0f) {
      return;
    }
  }
  bool any = false, crossing = false;
  for (int i = 0; i < n; ++i) {
    const HOLVA_VEC3 w = World(p->v[i]);
    HOLVA_TransformVertex(&w, &p->tv[i]);
    any |= p->tv[i].sz > 0.0f;
    HOLVA_VEC3 c;
    HOLVA_TransformToCamera(&w, &c);
    crossing |= c.z < HOLVA_NEAR_PLANE;
  }
  // With no vertex at a positive depth nothing of the polygon can show, so it is dropped before
  // any lighting is paid for.
  if (!any) return;
  if (crossing && !(p->type & BKG_TRANSPARENT)) {
    // A polygon reaching behind the near plane has no valid screen vertices there: it is cut at
    // the near plane in camera space and drawn at once instead of being queued.
    DrawNearPolygon(d, p, n);
    return;
  }
  for (int i = 0; i < n; ++i) p->tv[i].tu = p->v[i].tu, p->tv[i].tv = p->v[i].tv, p->tv[i].specular = 0xFF000000u;
  if (n == 4) p->tv[3].color = p->v[3].color;
  // Software fog goes into the vertices here, ahead of the transparent branch, so both kinds of
  // polygon receive it.
  if (!holva_hardware_fog) HOLVA_FogVertices(p->tv, n);
  // Transparent polygons leave here for their own list, drawn after the opaque ones. They skip the
  // lighting and magic sight steps below.
  if (p->type & BKG_TRANSPARENT) {
    AnimateWater(p, n, time);
    HOLVA_AddTransparentPoly(p);
    return;
  }
  if (p->type & BKG_SELF_LIT) {
    for (int i = 0; i < n; ++i) p->tv[i].color = 0xFFFFFFFFu;
  } else if (DynamicLights()) {
    HOLVA_LightBackgroundPolygon(p);
  } else {
    for (int i = 0; i < n; ++i) p->tv[i].color = p->v[i].color;
  }
  // Magic sight recolours the lit result, so it must follow the lighting above. It takes the place
  // of the water animation, whose ripple and lava colours are not applied.
  if (MagicSight()) {
    for (int i = 0; i < n; ++i) {
      float t = p->tv[i].sz * depth_factor;
      p->tv[i].color = HOLVA_MagicSightColour(&p->nrml[i], t, p->tv[i].color);
    }
  } else {
    AnimateWater(p, n, time);
  }
  HOLVA_AddDelayedPolygon(p);
}

// Resolves a room's polygon reference to the tile's polygon. A tile off the grid or an index past
// the tile's count gives null, which RenderRoom skips.
BKG_POLY* RoomPoly(const ROOM_POLY_REF& r) {
  BKG_GRID* g = active_background;
  if (r.tile_x < 0 || r.tile_z < 0 || r.tile_x >= g->size_x || r.tile_z >= g->size_z) return nullptr;
  BKG_TILE* t = BKG_Tile(g, r.tile_x, r.tile_z);
  return (r.index >= 0 && r.index < t->poly_count) ? &t->polys[r.index] : nullptr;
}

// Compares the polygon's screen bounding box with a rectangle of x0, y0, x1, y1. Touching counts
// as inside: a box spanning x 100 to 200 is kept by a rectangle that starts at 200. The box may
// overlap where the polygon itself does not, which costs a draw but loses nothing.
bool PolyOutsideRect(const BKG_POLY* p, const float rect[4]) {
  const int n = BKG_VertexCount(p);
  float x0 = 1e10f, y0 = 1e10f, x1 = -1e10f, y1 = -1e10f;
  for (int i = 0; i < n; ++i) {
    const HOLVA_VEC3 w = World(p->v[i]);
    HOLVA_SCREEN_POINT s;
    HOLVA_TransformWithCamera(&w, &s, active_camera);  // as the screen-rectangle traversal projects
    x0 = std::fmin(x0, s.sx), y0 = std::fmin(y0, s.sy), x1 = std::fmax(x1, s.sx), y1 = std::fmax(y1, s.sy);
  }
  return x1 < rect[0] || x0 > rect[2] || y1 < rect[1] || y0 > rect[3];
}

void RenderRoom(IDirect3DDevice7* d, s32 room, bool by_rect, float depth_factor, s32 time) {
  // The range is checked before the array is read, and a room the traversal did not reach this
  // frame draws nothing.
  if (room < 0 || room >= room_visibility_size || room_visibility[room].seen == 0) return;
  const ROOM_VISIBILITY& vis = room_visibility[room];
  if (by_rect) HOLVA_DrawRectOutline(d, vis.rect[0], vis.rect[1], vis.rect[2], vis.rect[3], 0.0f, 0xFF0000FFu);
  const ROOM_ENTRY& e = portal_set->rooms[room];
  for (s32 k = 0; k < e.poly_count; ++k) {
    BKG_POLY* p = RoomPoly(e.polys[k]);
    if (!p || (p->type & (BKG_NO_STATIC_LIGHT | 0x80000))) continue;
    // Mode 1 tests against the room's screen rectangle, mode 2 against its frustums. For the
    // sphere test, the rhw of the first stored vertex serves as the polygon's radius around its
    // centre.
    if (by_rect ? PolyOutsideRect(p, vis.rect) : HOLVA_SphereCulledByRoom(&vis, &p->center, p->v[0].rhw)) continue;
    PreparePolygon(d, p, depth_factor, time);
  }
}

// Mode 0: the rings of cells around the camera. The frame has just cleared the treat marks of
// the tile rectangle; this pass marks every cell of the rectangle that it treats and sets its
// visible height range from the tile, so that a level without rooms is drawn.
void TileGridPass(IDirect3DDevice7* d, s32 radius, float depth_factor, s32 time) {
  BKG_GRID* g = active_background;
  const s32 cx = std::clamp<s32>(active_camera->tile_x, 1, g->size_x - 1);
  const s32 cz = std::clamp<s32>(active_camera->tile_z, 1, g->size_z - 1);
  for (s32 z = tile_rect[2]; z <= tile_rect[3]; ++z)
    for (s32 x = tile_rect[0]; x <= tile_rect[1]; ++x) {
      BKG_CELL& c = g->cells[x][z];
      const BKG_TILE* t = BKG_Tile(g, x, z);
      c.treat = 1;
      c.visible_low_y = t->lowest_y;
      c.visible_high_y = t->highest_y;
      // A low bound above the high one means the tile has no valid stored range, so both are asked
      // for again. Left inverted, the range would reject polygons in the height test below.
      if (c.visible_low_y > c.visible_high_y) {
        c.visible_low_y = HOLVA_TileLowestY(x, z);
        c.visible_high_y = HOLVA_TileHighestY(x, z);
      }
    }
  for (s32 r = 0; r <= radius; ++r)
    for (s32 z = cz - r; z <= cz + r; ++z)
      for (s32 x = cx - r; x <= cx + r; ++x) {
        // Keeps the border of the square, since its inside was handled by smaller rings. For r = 2
        // the loops visit 25 cells, skip the inner 9 and treat 16, so tiles are queued from near
        // to far.
        if (x != cx - r && x != cx + r && z != cz - r && z != cz + r) continue;
        if (x < 0 || z < 0 || x >= g->size_x || z >= g->size_z) continue;
        if (x < tile_rect[0] || x > tile_rect[1]) continue;
        const BKG_CELL& c = g->cells[x][z];
        if (!c.treat || c.poly_count <= 0) continue;
        BKG_TILE* t = BKG_Tile(g, x, z);
        for (s32 i = 0; i < t->poly_count; ++i) {
          BKG_POLY* p = &t->polys[i];
          if (p->type & (BKG_NO_STATIC_LIGHT | 0x80000)) continue;
          // Skips a polygon lying wholly above or below the cell's visible height range; one that
          // merely touches it is kept.
          if (p->min.y > c.visible_high_y || p->max.y < c.visible_low_y) continue;
          PreparePolygon(d, p, depth_factor, time);
        }
      }
}

// Draws the quads gathered during the frame and empties the list. Depth writes and culling are
// left switched off, and RenderBackground restores them right after.
void DrawHalos(IDirect3DDevice7* d) {
  if (halo_quad_count <= 0) return;
  HOLVA_BindTexture(d, nullptr);
  HOLVA_SetBlendFunc(d, D3DBLEND_SRCCOLOR, D3DBLEND_ONE);
  HOLVA_SetAlphaBlendEnable(d, 1);
  HOLVA_SetCullMode(d, D3DCULL_NONE);
  HOLVA_SetZWriteEnable(d, 0);
  // The counter is filled elsewhere and may pass the array's size, so the loop stops at whichever
  // is smaller.
  for (s32 i = 0; i < std::min(halo_quad_count, MAX_HALO_QUADS); ++i) {
    HALO_QUAD& q = halo_quads[i];
    // A zero colour in vertex 2 marks a darkening halo. It is drawn with a blend that scales the
    // screen by one minus the source colour, then the additive blend is put back for the next
    // quad.
    if (q.v[2].color == 0) {
      HOLVA_SetBlendFunc(d, D3DBLEND_ZERO, D3DBLEND_INVSRCCOLOR);
      q.v[2].color = 0xFF000000u;
      HOLVA_DrawPrimitiveCounted(d, D3DPT_TRIANGLEFAN, 0x1C4, q.v, 4, 0);
      HOLVA_SetBlendFunc(d, D3DBLEND_SRCCOLOR, D3DBLEND_ONE);
    } else {
      HOLVA_DrawPrimitiveCounted(d, D3DPT_TRIANGLEFAN, 0x1C4, q.v, 4, 0);
    }
  }
  halo_quad_count = 0;
  HOLVA_SetAlphaBlendEnable(d, 0);
}

}  // namespace

RENDER_HOOKS& HOLVA_RenderHooks() { return g_hooks; }

// The vertex format picks both the cast and the matching dynamic buffer, so the caller's data must
// really have that layout. Another format, or a buffer not yet created, is drawn straight from
// memory.
void HOLVA_DrawWorldTriangles(IDirect3DDevice7* d, DWORD fvf, const void* vertices, DWORD count) {
  s32 n = static_cast<s32>(count);
  if (fvf == FVF_SMY_D3DVERTEX && DynamicVB) {
    ORV_DrawPrimitiveVB(d, D3DPT_TRIANGLELIST, fvf, static_cast<const SMY_D3DVERTEX*>(vertices), &n, 0, DynamicVB);
  } else if (fvf == FVF_SMY_D3DVERTEX3 && DynamicVB3) {
    ORV_DrawPrimitiveVB(d, D3DPT_TRIANGLELIST, fvf, static_cast<const SMY_D3DVERTEX3*>(vertices), &n, 0, DynamicVB3);
  } else {
    d->DrawPrimitive(D3DPT_TRIANGLELIST, fvf, const_cast<void*>(vertices), count, 0);
  }
}

// Adds to the coordinates already in the vertex, so the caller must reload them each frame or the
// ripple accumulates. The swing is amount x 0.05: an amount of 0.35 gives the 0.0175 used by
// AnimateWater.
void HOLVA_WaterVertexUV(const HOLVA_VEC3* w, D3DTLVERTEX* v, float amount) {
  v->tu += std::sin(w->x + holva_water_phase) * amount * 0.05f;
  v->tv += std::cos(w->z + holva_water_phase) * amount * 0.05f;
}

void HOLVA_LavaVertexColour(const HOLVA_VEC3* w, D3DTLVERTEX* v, float amount) {
  // Brightness swings around 1 by 0.05 x amount. With the 0.6 used for polygons it runs from 0.97
  // to 1.03, so a channel of 200 moves between 194 and 206.
  const float c = 1.0f - std::sin(w->x + holva_water_phase + w->z) * 0.05f * amount;
  auto ch = [c](u32 b) { return static_cast<u32>(std::clamp(Round(b * c), 0, 255)); };
  const u32 col = v->color;
  v->color = 0xFF000000u | ch(col >> 16 & 0xFF) << 16 | ch(col >> 8 & 0xFF) << 8 | ch(col & 0xFF);
}

// Builds the colour from the normal and the depth: red fades out sooner than blue, and green is
// fixed at 30. For a normal of (0, 1, 0), t = 0 gives red 146 and blue 223, while t = 1 gives red
// 0 and blue 32. The lit red is a lower bound for red, but not once the red term has dropped to
// zero or below.
u32 HOLVA_MagicSightColour(const HOLVA_VEC3* n, float t, u32 lit) {
  t = std::clamp(t, 0.0f, 1.0f);
  float red = (std::fabs(n->z) + std::fabs(n->y) + (0.6f - t) * 6.0f) / 8.0f;
  s32 r = 0;
  if (red > 0.0f) r = std::max(static_cast<s32>(red * 255.0f), static_cast<s32>(lit >> 16 & 0xFF));
  r = std::min(r, 255);
  const s32 b = std::clamp(Round((std::fabs(n->y) + std::fabs(n->x) + (1.0f - t) * 6.0f) / 8.0f * 255.0f), 0, 255);
  return 0xFF001E00u | static_cast<u32>(r) << 16 | static_cast<u32>(b);
}

void HOLVA_RenderRooms2D(IDirect3DDevice7* d, float f, s32 time) {
  // The rectangles in room_visibility come from the 2D traversal, which must have run this frame.
  // Emptying the list afterwards keeps a second call from queueing the rooms again.
  for (s32 r : visible_rooms) RenderRoom(d, r, true, f, time);
  visible_rooms.clear();
}

void HOLVA_RenderRooms3D(IDirect3DDevice7* d, float f, s32 time) {
  for (s32 r : visible_rooms) RenderRoom(d, r, false, f, time);
  visible_rooms.clear();
}

void HOLVA_PortalCullAllRooms(IDirect3DDevice7* d, float f, s32 time) {
  // The blend is set once, ahead of the loop. The room list is not emptied here;
  // ResetRoomVisibility does that before the next traversal.
  HOLVA_SetBlendFunc(d, D3DBLEND_ZERO, D3DBLEND_INVSRCCOLOR);
  for (s32 r : visible_rooms)
    if (r < room_visibility_size) HOLVA_PortalCull(d, r, &room_visibility[r], f, time);
}

void HOLVA_RenderBackground(int call_mode, int unused) {
  HOLVA_RenderBackground(HOLVA_CurrentDevice(), call_mode, unused);
}

void HOLVA_RenderBackground(IDirect3DDevice7* d, int call_mode, int) {
  // 1. Frame counters.
  ++render_frame_counter;
  // Higher detail means fewer slices: a setting of 0 gives 3, 1 gives 2, and 2 or more gives 1.
  // Without a configuration the limit is 1.
  frame_slice_limit = g_config ? std::clamp(3 - g_config->other_details, 1, 3) : 1;
  if (++frame_slice > frame_slice_limit) frame_slice = 0;
  // Holding the slice at 0 makes each of these frames count as the refreshing one.
  if (EditMode() || g_hooks.book_open()) frame_slice = 0;
  // 3. Time and the water phase.
  const s32 time = static_cast<s32>(FrameTime);
  // The phase is in radians and advances by 1 every 2000 ms, so a full ripple takes about 12.6
  // seconds whatever the frame rate.
  holva_water_phase += FrameDelta * 0.0005f;
  // Call mode 3 advances the counters and the water but draws nothing. It leaves before the light
  // worker is held, so there is nothing to release.
  if (call_mode == 3) return;
  BKG_GRID* g = active_background;
  if (!d || !g || !g->tiles || g->size_x <= 0 || g->size_z <= 0) return;
  // Paired with the release on the last line. There is no return between the two, and one added
  // there would have to release the worker first.
  HOLVA_HoldLightWorker();
  // 5, 6. Camera and the tile rectangle.
  CAMERA_STATE* cam = active_camera;
  const s32 radius = cam->tiles_to_draw + 4;
  HOLVA_PrepareCameraFull();
  s32 tx, tz;
  HOLVA_RoundToInt(cam->transform.pos.x * g->inv_tile_size_x, &tx);
  HOLVA_RoundToInt(cam->transform.pos.z * g->inv_tile_size_z, &tz);
  cam->tile_x = std::clamp<s32>(tx, 0, g->size_x - 1);
  cam->tile_z = std::clamp<s32>(tz, 0, g->size_z - 1);
  tile_rect[0] = std::clamp<s32>(cam->tile_x - radius, 0, g->size_x - 1);
  tile_rect[1] = std::clamp<s32>(cam->tile_x + radius, 0, g->size_x - 1);
  // Rows stop at size_z - 2, while columns run to size_x - 1. On a 160 x 160 grid with radius 14
  // and the camera at tile (5, 158), the rectangle is x 0 to 19 and z 144 to 158.
  tile_rect[2] = std::clamp<s32>(cam->tile_z - radius, 0, std::max(0, g->size_z - 2));
  tile_rect[3] = std::clamp<s32>(cam->tile_z + radius, 0, std::max(0, g->size_z - 2));
  BKG_Tile(g, cam->tile_x, cam->tile_z)->treat = 1;
  // 7. Depth factor, the frame slice held at 0 for the background.
  const float depth_factor = 1.0f / (cam->clip_depth * (cam->clip_depth > 0 ? cam->fog_end / cam->clip_depth : 1.2f));
  // The background passes below see slice 0; the real value returns before the object hooks run.
  const s32 saved_slice = frame_slice;
  frame_slice = 0;
  // 8, 9. Dynamic lights and the view direction.
  if (DynamicLights()) HOLVA_ApplyDynLights(tile_rect[0], tile_rect[2], tile_rect[1], tile_rect[3]);
  {
    const float yaw = cam->angle.y * 0.017453292f, pitch = cam->angle.x * 0.017453292f;
    HOLVA_VEC3 v{-std::sin(yaw), std::sin(pitch), std::cos(yaw)};
    const float l = HOLVA_FastSqrt(HOLVA_VecDot(&v, &v));
    // The vertical part is not scaled against the horizontal ones, so the length must be divided
    // out. Pitch 30 and yaw 0 give (0, 0.5, 1), length about 1.118, hence (0, 0.447, 0.894).
    if (l > 0.0f) v.x /= l, v.y /= l, v.z /= l;
    cam->view_direction = v;
  }
  // 10. Treat marks of the rectangle and the per-tile light lists.
  for (s32 x = tile_rect[0]; x < tile_rect[1]; ++x)
    for (s32 z = tile_rect[2]; z <= tile_rect[3]; ++z) g->cells[x][z].treat = 0;
  HOLVA_EmptyTileLights();
  // 12. Visibility and the background polygons. The device's view is set explicitly in every
  // mode, before any untransformed draw.
  HOLVA_SetDeviceView(d);
  const float room_factor = static_cast<float>(static_cast<s32>(depth_factor));
  if (holva_portal_mode != 0 && portal_set) {
    camera_room = HOLVA_PortalGetRoomAt(&cam->transform.pos, 1);
    // Outside any room no background polygon is prepared this frame, but the object and halo
    // passes still run.
    if (camera_room >= 0) {
      // Portal marks, rectangles and frustums of the last frame must be dropped before a
      // traversal, or portals already taken would be refused.
      HOLVA_ResetRoomVisibility();
      switch (holva_portal_mode) {
        case 1:
          HOLVA_PortalTraverse2D(camera_room, 0, 0, static_cast<float>(cam->view_rect.right),
                                 static_cast<float>(cam->view_rect.bottom));
          HOLVA_RenderRooms2D(d, room_factor, time);
          break;
        case 2:
          HOLVA_BuildCameraFrustum(d, &camera_frustum);
          portal_visible_count = HOLVA_PortalTraverse3D(camera_room, &camera_frustum);
          HOLVA_RenderRooms3D(d, room_factor, time);
          break;
        case 3:
          HOLVA_BuildCameraFrustum(d, &camera_frustum);
          portal_visible_count = HOLVA_PortalTraverse3D(camera_room, &camera_frustum);
          break;
        default:
          HOLVA_BuildCameraFrustum(d, &camera_frustum);
          portal_visible_count = HOLVA_PortalTraverse3D(camera_room, &camera_frustum);
          HOLVA_PortalCullAllRooms(d, room_factor, time);
          break;
      }
      portal_stats.rooms = static_cast<s32>(visible_rooms.size());
      portal_stats.visible = portal_visible_count;
    }
  } else {
    TileGridPass(d, radius, depth_factor, time);
  }
  // 14. Blob shadows.
  if (!MagicSight()) HOLVA_RenderBlobShadows(d);
  // 15 to 19. Objects and the opaque batches.
  frame_slice = saved_slice;
  if (holva_portal_mode < 3) HOLVA_FlushDelayedPolygons(d);
  g_hooks.thrown_objects(d, static_cast<s32>(FrameDelta));
  g_hooks.interactive_objects(d);
  // The dragged object may queue polygons after the flush above, so the queue is flushed again
  // when it reports a draw.
  if (g_hooks.dragged_object(d) && holva_portal_mode < 3) HOLVA_FlushDelayedPolygons(d);
  HOLVA_RenderTextureBatchesOfKind(1);
  // 21. Decals, blended batches, rooms or transparent polygons.
  if (cam->mode != 1) {
    HOLVA_DrawFlyingEye(d);
    // From here on the drawing blends: it is still tested against the opaque depth but must not
    // write its own, or nearer layers would hide later ones.
    HOLVA_SetZWriteEnable(d, 0);
    if (boom_count > 0) HOLVA_RenderBooms(d);
    HOLVA_RenderAllTextureBatches();
    if (holva_portal_mode >= 3 && portal_set) {
      HOLVA_RenderRooms(d);
    } else if (transparent_list.count > 0) {
      HOLVA_RenderTransparentPolys(d, depth_factor);
    }
  }
  // 22, 23. Halos and the closing states.
  DrawHalos(d);
  // Puts back the states that later drawers expect, undoing what the halos and the blended passes
  // changed.
  HOLVA_SetCullMode(d, D3DCULL_CCW);
  HOLVA_SetAlphaBlendEnable(d, 0);
  HOLVA_SetZWriteEnable(d, 1);
  HOLVA_EndRoomFrame();
  HOLVA_ReleaseLightWorker();
}
