// HV3DOBJ creation, copy, release, lookups and the appending operations.
#include "engine/objects/object.h"

#include <cstring>

#include "app/textures/texture.h"
#include "platform/strings/strings.h"

// Creates, copies and frees mesh objects and gives the lookups and append operations that build a
// mesh piece by piece. Lookups answer an index or -1, and appends answer the index of an equal
// entry instead of adding a second one. Vertices are identified by position, which lets faces,
// action points and groups from another mesh be attached without its indices. The deferred face
// list is shared state with raw pointers into face lists, so it has to be cleaned before such a
// list goes away.
platform::d3d::IDirect3DDevice7* holva_objects_device = nullptr;
std::vector<OBJ_DEFERRED_FACE> holva_deferred_faces;

namespace {
bool SameName(const char* a, const char* b) { return platform::strings::EqualsNoCase(a, b); }
bool ValidVertex(const HV3DOBJ* obj, s32 v) { return v >= 0 && v < obj->nbvertex(); }
}  // namespace

HV3DOBJ* HOLVA_NewObject() { return new HV3DOBJ(); }

void HOLVA_InitObject(HV3DOBJ* obj) {
  // Assigning a fresh object also releases what the old members owned; the HV3DOBJ itself stays at
  // its address.
  if (obj) *obj = HV3DOBJ();
}

void HOLVA_FreeObject(HV3DOBJ* obj) { delete obj; }
void HOLVA_FreeSceneObject(HV3DOBJ* obj) { delete obj; }

// Deep copy of the geometry and its names; links, soft body, spheres, auxiliary data, the
// map list and the initial texture names are not copied; the skeleton is built anew.
HV3DOBJ* HOLVA_CopyObject(const HV3DOBJ* obj) {
  if (!obj) return nullptr;
  HV3DOBJ* c = HOLVA_NewObject();
  std::memcpy(c->name, obj->name, sizeof c->name);
  std::memcpy(c->file, obj->file, sizeof c->file);
  c->pos = obj->pos;
  c->point0 = obj->point0;
  c->angle = obj->angle;
  c->origin = obj->origin;
  c->built_vertex_count = obj->built_vertex_count;
  c->drawflags = obj->drawflags;
  c->vertexlist = obj->vertexlist;
  c->vertexlist3 = obj->vertexlist3;
  c->facelist = obj->facelist;
  c->grouplist = obj->grouplist;
  c->actionlist = obj->actionlist;
  c->selections = obj->selections;
  // The pointers are copied, so both objects refer to the same texture entries.
  c->texturecontainer = obj->texturecontainer;
  c->ndata = obj->ndata;
  std::memcpy(c->bbox, obj->bbox, sizeof c->bbox);
  c->quat = obj->quat;
  std::memcpy(c->fastaccess, obj->fastaccess, sizeof c->fastaccess);
  // The box is owned through a unique pointer, so the copy needs one of its own.
  if (obj->pbox) c->pbox = std::make_unique<PHYS_BOX>(*obj->pbox);
  // Comes last, when the vertices and groups of the copy are in place.
  HOLVA_BuildSkeleton(c);
  return c;
}

// ---- lookups ----------------------------------------------------------------------------
s32 HOLVA_FindGroup(const HV3DOBJ* obj, const char* name) {
  if (!obj || !name) return -1;
  for (s32 i = 0; i < obj->nbgroups(); i++)
    if (SameName(obj->grouplist[i].name, name)) return i;
  return -1;
}

s32 HOLVA_GetGroupOrigin(const HV3DOBJ* obj, const char* name) {
  const s32 g = HOLVA_FindGroup(obj, name);
  return g < 0 ? -1 : obj->grouplist[g].origin;
}

// The result is the vertex the point sits on, not the index of the point. With equal names the
// first one wins.
s32 HOLVA_GetActionPointVertex(const HV3DOBJ* obj, const char* name) {
  if (!obj || !name) return -1;
  for (const OBJ_ACTION_POINT& a : obj->actionlist)
    if (SameName(a.name, name)) return a.vertex;
  return -1;
}
s32 HOLVA_GetActionPointVertexB(const HV3DOBJ* obj, const char* name) { return HOLVA_GetActionPointVertex(obj, name); }

s32 HOLVA_FindSelection(const HV3DOBJ* obj, const char* name) {
  if (!obj || !name) return -1;
  for (s32 i = 0; i < obj->nbselections(); i++)
    if (SameName(obj->selections[i].name, name)) return i;
  return -1;
}

// Answers the place within the selection's list, so callers that need membership test for >= 0.
s32 HOLVA_FindVertexInSelection(const HV3DOBJ* obj, s32 vertex, s32 selection) {
  if (!obj || vertex < 0 || selection < 0 || selection >= obj->nbselections()) return -1;
  const std::vector<s32>& l = obj->selections[selection].indices;
  for (size_t i = 0; i < l.size(); i++)
    if (l[i] == vertex) return static_cast<s32>(i);
  return -1;
}

s32 HOLVA_FindVertexInGroup(const HV3DOBJ* obj, s32 vertex, s32 group) {
  if (!obj || vertex < 0 || group < 0 || group >= static_cast<s32>(obj->grouplist.size())) return -1;
  const std::vector<s32>& l = obj->grouplist[group].indices;
  for (size_t i = 0; i < l.size(); i++)
    if (l[i] == vertex) return static_cast<s32>(i);
  return -1;
}

// Searches downwards from start_group, so the highest group holding the vertex wins: if groups 1
// and 4 both list it, a start at 5 gives 4 and a start at 3 gives 1. A start beyond the end is
// lowered to the last group, and a negative one finds nothing.
s32 HOLVA_FindParentGroup(const HV3DOBJ* obj, s32 vertex, s32 start_group) {
  if (!obj) return -1;
  if (start_group >= obj->nbgroups()) start_group = obj->nbgroups() - 1;
  for (s32 g = start_group; g >= 0; g--)
    for (s32 v : obj->grouplist[g].indices)
      if (v == vertex) return g;
  return -1;
}

s32 HOLVA_FindGroupOfVertex(const HV3DOBJ* obj, s32 vertex) {
  return obj ? HOLVA_FindParentGroup(obj, vertex, obj->nbgroups() - 1) : -1;
}

// Where several vertices share a position the lowest index is returned; normals and texture
// coordinates play no part.
s32 HOLVA_FindVertexByPosition(const HV3DOBJ* obj, const OBJ_VERTEX* vertex) {
  if (!obj || !vertex) return -1;
  for (s32 i = 0; i < obj->nbvertex(); i++)
    if (HOLVA_VecEqual(&obj->vertexlist[i].pos, &vertex->pos)) return i;
  return -1;
}

// ---- appending --------------------------------------------------------------------------
s32 HOLVA_AppendVertex(HV3DOBJ* obj, const OBJ_VERTEX* vertex) {
  if (!obj || !vertex) return -1;
  // A vertex at an occupied position is not added and the existing one keeps its own normal and
  // texture coordinates. Callers must use the returned index and not assume the end of the list.
  const s32 found = HOLVA_FindVertexByPosition(obj, vertex);
  if (found >= 0) return found;
  if (obj->nbvertex() >= OBJ_MAX_VERTICES) return -1;  // faces could not index it
  obj->vertexlist.push_back(*vertex);
  // The second list grows only if it was in step before: with 11 vertices after the push it must
  // hold 10. A list that is shorter or empty for another reason is left alone.
  if (obj->vertexlist3.size() + 1 == obj->vertexlist.size()) obj->vertexlist3.push_back(*vertex);
  return obj->nbvertex() - 1;
}

s32 HOLVA_AppendFaceFrom(HV3DOBJ* obj, const OBJ_FACE* face, const HV3DOBJ* other) {
  if (!obj || !face || !other) return -1;
  // The indices are unsigned, so the upper bound is the one check needed.
  for (int k = 0; k < 3; k++)
    if (face->vid[k] >= other->nbvertex()) return -1;
  const OBJ_VERTEX* ov[3] = {&other->vertexlist[face->vid[0]], &other->vertexlist[face->vid[1]],
                             &other->vertexlist[face->vid[2]]};
  // A face counts as a duplicate when its corners match by position in the same order. The same
  // triangle starting from another corner, or wound the other way, is added as a new face.
  for (const OBJ_FACE& f : obj->facelist) {
    bool same = true;
    for (int k = 0; k < 3 && same; k++)
      same = f.vid[k] < obj->nbvertex() && HOLVA_VecEqual(&obj->vertexlist[f.vid[k]].pos, &ov[k]->pos);
    if (same) return -1;
  }
  s32 idx[3];
  for (int k = 0; k < 3; k++) {
    idx[k] = HOLVA_AppendVertex(obj, ov[k]);
    if (idx[k] < 0) return -1;
  }
  OBJ_FACE nf = *face;
  for (int k = 0; k < 3; k++) nf.vid[k] = static_cast<u16>(idx[k]);
  // An untextured source face stays untextured; otherwise the index of its texture here
  // (0 when the texture is not in this object's list).
  if (face->texture < 0 || face->texture >= other->nbtextures()) {
    nf.texture = -1;
  } else {
    nf.texture = 0;
    TEXTURE_ENTRY* t = other->texturecontainer[face->texture];
    for (s32 i = 0; i < obj->nbtextures(); i++)
      if (t && obj->texturecontainer[i] == t) {
        nf.texture = static_cast<s16>(i);
        break;
      }
    // Index 0 would point at nothing in an empty list, so the face becomes untextured.
    if (obj->nbtextures() == 0) nf.texture = -1;
  }
  obj->facelist.push_back(nf);
  return obj->nbfaces() - 1;
}

s32 HOLVA_AddActionPoint(HV3DOBJ* obj, const char* name, s32 action, s32 sound, const OBJ_VERTEX* vertex) {
  if (!obj || !name || !vertex) return -1;
  // The vertex is appended before the name is checked, so it joins the mesh even when the point
  // already exists.
  const s32 v = HOLVA_AppendVertex(obj, vertex);
  if (v < 0) return -1;
  for (s32 i = 0; i < obj->nbaction(); i++)
    if (std::strcmp(obj->actionlist[i].name, name) == 0) return i;
  OBJ_ACTION_POINT a;
  platform::strings::CopyBounded(a.name, sizeof a.name, name);
  a.vertex = v;
  a.action = action;
  a.sound = sound;
  obj->actionlist.push_back(a);
  return obj->nbaction() - 1;
}

s32 HOLVA_AddObjectTexture(HV3DOBJ* obj, TEXTURE_ENTRY* texture) {
  if (!obj || !texture) return -1;
  // Compares entry pointers, so one texture takes one slot however many faces use it.
  for (s32 i = 0; i < obj->nbtextures(); i++)
    if (obj->texturecontainer[i] == texture) return i;
  obj->texturecontainer.push_back(texture);
  return obj->nbtextures() - 1;
}

s32 HOLVA_InsertGroupVertex(HV3DOBJ* obj, s32 group, s32 vertex) {
  if (!obj || group < 0 || group >= obj->nbgroups()) return -1;
  std::vector<s32>& l = obj->grouplist[group].indices;
  // Keeps each vertex once per group, so callers may offer the same one repeatedly.
  for (size_t i = 0; i < l.size(); i++)
    if (l[i] == vertex) return static_cast<s32>(i);
  l.push_back(vertex);
  return static_cast<s32>(l.size()) - 1;
}
s32 HOLVA_AddVertexToGroup(HV3DOBJ* obj, s32 group, s32 vertex) { return HOLVA_InsertGroupVertex(obj, group, vertex); }

void HOLVA_AddMatchingVerticesToGroup(HV3DOBJ* obj, s32 group, const OBJ_VERTEX* vertex) {
  if (!obj || !vertex) return;
  // Goes through all vertices instead of stopping at the first match, because loaded meshes can
  // hold several at one position and each has to follow the group.
  for (s32 i = 0; i < obj->nbvertex(); i++)
    if (HOLVA_VecEqual(&obj->vertexlist[i].pos, &vertex->pos)) HOLVA_InsertGroupVertex(obj, group, i);
}

s32 HOLVA_AddVertexToSelection(HV3DOBJ* obj, s32 selection, s32 vertex) {
  if (!obj || selection < 0 || selection >= obj->nbselections()) return -1;
  std::vector<s32>& l = obj->selections[selection].indices;
  // Holds a selection to one entry per vertex, which matters when base and donor vertices merge
  // into the same index.
  for (size_t i = 0; i < l.size(); i++)
    if (l[i] == vertex) return static_cast<s32>(i);
  l.push_back(vertex);
  return static_cast<s32>(l.size()) - 1;
}

void HOLVA_ComputeFaceArea(HV3DOBJ* obj, OBJ_FACE* f) {
  if (!obj || !f) return;
  // A face with a bad index keeps the area it had.
  for (int k = 0; k < 3; k++)
    if (!ValidVertex(obj, f->vid[k])) return;
  const HOLVA_VEC3& a = obj->vertexlist[f->vid[0]].pos;
  const HOLVA_VEC3& b = obj->vertexlist[f->vid[1]].pos;
  const HOLVA_VEC3& c = obj->vertexlist[f->vid[2]].pos;
  const HOLVA_VEC3 mid{(a.x + b.x) * 0.5f, (a.y + b.y) * 0.5f, (a.z + b.z) * 0.5f};
  // Half the first edge times the distance from its midpoint to the third corner. Corners (0,0,0),
  // (4,0,0) and (2,3,0) give 4 * 0.5 * 3 = 6.
  f->area = HOLVA_Distance(&a, &b) * 0.5f * HOLVA_Distance(&mid, &c);
}

// Must run while the face list is still at the address the entries were made with, since ownership
// is decided by whether d.face falls inside that memory range.
void HOLVA_ForgetDeferredFaces(HV3DOBJ* obj) {
  if (!obj || obj->facelist.empty()) return;
  const OBJ_FACE* first = obj->facelist.data();
  const OBJ_FACE* last = first + obj->facelist.size();
  for (OBJ_DEFERRED_FACE& d : holva_deferred_faces) {
    if (!d.face || d.face < first || d.face >= last) continue;
    for (TEXTURE_ENTRY* t : obj->texturecontainer)
      if (t == d.texture) {
        // The entry is emptied and not erased, so the list keeps its length and whoever walks it
        // must skip null faces.
        d.face = nullptr;
        break;
      }
  }
}
