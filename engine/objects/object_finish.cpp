// Finishing an object after a load (re-centring, skeleton, cached indices), texture
// coordinates, material flags and texture replacement.
#include <cstdio>
#include <cstring>
#include <string>

#include "app/base/build_config.h"
#include "app/base/root_directory.h"
#include "app/sys/paths.h"
#include "engine/objects/object.h"
#include "app/textures/texture.h"
#include "platform/strings/strings.h"

// Moves the mesh so that its origin vertex lies at (0, 0, 0), which leaves a second call nothing
// to do. Bone translations and rest positions are derived from vertexlist, so a skeleton built
// before this shift would no longer match the vertices.
void Obj_CheckCentred(HV3DOBJ* obj) {
  if (!obj || obj->origin < 0 || obj->origin >= obj->nbvertex()) return;
  // Held by value: the loop also moves the origin vertex, and a reference would read as zero for
  // the vertices after it.
  const HOLVA_VEC3 o = obj->vertexlist[obj->origin].pos;
  if (o.x == 0 && o.y == 0 && o.z == 0) return;
  for (auto* list : {&obj->vertexlist, &obj->vertexlist3})
    for (OBJ_VERTEX& v : *list) {
      HOLVA_VecSub(&v.pos, &v.pos, &o);
      v.sx -= o.x;
      v.sy -= o.y;
      v.sz -= o.z;
    }
  HOLVA_VecSub(&obj->point0, &obj->point0, &o);
}

// Stores a snapshot of name lookups, so it has to run again after groups, action points or
// selections are renumbered. The slots mix vertex numbers, group indices and selection indices:
// "head" alone fills one of each kind.
void HOLVA_CacheActionPoints(HV3DOBJ* obj) {
  if (!obj) return;
  auto put = [&](OBJ_CACHED_INDEX i, s32 v) { obj->fastaccess[i] = static_cast<s16>(v); };
  put(OBJ_CACHE_VIEW_ATTACH, HOLVA_GetActionPointVertex(obj, "View_attach"));
  put(OBJ_CACHE_PRIMARY_ATTACH, HOLVA_GetActionPointVertex(obj, "PRIMARY_ATTACH"));
  put(OBJ_CACHE_LEFT_ATTACH, HOLVA_GetActionPointVertex(obj, "LEFT_ATTACH"));
  put(OBJ_CACHE_WEAPON_ATTACH, HOLVA_GetActionPointVertex(obj, "WEAPON_ATTACH"));
  put(OBJ_CACHE_SECONDARY_ATTACH, HOLVA_GetActionPointVertex(obj, "SECONDARY_ATTACH"));
  put(OBJ_CACHE_MOUTH_ALL, HOLVA_FindGroup(obj, "mouth all"));
  put(OBJ_CACHE_JAW, HOLVA_FindGroup(obj, "jaw"));
  put(OBJ_CACHE_HEAD_ORIGIN, HOLVA_GetGroupOrigin(obj, "head"));
  put(OBJ_CACHE_HEAD_GROUP, HOLVA_FindGroup(obj, "head"));
  put(OBJ_CACHE_MOUTH_ORIGIN, HOLVA_GetGroupOrigin(obj, "mouth all"));
  put(OBJ_CACHE_V_RIGHT, HOLVA_GetActionPointVertex(obj, "V_RIGHT"));
  put(OBJ_CACHE_U_RIGHT, HOLVA_GetActionPointVertex(obj, "U_RIGHT"));
  put(OBJ_CACHE_FIRE, HOLVA_GetActionPointVertex(obj, "FIRE"));
  put(OBJ_CACHE_SEL_HEAD, HOLVA_FindSelection(obj, "head"));
  put(OBJ_CACHE_SEL_CHEST, HOLVA_FindSelection(obj, "chest"));
  put(OBJ_CACHE_SEL_LEGGINGS, HOLVA_FindSelection(obj, "leggings"));
  put(OBJ_CACHE_CARRY_ATTACH, HOLVA_GetActionPointVertex(obj, "CARRY_ATTACH"));
}

void HOLVA_FreeSkeleton(HV3DOBJ* obj) {
  if (!obj) return;
  obj->skeleton.reset();
  obj->rest.clear();
}

// Derives one bone per group from the current vertexlist and replaces any earlier skeleton. Each
// bone keeps a pointer into grouplist, so resizing that list afterwards means building again.
void HOLVA_BuildSkeleton(HV3DOBJ* obj) {
  if (!obj) return;
  HOLVA_FreeSkeleton(obj);
  auto sk = std::make_unique<OBJ_SKELETON>();
  const s32 nv = obj->nbvertex();
  const s32 ng = obj->nbgroups();
  auto origin_pos = [&](s32 v) -> HOLVA_VEC3 {
    return (v >= 0 && v < nv) ? obj->vertexlist[v].pos : HOLVA_VEC3{0, 0, 0};
  };
  if (ng > 0) {
    sk->bones.resize(ng);
    std::vector<u8> taken(nv, 0);
    // Descending order lets the highest-numbered group claim a vertex listed in several groups, so
    // each vertex is driven by one bone.
    for (s32 g = ng - 1; g >= 0; g--) {
      OBJ_BONE& b = sk->bones[g];
      OBJ_GROUP& grp = obj->grouplist[g];
      for (s32 v : grp.indices)
        if (v >= 0 && v < nv && !taken[v]) {
          taken[v] = 1;
          b.indices.push_back(v);
        }
      b.local_rotation = b.rotation = {0, 0, 0, 1};
      b.local_scale = {0, 0, 0};
      b.local_translation = b.rest_translation = origin_pos(grp.origin);
      b.group = &grp;
      b.parent = HOLVA_FindParentGroup(obj, grp.origin, g - 1);
    }
    // Vertices that no group lists go to bone 0, so every vertex gets a rest position below.
    for (s32 v = 0; v < nv; v++)
      if (!taken[v]) sk->bones[0].indices.push_back(v);
    // Turns absolute origins into offsets from the parent. Children must come before their parent,
    // whose translation has to be still absolute when it is subtracted. With bones 0, 1 and 2
    // chained at heights 0, 10 and 15, bone 2 becomes 15 - 10 = 5 first, then bone 1 becomes 10 -
    // 0 = 10.
    for (s32 g = ng - 1; g >= 0; g--) {
      OBJ_BONE& b = sk->bones[g];
      if (b.parent >= 0) {
        HOLVA_VecSub(&b.local_translation, &b.local_translation, &sk->bones[b.parent].local_translation);
        b.rest_translation = b.local_translation;
      }
    }
  } else {
    sk->bones.resize(1);
    OBJ_BONE& b = sk->bones[0];
    for (s32 v = 0; v < nv; v++) b.indices.push_back(v);
  }
  // Ascending order here, because a bone's absolute pose is composed from its parent's finished
  // one. In the same chain bone 2 returns to 10 + 5 = 15.
  for (OBJ_BONE& b : sk->bones) {
    if (b.parent < 0) {
      b.rotation = b.local_rotation;
      b.translation = b.local_translation;
    } else {
      const OBJ_BONE& p = sk->bones[b.parent];
      HOLVA_QuatMul(&b.rotation, &p.rotation, &b.local_rotation);
      HOLVA_VEC3 t;
      HOLVA_QuatRotate(&p.rotation, &b.local_translation, &t);
      HOLVA_VecAdd(&b.translation, &p.translation, &t);
    }
    b.scale = {1, 1, 1};
  }
  // Rest positions are relative to the driving bone: a vertex at height 17 on a bone at height 15
  // is stored as 2.
  obj->rest.assign(nv, OBJ_REST_POSITION{});
  for (const OBJ_BONE& b : sk->bones) {
    HOLVA_QUAT inv = b.rotation;
    HOLVA_QuatInverse(&inv);
    for (s32 v : b.indices) {
      HOLVA_VEC3 d;
      HOLVA_VecSub(&d, &obj->vertexlist[v].pos, &b.translation);
      HOLVA_VEC3 r;
      HOLVA_QuatRotate(&inv, &d, &r);
      obj->rest[v] = {r.x, r.y, r.z, 0};
    }
  }
  obj->skeleton = std::move(sk);
}

// Scales authored texel coordinates by the texture size: texel 64 gives 0.5 on a texture 128 wide.
// A missing or unsized texture counts as 256 by 256, giving 0.25. Untextured faces keep their
// coordinates.
void HOLVA_ComputeFaceTexCoords(HV3DOBJ* obj) {
  if (!obj || obj->texturecontainer.empty()) return;
  for (OBJ_FACE& f : obj->facelist) {
    if (f.texture == -1) continue;
    float ru = 1.0f / 256, rv = 1.0f / 256;
    if (f.texture >= 0 && f.texture < obj->nbtextures()) {
      const TEXTURE_ENTRY* t = obj->texturecontainer[f.texture];
      if (t && t->width > 0 && t->height > 0) {
        ru = 1.0f / static_cast<float>(t->width);
        rv = 1.0f / static_cast<float>(t->height);
      }
    }
    for (int k = 0; k < 3; k++) {
      f.u[k] = f.ou[k] * ru;
      f.v[k] = f.ov[k] * rv;
    }
  }
}

u32 HOLVA_SetTextureMaterialFlags(TEXTURE_ENTRY* t) {
  if (!t) return 0;
  // Merged with OR, so bits already set on the entry survive.
  t->material_flags |= HOLVA_TextureMaterialFlags(t->name);
  return t->material_flags;
}

bool HOLVA_IsPlainTextureName(const char* name) {
  if (!name || !*name) return false;
  const std::string_view n(name);
  // Refuses two dots anywhere, even inside a name such as "a..b".
  if (n.find("..") != std::string_view::npos) return false;
  for (char c : n)
    if (c == '\\' || c == '/' || c == ':') return false;
  return true;
}

void HOLVA_RestoreObjectTextures(HV3DOBJ* obj) {
  if (!obj || !holva_objects_device) return;
  for (TEXTURE_ENTRY* t : obj->texturecontainer)
    if (t) HOLVA_RestoreTexture(holva_objects_device, t);
}

// Swaps a texture for this object only, by pointing its slots at another entry. The old name
// refers to the initial texture, even after earlier replacements.
void HOLVA_ReplaceObjectTexture(HV3DOBJ* obj, const char* old_name, const char* new_name) {
  if (!obj || !HOLVA_IsPlainTextureName(old_name) || !HOLVA_IsPlainTextureName(new_name)) return;
  std::string old_key = std::string("Graph\\Obj3D\\Textures\\") + old_name + ".bmp";
  StrUpper(old_key);
  std::string new_path = KREPA_RootDirectory + "Graph\\Obj3D\\Textures\\" + new_name + ".bmp";
  std::vector<char> buf(new_path.begin(), new_path.end());
  buf.push_back(0);
  TEXTURE_ENTRY* replacement = CreateTex(buf.data(), KREPA_RootDirectory.c_str(), 0, 0, 0);
  // Initial names are captured once, before the first swap, and stay parallel to texturecontainer
  // by index.
  if (obj->original_textures.empty()) {
    obj->original_textures.resize(obj->texturecontainer.size());
    for (size_t i = 0; i < obj->texturecontainer.size(); i++) {
      const TEXTURE_ENTRY* t = obj->texturecontainer[i];
      const char* n = t ? t->name : "";
      obj->original_textures[i].assign(n, n + std::strlen(n) + 1);
    }
  }
  std::string search = old_key;
  for (size_t i = 0; i < obj->original_textures.size() && i < obj->texturecontainer.size(); i++)
    if (StringContains(obj->original_textures[i].data(), old_key)) {
      // The slot may already hold a replacement, so the search continues under its current name.
      // After A was replaced by B, a request to replace A with C finds the slot by its initial
      // name A, then looks up B.
      if (obj->texturecontainer[i]) search = obj->texturecontainer[i]->name;
      break;
    }
  if (!replacement) return;
  if (holva_objects_device) HOLVA_RestoreTexture(holva_objects_device, replacement);
  TEXTURE_ENTRY* found = HOLVA_FindTextureInPath(search.c_str());
  if (!found) return;
  // Compares entries by pointer, so every slot sharing the found texture changes together.
  for (TEXTURE_ENTRY*& t : obj->texturecontainer)
    if (t == found) t = replacement;
}
