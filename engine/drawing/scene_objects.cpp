// Scene-core object helpers.
#include "engine/drawing/scene_objects.h"

#include <cmath>
#include <cstring>
#include <string>

#include "app/interactive/interactive_table.h"
#include "app/interactive/io_engine_part.h"
#include "engine/drawing/near_clip.h"
#include "engine/drawing/object_drawing.h"
#include "engine/drawing/object_internal.h"
#include "app/textures/texture.h"
#include "app/math/camera.h"
#include "app/math/transform.h"

// Draws unposed meshes from a caller's angles, position and scale, answers vertex and face
// queries, lists what stands on an object, and starts the per-frame animated draw. The static draw
// leaves world positions in vertexlist3 and screen coordinates in vertexlist, while the skinned
// draw fills vertexlist3 with both, so the queries answer for the last draw. The pointer below is
// shared with the skinned drawing, which checks it before touching an attached object again.
IO_RECORD* holva_last_destroyed_object = nullptr;

namespace {
// Channels are expected in 0 to 1; {1, 0, 0.2} becomes 0xFFFF0033. The masks wrap a larger value
// instead of clamping it, so 2.0 gives 510 and keeps 254.
u32 Pack(const float c[3]) {
  s32 r, g, b;
  HOLVA_RoundToInt(c[0] * 255, &r);
  HOLVA_RoundToInt(c[1] * 255, &g);
  HOLVA_RoundToInt(c[2] * 255, &b);
  return 0xFF000000u | (static_cast<u32>(r & 0xff) << 16) | (static_cast<u32>(g & 0xff) << 8) | static_cast<u32>(b & 0xff);
}

// Crossing-number test of (x, y) against three screen points.
bool Inside(const float px[3], const float py[3], float x, float y) {
  bool in = false;
  // Each edge includes its end with the smaller y and excludes the other, so a shared corner is
  // not counted twice and a horizontal edge never reaches the division. For (0,0), (10,0), (0,10)
  // and the point (2,2), only the slanted edge crosses to the right, at x = 8, so the point is
  // inside.
  for (int i = 0, j = 2; i < 3; j = i++)
    if (((py[i] <= y && y < py[j]) || (py[j] <= y && y < py[i])) &&
        x < (px[j] - px[i]) * (y - py[i]) / (py[j] - py[i]) + px[i])
      in = !in;
  return in;
}
}  // namespace

// A vertex is scaled, turned about y, then x, then z, and moved last; another order would give
// another pose. With a null device the vertices are still transformed and only the texture and
// cull state are skipped.
void HOLVA_DrawObject3DScaled(IDirect3DDevice7* device, HV3DOBJ* obj, const HOLVA_VEC3* angles,
                              const HOLVA_VEC3* position, const HOLVA_VEC3* scale, u32 colour) {
  if (!obj || !angles || !position || !scale) return;
  const float a0 = angles->x * HOLVA_DEG2RAD, a1 = angles->y * HOLVA_DEG2RAD, a2 = angles->z * HOLVA_DEG2RAD;
  const float c0 = std::cos(a0), s0 = std::sin(a0), c1 = std::cos(a1), s1 = std::sin(a1), c2 = std::cos(a2),
              s2 = std::sin(a2);
  if (obj->vertexlist3.size() < obj->vertexlist.size()) obj->vertexlist3.resize(obj->vertexlist.size());
  for (size_t i = 0; i < obj->vertexlist.size(); i++) {
    OBJ_VERTEX& v = obj->vertexlist[i];
    const HOLVA_VEC3 s{scale->x * v.pos.x, scale->y * v.pos.y, scale->z * v.pos.z};
    const float x1 = s1 * s.z + c1 * s.x, z1 = c1 * s.z - s1 * s.x;
    const float y1 = c0 * s.y - s0 * z1, z2 = s0 * s.y + c0 * z1;
    const float x2 = c2 * x1 + s2 * y1, y2 = c2 * y1 - s2 * x1;
    HOLVA_VEC3& w = obj->vertexlist3[i].pos;
    w = {x2 + position->x, y2 + position->y, z2 + position->z};
    HOLVA_TransformToCamera(&w, &v.world);
    HOLVA_ProjectToScreen(&v.world, &v);
  }
  for (const OBJ_FACE& f : obj->facelist) {
    D3DTLVERTEX t[3];
    for (int k = 0; k < 3; k++) {
      const HOLVA_VEC3& c = obj->vertexlist[f.vid[k]].world;
      t[k] = HOLVA_TLVertex(c.x, c.y, c.z, 1.0f, colour, 0, f.u[k], f.v[k]);
    }
    const TEXTURE_ENTRY* tex = (f.flags != 0 && f.texture >= 0 && f.texture < obj->nbtextures())
                                   ? obj->texturecontainer[f.texture]
                                   : nullptr;
    if (device) {
      if (tex && tex->surface)
        HOLVA_BindTexture(device, tex);
      else
        device->SetTexture(0, nullptr);
      HOLVA_SetCullMode(device, (f.flags & OBJ_FACE_DOUBLE_SIDED) ? platform::d3d::D3DCULL_NONE : platform::d3d::D3DCULL_CW);
    }
    HOLVA_ClipTriangleNearZ(&t[0], &t[1], &t[2], 0);
  }
}

void HOLVA_DrawObject3D(IDirect3DDevice7* device, HV3DOBJ* obj, const HOLVA_VEC3* angles, const HOLVA_VEC3* position,
                        const HOLVA_VEC3* scale, const float colour[3]) {
  if (!obj || !colour) return;
  HOLVA_DrawObject3DScaled(device, obj, angles, position, scale, Pack(colour));
}


s32 HOLVA_SelectionHasVertex(const HV3DOBJ* obj, s32 vertex, s32 selection) {
  if (!obj || selection < 0 || selection >= obj->nbselections() || obj->selections[selection].indices.empty())
    return 0;
  for (s32 v : obj->selections[selection].indices)
    if (v == vertex) return 1;
  return 0;
}

// Vertex -1 asks for the object's position shifted by its cylinder height and returns 2; a real
// vertex returns 1, and a failure returns 0 with out untouched.
s32 HOLVA_GetObjectPointPos(IO_RECORD* io, s32 vertex, HOLVA_VEC3* out) {
  if (!io || !out) return 0;
  const IO_ENGINE_PART* e = IO_Engine(io);
  if (vertex == -1) {
    *out = e->position;
    out->y += e->physics.cyl.height;
    return 2;
  }
  HV3DOBJ* mesh = e->mesh;
  if (!mesh || vertex < 0 || vertex >= static_cast<s32>(mesh->vertexlist3.size())) return 0;
  *out = mesh->vertexlist3[vertex].pos;
  return 1;
}

// A hit returns the depth of the face's first corner, not the depth at (x, y), and 0 stands for a
// miss.
float HOLVA_PointInObjectFace(const HV3DOBJ* obj, const OBJ_FACE* f, float x, float y) {
  if (!obj || !f) return 0;
  float px[3], py[3];
  for (int k = 0; k < 3; k++) {
    if (f->vid[k] >= obj->nbvertex()) return 0;
    px[k] = obj->vertexlist[f->vid[k]].sx;
    py[k] = obj->vertexlist[f->vid[k]].sy;
  }
  return Inside(px, py, x, y) ? obj->vertexlist[f->vid[0]].sz : 0;
}

float HOLVA_PointInObjectFace3(const HV3DOBJ* obj, const OBJ_FACE* f, float x, float y) {
  if (!obj || !f) return 0;
  float px[3], py[3];
  for (int k = 0; k < 3; k++) {
    if (f->vid[k] >= obj->vertexlist3.size()) return 0;
    px[k] = obj->vertexlist3[f->vid[k]].sx;
    py[k] = obj->vertexlist3[f->vid[k]].sy;
  }
  return Inside(px, py, x, y) ? obj->vertexlist3[f->vid[0]].sz : 0;
}

namespace {
struct ON_TEXT {
  std::string text;
  size_t capacity;
  float box[6];  // min x, y, z, max x, y, z
  float top;
};
void AddStanding(ON_TEXT& t, const IO_RECORD* io) {
  const HOLVA_VEC3& p = IO_Engine(io)->position;
  // The origin must lie strictly inside the x and z range and within 40 of the top: with top 95, y
  // must be between 55 and 135.
  if (p.x > t.box[0] && p.x < t.box[3] && p.z > t.box[2] && p.z < t.box[5] && std::fabs(p.y - t.top) < 40) {
    char name[IO_PATH_SIZE + 8];
    ORV_INTERACTIVE_GetScriptName(io, name, sizeof name);
    const std::string add = std::string(" ") + name;
    // A name that does not fit is left out whole, and the strict comparison keeps room for the
    // terminator: 7 characters plus 9 are refused at capacity 16.
    if (t.text.size() + add.size() < t.capacity) t.text += add;
  }
}
}  // namespace

s32 HOLVA_ListObjectsOn(IO_RECORD* io, char* text, size_t capacity) {
  if (!text || capacity == 0) return -1;
  text[0] = 0;
  HV3DOBJ* mesh = io ? IO_Engine(io)->mesh : nullptr;
  // The box starts inverted so that the first vertex sets both ends; with no vertices it stays
  // inverted and nothing can lie inside.
  ON_TEXT t{std::string(), capacity, {1e30f, 1e30f, 1e30f, -1e30f, -1e30f, -1e30f}, 0};
  if (mesh) {
    for (const OBJ_VERTEX& v : mesh->vertexlist3) {
      const float c[3] = {v.pos.x, v.pos.y, v.pos.z};
      for (int k = 0; k < 3; k++) {
        t.box[k] = std::min(t.box[k], c[k]);
        t.box[3 + k] = std::max(t.box[3 + k], c[k]);
      }
    }
    // Smaller y counts as higher here, so the top comes from the minimum y, raised by 5.
    t.top = t.box[1] - 5;
    HOLVA_VEC3 player;
    if (objdraw::PlayerPosition(&player) && player.x > t.box[0] &&
        player.x < t.box[3] && player.z > t.box[2] && player.z < t.box[5] && std::fabs(player.y + 160 - t.top) < 50)
      t.text += " PLAYER";
    // Every other object shown in the level that is an item or a character.
    for (s32 i = 1; i < interactive_table.count; ++i) {
      const IO_RECORD* other = interactive_table.io[i];
      if (!other || other == io) continue;
      const IO_ENGINE_PART* e = IO_Engine(other);
      if (e->presence == IO_IN_SCENE && (e->object_flags & (IO_ITEM | IO_NPC))) AddStanding(t, other);
    }
  }
  if (t.text.empty()) t.text = "NONE";
  std::strncpy(text, t.text.c_str(), capacity - 1);
  text[capacity - 1] = 0;
  return -1;
}

void HOLVA_AnimateAndDraw(IDirect3DDevice7* device, HV3DOBJ* mesh, ANIM_LAYER* layers, const HOLVA_VEC3* angles,
                          const HOLVA_VEC3* position, float elapsed, IO_RECORD* io, u32 draw_flags) {
  // Layers advance first because the draw reads their frame and blend values.
  HOLVA_AnimateLayers(mesh, layers, elapsed, io);
  holva_last_destroyed_object = nullptr;
  // A dissolve that ends the object destroys it once this draw has returned; the caller
  // then finds it as the last destroyed object.
  HOLVA_DrawAnimatedObject(device, mesh, layers, angles, position, io, draw_flags);
}
