// The authoring object reader: ".pxo" files and the object block shared with scene files.
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <unordered_map>

#include "app/base/error_boxes.h"
#include "app/base/root_directory.h"
#include "app/sys/paths.h"
#include "engine/objects/object.h"
#include "engine/objects/prax.h"
#include "engine/objects/prax_internal.h"
#include "app/textures/texture.h"
#include "platform/base/le.h"
#include "platform/base/refusal.h"
#include "platform/strings/strings.h"

namespace {
// The object block opens with twelve 32-bit words. Words 0, 1, 3, 4 and 5 are table offsets
// counted from the start of the image, not from the block; words 6, 7, 9 and 10 are counts.
constexpr size_t kBlockWords = 12;
constexpr size_t kVertexSize = 24, kActionSize = 268;

// Divides the space left instead of multiplying count by record, so a huge count cannot overflow;
// testing offset first keeps size - offset from wrapping. With size 100, offset 52 and record 24,
// 48 bytes remain, so 2 records fit and 3 do not.
bool Fits(size_t size, u64 offset, u64 count, u64 record) {
  return offset <= size && count <= (size - offset) / (record ? record : 1);
}

// Normals: each corner takes the mean of its face's normal and, once per corner, the
// normals of every other face with a corner less than 0.1 from it. A grid of 0.1 cells
// finds the near corners.
void SmoothNormals(HV3DOBJ* obj) {
  const s32 nf = obj->nbfaces();
  // The flat normals stay in their own list because the last loop overwrites vertex normals;
  // summing from this list keeps already smoothed values out of later sums.
  std::vector<HOLVA_VEC3> fn(nf);
  for (s32 i = 0; i < nf; i++) {
    const OBJ_FACE& f = obj->facelist[i];
    HOLVA_FaceNormal(&fn[i], &obj->vertexlist[f.vid[0]].pos, &obj->vertexlist[f.vid[1]].pos,
                     &obj->vertexlist[f.vid[2]].pos);
    obj->facelist[i].norm = fn[i];
  }
  struct Key {
    s64 x, y, z;
    bool operator==(const Key& o) const { return x == o.x && y == o.y && z == o.z; }
  };
  struct KeyHash {
    size_t operator()(const Key& k) const {
      return static_cast<size_t>(static_cast<u64>(k.x) * 73856093u ^ static_cast<u64>(k.y) * 19349663u ^
                                 static_cast<u64>(k.z) * 83492791u);
    }
  };
  // Positions too large for the grid (or not finite) are compared with nothing.
  auto gridded = [](const HOLVA_VEC3& p) {
    // The limit keeps ten times a coordinate well inside s64 before key_of casts it, and a NaN
    // fails the comparisons too.
    return std::fabs(p.x) < 1e12f && std::fabs(p.y) < 1e12f && std::fabs(p.z) < 1e12f;
  };
  auto key_of = [](const HOLVA_VEC3& p) {
    // floor, not a plain cast, which rounds towards zero: -0.05 goes to cell -1 and 0.05 to cell
    // 0, where a cast would put both in cell 0 and make it twice as wide.
    return Key{static_cast<s64>(std::floor(p.x * 10.0)), static_cast<s64>(std::floor(p.y * 10.0)),
               static_cast<s64>(std::floor(p.z * 10.0))};
  };
  std::unordered_map<Key, std::vector<s32>, KeyHash> cells;  // corner = face * 3 + k
  for (s32 i = 0; i < nf; i++)
    for (int k = 0; k < 3; k++) {
      const HOLVA_VEC3& p = obj->vertexlist[obj->facelist[i].vid[k]].pos;
      if (gridded(p)) cells[key_of(p)].push_back(i * 3 + k);
    }
  for (s32 i = 0; i < nf; i++)
    for (int k = 0; k < 3; k++) {
      OBJ_FACE& f = obj->facelist[i];
      const HOLVA_VEC3 p = obj->vertexlist[f.vid[k]].pos;
      HOLVA_VEC3 sum = fn[i];
      float n = 1;
      if (gridded(p)) {
        const Key c = key_of(p);
        // Two points less than 0.1 apart differ by at most one cell on each axis, so these 27
        // cells hold every candidate; the exact distance test then drops the ones too far away.
        for (s64 dx = -1; dx <= 1; dx++)
          for (s64 dy = -1; dy <= 1; dy++)
            for (s64 dz = -1; dz <= 1; dz++) {
              auto it = cells.find(Key{c.x + dx, c.y + dy, c.z + dz});
              if (it == cells.end()) continue;
              for (s32 corner : it->second) {
                const s32 other = corner / 3;
                // The face's own normal is already in sum, so its other corners must not add it
                // again when the face is tiny.
                if (other == i) continue;
                const HOLVA_VEC3& q = obj->vertexlist[obj->facelist[other].vid[corner % 3]].pos;
                if (HOLVA_Distance(&p, &q) < 0.1f) {
                  HOLVA_VecAdd(&sum, &sum, &fn[other]);
                  n += 1;
                }
              }
            }
      }
      // The mean is not brought back to unit length: two unit normals at right angles give a
      // vector about 0.71 long.
      const HOLVA_VEC3 mean{sum.x / n, sum.y / n, sum.z / n};
      // A vertex shared by several faces is written once for each corner that uses it and keeps
      // the last mean, while each face keeps its own in nrmls.
      obj->vertexlist[f.vid[k]].norm = mean;
      f.nrmls[k] = mean;
    }
}

// Head normals bend outwards from a pivot between the neck and the head's centre.
void BendHeadNormals(HV3DOBJ* obj) {
  // Needs the smoothed vertex normals, as it blends into them; the copies in the faces' nrmls are
  // left as they are.
  const s32 head = HOLVA_FindGroup(obj, "head");
  const s32 neck = HOLVA_FindGroup(obj, "NECK");
  if (head < 0 || neck < 0) return;
  const OBJ_GROUP& h = obj->grouplist[head];
  // An empty group would make the division for the mean position below divide by zero.
  if (h.indices.empty()) return;
  const HOLVA_VEC3 np = obj->vertexlist[obj->grouplist[neck].origin].pos;
  HOLVA_VEC3 centre{0, 0, 0};
  for (s32 v : h.indices) HOLVA_VecAdd(&centre, &centre, &obj->vertexlist[v].pos);
  const float inv = 1.0f / static_cast<float>(h.indices.size());
  centre = {centre.x * inv, centre.y * inv, centre.z * inv};
  // The pivot lies a third of the way from the neck to the head's centre: with the neck at y 0 and
  // the centre at y 9 it is at y 3, and R is 3.
  const HOLVA_VEC3 pivot{(2 * np.x + centre.x) / 3, (2 * np.y + centre.y) / 3, (2 * np.z + centre.z) / 3};
  const float R = HOLVA_Distance(&np, &pivot);
  if (!(R > 0)) return;  // the neck sits on the pivot: nothing to bend towards
  for (s32 v : h.indices) {
    OBJ_VERTEX& vx = obj->vertexlist[v];
    const float d = HOLVA_Distance(&vx.pos, &np);
    // The weight grows with the distance from the neck and stops at 1. With R at 3, a vertex 1.5
    // away takes half of its old normal and half of the outward direction; from 3 on it takes the
    // outward direction alone. This avoids a visible seam where head and neck meet.
    const float w = d < R ? d / R : 1.0f;
    HOLVA_VEC3 out;
    HOLVA_VecSub(&out, &vx.pos, &pivot);
    HOLVA_Normalize(&out);
    HOLVA_VEC3 n{(1 - w) * vx.norm.x + w * out.x, (1 - w) * vx.norm.y + w * out.y, (1 - w) * vx.norm.z + w * out.z};
    HOLVA_Normalize(&n);
    vx.norm = n;
  }
}
}  // namespace

bool PRAX_SafeTextureName(const char* name) {
  const std::string_view s(name);
  // Both marks are refused anywhere in the name, so "a..b" fails as well. Separators inside a name
  // are allowed, and an empty name passes, so callers that need a name must test for that
  // themselves.
  if (s.find("..") != std::string_view::npos || s.find(':') != std::string_view::npos) return false;
  return s.empty() || (s[0] != '\\' && s[0] != '/');
}

void PRAX_ReadName(const u8* p, size_t width, char* dst, size_t dst_size) {
  const char* s = reinterpret_cast<const char*>(p);
  // strnlen stops at width, so a field filled to its last byte without a terminator is not read
  // past its end.
  platform::strings::CopyBounded(dst, dst_size, std::string_view(s, strnlen(s, width)));
}

void PRAX_VersionError(const char* function, u32 version, int low, int high, const char* path) {
  char text[600];
  std::snprintf(text, sizeof text,
                "\nINVALID Prax Version !!!\nVersion Found    - %d\nVersion Required - %d to %d\n\nPlease Update File\n%s",
                static_cast<int>(version), low, high, path ? path : "");
  ShowErrorBox(function, text, 2);
}

TEXTURE_ENTRY* PRAX_CreateTexture(const std::string& folder, const char* name, const char* extension) {
  std::string path = folder + name + extension;
  // The folder may already start with the game directory, so the prefix is added only when it is
  // absent.
  if (!platform::strings::StartsWithNoCase(path, KREPA_RootDirectory)) path = KREPA_RootDirectory + path;
  std::vector<char> buf(path.begin(), path.end());
  buf.push_back(0);
  TEXTURE_ENTRY* t = CreateTex(buf.data(), KREPA_RootDirectory.c_str(), 0, 0, TEX_SYSTEM_LEVEL);
  HOLVA_SetTextureMaterialFlags(t);
  return t;
}

// The texture container must be filled before this call, since the faces check their texture
// numbers against it and copy material flags from it. The bounding box is widened from the values
// obj already holds, so obj should be new. On false the object is left half built, and the caller
// has to discard it.
bool HOLVA_BuildObjectFromPrax(HV3DOBJ* obj, const u8* image, size_t size, size_t cursor, u32 version) {
  if (!obj || !image || !Fits(size, cursor, kBlockWords, 4)) return false;
  s32 w[kBlockWords];
  for (size_t i = 0; i < kBlockWords; i++) w[i] = static_cast<s32>(le::get32(image + cursor + 4 * i));
  const s32 vertex_off = w[0], action_off = w[1], face_off = w[3], place_off = w[4], group_off = w[5];
  const s32 nv = w[6], na = w[7], nf = w[9], ng = w[10];
  if (nv < 0 || na < 0 || nf < 0 || ng < 0) return false;
  if (nv > OBJ_MAX_VERTICES) return false;  // faces could not index the rest
  // Negative offsets are refused while still signed; converted to an unsigned type they would
  // become huge numbers.
  if (vertex_off < 0 || action_off < 0 || face_off < 0 || place_off < 0 || group_off < 0) return false;
  const size_t face_size = version >= 3006 ? 132 : 128;
  // These three tables have fixed record sizes, so one check for each lets the loops below read
  // without further tests. Groups and selections vary in length and are checked as they are
  // walked.
  if (!Fits(size, vertex_off, nv, kVertexSize) || !Fits(size, face_off, nf, face_size) ||
      !Fits(size, action_off, na, kActionSize))
    return false;

  obj->vertexlist.assign(nv, OBJ_VERTEX{});
  obj->built_vertex_count = nv;
  for (s32 i = 0; i < nv; i++) {
    const u8* p = image + vertex_off + i * kVertexSize;
    OBJ_VERTEX& v = obj->vertexlist[i];
    v.pos = {le::getf(p), le::getf(p + 4), le::getf(p + 8)};
    obj->bbox[0] = std::min(obj->bbox[0], v.pos.x);
    obj->bbox[1] = std::max(obj->bbox[1], v.pos.x);
    obj->bbox[2] = std::min(obj->bbox[2], v.pos.y);
    obj->bbox[3] = std::max(obj->bbox[3], v.pos.y);
    obj->bbox[4] = std::min(obj->bbox[4], v.pos.z);
    obj->bbox[5] = std::max(obj->bbox[5], v.pos.z);
  }

  const s32 nt = obj->nbtextures();
  obj->facelist.assign(nf, OBJ_FACE{});
  const size_t kind_at = version >= 3006 ? 124 : 120;
  for (s32 i = 0; i < nf; i++) {
    const u8* p = image + face_off + i * face_size;
    OBJ_FACE& f = obj->facelist[i];
    for (int k = 0; k < 3; k++) {
      // Only the low 16 bits hold the index, so 0x10005 means vertex 5. The test against nv lets
      // later code index vertexlist through vid without checking.
      const u32 v = le::get32(p + 4 + 4 * k) & 0xffff;
      if (static_cast<s32>(v) >= nv) return false;
      f.vid[k] = static_cast<u16>(v);
    }
    f.flags = 0;
    f.texture = -1;
    if (le::get32(p + 16) != 0) {
      const s32 t = static_cast<s32>(le::get32(p + 48));
      // A texture number outside the container becomes -1, yet the face still gets
      // OBJ_FACE_TEXTURED.
      f.texture = (t < 0 || t >= nt) ? -1 : static_cast<s16>(t);
      f.flags = OBJ_FACE_TEXTURED;
      // An entry can be null when its image could not be created, so the pointer is tested before
      // its flags are read.
      const TEXTURE_ENTRY* te = f.texture >= 0 ? obj->texturecontainer[f.texture] : nullptr;
      if (te && (te->material_flags & 0x4000)) f.flags |= 0x4000;
    }
    // The type word adds at most one flag to those set so far, and an unlisted type adds none.
    // Type 1 can set OBJ_FACE_TEXTURED while the texture is still -1.
    switch (static_cast<s32>(le::get32(p + 68))) {
      case 0: f.flags |= OBJ_FACE_SELF_LIT; break;
      case 1: f.flags |= OBJ_FACE_TEXTURED; break;
      case 4: f.flags |= OBJ_FACE_METAL; break;
      case 10: f.flags |= OBJ_FACE_HOLE; break;
      case 11: f.flags |= OBJ_FACE_CLIMB; break;
      case 12: f.flags |= OBJ_FACE_NO_COLLISION; break;
      case 13: f.flags |= OBJ_FACE_NOT_DRAWN; break;
      case 14: f.flags |= OBJ_FACE_STEEP; break;
      case 16: f.flags |= OBJ_FACE_TYPE16; break;
      default: break;
    }
    for (int k = 0; k < 3; k++) {
      f.ou[k] = static_cast<s16>(le::get32(p + 20 + 8 * k) & 0xffff);
      f.ov[k] = static_cast<s16>(le::get32(p + 24 + 8 * k) & 0xffff);
    }
    if (le::get32(p + 116) != 0) f.flags |= OBJ_FACE_DOUBLE_SIDED;
    const s32 kind = static_cast<s32>(le::get32(p + kind_at));
    const float t = le::getf(p + kind_at + 4);
    // The stored number carries both the kind and the amount. An amount of 0.5 is kept as 0.5 for
    // kind 2, 1.5 for kind 1 and 2.5 for higher kinds. Kind 2 with 1 or more adds no transparency
    // here, a negative amount of kind 1 is kept unchanged, and kind 0 or less is skipped.
    if (kind > 0) {
      if (kind == 2) {
        if (t < 1) {
          f.flags |= OBJ_FACE_TRANSPARENT;
          f.transparency = t;
        }
      } else if (kind == 1) {
        f.flags |= OBJ_FACE_TRANSPARENT;
        f.transparency = t < 0 ? t : t + 1;
      } else {
        f.flags |= OBJ_FACE_TRANSPARENT;
        f.transparency = t + 2;
      }
    }
    if (f.texture >= 0 && obj->texturecontainer[f.texture]) {
      const u32 m = obj->texturecontainer[f.texture]->material_flags;
      // The material makes a face transparent only if its own kind did not, so an amount already
      // shifted by 1 or 2 is not replaced by the raw one.
      if ((m & 0x4) && !(f.flags & OBJ_FACE_TRANSPARENT)) {
        f.flags |= OBJ_FACE_TRANSPARENT;
        f.transparency = t;
      }
      if (m & 0x8) f.flags |= OBJ_FACE_WATER;
      f.flags |= static_cast<s32>(m & (0x8000 | 0x20000 | 0x10000));
    }
  }

  // Groups, then the selections behind them.
  size_t at = static_cast<size_t>(group_off);
  // From 3011 on a group header is 48 bytes with the count in its last word; before that it is
  // just the origin and the count. The bytes between the two are skipped.
  const size_t gheader = version >= 3011 ? 48 : 8;
  const size_t count_at = version >= 3011 ? 44 : 4;
  // Every group needs at least its header and its name.
  if (!Fits(size, at, ng, gheader + OBJ_NAME_SIZE)) return false;
  obj->grouplist.assign(ng, OBJ_GROUP{});
  for (s32 g = 0; g < ng; g++) {
    if (!Fits(size, at, 1, gheader)) return false;
    OBJ_GROUP& grp = obj->grouplist[g];
    grp.origin = static_cast<s32>(le::get32(image + at));
    const s32 count = static_cast<s32>(le::get32(image + at + count_at));
    at += gheader;
    // The origin must name a real vertex, so an object without vertices cannot have groups.
    if (grp.origin < 0 || grp.origin >= nv || count < 0 || !Fits(size, at, count, 4)) return false;
    grp.indices.reserve(count + 1);
    grp.indices.resize(count);
    for (s32 i = 0; i < count; i++) {
      grp.indices[i] = static_cast<s32>(le::get32(image + at + 4 * i));
      if (grp.indices[i] < 0 || grp.indices[i] >= nv) return false;
    }
    at += 4 * static_cast<size_t>(count);
    if (!Fits(size, at, 1, OBJ_NAME_SIZE)) return false;
    PRAX_ReadName(image + at, OBJ_NAME_SIZE, grp.name, sizeof grp.name);
    at += OBJ_NAME_SIZE;
    // The size comes from the member farthest from the group's origin vertex: the largest
    // HOLVA_FastDistance, passed through HOLVA_FastSqrt and divided by 16.
    float largest = 0;
    for (s32 v : grp.indices)
      largest = std::max(largest, HOLVA_FastDistance(&obj->vertexlist[grp.origin].pos, &obj->vertexlist[v].pos));
    grp.size = HOLVA_FastSqrt(largest) * (1.0f / 16);
  }
  if (!Fits(size, at, 1, 4)) return false;
  // The selections have no offset of their own. They start where the walk over the groups ended,
  // so the groups must be read first.
  const s32 nsel = static_cast<s32>(le::get32(image + at));
  at += 4;
  if (nsel < 0 || !Fits(size, at, nsel, OBJ_NAME_SIZE + 4)) return false;
  obj->selections.assign(nsel, OBJ_SELECTION{});
  for (s32 s = 0; s < nsel; s++) {
    if (!Fits(size, at, 1, OBJ_NAME_SIZE + 4)) return false;
    OBJ_SELECTION& sel = obj->selections[s];
    PRAX_ReadName(image + at, OBJ_NAME_SIZE, sel.name, sizeof sel.name);
    const s32 count = static_cast<s32>(le::get32(image + at + OBJ_NAME_SIZE));
    at += OBJ_NAME_SIZE + 4;
    if (count < 0 || !Fits(size, at, count, 4)) return false;
    sel.indices.resize(count);
    for (s32 i = 0; i < count; i++) {
      sel.indices[i] = static_cast<s32>(le::get32(image + at + 4 * i));
      if (sel.indices[i] < 0 || sel.indices[i] >= nv) return false;
    }
    at += 4 * static_cast<size_t>(count);
  }

  obj->actionlist.assign(na, OBJ_ACTION_POINT{});
  for (s32 i = 0; i < na; i++) {
    const u8* p = image + action_off + i * kActionSize;
    OBJ_ACTION_POINT& a = obj->actionlist[i];
    PRAX_ReadName(p, OBJ_NAME_SIZE, a.name, sizeof a.name);
    StrUpper(a.name);
    a.vertex = static_cast<s32>(le::get32(p + 256));
    a.action = static_cast<s32>(le::get32(p + 260));
    a.sound = static_cast<s32>(le::get32(p + 264));
    if (a.vertex < 0 || a.vertex >= nv) return false;
  }

  const size_t place = static_cast<size_t>(place_off) + 4;
  const size_t place_size = version >= 3005 ? 44 : 28;
  if (!Fits(size, place, 1, place_size)) return false;
  const u8* p = image + place;
  // Angles are stored in 4096ths of a turn, and 0.087890625 is 360 / 4096. The mask wraps them
  // into one turn: 1024 gives 90 degrees, 5120 also gives 90, and -1024 gives 270.
  obj->angle = {(le::get32(p) & 0xfff) * 0.087890625f, (le::get32(p + 4) & 0xfff) * 0.087890625f,
                (le::get32(p + 8) & 0xfff) * 0.087890625f};
  s32 origin;
  if (version >= 3005) {
    // The file puts first the component that goes into the fourth place here, hence the offsets
    // 16, 20, 24 and then 12. Older layouts have no quaternion and leave obj->quat untouched.
    obj->quat = {le::getf(p + 16), le::getf(p + 20), le::getf(p + 24), le::getf(p + 12)};
    obj->pos = {le::getf(p + 28), le::getf(p + 32), le::getf(p + 36)};
    origin = static_cast<s32>(le::get32(p + 40));
  } else {
    obj->pos = {le::getf(p + 12), le::getf(p + 16), le::getf(p + 20)};
    origin = static_cast<s32>(le::get32(p + 24));
  }
  // With no vertices only origin 0 is accepted, and point0 then falls back to zero instead of
  // reading an empty list.
  if (nv > 0 ? (origin < 0 || origin >= nv) : origin != 0) return false;
  obj->origin = origin;
  obj->point0 = nv > 0 ? obj->vertexlist[origin].pos : HOLVA_VEC3{0, 0, 0};
  obj->vertexlist3 = obj->vertexlist;
  HOLVA_ComputeFaceTexCoords(obj);
  HOLVA_CacheActionPoints(obj);
  return true;
}

// The returned object belongs to the caller. On refusal the result is null and the reason goes out
// through why.
HV3DOBJ* PraxToHolva(const u8* image, size_t size, const char* texture_folder, const char* object_path, u32 flags,
                     platform::d3d::IDirect3DDevice7* device, const char** why) {
  const platform::Refusal refusal(why);
  auto refuse = [&](const char* what) { return refusal.Give<HV3DOBJ*>(what, nullptr); };
  if (!image || size < PRAX_HEADER_SIZE) return refuse("it is too short for an object's header");
  // The header fields sit at unaligned offsets such as 17 and 25, so they are read from bytes
  // rather than through a struct.
  const u32 version = le::get32(image + 17);
  if (version < PRAX_MIN_VERSION || version > PRAX_MAX_VERSION) {
    // The flag silences the message box only; the file is refused either way.
    if (!(flags & PRAX_NO_VERSION_BOX)) PRAX_VersionError("PraxToHolva", version, 3004, 3011, object_path);
    return refuse("its version is not one this program reads");
  }
  const u32 block_off = le::get32(image + 25);
  const s32 nt = static_cast<s32>(le::get32(image + 29));
  const u32 storage = le::get32(image + 33);
  const size_t record = version >= 3008 ? 280 : 276;
  if (nt < 0 || !Fits(size, PRAX_HEADER_SIZE, nt, record)) return refuse("its texture table runs past its end");
  std::unique_ptr<HV3DOBJ> obj(HOLVA_NewObject());
  platform::strings::CopyBounded(obj->file, sizeof obj->file, object_path ? object_path : "");
  const std::string folder = (texture_folder && *texture_folder) ? texture_folder : "Graph\\Obj3D\\Textures\\";
  // Bit 0 selects .bmp and takes precedence over bit 1, which selects .tga; a value of 3 therefore
  // means .bmp. A nonzero value with neither bit set creates no textures.
  if (storage != 0 && (storage & 0x3)) {
    obj->texturecontainer.assign(nt, nullptr);
    for (s32 i = 0; i < nt; i++) {
      char name[OBJ_NAME_SIZE];
      PRAX_ReadName(image + PRAX_HEADER_SIZE + i * record, record, name, sizeof name);
      if (!PRAX_SafeTextureName(name)) return refuse("a texture's name leads out of the textures folder");
      TEXTURE_ENTRY* t = PRAX_CreateTexture(folder, name, (storage & 0x1) ? ".bmp" : ".tga");
      if (t && device && !(flags & PRAX_NO_TEXTURE_RESTORE)) HOLVA_RestoreTexture(device, t);
      obj->texturecontainer[i] = t;
    }
  } else if (storage == 0) {
    ShowInfoPopup(("WARNING object " + std::string(object_path ? object_path : "") +
                   " SAVE MAP IN OBJECT = INVALID... Using Dummy Textures...")
                      .c_str());
    obj->maplist.assign(nt, OBJ_MAP{});
    // There are still nt entries, all the same texture, so the faces' texture numbers stay in
    // range.
    obj->texturecontainer.assign(nt, HOLVA_GetTextureList());
  }
  if (!HOLVA_BuildObjectFromPrax(obj.get(), image, size, block_off, version)) return refuse("its mesh is damaged");
  // The placement stored in the block matters to scenes; an object loaded on its own starts at
  // zero. This must follow the build, which sets both fields.
  obj->pos = {0, 0, 0};
  obj->angle = {0, 0, 0};
  for (OBJ_FACE& f : obj->facelist) HOLVA_ComputeFaceArea(obj.get(), &f);
  SmoothNormals(obj.get());
  BendHeadNormals(obj.get());
  // The build copied the vertices before their normals existed, so the copy is taken again once
  // smoothing and bending are done.
  obj->vertexlist3 = obj->vertexlist;
  obj->linked.clear();
  HOLVA_BuildSkeleton(obj.get());
  return obj.release();
}
