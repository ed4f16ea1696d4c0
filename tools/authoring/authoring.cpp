/*
 * Serialises objects, scenes and animations into little-endian byte vectors whose layout depends
 * on a version number. Each writer appends to one growing buffer, reserves zeroed headers, and
 * patches counts and offsets into them once the data behind is placed. Those offsets count from
 * the start of the buffer, not from the header that holds them. Object and scene files share the
 * same object block, for which a scene version is first mapped to an object version. Fields
 * without a source value stay zero.
 */
#include "tools/authoring/authoring.h"

#include <cstring>

#include "platform/base/le.h"

namespace authoring {
namespace {
// A byte buffer that grows at its end. Positions are kept as offsets rather than pointers, because
// an append may move the storage.
class Buf {
 public:
  std::vector<u8> b;
  size_t size() const { return b.size(); }
  void u32_(u32 v) {
    const size_t at = b.size();
    b.resize(at + 4);
    le::put32(b.data() + at, v);
  }
  void s32_(s32 v) { u32_(static_cast<u32>(v)); }
  void f(float v) {
    u32 bits;
    std::memcpy(&bits, &v, 4);
    u32_(bits);
  }
  // Writes a field of exactly width bytes, cut to width - 1 so that a zero always ends it: "abc"
  // in width 5 gives the three letters and two zeros. The width must be at least 1.
  void text(const std::string& s, size_t width) {
    const size_t n = std::min(s.size(), width - 1);
    b.insert(b.end(), s.begin(), s.begin() + static_cast<long>(n));
    b.insert(b.end(), width - n, 0);
  }
  void zeros(size_t n) { b.insert(b.end(), n, 0); }
  // Overwrites four bytes that already exist; it neither grows the buffer nor checks the range.
  void patch(size_t at, u32 v) { le::put32(b.data() + at, v); }
};

// The object block at the end of the buffer, then its arrays behind it.
void PutObjectBlock(Buf& o, const Object& obj, u32 version) {
  // The block's 48 bytes hold counts at 24, 28, 36 and 40, and array offsets at 0, 4, 12, 16 and
  // 20. Each offset is patched just before its array is written, so the array must follow
  // directly.
  const size_t block = o.size();
  o.zeros(48);
  o.patch(block + 24, static_cast<u32>(obj.vertices.size()));
  o.patch(block + 28, static_cast<u32>(obj.actions.size()));
  o.patch(block + 36, static_cast<u32>(obj.faces.size()));
  o.patch(block + 40, static_cast<u32>(obj.groups.size()));
  o.patch(block + 0, static_cast<u32>(o.size()));
  for (const Vertex& v : obj.vertices) {
    o.f(v.x);
    o.f(v.y);
    o.f(v.z);
    o.zeros(12);
  }
  o.patch(block + 12, static_cast<u32>(o.size()));
  for (const Face& f : obj.faces) {
    const size_t at = o.size();
    o.zeros(version >= 3006 ? 132 : 128);
    for (int k = 0; k < 3; k++) o.patch(at + 4 + 4 * k, f.v[k]);
    o.patch(at + 16, f.textured ? 1 : 0);
    for (int k = 0; k < 3; k++) {
      o.patch(at + 20 + 8 * k, static_cast<u32>(f.texel_u[k]));
      o.patch(at + 24 + 8 * k, static_cast<u32>(f.texel_v[k]));
    }
    o.patch(at + 48, static_cast<u32>(f.texture));
    o.patch(at + 68, static_cast<u32>(f.render_type));
    o.patch(at + 116, f.double_sided ? 1 : 0);
    // The longer face record moves these two fields by four bytes: 124 and 128 in 132 bytes, or
    // 120 and 124 in 128, so the transparency is the last value either way.
    const size_t kind = version >= 3006 ? 124 : 120;
    o.patch(at + kind, static_cast<u32>(f.transparency_kind));
    u32 bits;
    std::memcpy(&bits, &f.transparency, 4);
    o.patch(at + kind + 4, bits);
  }
  o.patch(block + 20, static_cast<u32>(o.size()));
  for (const Group& g : obj.groups) {
    // From 3011 a group starts with 48 bytes, origin first and index count in the last four;
    // before that the two values stand alone in 8 bytes. The indices and then the name follow in
    // both forms.
    if (version >= 3011) {
      const size_t at = o.size();
      o.zeros(48);
      o.patch(at, static_cast<u32>(g.origin));
      o.patch(at + 44, static_cast<u32>(g.indices.size()));
    } else {
      o.s32_(g.origin);
      o.s32_(static_cast<s32>(g.indices.size()));
    }
    for (s32 v : g.indices) o.s32_(v);
    o.text(g.name, 256);
  }
  // The selections have no offset in the block. They are found only by reading on past the last
  // group, so nothing may be written in between.
  o.s32_(static_cast<s32>(obj.selections.size()));
  for (const Selection& s : obj.selections) {
    o.text(s.name, 256);
    o.s32_(static_cast<s32>(s.indices.size()));
    for (s32 v : s.indices) o.s32_(v);
  }
  o.patch(block + 4, static_cast<u32>(o.size()));
  for (const ActionPoint& a : obj.actions) {
    o.text(a.name, 256);
    o.s32_(a.vertex);
    o.s32_(a.action);
    o.s32_(a.sound);
  }
  o.patch(block + 16, static_cast<u32>(o.size()));
  o.zeros(4);
  for (s32 w : obj.angle_words) o.s32_(w);
  if (version >= 3005) {
    // Element 3 of the rotation goes first, then 0, 1 and 2; the animation writer uses the same
    // order.
    o.f(obj.rotation[3]);
    o.f(obj.rotation[0]);
    o.f(obj.rotation[1]);
    o.f(obj.rotation[2]);
  }
  for (float p : obj.position) o.f(p);
  o.s32_(obj.origin);
}
}  // namespace

std::vector<u8> WritePxo(const Object& obj, u32 version, const std::vector<std::string>& textures, u32 storage) {
  Buf o;
  // The identity takes 17 bytes, the version sits at 17 and a zero word at 21, which puts the
  // block's offset at 25, the position patched below.
  o.text("PRAX OBJECT", 17);
  o.u32_(version);
  o.u32_(0);
  o.u32_(0);  // the object block, patched
  o.s32_(static_cast<s32>(textures.size()));
  o.u32_(storage);
  const size_t record = version >= 3008 ? 280 : 276;
  for (const std::string& t : textures) {
    const size_t at = o.size();
    o.zeros(record);
    std::memcpy(o.b.data() + at, t.data(), std::min(t.size(), record - 1));
  }
  o.patch(25, static_cast<u32>(o.size()));
  PutObjectBlock(o, obj, version);
  return o.b;
}

// Gives the object version whose layout a scene of version v uses. Scene 3019 maps to 3008, for
// example: faces of 132 bytes, but still the short group header.
u32 SceneObjectLayout(u32 v) {
  if (v <= 3012) return 3004;
  if (v <= 3014) return 3005;
  if (v <= 3018) return 3006;
  if (v <= 3022) return 3008;
  return 3011;
}

std::vector<u8> WriteScn(u32 version, const std::vector<std::string>& textures, u32 storage,
                         const std::vector<SceneObject>& objects, const std::vector<Light>& lights) {
  Buf o;
  // The 44-byte header is filled as the parts are placed: version at 0, object list at 8, light
  // list at 24, texture count at 36 and storage at 40.
  o.zeros(44);
  o.patch(0, version);
  o.patch(36, static_cast<u32>(textures.size()));
  o.patch(40, storage);
  // A storage of 0 decides the record size whatever the version; otherwise it grows from 276 to
  // 280 bytes at 3019.
  const size_t record = storage == 0 ? 296 : version < 3019 ? 276 : 280;
  for (const std::string& t : textures) {
    const size_t at = o.size();
    o.zeros(record);
    std::memcpy(o.b.data() + at, t.data(), std::min(t.size(), record - 1));
  }
  o.patch(8, static_cast<u32>(o.size()));
  o.s32_(static_cast<s32>(objects.size()));
  const u32 layout = SceneObjectLayout(version);
  size_t previous = 0;
  for (size_t i = 0; i < objects.size(); i++) {
    const size_t header = o.size();
    // The objects form a chain: the first word of each header is the offset of the next one, known
    // only when that one begins. In the last header it stays 0.
    if (i > 0) o.patch(previous, static_cast<u32>(header));
    o.zeros(276);
    std::memcpy(o.b.data() + header + 4, objects[i].name.data(), std::min<size_t>(objects[i].name.size(), 255));
    PutObjectBlock(o, objects[i].obj, layout);
    previous = header;
  }
  o.patch(24, static_cast<u32>(o.size()));
  o.zeros(12);
  o.s32_(static_cast<s32>(lights.size()));
  const size_t lrecord = version < 3019 ? 340 : version < 3024 ? 344 : 348;
  // Newer light records are 4 or 8 bytes longer at the front, so the fields keep their relative
  // offsets and only their base moves. The position starts at 264, 268 or 272 in the record.
  const size_t shift = version < 3019 ? 0 : version < 3024 ? 4 : 8;
  for (const Light& l : lights) {
    const size_t at = o.size() + shift;
    o.zeros(lrecord);
    auto putf = [&](size_t off, float v) {
      u32 bits;
      std::memcpy(&bits, &v, 4);
      o.patch(at + off, bits);
    };
    for (int k = 0; k < 3; k++) {
      putf(264 + 4 * k, l.pos[k]);
      o.patch(at + 276 + 4 * k, static_cast<u32>(l.rgb[k]));
    }
    putf(288, l.fallend);
    putf(292, l.fallstart);
    putf(308, l.intensity);
  }
  return o.b;
}

std::vector<u8> WritePxa(const Animation& a, u32 version) {
  Buf o;
  o.text(a.identity, 20);
  o.u32_(version);
  o.zeros(256);
  o.s32_(a.frames);
  o.s32_(a.groups);
  o.s32_(static_cast<s32>(a.keys.size()));
  for (const Key& k : a.keys) {
    o.s32_(k.frame);
    o.s32_(k.flags);
    // From 2015 on, 256 zero bytes stand before the master value; the other fields keep their
    // order.
    if (version < 2015) {
      o.s32_(k.master);
      o.zeros(4);
    } else {
      o.zeros(256);
      o.s32_(k.master);
      o.zeros(4);
    }
    o.s32_(k.translation_present);
    o.s32_(k.rotation_present);
    o.s32_(k.morph ? 1 : 0);
    o.zeros(4);
    // The flag is written as given, but data follows only when it is exactly 1.
    if (k.translation_present == 1)
      for (float t : k.translation) o.f(t);
    if (k.rotation_present == 1) {
      o.zeros(8);
      o.f(k.rotation[3]);
      o.f(k.rotation[0]);
      o.f(k.rotation[1]);
      o.f(k.rotation[2]);
    }
    if (k.morph) o.zeros(16);
    for (s32 g = 0; g < a.groups; g++) {
      // Each key writes exactly a.groups entries, as the file header promises: missing ones get
      // default values, and surplus ones in the key are dropped.
      const GroupKey gk = g < static_cast<s32>(k.groups.size()) ? k.groups[g] : GroupKey{};
      o.s32_(gk.key_flag);
      o.zeros(8);
      o.f(gk.rotation[3]);
      o.f(gk.rotation[0]);
      o.f(gk.rotation[1]);
      o.f(gk.rotation[2]);
      for (float t : gk.translation) o.f(t);
      for (float z : gk.zoom) o.f(z);
    }
    // -1 marks a key without a sound. Otherwise a 0 comes first, then the name in 256 bytes, the
    // data's size and the data itself.
    if (k.sample.empty()) {
      o.s32_(-1);
    } else {
      o.s32_(0);
      o.text(k.sample, 256);
      o.s32_(static_cast<s32>(k.sample_data.size()));
      o.b.insert(o.b.end(), k.sample_data.begin(), k.sample_data.end());
    }
    o.zeros(4);
  }
  return o.b;
}

}  // namespace authoring
