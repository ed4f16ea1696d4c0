// The engine's one mesh record, HV3DOBJ: the geometry of every item, character, fixed
// object, scene object and background piece outside the level grid. An object owns its
// arrays, its skeleton and its physics records; its textures belong to the texture list and
// its linked objects to their own owners. Objects are filled by the cache-file reader
// (ftl.h) and the authoring readers (prax.h); linking and body-part exchange are in links.h.
// Main thread only. Covers object.cpp and object_finish.cpp.
#pragma once

#include <memory>
#include <vector>

#include "engine/objects/physics_records.h"
#include "app/math/math.h"
#include "platform/base/types.h"

struct TEXTURE_ENTRY;
struct HV3DOBJ;

constexpr int OBJ_NAME_SIZE = 256;
constexpr int OBJ_SELECTION_NAME_SIZE = 64;
// Vertex indices of faces are 16-bit: a mesh with more vertices is refused.
constexpr s32 OBJ_MAX_VERTICES = 65535;
constexpr float OBJ_BOX_EMPTY = 1e38f;

// Face flag bits.
constexpr s32 OBJ_FACE_TEXTURED = 0x1;
constexpr s32 OBJ_FACE_DOUBLE_SIDED = 0x2;
constexpr s32 OBJ_FACE_TRANSPARENT = 0x4;
constexpr s32 OBJ_FACE_WATER = 0x8;
constexpr s32 OBJ_FACE_SELF_LIT = 0x10;
constexpr s32 OBJ_FACE_METAL = 0x100;
constexpr s32 OBJ_FACE_HIDDEN = 0x200;
constexpr s32 OBJ_FACE_NO_COLLISION = 0x4000;
constexpr s32 OBJ_FACE_LAVA = 0x8000;
constexpr s32 OBJ_FACE_CLIMB = 0x10000;
constexpr s32 OBJ_FACE_FALL = 0x20000;
constexpr s32 OBJ_FACE_HOLE = 0x40000;
constexpr s32 OBJ_FACE_NOT_DRAWN = 0x80000;
constexpr s32 OBJ_FACE_STEEP = 0x100000;
constexpr s32 OBJ_FACE_TYPE16 = 0x200000;
constexpr s32 OBJ_FACE_CHARACTER = 0x8000000;

// The first eight words have the layout of a transformed-and-lit vertex.
struct OBJ_VERTEX {
  float sx = 0, sy = 0, sz = 0, rhw = 0;  // written by the drawing code
  u32 colour = 0, specular = 0;
  float u = 0, v = 0;
  HOLVA_VEC3 pos{0, 0, 0};    // object space in vertexlist, world space once posed in vertexlist3;
                              // lookups by position compare exactly
  HOLVA_VEC3 norm{0, 0, 0};
  HOLVA_VEC3 world{0, 0, 0};  // camera space, written by the drawing code; not stored in cache files
};

struct OBJ_FACE {
  s32 flags = 0;
  s16 texture = -1;  // index into the object's texture list, -1 for none
  u16 vid[3] = {0, 0, 0};
  float u[3] = {0, 0, 0}, v[3] = {0, 0, 0};
  float transparency = 0;
  HOLVA_VEC3 norm{0, 0, 0};
  HOLVA_VEC3 nrmls[3]{};
  float area = 0;
  s16 ou[3] = {0, 0, 0}, ov[3] = {0, 0, 0};  // texel coordinates as authored
};

// A named vertex group; also the source of one bone.
struct OBJ_GROUP {
  char name[OBJ_NAME_SIZE] = {};
  s32 origin = 0;
  std::vector<s32> indices;
  float size = 0;
};

struct OBJ_ACTION_POINT {
  char name[OBJ_NAME_SIZE] = {};
  s32 vertex = 0, action = 0, sound = 0;
};

struct OBJ_SELECTION {
  char name[OBJ_SELECTION_NAME_SIZE] = {};
  std::vector<s32> indices;
};

// Working values of the drawing of a linked object (eleven words).
struct OBJ_LINK_TRANSFORM {
  HOLVA_VEC3 offset{0, 0, 0};  // attach point minus the attached object's origin
  float angles[3] = {0, 0, 0};
  u32 words[5] = {};
};

// One entry of a holder's link list; group -1 marks an empty entry.
struct OBJ_LINK {
  s32 group = -1;
  s32 holder_vertex = -1;
  s32 attached_vertex = 0;
  HV3DOBJ* obj = nullptr;  // not owned
  OBJ_LINK_TRANSFORM transform;
  void* user = nullptr;  // the interactive object that owns the attached mesh, or null
};

struct OBJ_BONE {
  std::vector<s32> indices;       // vertices driven by this bone
  OBJ_GROUP* group = nullptr;     // none for the single bone of an object without groups
  s32 parent = -1;
  HOLVA_QUAT rotation{0, 0, 0, 1};  // absolute
  HOLVA_VEC3 translation{0, 0, 0};
  HOLVA_VEC3 scale{1, 1, 1};
  HOLVA_QUAT prev_rotation{0, 0, 0, 0};  // the previous frame's local pose (skinned drawing)
  HOLVA_VEC3 prev_translation{0, 0, 0};
  HOLVA_VEC3 prev_scale{0, 0, 0};
  HOLVA_QUAT local_rotation{0, 0, 0, 1};
  HOLVA_VEC3 local_translation{0, 0, 0};
  HOLVA_VEC3 local_scale{0, 0, 0};  // the bone is scaled by local scale + 1
  HOLVA_VEC3 rest_translation{0, 0, 0};
};

struct OBJ_SKELETON {
  std::vector<OBJ_BONE> bones;
};

struct OBJ_REST_POSITION {
  float x = 0, y = 0, z = 0, w = 0;
};

// Indices kept by HOLVA_CacheActionPoints; -1 where the name is absent.
enum OBJ_CACHED_INDEX {
  OBJ_CACHE_VIEW_ATTACH, OBJ_CACHE_PRIMARY_ATTACH, OBJ_CACHE_LEFT_ATTACH, OBJ_CACHE_WEAPON_ATTACH,
  OBJ_CACHE_SECONDARY_ATTACH, OBJ_CACHE_MOUTH_ALL, OBJ_CACHE_JAW, OBJ_CACHE_HEAD_ORIGIN, OBJ_CACHE_HEAD_GROUP,
  OBJ_CACHE_MOUTH_ORIGIN, OBJ_CACHE_V_RIGHT, OBJ_CACHE_U_RIGHT, OBJ_CACHE_FIRE, OBJ_CACHE_SEL_HEAD,
  OBJ_CACHE_SEL_CHEST, OBJ_CACHE_SEL_LEGGINGS, OBJ_CACHE_CARRY_ATTACH, OBJ_CACHE_COUNT
};

// A map record of an object whose textures were stored inside the authoring file.
struct OBJ_MAP {
  u32 words[4] = {};
};

// The mesh's drawing flag: the object under the cursor, drawn lighter.
constexpr s32 OBJ_DRAW_HIGHLIGHTED = 0x1;

struct HV3DOBJ {
  char name[OBJ_NAME_SIZE] = {};
  char file[OBJ_NAME_SIZE] = {};  // normalised path of the source file; objects are shared by it
  HOLVA_VEC3 pos{0, 0, 0};        // placement (scene objects)
  HOLVA_VEC3 point0{0, 0, 0};     // object-space position of the origin vertex
  HOLVA_VEC3 angle{0, 0, 0};      // placement angles in degrees (scene objects)
  s32 origin = 0;
  s32 built_vertex_count = 0;
  s32 drawflags = 0;  // OBJ_DRAW_HIGHLIGHTED
  std::vector<OBJ_REST_POSITION> rest;
  std::vector<OBJ_VERTEX> vertexlist;   // the primary list
  std::vector<OBJ_VERTEX> vertexlist3;  // the working copy the animation and drawing write
  std::vector<OBJ_FACE> facelist;
  std::vector<OBJ_MAP> maplist;
  std::vector<OBJ_GROUP> grouplist;
  std::vector<OBJ_ACTION_POINT> actionlist;
  std::vector<OBJ_SELECTION> selections;
  std::vector<TEXTURE_ENTRY*> texturecontainer;  // shared with the texture list, never owned
  std::vector<std::vector<char>> original_textures;  // initial names, after the first replacement
  float bbox[6] = {OBJ_BOX_EMPTY, -OBJ_BOX_EMPTY, OBJ_BOX_EMPTY, -OBJ_BOX_EMPTY, OBJ_BOX_EMPTY, -OBJ_BOX_EMPTY};
  HOLVA_QUAT quat{0, 0, 0, 0};
  std::vector<OBJ_LINK> linked;
  std::unique_ptr<PHYS_BOX> pbox;
  std::vector<VERTEX_INFO> pdata;  // per-vertex auxiliary data
  std::vector<VERTEX_NEIGHBOURS> ndata;
  std::unique_ptr<SPRING_SET> sdata;
  std::unique_ptr<COLLISION_SPHERES> sdata_spheres;
  s16 fastaccess[OBJ_CACHE_COUNT] = {-1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1};
  std::unique_ptr<OBJ_SKELETON> skeleton;

  s32 nbvertex() const { return static_cast<s32>(vertexlist.size()); }
  s32 nbfaces() const { return static_cast<s32>(facelist.size()); }
  s32 nbgroups() const { return static_cast<s32>(grouplist.size()); }
  s32 nbaction() const { return static_cast<s32>(actionlist.size()); }
  s32 nbselections() const { return static_cast<s32>(selections.size()); }
  s32 nbtextures() const { return static_cast<s32>(texturecontainer.size()); }
};

// ---- creation and release ---------------------------------------------------------------
HV3DOBJ* HOLVA_NewObject();  // a cleared object
void HOLVA_InitObject(HV3DOBJ* obj);
void HOLVA_FreeObject(HV3DOBJ* obj);  // null is ignored
void HOLVA_FreeSceneObject(HV3DOBJ* obj);
HV3DOBJ* HOLVA_CopyObject(const HV3DOBJ* obj);

// ---- lookups: -1 when absent (and for a null object) ------------------------------------
s32 HOLVA_FindGroup(const HV3DOBJ* obj, const char* name);
s32 HOLVA_GetGroupOrigin(const HV3DOBJ* obj, const char* name);
s32 HOLVA_GetActionPointVertex(const HV3DOBJ* obj, const char* name);
s32 HOLVA_GetActionPointVertexB(const HV3DOBJ* obj, const char* name);
s32 HOLVA_FindSelection(const HV3DOBJ* obj, const char* name);
s32 HOLVA_FindVertexInSelection(const HV3DOBJ* obj, s32 vertex, s32 selection);
s32 HOLVA_FindVertexInGroup(const HV3DOBJ* obj, s32 vertex, s32 group);  // its place in the list
s32 HOLVA_FindGroupOfVertex(const HV3DOBJ* obj, s32 vertex);
s32 HOLVA_FindParentGroup(const HV3DOBJ* obj, s32 vertex, s32 start_group);
s32 HOLVA_FindVertexByPosition(const HV3DOBJ* obj, const OBJ_VERTEX* vertex);

// ---- appending --------------------------------------------------------------------------
// The vertex at the same position, else the record appended; -1 past the index limit.
s32 HOLVA_AppendVertex(HV3DOBJ* obj, const OBJ_VERTEX* vertex);
s32 HOLVA_AppendFaceFrom(HV3DOBJ* obj, const OBJ_FACE* face, const HV3DOBJ* other);
s32 HOLVA_AddActionPoint(HV3DOBJ* obj, const char* name, s32 action, s32 sound, const OBJ_VERTEX* vertex);
s32 HOLVA_AddObjectTexture(HV3DOBJ* obj, TEXTURE_ENTRY* texture);
s32 HOLVA_InsertGroupVertex(HV3DOBJ* obj, s32 group, s32 vertex);
s32 HOLVA_AddVertexToGroup(HV3DOBJ* obj, s32 group, s32 vertex);
void HOLVA_AddMatchingVerticesToGroup(HV3DOBJ* obj, s32 group, const OBJ_VERTEX* vertex);
s32 HOLVA_AddVertexToSelection(HV3DOBJ* obj, s32 selection, s32 vertex);

// ---- textures ---------------------------------------------------------------------------
// A script's texture names: false unless the name is a plain name that stays in the
// textures folder (no "..", drive, or separator).
bool HOLVA_IsPlainTextureName(const char* name);
void HOLVA_ReplaceObjectTexture(HV3DOBJ* obj, const char* old_name, const char* new_name);
void HOLVA_RestoreObjectTextures(HV3DOBJ* obj);
void HOLVA_ComputeFaceTexCoords(HV3DOBJ* obj);
// Sets the entry's material flags from its name; answers them (0 for null).
u32 HOLVA_SetTextureMaterialFlags(TEXTURE_ENTRY* texture);

// The device on which loaders restore texture surfaces; null while none exists (set by the
// application when its device is made and cleared when it is released).
namespace platform::d3d { class IDirect3DDevice7; }
extern platform::d3d::IDirect3DDevice7* holva_objects_device;

// ---- finishing --------------------------------------------------------------------------
void Obj_CheckCentred(HV3DOBJ* obj);
void HOLVA_CacheActionPoints(HV3DOBJ* obj);
void HOLVA_BuildSkeleton(HV3DOBJ* obj);
void HOLVA_FreeSkeleton(HV3DOBJ* obj);
void HOLVA_ComputeFaceArea(HV3DOBJ* obj, OBJ_FACE* face);

// The deferred transparent faces of the object drawing: texture and face pairs.
struct OBJ_DEFERRED_FACE {
  TEXTURE_ENTRY* texture = nullptr;
  const OBJ_FACE* face = nullptr;
};
extern std::vector<OBJ_DEFERRED_FACE> holva_deferred_faces;
void HOLVA_ForgetDeferredFaces(HV3DOBJ* obj);
