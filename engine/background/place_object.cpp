// Scene objects into background polygons.
#include "engine/background/place_object.h"

#include <cmath>

#include "engine/objects/object.h"
#include "engine/background/background.h"
#include "engine/background/rooms.h"

namespace {
// Turns a scene object into background polygons. The vertices are first rotated about the object's
// pivot and moved to world space, with the results in sx, sy and sz; the later steps read those
// fields, so the transform has to come before the faces are walked. An object with a portal name
// then yields one polygon, built from its first two faces, for the room code. Any other object
// sends its faces one by one through HOLVA_AddFacePolygon to the grid insertion, which may store,
// merge or drop them.
void SetVertex(platform::d3d::D3DTLVERTEX* d, const HOLVA_VEC3& p, float u, float v) {
  d->sx = p.x;
  d->sy = p.y;
  d->sz = p.z;
  d->rhw = 1.0f;
  d->color = 0xFFFFFFFFu;
  d->specular = 0;
  d->tu = u;
  d->tv = v;
}
HOLVA_VEC3 World(const OBJ_VERTEX& v) { return {v.sx, v.sy, v.sz}; }
}  // namespace

s32 HOLVA_AddFacePolygon(const OBJ_VERTEX* v0, const OBJ_VERTEX* v1, const OBJ_VERTEX* v2, TEXTURE_ENTRY* texture,
                         s32 type, float transparency, const HV3DOBJ* obj) {
  if (!v0 || !v1 || !v2) return 0;
  BKG_POLY poly;
  const OBJ_VERTEX* src[3] = {v0, v1, v2};
  for (int k = 0; k < 3; k++) {
    SetVertex(&poly.v[k], World(*src[k]), src[k]->u, src[k]->v);
    poly.tv[k] = poly.v[k];
  }
  // The face flags serve directly as the polygon's type bits.
  poly.type = static_cast<u32>(type);
  poly.transval = transparency;
  poly.tex = texture;
  return HOLVA_InsertPolygon(&poly, obj ? obj->name : "");
}

void HOLVA_PlaceSceneObject(HV3DOBJ* obj) {
  if (!obj) return;
  // Rotation about y by the second angle, about x by the first, about z by the third, as
  // the object drawing turns its vertices.
  const float a0 = obj->angle.x * HOLVA_DEG2RAD, a1 = obj->angle.y * HOLVA_DEG2RAD, a2 = obj->angle.z * HOLVA_DEG2RAD;
  const float c0 = std::cos(a0), s0 = std::sin(a0), c1 = std::cos(a1), s1 = std::sin(a1), c2 = std::cos(a2),
              s2 = std::sin(a2);
  const HOLVA_VEC3 pivot = obj->point0;
  for (OBJ_VERTEX& v : obj->vertexlist) {
    const HOLVA_VEC3 s{v.pos.x - pivot.x, v.pos.y - pivot.y, v.pos.z - pivot.z};
    // A quarter turn about y alone takes the offset (1, 0, 0) to (0, 0, -1).
    const float x1 = s1 * s.z + c1 * s.x, z1 = c1 * s.z - s1 * s.x;
    const float y1 = c0 * s.y - s0 * z1;
    const float x2 = c2 * x1 + s2 * y1, y2 = c2 * y1 - s2 * x1;
    // The pivot was taken off before turning and is added back here, so an unrotated object is
    // only shifted by pos.
    v.sx = x2 + obj->pos.x + pivot.x;
    v.sy = y2 + obj->pos.y + pivot.y;
    v.sz = s0 * s.y + c0 * z1 + obj->pos.z + pivot.z;
  }
  s32 first = 0, second = 0;
  const bool portal = HOLVA_ParseRoomName(obj->name, &first, &second) == 1;
  if (portal) {
    // With rooms off a portal adds nothing; it does not fall back to ordinary faces.
    if (!holva_rooms_enabled || obj->nbfaces() < 1) return;
    const OBJ_FACE& f0 = obj->facelist[0];
    BKG_POLY poly;
    for (int k = 0; k < 3; k++) {
      SetVertex(&poly.v[k], World(obj->vertexlist[f0.vid[k]]), 0, 0);
      poly.tv[k] = poly.v[k];
    }
    if (obj->nbfaces() >= 2) {
      const OBJ_FACE& f1 = obj->facelist[1];
      // The corner of the second face that the first lacks. It stays -1 when the two faces cover
      // the same corners, and the portal remains a triangle.
      s32 extra = -1;
      for (int k = 0; k < 3; k++) {
        const HOLVA_VEC3 p = World(obj->vertexlist[f1.vid[k]]);
        bool matched = false;
        for (int j = 0; j < 3; j++) {
          const HOLVA_VEC3 q = World(obj->vertexlist[f0.vid[j]]);
          // Compared by position, as the two faces may use different vertex indices for one
          // corner.
          if (HOLVA_VecEqual(&p, &q)) matched = true;
        }
        if (!matched) extra = f1.vid[k];
      }
      if (extra >= 0) {
        // Corners are stored so that triangles 0-1-2 and 1-2-3 cover the shape. For a square with
        // corners A, B, C and D, faces A-B-C and A-C-D, the order becomes A, B, D, C.
        poly.v[3] = poly.v[2];
        SetVertex(&poly.v[2], World(obj->vertexlist[extra]), 0, 0);
        poly.tv[2] = poly.v[2];
        poly.tv[3] = poly.v[3];
        poly.type |= 0x40;
      }
    }
    HOLVA_AddRoomPolygon(&poly, obj->name, 0, 0, 0);
    return;
  }
  for (const OBJ_FACE& f : obj->facelist) {
    TEXTURE_ENTRY* t = nullptr;
    if (f.flags & OBJ_FACE_TEXTURED) {
      // A textured face with a negative index is dropped, while an index past the container keeps
      // the face without a texture.
      if (f.texture < 0) continue;
      if (f.texture < obj->nbtextures()) t = obj->texturecontainer[f.texture];
    }
    OBJ_VERTEX v[3];
    for (int k = 0; k < 3; k++) {
      // Worked on as copies, because u and v belong to the face and a vertex may be shared by
      // several faces.
      v[k] = obj->vertexlist[f.vid[k]];
      v[k].u = f.u[k];
      v[k].v = f.v[k];
    }
    HOLVA_AddFacePolygon(&v[0], &v[1], &v[2], t, f.flags, f.transparency, obj);
  }
}
