// The decompressed ".FTL" image: encoding an object and decoding it with every count,
// offset and index checked against the image and the vertex count.
#include <cstring>
#include <string>

#include "app/base/root_directory.h"
#include "app/sys/paths.h"
#include "engine/objects/ftl.h"
#include "engine/objects/object.h"
#include "app/textures/texture.h"
#include "platform/base/le.h"
#include "platform/strings/strings.h"

namespace {
// Turns an object into a flat image and back. ORV_FTL_Encode appends fields through Out, starting
// with a header whose offsets lead to the geometry, sphere and spring blocks; ORV_FTL_Decode reads
// the same fields in the same order, so a change on one side needs its twin on the other. The
// decoder gathers its data in objects of its own and hands them over once all blocks have passed,
// so a refused image leaves the caller's object as it was. The constant here marks a block that is
// absent.
constexpr u32 kNone = 0xffffffffu;

// Append-only byte buffer. Fields go in one by one without padding, so the layout of the image is
// the order of the calls and not the layout of the structs in memory.
class Out {
 public:
  explicit Out(size_t reserve) { b_.reserve(reserve); }
  void u32_(u32 v) {
    u8 t[4];
    le::put32(t, v);
    b_.insert(b_.end(), t, t + 4);
  }
  void s32_(s32 v) { u32_(static_cast<u32>(v)); }
  void s16_(s16 v) {
    u8 t[2];
    le::put16(t, static_cast<u16>(v));
    b_.insert(b_.end(), t, t + 2);
  }
  void u8_(u8 v) { b_.push_back(v); }
  void f(float v) {
    u8 t[4];
    le::putf(t, v);
    b_.insert(b_.end(), t, t + 4);
  }
  void vec(const HOLVA_VEC3& v) {
    f(v.x);
    f(v.y);
    f(v.z);
  }
  void text(const char* s, size_t width) {
    // A null string gives n = 0 and so a field of zeros. Text that fills the whole width is
    // written without a terminator, which is why the reader bounds its strnlen by the width.
    const size_t n = s ? strnlen(s, width) : 0;
    b_.insert(b_.end(), s, s + n);
    b_.insert(b_.end(), width - n, 0);
  }
  void zeros(size_t n) { b_.insert(b_.end(), n, 0); }
  size_t size() const { return b_.size(); }
  // Overwrites four bytes that are already written; at + 4 must not pass size(). It serves the
  // header offsets, which are known once their block is reached.
  void patch32(size_t at, u32 v) { le::put32(b_.data() + at, v); }
  std::vector<u8> take() { return std::move(b_); }

 private:
  std::vector<u8> b_;
};

// GetSpringPoint reads these fields back in the same order, and ReadSprings counts
// SPRING_POINT_SIZE bytes for each point, so all three change together.
void PutSpringPoint(Out& o, const SPRING_POINT& p) {
  o.s16_(p.vertex);
  o.u8_(p.flags);
  o.u8_(p.shade);
  o.vec(p.pos);
  o.vec(p.velocity);
  o.vec(p.force);
  o.f(p.mass);
  o.vec(p.initpos);
  for (u32 w : p.work) o.u32_(w);
}

HOLVA_VEC3 Vec(le::ByteReader& r) {
  HOLVA_VEC3 v;
  v.x = r.f32();
  v.y = r.f32();
  v.z = r.f32();
  return v;
}

// A fixed text field: terminated inside its width.
void Text(le::ByteReader& r, char* dst, size_t dst_size, size_t width) {
  // A field that runs past the end gives an empty string, so dst is terminated on this path too.
  if (!r.have(width)) {
    r.skip(width);
    dst[0] = 0;
    return;
  }
  const char* s = reinterpret_cast<const char*>(r.here());
  platform::strings::CopyBounded(dst, dst_size, std::string_view(s, strnlen(s, width)));
  r.skip(width);
}

// Guards each resize that follows a count from the image. The product is taken in 64 bits so that
// it cannot wrap: 1000 records of 8 bytes need 8000, and with 7999 left the count is refused
// before any memory is requested.
bool CountFits(le::ByteReader& r, s32 count, size_t record) {
  return count >= 0 && static_cast<u64>(count) * record <= r.remaining();
}

SPRING_POINT GetSpringPoint(le::ByteReader& r) {
  SPRING_POINT p;
  p.vertex = r.s16_();
  p.flags = r.u8_();
  p.shade = r.u8_();
  p.pos = Vec(r);
  p.velocity = Vec(r);
  p.force = Vec(r);
  p.mass = r.f32();
  p.initpos = Vec(r);
  for (u32& w : p.work) w = r.u32_();
  return p;
}

// The radius is taken as it stands, but a sphere's vertex must exist in the object that will
// receive the list. On false, out may be partly filled and the caller drops it.
bool ReadSpheres(le::ByteReader& r, u32 at, s32 nv, COLLISION_SPHERES* out) {
  if (!r.seek(at)) return false;
  const s32 n = r.s32_();
  if (!r.ok() || !CountFits(r, n, 8)) return false;
  out->spheres.resize(n);
  for (COLLISION_SPHERE& s : out->spheres) {
    s.vertex = r.s16_();
    s.flags = r.s16_();
    s.radius = r.f32();
    if (s.vertex < 0 || s.vertex >= nv) return false;
  }
  return r.ok();
}

bool ReadSprings(le::ByteReader& r, u32 at, s32 nv, SPRING_SET* out) {
  if (!r.seek(at)) return false;
  // The low 16 bits hold the count and the rest is ignored, so 0x00010005 reads as 5. With both
  // counts at most 65535, the size sum below cannot overflow.
  const s32 np = static_cast<s32>(r.u32_() & 0xffff);
  const s32 ns = static_cast<s32>(r.u32_() & 0xffff);
  if (!r.ok() || static_cast<u64>(np) * SPRING_POINT_SIZE + static_cast<u64>(ns) * SPRING_SIZE > r.remaining())
    return false;
  // The point count is a 16-bit signed value in the record.
  if (np > 32767 || ns > 32767) return false;
  out->points.resize(np);
  for (SPRING_POINT& p : out->points) {
    p = GetSpringPoint(r);
    if (p.vertex < 0 || p.vertex >= nv) return false;
  }
  // The second copy holds the points as loaded, before anything moves them.
  out->saved = out->points;
  out->springs.resize(ns);
  for (SPRING& s : out->springs) {
    s.a = r.s16_();
    s.b = r.s16_();
    s.rest_length = r.f32();
    s.constant = r.f32();
    s.damping = r.f32();
    s.kind = r.s32_();
    // Springs join entries of the point list, not mesh vertices, so their ends are checked against
    // np and not nv.
    if (s.a < 0 || s.a >= np || s.b < 0 || s.b >= np) return false;
  }
  return r.ok();
}

// A texture name read from a file: a relative path that stays inside the game directory.
bool SafeRelativeName(const char* n) {
  // An empty name is allowed: it stands for a texture slot without a texture, which the encoder
  // writes for a null entry.
  if (!*n) return true;
  const std::string_view s(n);
  if (s.find("..") != std::string_view::npos || s.find(':') != std::string_view::npos) return false;
  return s[0] != '\\' && s[0] != '/';
}
}  // namespace

std::vector<u8> ORV_FTL_Encode(const HV3DOBJ* obj, const u8 signature[FTL_SIGNATURE_SIZE]) {
  if (!obj) return {};
  size_t group_indices = 0, sel_indices = 0;
  for (const OBJ_GROUP& g : obj->grouplist) group_indices += g.indices.size();
  for (const OBJ_SELECTION& s : obj->selections) sel_indices += s.indices.size();
  // This is a reservation that spares the vector from regrowing. The buffer still grows if the
  // springs and spheres need more than the spare bytes at the end.
  const size_t size = FTL_HEADER_SIZE + FTL_BLOCK_HEADER_SIZE + obj->vertexlist.size() * FTL_VERTEX_SIZE +
                      obj->facelist.size() * FTL_FACE_SIZE + obj->texturecontainer.size() * FTL_TEXTURE_SIZE +
                      obj->grouplist.size() * FTL_GROUP_SIZE + group_indices * 4 +
                      obj->actionlist.size() * FTL_ACTION_SIZE + obj->selections.size() * FTL_SELECTION_SIZE +
                      sel_indices * 4 + 4 + 8 * 1024 + 8;
  Out o(size);
  o.u8_('F');
  o.u8_('T');
  o.u8_('L');
  o.u8_(0);
  o.u32_(FTL_VERSION_BITS);
  for (u32 i = 0; i < FTL_SIGNATURE_SIZE; i++) o.u8_(signature ? signature[i] : 0);
  // The geometry block starts right after the header. The six offsets begin at byte 520, so the
  // soft-body one lies at 520 + 3 * 4 = 532 and the spheres one at 536, the positions patched
  // further down.
  o.u32_(FTL_HEADER_SIZE);
  o.u32_(kNone);
  o.u32_(kNone);
  o.u32_(kNone);  // soft body, patched below
  o.u32_(kNone);  // spheres, patched below
  o.u32_(kNone);
  o.s32_(obj->nbvertex());
  o.s32_(obj->nbfaces());
  o.s32_(obj->nbtextures());
  o.s32_(obj->nbgroups());
  o.s32_(obj->nbaction());
  o.s32_(obj->nbselections());
  o.s32_(obj->origin);
  o.text(obj->file, OBJ_NAME_SIZE);
  for (const OBJ_VERTEX& v : obj->vertexlist) {
    o.f(v.sx);
    o.f(v.sy);
    o.f(v.sz);
    o.f(v.rhw);
    o.u32_(v.colour);
    o.u32_(v.specular);
    o.f(v.u);
    o.f(v.v);
    o.vec(v.pos);
    o.vec(v.norm);
  }
  for (const OBJ_FACE& f : obj->facelist) {
    o.s32_(f.flags);
    o.zeros(12);
    // The cast keeps the bit pattern, and the decoder reads the value back as unsigned: vertex
    // 40000 is stored as -25536 and returns as 40000.
    for (u16 v : f.vid) o.s16_(static_cast<s16>(v));
    o.s16_(f.texture);
    for (float u : f.u) o.f(u);
    for (float v : f.v) o.f(v);
    for (s16 u : f.ou) o.s16_(u);
    for (s16 v : f.ov) o.s16_(v);
    o.f(f.transparency);
    o.vec(f.norm);
    for (const HOLVA_VEC3& n : f.nrmls) o.vec(n);
    o.f(f.area);
  }
  for (const TEXTURE_ENTRY* t : obj->texturecontainer) o.text(t ? t->name : nullptr, FTL_TEXTURE_SIZE);
  for (const OBJ_GROUP& g : obj->grouplist) {
    o.text(g.name, OBJ_NAME_SIZE);
    o.s32_(g.origin);
    o.s32_(static_cast<s32>(g.indices.size()));
    o.u32_(0);
    o.f(g.size);
  }
  // The index lists follow after all group records, not each after its own. Two groups with 3 and
  // 2 indices give two records and then 5 * 4 = 20 bytes of indices. Selections are laid out in
  // the same way.
  for (const OBJ_GROUP& g : obj->grouplist)
    for (s32 v : g.indices) o.s32_(v);
  for (const OBJ_ACTION_POINT& a : obj->actionlist) {
    o.text(a.name, OBJ_NAME_SIZE);
    o.s32_(a.vertex);
    o.s32_(a.action);
    o.s32_(a.sound);
  }
  for (const OBJ_SELECTION& s : obj->selections) {
    o.text(s.name, OBJ_SELECTION_NAME_SIZE);
    o.s32_(static_cast<s32>(s.indices.size()));
    o.u32_(0);
  }
  for (const OBJ_SELECTION& s : obj->selections)
    for (s32 v : s.indices) o.s32_(v);
  // An empty sphere list writes no block and its offset stays kNone, so the object decodes without
  // a sphere set. A spring set is written even when it is empty.
  if (obj->sdata_spheres && !obj->sdata_spheres->spheres.empty()) {
    o.patch32(536, static_cast<u32>(o.size()));
    o.s32_(static_cast<s32>(obj->sdata_spheres->spheres.size()));
    for (const COLLISION_SPHERE& s : obj->sdata_spheres->spheres) {
      o.s16_(s.vertex);
      o.s16_(s.flags);
      o.f(s.radius);
    }
  }
  if (obj->sdata) {
    o.patch32(532, static_cast<u32>(o.size()));
    o.s32_(static_cast<s32>(obj->sdata->points.size()));
    o.s32_(static_cast<s32>(obj->sdata->springs.size()));
    for (const SPRING_POINT& p : obj->sdata->points) PutSpringPoint(o, p);
    for (const SPRING& s : obj->sdata->springs) {
      o.s16_(s.a);
      o.s16_(s.b);
      o.f(s.rest_length);
      o.f(s.constant);
      o.f(s.damping);
      o.s32_(s.kind);
    }
  }
  return o.take();
}

HV3DOBJ* ORV_FTL_Decode(const u8* image, size_t size, HV3DOBJ* replace) {
  if (!image || size < FTL_HEADER_SIZE) return nullptr;
  // The version must match exactly; there is no conversion from another layout.
  if (image[0] != 'F' || image[1] != 'T' || image[2] != 'L' || le::get32(image + 4) != FTL_VERSION_BITS)
    return nullptr;
  le::ByteReader r(image, size);
  const u32 off3d = le::get32(image + 520);
  const u32 offsoft = le::get32(image + 532);
  const u32 offspheres = le::get32(image + 536);

  std::unique_ptr<HV3DOBJ> obj;
  std::vector<std::string> texture_names;
  // Without a geometry block the image can still bring spheres or springs, which are then attached
  // to replace.
  if (off3d != kNone) {
    obj.reset(HOLVA_NewObject());
    if (!r.seek(off3d)) return nullptr;
    const s32 nv = r.s32_(), nf = r.s32_(), nt = r.s32_(), ng = r.s32_(), na = r.s32_(), ns = r.s32_();
    const s32 origin = r.s32_();
    Text(r, obj->file, sizeof obj->file, OBJ_NAME_SIZE);
    if (!r.ok() || nv < 0 || nv > OBJ_MAX_VERTICES || !CountFits(r, nv, FTL_VERTEX_SIZE)) return nullptr;
    // The origin must be a real vertex, except that an object without vertices may carry origin 0.
    if (origin < 0 || (origin >= nv && !(nv == 0 && origin == 0))) return nullptr;
    obj->origin = origin;
    obj->vertexlist.resize(nv);
    for (OBJ_VERTEX& v : obj->vertexlist) {
      v.sx = r.f32();
      v.sy = r.f32();
      v.sz = r.f32();
      v.rhw = r.f32();
      // The stored colour is read to keep the reader in step and then dropped; each vertex starts
      // as opaque black.
      r.u32_();
      v.colour = 0xff000000u;
      v.specular = r.u32_();
      v.u = r.f32();
      v.v = r.f32();
      v.pos = Vec(r);
      v.norm = Vec(r);
    }
    if (!CountFits(r, nf, FTL_FACE_SIZE)) return nullptr;
    // Faces hold their texture as a signed 16-bit index and are checked against nt before the
    // texture records are reached, so the range of nt has to be settled here.
    if (nt < 0 || nt > 32767) return nullptr;
    obj->facelist.resize(nf);
    for (OBJ_FACE& f : obj->facelist) {
      f.flags = r.s32_();
      r.skip(12);
      for (u16& v : f.vid) {
        v = r.u16_();
        if (v >= nv) return nullptr;
      }
      f.texture = r.s16_();
      // -1 marks an untextured face and is the one negative value let through.
      if (f.texture != -1 && (f.texture < 0 || f.texture >= nt)) return nullptr;
      for (float& u : f.u) u = r.f32();
      for (float& v : f.v) v = r.f32();
      for (s16& u : f.ou) u = r.s16_();
      for (s16& v : f.ov) v = r.s16_();
      f.transparency = r.f32();
      f.norm = Vec(r);
      for (HOLVA_VEC3& n : f.nrmls) n = Vec(r);
      f.area = r.f32();
    }
    if (!CountFits(r, nt, FTL_TEXTURE_SIZE)) return nullptr;
    texture_names.resize(nt);
    for (std::string& n : texture_names) {
      char buf[FTL_TEXTURE_SIZE];
      Text(r, buf, sizeof buf, FTL_TEXTURE_SIZE);
      if (!SafeRelativeName(buf)) return nullptr;
      n = buf;
    }
    if (!CountFits(r, ng, FTL_GROUP_SIZE)) return nullptr;
    obj->grouplist.resize(ng);
    // The counts wait here because the index lists start after the last group record.
    std::vector<s32> counts(ng);
    for (s32 g = 0; g < ng; g++) {
      OBJ_GROUP& grp = obj->grouplist[g];
      Text(r, grp.name, sizeof grp.name, OBJ_NAME_SIZE);
      grp.origin = r.s32_();
      counts[g] = r.s32_();
      r.u32_();
      grp.size = r.f32();
      if (grp.origin < 0 || grp.origin >= nv) return nullptr;
    }
    for (s32 g = 0; g < ng; g++) {
      if (!CountFits(r, counts[g], 4)) return nullptr;
      std::vector<s32>& l = obj->grouplist[g].indices;
      l.resize(counts[g]);
      for (s32& v : l) {
        v = r.s32_();
        if (v < 0 || v >= nv) return nullptr;
      }
    }
    if (!CountFits(r, na, FTL_ACTION_SIZE)) return nullptr;
    obj->actionlist.resize(na);
    for (OBJ_ACTION_POINT& a : obj->actionlist) {
      Text(r, a.name, sizeof a.name, OBJ_NAME_SIZE);
      a.vertex = r.s32_();
      a.action = r.s32_();
      a.sound = r.s32_();
      if (a.vertex < 0 || a.vertex >= nv) return nullptr;
    }
    if (!CountFits(r, ns, FTL_SELECTION_SIZE)) return nullptr;
    obj->selections.resize(ns);
    std::vector<s32> scounts(ns);
    for (s32 s = 0; s < ns; s++) {
      Text(r, obj->selections[s].name, sizeof obj->selections[s].name, OBJ_SELECTION_NAME_SIZE);
      scounts[s] = r.s32_();
      r.u32_();
    }
    for (s32 s = 0; s < ns; s++) {
      if (!CountFits(r, scounts[s], 4)) return nullptr;
      std::vector<s32>& l = obj->selections[s].indices;
      l.resize(scounts[s]);
      for (s32& v : l) {
        v = r.s32_();
        if (v < 0 || v >= nv) return nullptr;
      }
    }
    if (!r.ok()) return nullptr;
    // The reference point is the position of the origin vertex; without vertices there is none to
    // read.
    if (nv > 0) obj->point0 = obj->vertexlist[origin].pos;
  }
  HV3DOBJ* target = obj ? obj.get() : replace;
  if (!target) return nullptr;
  // The blocks below are checked against the object that will receive them, which is replace when
  // the image has no geometry.
  const s32 nv = target->nbvertex();
  std::unique_ptr<COLLISION_SPHERES> spheres;
  std::unique_ptr<SPRING_SET> springs;
  if (offspheres != kNone) {
    spheres = std::make_unique<COLLISION_SPHERES>();
    if (!ReadSpheres(r, offspheres, nv, spheres.get())) return nullptr;
  }
  if (offsoft != kNone) {
    springs = std::make_unique<SPRING_SET>();
    if (!ReadSprings(r, offsoft, nv, springs.get())) return nullptr;
  }
  // Accepted: from here on nothing is refused.
  if (spheres) target->sdata_spheres = std::move(spheres);
  if (springs) target->sdata = std::move(springs);
  // With no geometry block the caller gets its own object back, and a block missing from the image
  // leaves the matching data in it as it was.
  if (!obj) return replace;
  obj->vertexlist3 = obj->vertexlist;
  // One slot is kept for each name, even an empty one, because face texture indices count slots.
  // Leaving out slot 1 would shift a face with texture 2 to the wrong entry.
  obj->texturecontainer.assign(texture_names.size(), nullptr);
  for (size_t i = 0; i < texture_names.size(); i++) {
    if (texture_names[i].empty()) continue;
    std::string path = PathStandardize(KREPA_RootDirectory + texture_names[i]);
    std::vector<char> buf(path.begin(), path.end());
    buf.push_back(0);
    TEXTURE_ENTRY* t = CreateTex(buf.data(), KREPA_RootDirectory.c_str(), 0, 0, TEX_SYSTEM_LEVEL);
    if (t && holva_objects_device && !t->surface) HOLVA_RestoreTexture(holva_objects_device, t);
    HOLVA_SetTextureMaterialFlags(t);
    obj->texturecontainer[i] = t;
  }
  // The old object is released after the last possible refusal. The caller must go on with the
  // returned pointer, since replace is gone.
  if (replace) HOLVA_FreeObject(replace);
  HV3DOBJ* result = obj.release();
  Obj_CheckCentred(result);
  HOLVA_BuildSkeleton(result);
  HOLVA_CacheActionPoints(result);
  return result;
}
