// Small objects built through the record's API for the object tests.
#pragma once

#include <cstring>
#include <string>

#include "engine/objects/object.h"
#include "app/textures/texture.h"
#include "platform/strings/strings.h"

namespace objfix {

inline OBJ_VERTEX V(float x, float y, float z) {
  OBJ_VERTEX v;
  v.pos = {x, y, z};
  v.sx = x;
  v.sy = y;
  v.sz = z;
  return v;
}

inline void Face(HV3DOBJ* o, u16 a, u16 b, u16 c, s16 texture = -1) {
  OBJ_FACE f;
  f.vid[0] = a;
  f.vid[1] = b;
  f.vid[2] = c;
  f.texture = texture;
  f.flags = texture >= 0 ? OBJ_FACE_TEXTURED : 0;
  o->facelist.push_back(f);
}

inline s32 Group(HV3DOBJ* o, const char* name, s32 origin, std::initializer_list<s32> indices) {
  OBJ_GROUP g;
  platform::strings::CopyBounded(g.name, sizeof g.name, name);
  g.origin = origin;
  g.indices = indices;
  g.size = 1;
  o->grouplist.push_back(g);
  return o->nbgroups() - 1;
}

inline s32 Selection(HV3DOBJ* o, const char* name, std::initializer_list<s32> indices) {
  OBJ_SELECTION s;
  platform::strings::CopyBounded(s.name, sizeof s.name, name);
  s.indices = indices;
  o->selections.push_back(s);
  return o->nbselections() - 1;
}

inline void Action(HV3DOBJ* o, const char* name, s32 vertex) {
  OBJ_ACTION_POINT a;
  platform::strings::CopyBounded(a.name, sizeof a.name, name);
  a.vertex = vertex;
  o->actionlist.push_back(a);
}

// A body of three separate parts stacked in y, each a quad of two faces: head (vertices
// 0-3, y -36..-26), chest (4-7, -24..-14), leggings (8-11, -12..-2); dx shifts it so that a
// donor's vertices differ from the base's. Joint points head2chest (4) and chest2leggings
// (8); groups "root" (origin 8, every vertex) and "head" (origin 0, the head).
inline HV3DOBJ* Body(float dx, TEXTURE_ENTRY* texture = nullptr) {
  HV3DOBJ* o = HOLVA_NewObject();
  for (int part = 0; part < 3; part++) {
    const float y = -36.0f + 12.0f * part;
    o->vertexlist.push_back(V(dx, y, 0));
    o->vertexlist.push_back(V(dx + 10, y, 0));
    o->vertexlist.push_back(V(dx + 10, y + 10, 0));
    o->vertexlist.push_back(V(dx, y + 10, 0));
  }
  if (texture) o->texturecontainer.push_back(texture);
  for (u16 p = 0; p < 3; p++) {
    Face(o, 4 * p, 4 * p + 1, 4 * p + 2, texture ? 0 : -1);
    Face(o, 4 * p, 4 * p + 2, 4 * p + 3, texture ? 0 : -1);
  }
  o->origin = 8;
  Group(o, "root", 8, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11});
  Group(o, "head", 0, {0, 1, 2, 3});
  Selection(o, "head", {0, 1, 2, 3});
  Selection(o, "chest", {4, 5, 6, 7});
  Selection(o, "leggings", {8, 9, 10, 11});
  Action(o, "head2chest", 4);
  Action(o, "chest2leggings", 8);
  o->vertexlist3 = o->vertexlist;
  return o;
}

}  // namespace objfix
