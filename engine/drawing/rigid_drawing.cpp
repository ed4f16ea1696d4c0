// The drawing of rigid objects: placed by angles, a quaternion or a matrix, transformed and
// projected, culled by tiles, screen and portals, lit (or coloured from the last lighting
// frame), tinted and dissolved, and emitted face by face into the texture batches with
// their bump, refinement, metal glint and halo extras.
#include <algorithm>
#include <cmath>

#include "app/base/config_values.h"
#include "app/base/game_clock.h"
#include "app/base/screen_metrics.h"
#include "app/draw/fog_vertex.h"
#include "engine/drawing/near_clip.h"
#include "engine/drawing/object_internal.h"
#include "engine/drawing/scene_objects.h"
#include "engine/drawing/texture_batches.h"
#include "engine/background/background.h"
#include "app/math/angle.h"
#include "app/math/camera.h"
#include "app/math/transform.h"
#include "platform/random/random.h"

using namespace objdraw;
using platform::random::RandUnit;

// Places a rigid mesh in the world, projects it and sends its visible faces to the batches of
// their textures. World corners go to vertexlist3, where the lighting reads them, while camera and
// screen values go to vertexlist, so the transform has to finish before lighting and emission.
// When no angles are passed, the turn comes from the global quaternion or matrix. Colours are
// worked out in lighting frames and taken from the face cache in the others. An object's world box
// is first turned inside out, then grown vertex by vertex.
void HOLVA_ObjectBBoxReset(IO_RECORD* io) {
  DRAW_IO_STATE s;
  if (!ReadIo(io, &s) || !s.bbox) return;
  // With low ends at 1e8 and high ends at -1e8, the first point added becomes both corners of the
  // box.
  for (int k = 0; k < 3; ++k) s.bbox[k] = 1e8f, s.bbox[3 + k] = -1e8f;
}

// Only meaningful after HOLVA_ObjectBBoxReset, as it can grow the box but never shrink it.
void HOLVA_ObjectBBoxExtend(IO_RECORD* io, const HOLVA_VEC3* p) {
  DRAW_IO_STATE s;
  if (!ReadIo(io, &s) || !s.bbox) return;
  Extend(s.bbox, *p);
}

namespace objdraw {
// Invisibility and scale of a drawn object (the invisibility spell seen through by the player's intuition).
void Invisibility(const DRAW_IO_STATE& s, float* v, float* scale) {
  float x = s.invisibility;
  // Values above 1 are folded down by one: 1.4 counts as 0.4, while exactly 1 stays 1.
  if (x > 1) x -= 1;
  if (!s.player && x > 0 && OwnView() && s.invisibility_spell >= 0) {
    const float intuition = PlayerSkill(1);
    // With x = 1, a spell of 2 and an intuition of 40, 20 is below 40 and x becomes 1 - (0.2 +
    // 0.4) = 0.4. The floor of 0.1 keeps the object slightly transparent.
    if (float(s.invisibility_spell) * 10 < intuition)
      x = std::clamp(x - (float(s.invisibility_spell) * 0.1f + intuition * 0.01f), 0.1f, 1.0f);
  }
  *v = x;
  *scale = s.scale;
}
}  // namespace objdraw

// Fills both outputs in either case; without an object they are 0 and 1.
void HOLVA_ObjectInvisibility(IO_RECORD* io, float* v, float* scale) {
  DRAW_IO_STATE s;
  if (!ReadIo(io, &s)) {
    *v = 0, *scale = 1;
    return;
  }
  Invisibility(s, v, scale);
}

void HOLVA_DrawObjectWithMatrix(IDirect3DDevice7* device, HV3DOBJ* mesh, const HOLVA_MATRIX* matrix,
                                const HOLVA_VEC3* position, IO_RECORD* io, OBJ_LINK_TRANSFORM* link) {
  if (!matrix) return;
  const HOLVA_QUAT* q = holva_draw_quat;
  const HOLVA_MATRIX* m = holva_draw_matrix;
  // The quaternion is cleared because the drawing prefers it to the matrix.
  holva_draw_quat = nullptr;
  holva_draw_matrix = matrix;
  // The null angles make the drawing take its turn from the globals.
  HOLVA_DrawObject(device, mesh, nullptr, position, io, link);
  // Both globals are put back, so a draw nested in another leaves the outer turn as it was.
  holva_draw_matrix = m;
  holva_draw_quat = q;
}

namespace {

bool TileCulled(const HOLVA_VEC3& p) {
  const BKG_GRID* g = active_background;
  if (!g || !g->tiles) return false;
  // Rounds to the nearest tile: with an inverse size of 0.01, x = 349 falls on tile 3 and x = 360
  // on tile 4.
  const s32 tx = s32(std::lround(p.x * g->inv_tile_size_x)), tz = s32(std::lround(p.z * g->inv_tile_size_z));
  // The renderer marks the cells of the tiles it draws this frame (the grid's cell copies).
  const s32 sx = std::min<s32>(g->size_x, BKG_CELLS), sz = std::min<s32>(g->size_z, BKG_CELLS);
  // Tiles at or beyond the border are never culled, as the search below would leave the cell
  // array.
  if (tx < 1 || tx >= sx - 1 || tz < 1 || tz >= sz - 1) return false;
  // Culled only when the tile and its eight neighbours are all unmarked, so an object reaching
  // over a tile edge is kept.
  for (s32 z = tz - 1; z <= tz + 1; ++z)
    for (s32 x = tx - 1; x <= tx + 1; ++x)
      if (g->cells[x][z].treat) return false;
  return true;
}

// The dissolve of a rigid object: false when it destroyed the object.
bool RigidDissolve(IO_RECORD* io, DRAW_IO_STATE& s, bool* effect, float rgb[3]) {
  // True means that drawing goes on, here because no dissolve is running.
  if (!s.effect_flags || !s.dissolve_start || !(*s.effect_flags & DRAW_EFFECT_DISSOLVE)) return true;
  if (s.show_state == DRAW_SHOW_STATE_WAITING) {
    const u32 now = ORV_TIME_GetUInt();
    if (*s.dissolve_start >= now) *s.dissolve_start = now;
    return true;
  }
  // Float subtraction keeps a start in the future negative, which the next test treats as not yet
  // begun.
  const float e = float(ORV_TIME_GetUInt()) - float(*s.dissolve_start);
  if (e <= 0) return true;
  if (e < 3000) {
    *effect = true, rgb[0] = 1, rgb[1] = rgb[2] = 1 - e / 3000;
    // From 3000 to 8000 the second particle stage runs and the tint found by the caller is left
    // alone.
    HOLVA_ObjectDrawHooks().particles(io, 1);
  } else if (e < 8000) {
    HOLVA_ObjectDrawHooks().particles(io, 2);
  } else {
    *s.dissolve_start = 0;
    if (s.flags & DRAW_IO_CHARACTER) {
      HOLVA_ObjectDrawHooks().dissolve_burst(io, false);
      if (!(*s.effect_flags & DRAW_EFFECT_BY_SPELL)) {
        *s.effect_flags &= ~DRAW_EFFECT_DISSOLVE;
        // Only queued here, since the object is still being drawn; the outermost DRAW_SCOPE
        // carries it out.
        QueueDestroy(io);
        return false;
      }
      *s.effect_flags &= ~(DRAW_EFFECT_DISSOLVE | DRAW_EFFECT_BY_SPELL);
      HOLVA_ObjectDrawHooks().dissolve_spell_end(io, false);
    }
  }
  return true;
}

u32 VisionRecolour(u32 colour, const OBJ_VERTEX& v, const HOLVA_VEC3& n) {
  const float depth = active_camera->clip_depth * active_camera->transform.inv_fog_end;
  // The vertex's rhw relative to this depth gives nn, from 0 for far to 1 for near; a zero depth
  // counts as far.
  const float nn = std::clamp(depth != 0 ? v.rhw / depth : 0.0f, 0.0f, 1.0f);
  // For nn = 0 and a normal along z, r is (1 + 3.6) / 8 = 0.575, a red of 146, and the blue below
  // is 191.
  const float r = (std::fabs(n.y) + std::fabs(n.z) + (0.6f - nn) * 6) * 0.125f;
  s32 red = s32((colour >> 16) & 0xFF);
  // A negative r removes the red altogether; otherwise the brighter of the computed and the
  // incoming red is kept.
  red = r < 0 ? 0 : std::min(255, std::max(s32(255 * r), red));
  const s32 blue = std::min(255, s32(255 * ((std::fabs(n.x) + std::fabs(n.y) + (1 - nn) * 6) * 0.125f)));
  return 0xFF000000u | (u32(red) << 16) | (30u << 8) | u32(blue < 0 ? 0 : blue);
}

// The halo of one face of a rigid object: its corners shaded by how much they face sideways,
// and a quad along the two brightest corners.
void RigidHalo(D3DTLVERTEX* t, const OBJ_FACE& f, const HV3DOBJ* mesh, const DRAW_HALO& halo, float h, s32 fi) {
  float q[3];
  for (int k = 0; k < 3; ++k) {
    HOLVA_VEC3 n = mesh->vertexlist[f.vid[k]].norm;
    // Without a draw matrix the normals are turned by the main camera's yaw instead.
    if (holva_draw_matrix) {
      HOLVA_VecRotateByMatrix(holva_draw_matrix, &n, &n);
    } else {
      const float yaw = HOLVA_AngleMod360(main_camera.angle.y) * HOLVA_DEG2RAD;
      const float c = std::cos(yaw), s = std::sin(yaw);
      n = {n.x * c + n.z * s, n.y, n.z * c - n.x * s};
    }
    // Brightest where the normal is sideways: n.z = 0 gives 255, n.z = 1 or -1 gives 127.5.
    q[k] = std::clamp(255 - std::fabs(n.z * 127.5f), 0.0f, 255.0f);
    s32 r, g, b;
    HOLVA_RoundToInt(q[k] * halo.rgb[0], &r);
    HOLVA_RoundToInt(q[k] * halo.rgb[1], &g);
    HOLVA_RoundToInt(q[k] * halo.rgb[2], &b);
    t[k].color = 0xFF000000u | (u32(r & 0xFF) << 16) | (u32(g & 0xFF) << 8) | u32(b & 0xFF);
  }
  // The corner colours have already been replaced at this point; only the quad is left out for a
  // dim face.
  if (q[0] + q[1] + q[2] <= 150) return;
  int o[3] = {0, 1, 2};
  // Orders the corner indices from bright to dim, with ties in corner order: 130, 255, 200 gives
  // 1, 2, 0.
  std::stable_sort(o, o + 3, [&](int x, int y) { return q[x] > q[y]; });
  if (!(q[o[0]] > 70 && q[o[1]] > 60)) return;
  const D3DTLVERTEX &n1 = t[o[0]], &o1 = t[o[1]], &third = t[o[2]];
  // Swings between 0.6 and 0.8 with game time; adding the face index puts neighbouring faces out
  // of step.
  const float wobble = std::sin((float(fi) + GameClock.game_time) * 0.01f) * 0.1f + 0.7f;
  // A wobble of 0.7, radius 10 and h 0.5 give 0.7 * 10 * 1.5 * 0.5 * 0.6 = 3.15.
  const float scale = wobble * halo.radius * 1.5f * h * 0.6f;
  // Pushes a corner away from the dimmest one on the screen, with a little random jitter, so the
  // quad reaches outward over the brightest edge.
  auto moved = [&](const D3DTLVERTEX& k) {
    float dx = k.sx - third.sx, dy = k.sy - third.sy;
    const float len = std::sqrt(dx * dx + dy * dy);
    // Corners that coincide on the screen have no direction; only the jitter moves them.
    if (len > 0) dx /= len, dy /= len;
    if (dx < 0) dx *= 1.2f, dy *= 1.2f;
    D3DTLVERTEX m = k;
    m.sx += (dx + 0.2f - 0.1f * RandUnit()) * scale;
    m.sy += (dy + 0.2f - 0.1f * RandUnit()) * scale;
    m.rhw *= 0.8f;
    return m;
  };
  // Runs around the quad: inner, outer, outer, inner. The inner ends keep their corner colours and
  // the outer ends are darkened to black.
  D3DTLVERTEX quad[4] = {n1, moved(n1), moved(o1), o1};
  quad[1].color = 0xFF000000u;
  quad[2].color = (halo.flags & DRAW_HALO_NEGATIVE) ? 0 : 0xFF000000u;
  // Sets the inner edge slightly deeper than the face it starts from.
  if (holva_objects_zbuffer) quad[0].sz += 0.0001f, quad[3].sz += 0.0001f;
  HOLVA_ObjectDrawHooks().halo_quad(quad);
}

void DrawObjectClipped(HV3DOBJ* mesh, const HOLVA_VEC3* angles, const HOLVA_VEC3* position, IO_RECORD* io,
                       OBJ_LINK_TRANSFORM* link) {
  if (!mesh || !position) return;
  float* rect = holva_draw_rect;
  // If no vertex projects usefully, the rectangle stays inside out and the test further down
  // counts it as off screen.
  rect[0] = rect[1] = 32000, rect[2] = rect[3] = -32000;
  DRAW_IO_STATE s;
  const bool has = ReadIo(io, &s);
  // The player, linked parts and forced drawing are exempt from tile culling.
  if (has && !s.player && !link && !holva_draw_everything && !holva_drawing_linked && TileCulled(*position)) return;
  float v = 0, scale = 1;
  if (has)
    Invisibility(s, &v, &scale);
  else if (holva_handed_invisibility != 0)
    v = holva_handed_invisibility > 1 ? holva_handed_invisibility - 1 : holva_handed_invisibility;

  RIGID_TURN turn;
  // Angles win over the quaternion, and the quaternion over the matrix; with none of them the
  // vertices are not turned.
  if (angles) {
    float a[3] = {angles->x, angles->y, angles->z};
    if (link)
      for (int k = 0; k < 3; ++k) a[k] = HOLVA_AngleMod360(a[k] + link->angles[k]);
    turn.SetAngles(a);
  } else if (holva_draw_quat) {
    turn.q = holva_draw_quat;
  } else {
    turn.m = holva_draw_matrix;
  }
  // Has to precede the vertex loop, which only extends the box.
  if (has) HOLVA_ObjectBBoxReset(io);
  if (mesh->vertexlist3.size() < mesh->vertexlist.size()) mesh->vertexlist3.resize(mesh->vertexlist.size());
  HOLVA_VEC3 pivot{0, 0, 0};
  const bool about_box = !angles && has && !link && mesh->pbox && !mesh->pbox->points.empty();
  if (about_box) {
    const HOLVA_VEC3& p0 = mesh->pbox->points[0].initpos;
    // The pivot is subtracted before the turn and not added back, so this point of the mesh lands
    // exactly on position.
    pivot = {scale * p0.x - mesh->point0.x, scale * p0.y - mesh->point0.y, scale * p0.z - mesh->point0.z};
  }
  const float sw = float(screen_metrics.width), sh = float(screen_metrics.height);
  for (size_t i = 0; i < mesh->vertexlist.size(); ++i) {
    OBJ_VERTEX& v1 = mesh->vertexlist[i];
    HOLVA_VEC3 o = v1.pos;
    // A linked part is measured from its link offset before scaling, so it turns about the joint.
    if (link && !angles && holva_draw_matrix)
      o = {scale * (o.x - link->offset.x), scale * (o.y - link->offset.y), scale * (o.z - link->offset.z)};
    else if (scale != 1.0f)
      o = {scale * o.x, scale * o.y, scale * o.z};
    if (angles) {
      o = turn.Forward(o);
    } else {
      if (about_box) o = {o.x - pivot.x, o.y - pivot.y, o.z - pivot.z};
      if (holva_draw_quat)
        o = turn.Forward(o);
      else if (holva_draw_matrix)
        HOLVA_VecRotateByMatrix(holva_draw_matrix, &o, &o);
    }
    HOLVA_VEC3& w = mesh->vertexlist3[i].pos;
    w = {o.x + position->x, o.y + position->y, o.z + position->z};
    HOLVA_TransformToCamera(&w, &v1.world);
    HOLVA_ProjectToScreen(&v1.world, &v1);
    // Vertices behind the camera or projected very far out would spoil the rectangle; they still
    // count in the world box.
    if (v1.rhw > 0 && std::fabs(v1.sx) <= 32000 && std::fabs(v1.sy) <= 32000) {
      rect[0] = std::min(rect[0], v1.sx), rect[1] = std::min(rect[1], v1.sy);
      rect[2] = std::max(rect[2], v1.sx), rect[3] = std::max(rect[3], v1.sy);
    }
    if (s.bbox) Extend(s.bbox, w);
  }
  const bool off_screen = rect[2] <= 1 || rect[0] >= sw - 1 || rect[3] <= 1 || rect[1] >= sh - 1;
  if (!off_screen) {
    // Linked parts are not tested against portals on their own.
    if (!link && HOLVA_ObjectDrawHooks().portal_cull(io, mesh, position, rect) == 1) return;
    float vision[3] = {has ? s.vision_rgb[0] : 1, has ? s.vision_rgb[1] : 1, has ? s.vision_rgb[2] : 1};
    if (holva_lighting_frame)
      HOLVA_LightRigidObject(io, vision, angles, position, mesh, holva_draw_matrix, holva_draw_quat);
    ++holva_drawn_objects;

    // Object effects.
    bool effect = false;
    float erg[3] = {1, 1, 1};
    float h = 0;
    const float clip = active_camera->clip_depth;
    const float dist = HOLVA_FastDistance(position, &active_camera->transform.pos);
    const bool halo = has && (s.halo.flags & DRAW_HALO_ON);
    // Fades with distance: for clip 2000 and dist 200, 0.9 to the sixth is about 0.53; at dist
    // 1000 the result is held at 0.25.
    if (halo && clip > 0) h = std::clamp(std::pow((clip - dist) / clip, 6.0f), 0.25f, 0.9f);
    if (has) {
      effect = HOLVA_ObjectTint(s, erg);
      // Comes after the tint so that the first dissolve stage replaces it. False means the object
      // is queued for destruction, and no face is emitted.
      if (!RigidDissolve(io, s, &effect, erg)) return;
    }
    // The bump range follows the clip depth: 400 for a depth of 2000, at most 600, and none when
    // the depth is too short.
    const bool bump = has && holva_bump_mode != 0 && (s.flags & DRAW_IO_BUMP) &&
                      dist < std::clamp(clip * 0.3f - 200, 0.0f, 600.0f);
    const bool refine = has && (s.flags & DRAW_IO_REFINEMENT);
    const bool near_on = g_menu_driven.clear_near_correction;
    const bool vision_on = SpecialVision();
    u32* cache = FaceCache(mesh);
    const size_t nv = mesh->vertexlist.size();

    for (s32 fi = 0; fi < mesh->nbfaces(); ++fi) {
      const OBJ_FACE& f = mesh->facelist[fi];
      if (f.vid[0] >= nv || f.vid[1] >= nv || f.vid[2] >= nv) continue;
      const OBJ_VERTEX* c1[3] = {&mesh->vertexlist[f.vid[0]], &mesh->vertexlist[f.vid[1]], &mesh->vertexlist[f.vid[2]]};
      const HOLVA_VEC3 world[3] = {mesh->vertexlist3[f.vid[0]].pos, mesh->vertexlist3[f.vid[1]].pos,
                                   mesh->vertexlist3[f.vid[2]].pos};
      // One corner nearer than 60 is enough to send the whole face through the near twin batch.
      const bool near = near_on && (c1[0]->world.z < 60 || c1[1]->world.z < 60 || c1[2]->world.z < 60);
      if (!(f.flags & OBJ_FACE_DOUBLE_SIDED) && FacesAway(world)) continue;
      if (f.texture < 0 || f.texture >= mesh->nbtextures() || !mesh->texturecontainer[f.texture]) continue;
      TEXTURE_ENTRY* tex = mesh->texturecontainer[f.texture];
      // Done just before the colours are read below, because the next face may overwrite the
      // shared vertices.
      if (has && (s.flags & DRAW_IO_FLAT_LIT) && holva_lighting_frame)
        HOLVA_LightRigidFace(io, vision, angles, position, mesh, holva_draw_matrix, holva_draw_quat, fi);

      EMIT_FACE ef;
      ef.face = &f, ef.texture = tex, ef.invisibility = v, ef.bump = bump, ef.refinement = refine;
      ef.mesh = mesh, ef.face_index = fi, ef.kind = 0;
      float k;
      // Reserves three vertices in the batch, so no path may leave the loop body before the split
      // below, which keeps them or gives them back.
      D3DTLVERTEX* t = HOLVA_SelectTransparencyBatch(&f, v, tex, &ef.batch, &k);
      for (int j = 0; j < 3; ++j) {
        t[j] = ScreenVertex(*c1[j], 0xFFFFFFFFu, f.u[j], f.v[j]);
        if (holva_first_person_body) t[j].sz *= 0.7505f;
        if (f.flags & OBJ_FACE_WATER) HOLVA_ObjectDrawHooks().water_uv(&world[j], &t[j].tu, &t[j].tv);
      }
      // Three entries per face: corner 2 of face 4 is entry 14.
      u32* cached = cache + 3 * fi;
      if (holva_lighting_frame) {
        for (int j = 0; j < 3; ++j) {
          u32 col;
          if (has) {
            // Stopped scripts win over self-lit faces, and those over vertex colours; special
            // vision then recolours whichever was chosen.
            if (s.flags & DRAW_IO_SCRIPTS_STOPPED)
              col = 0xFF0000FFu;
            else if (f.flags & OBJ_FACE_SELF_LIT)
              col = 0xFFFFFFFFu;
            else if (holva_normal_lighting)
              col = mesh->vertexlist3[f.vid[j]].colour;
            else if (vision_on)
              col = FinishColour(s.vision_rgb) | 0xFF000000u;
            else
              col = 0xFFFFFFFFu;
            if (vision_on) col = VisionRecolour(col, *c1[j], c1[j]->norm);
          } else {
            col = (f.flags & OBJ_FACE_SELF_LIT) ? 0xFFFFFFFFu
                  : holva_normal_lighting       ? mesh->vertexlist3[f.vid[j]].colour
                  : vision_on                   ? 0xFF9900FFu
                                                : 0xFFFFFFFFu;
          }
          // The effect is stored with the cached colour, so it stays visible in frames without
          // lighting.
          if (effect) col = MulColour(col, erg);
          cached[j] = col;
        }
      }
      for (int j = 0; j < 3; ++j) t[j].color = cached[j];
      // Transparency replaces the lit colour by a grey on the batch vertices only; the cache keeps
      // the lit one.
      if ((f.flags & OBJ_FACE_TRANSPARENT) || v > 0)
        for (int j = 0; j < 3; ++j) t[j].color = HOLVA_TransparencyGrey(k);
      D3DTLVERTEX kept[3];
      // Takes t by address and may write more than three vertices; written is needed below to undo
      // them.
      const s32 written = SplitFaceAtNearPlane(c1, &t, ef, near, kept);
      if (written == 0) continue;
      if (bump) {
        if (near)
          HOLVA_AddBumpTriangleWorld(tex, kept, world);
        else
          HOLVA_AddBumpTriangle(tex, t);
      }
      if (refine) {
        HOLVA_VEC3 normals[3] = {c1[0]->norm, c1[1]->norm, c1[2]->norm};
        const float uv[6] = {f.u[0], f.v[0], f.u[1], f.v[1], f.u[2], f.v[2]};
        // A near face has no lasting screen triangle, so the refinement gets only its world
        // corners.
        HOLVA_AddRefinementCorners(tex, near ? nullptr : t, world, normals, uv);
      }
      if ((f.flags & OBJ_FACE_METAL) || (tex->material_flags & OBJ_FACE_METAL)) HOLVA_AddMetalGlint(tex, t, false);
      if (halo) RigidHalo(t, f, mesh, s.halo, h, fi);
      if (near) {
        // Removes the vertices just written, now that the extras have read them, and draws the
        // face from its kept corners in the near twin instead: if 6 were written, a count of 36
        // returns to 30.
        tex->batches[ef.batch].count -= u32(written);
        PutNear(tex, ef.batch + TEX_BATCH_NEAR, kept, world);
      }
    }
  }
  if (has && s.screen_rect)
    for (int k = 0; k < 4; ++k) s.screen_rect[k] = s16(rect[k]);
}

}  // namespace

void HOLVA_DrawObject(IDirect3DDevice7*, HV3DOBJ* mesh, const HOLVA_VEC3* angles, const HOLVA_VEC3* position,
                      IO_RECORD* io, OBJ_LINK_TRANSFORM* link) {
  // Must enclose the whole draw, so that a queued object is destroyed only after DrawObjectClipped
  // has finished using it.
  DRAW_SCOPE scope;
  DrawObjectClipped(mesh, angles, position, io, link);
}
