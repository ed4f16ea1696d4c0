// The readers of ".KLF" and ".LLF": every count is checked against the bytes left before
// anything is read, so a damaged file is refused whole.
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "app/files/compress.h"
#include "game/persistence/level_file.h"
#include "platform/base/le.h"

namespace {

// Bytes with a read position; every read is checked by the caller with Need first.
struct Cursor {
  const u8* p;
  size_t size;
  size_t at = 0;
  // This stays correct only while at does not pass size: the subtraction is unsigned, so an
  // unchecked Take past the end would make it wrap to a huge value and later checks would pass.
  size_t left() const { return size - at; }
  const u8* Take(size_t n) {
    const u8* r = p + at;
    at += n;
    return r;
  }
};

// Copies up to the first zero byte or n bytes, whichever comes first, so a name that fills its
// field without a terminator is still read within the field.
std::string Text(const u8* p, size_t n) {
  size_t len = 0;
  while (len < n && p[len]) ++len;
  return std::string(reinterpret_cast<const char*>(p), len);
}

void Vec(const u8* p, float v[3]) {
  for (int i = 0; i < 3; ++i) v[i] = le::getf(p + 4 * i);
}

// Returns false so that a reader can report and leave in one statement. The text goes through
// snprintf with index as its one argument, which formats without %llu ignore. A null error drops
// the text, as KLF_ReadObjects needs.
bool Fail(std::string* error, const char* what, size_t index = 0) {
  if (error) {
    char text[160];
    std::snprintf(text, sizeof(text), what, static_cast<unsigned long long>(index));
    *error = text;
  }
  return false;
}

// count records of size bytes each must fit in what is left.
bool Fits(const Cursor& c, s64 count, size_t size) {
  // Dividing the bytes left, rather than multiplying count by size, keeps a huge count from
  // overflowing. With 1000 bytes left and 296-byte lights the quotient is 3, so a count of 4 is
  // refused; a negative count is refused before the cast to unsigned.
  return count >= 0 && static_cast<u64>(count) <= c.left() / size;
}

// Shared by both file kinds, which use the same 296-byte record. Bytes 36 to 39 and 72 to 167 are
// passed over, so the offsets are not contiguous.
KLF_LIGHT ReadLight(const u8* p) {
  KLF_LIGHT l;
  Vec(p, l.pos);
  Vec(p + 12, l.colour);
  l.falloff_start = le::getf(p + 24);
  l.falloff_end = le::getf(p + 28);
  l.intensity = le::getf(p + 32);
  Vec(p + 40, l.flicker);
  for (int i = 0; i < 4; ++i) l.extras[i] = le::getf(p + 52 + 4 * i);
  l.flare_size = le::getf(p + 68);
  l.flags = static_cast<s32>(le::get32(p + 168));
  return l;
}

// The 16-byte block head and its colours; old (1.001 or older) colours are 12 bytes of
// s32 red, green, blue and become 0xFFRRGGBB.
bool ReadLighting(Cursor* c, float version, bool keep, KLF_LIGHTING* out, std::string* error) {
  if (c->left() < 16) return Fail(error, "the lighting block is cut short");
  const u8* head = c->Take(16);
  const s32 count = static_cast<s32>(le::get32(head));
  const size_t each = version <= KLF_VERSION_NODES ? 12 : 4;
  // The count is cast to u32 for the message, so a stored -1 is shown as 4294967295.
  if (!Fits(*c, count, each)) return Fail(error, "the lighting block's %llu colours exceed the file", static_cast<u32>(count));
  const u8* colours = c->Take(static_cast<size_t>(count) * each);
  // The cursor has already moved past the colours here, so the records that follow are found at
  // the right place even when the block is not kept; out then still says not present.
  if (!keep) return true;
  out->present = true;
  out->flags = static_cast<s32>(le::get32(head + 4)) & ~1;
  out->mode = static_cast<s32>(le::get32(head + 8));
  out->colours.resize(static_cast<size_t>(count));
  for (s32 i = 0; i < count; ++i) {
    const u8* q = colours + static_cast<size_t>(i) * each;
    if (each == 4) {
      out->colours[static_cast<size_t>(i)] = le::get32(q);
    } else {
      // Clamps each channel to 255 before it is shifted, or a larger value would spill into its
      // neighbour. Red 300, green 128, blue 0 gives 0xFFFF8000. Values are compared as unsigned,
      // so a negative one also becomes 255.
      auto ch = [](u32 v) { return v > 255 ? 255u : v; };
      out->colours[static_cast<size_t>(i)] = 0xFF000000u | (ch(le::get32(q)) << 16) | (ch(le::get32(q + 4)) << 8) | ch(le::get32(q + 8));
    }
  }
  return true;
}

// The scene entry and the objects, the body's first records.
bool ReadObjects(Cursor* c, const u8* header, bool* has_scene, std::string* scene_path, std::vector<KLF_OBJECT>* out,
                 std::string* error) {
  *has_scene = le::get32(header + 304) == 1;
  const s32 objects = static_cast<s32>(le::get32(header + 308));
  if (*has_scene) {
    // The cursor moves over the whole 640-byte entry though only its first 512 bytes hold the
    // path; the objects start right after it.
    if (c->left() < KLF_SCENE_SIZE) return Fail(error, "the scene entry is cut short");
    *scene_path = Text(c->Take(KLF_SCENE_SIZE), 512);
  }
  if (!Fits(*c, objects, KLF_OBJECT_SIZE)) return Fail(error, "the file does not hold its %llu objects", static_cast<u32>(objects));
  // Sizing the vector only after Fits bounds the allocation by the bytes really present, whatever
  // count the header claims.
  out->resize(static_cast<size_t>(objects));
  for (KLF_OBJECT& o : *out) {
    const u8* p = c->Take(KLF_OBJECT_SIZE);
    o.model_path = Text(p, 512);
    Vec(p + 512, o.pos);
    Vec(p + 524, o.angles);
    o.ident = static_cast<s32>(le::get32(p + 536));
    o.flags = static_cast<s32>(le::get32(p + 540));
  }
  return true;
}

// Walks the body once in its fixed order: scene, objects, old lighting, lights, fogs, nodes,
// paths. Records carry no offsets, so a block that is not wanted must still be stepped over
// exactly. The counts come from the header, which is never compressed. On failure out may be
// partly filled, so the caller passes a local.
bool ReadBody(Cursor c, const u8* header, float version, bool has_llf, LEVEL_DATA* out, std::string* error) {
  s32 nodes = static_cast<s32>(le::get32(header + 312));
  const s32 links = static_cast<s32>(le::get32(header + 316));
  const bool old_lighting = le::get32(header + 324) != 0;
  const s32 lights = static_cast<s32>(le::get32(header + 1352));
  const s32 fogs = static_cast<s32>(le::get32(header + 1356));
  out->background_polys = static_cast<s32>(le::get32(header + 1360));
  const s32 paths = static_cast<s32>(le::get32(header + 1372));
  // The header's node count is ignored for these versions, which also turns off the link count
  // check below.
  if (version < KLF_VERSION_NODES) nodes = 0;
  out->links_per_node = links;

  if (!ReadObjects(&c, header, &out->has_scene, &out->scene_path, &out->objects, error)) return false;
  if (old_lighting && !ReadLighting(&c, version, !has_llf, &out->old_lighting, error)) return false;
  if (version >= KLF_VERSION_LIGHTS) {
    if (!Fits(c, lights, KLF_LIGHT_SIZE)) return Fail(error, "the file does not hold its %llu lights", static_cast<u32>(lights));
    for (s32 i = 0; i < lights; ++i) {
      const u8* p = c.Take(KLF_LIGHT_SIZE);
      // With a lighting file present the record is taken but dropped, which keeps the cursor in
      // step for the fogs.
      if (!has_llf) out->lights.push_back(ReadLight(p));
    }
  }
  if (!Fits(c, fogs, KLF_FOG_SIZE)) return Fail(error, "the file does not hold its %llu fogs", static_cast<u32>(fogs));
  out->fogs.resize(static_cast<size_t>(fogs));
  for (KLF_FOG& f : out->fogs) {
    const u8* p = c.Take(KLF_FOG_SIZE);
    Vec(p, f.pos);
    Vec(p + 12, f.colour);
    f.size = le::getf(p + 24);
    f.flags = static_cast<s32>(le::get32(p + 28));
    f.scale = le::getf(p + 32);
    // Kept as stored; when the level is loaded, AddFog works the direction out again from the
    // angles.
    Vec(p + 36, f.direction);
    Vec(p + 48, f.angles);
    f.speed = le::getf(p + 60);
    f.rotation_speed = le::getf(p + 64);
    f.lifetime_ms = static_cast<s32>(le::get32(p + 68));
    f.blend = static_cast<s32>(le::get32(p + 72));
    f.frequency = le::getf(p + 76);
  }
  // The bound is checked before the link count enters the record size and the resize below.
  // Without nodes the count is not used, so an odd value there does not refuse the file.
  if (nodes > 0 && (links < 0 || links > 1024)) return Fail(error, "a node has %llu link names", static_cast<u32>(links));
  // Each node is followed directly by its link names, so both are counted together: 12 links give
  // 204 + 12 * 64 = 972 bytes a node. This one check covers every Take in the loop.
  const size_t node_size = KLF_NODE_SIZE + static_cast<size_t>(links > 0 ? links : 0) * KLF_LINK_SIZE;
  if (!Fits(c, nodes, node_size)) return Fail(error, "the file does not hold its %llu nodes", static_cast<u32>(nodes));
  out->nodes.resize(static_cast<size_t>(nodes));
  for (KLF_NODE& n : out->nodes) {
    const u8* p = c.Take(KLF_NODE_SIZE);
    n.name = Text(p, 64);
    Vec(p + 64, n.pos);
    n.links.resize(static_cast<size_t>(links));
    for (std::string& link : n.links) link = Text(c.Take(KLF_LINK_SIZE), KLF_LINK_SIZE);
  }
  if (!Fits(c, paths, KLF_PATH_SIZE)) return Fail(error, "the file does not hold its %llu paths", static_cast<u32>(paths));
  out->paths.resize(static_cast<size_t>(paths));
  for (size_t i = 0; i < out->paths.size(); ++i) {
    KLF_PATH& path = out->paths[i];
    // Needed again for each path: the check before the loop counts the path records alone, but the
    // pathways lying between them use up bytes too.
    if (c.left() < KLF_PATH_SIZE) return Fail(error, "path %llu is cut short", i);
    const u8* p = c.Take(KLF_PATH_SIZE);
    path.name = Text(p, 64);
    path.first_value = static_cast<s16>(le::get16(p + 64));
    path.zone_flags = static_cast<s16>(le::get16(p + 66));
    Vec(p + 68, path.initial_pos);
    Vec(p + 80, path.pos);
    const s32 ways = static_cast<s32>(le::get32(p + 92));
    Vec(p + 96, path.fog_colour);
    path.clip_depth = le::getf(p + 108);
    path.zone_value = le::getf(p + 112);
    path.ambiance_max_volume = le::getf(p + 116);
    // Any value up to and including 1 is replaced by 100, not scaled, so 0.5 and 0 both give 100.
    if (path.ambiance_max_volume <= 1.0f) path.ambiance_max_volume = 100.0f;  // older files stored a fraction
    path.height = static_cast<s32>(le::get32(p + 224));
    path.ambiance = Text(p + 352, 128);
    // The pathways follow their own path record, before the next path. A negative count is refused
    // here, ahead of the cast in the resize.
    if (!Fits(c, ways, KLF_PATHWAY_SIZE)) return Fail(error, "path %llu does not hold its pathways", i);
    path.pathways.resize(static_cast<size_t>(ways));
    for (KLF_PATHWAY& w : path.pathways) {
      const u8* q = c.Take(KLF_PATHWAY_SIZE);
      Vec(q, w.pos);
      w.flags = static_cast<s32>(le::get32(q + 12));
      w.time_ms = static_cast<s32>(le::get32(q + 16));
    }
  }
  return true;
}

}  // namespace

// Fills a local LEVEL_DATA and moves it to out only after the whole body has been read, so a
// failure part way leaves the caller's data as it was.
bool KLF_Read(const u8* bytes, size_t size, bool has_llf, LEVEL_DATA* out, std::string* error) {
  if (!bytes || size < KLF_HEADER_SIZE) return Fail(error, "the file is shorter than its header");
  const float version = le::getf(bytes);
  // Written as a negated comparison so that a NaN version is refused as well. ORV_LEVELFILE_Load
  // picks its message by the start of this text and by the exact "not a level file" below, so the
  // wording must change in both places together.
  if (!(version <= KLF_VERSION_CURRENT))
    return Fail(error, "KREPA Version too OLD to load this File... Please upgrade to a new KREPA Version...");
  if (Text(bytes + 4, 16) != KLF_MAGIC) return Fail(error, "not a level file");
  LEVEL_DATA level;
  level.version = version;
  level.user = Text(bytes + 20, 256);
  level.time = static_cast<s32>(le::get32(bytes + 276));
  Vec(bytes + 280, level.edit_pos);
  Vec(bytes + 292, level.angles);
  bool ok;
  // Exact equality is meant: the stored float must have the very bits of the constant. Any lower
  // version has a plain body.
  if (version == KLF_VERSION_CURRENT) {
    size_t body_size = 0;
    u8* body = ExplodeAlloc(bytes + KLF_HEADER_SIZE, size - KLF_HEADER_SIZE, &body_size);
    if (!body) return Fail(error, "the level body does not decompress");
    ok = ReadBody(Cursor{body, body_size}, bytes, version, has_llf, &level, error);
    // The buffer can go now because ReadBody copies text and numbers out and keeps no pointer into
    // it.
    std::free(body);
  } else {
    ok = ReadBody(Cursor{bytes + KLF_HEADER_SIZE, size - KLF_HEADER_SIZE}, bytes, version, has_llf, &level, error);
  }
  if (!ok) return false;
  *out = std::move(level);
  return true;
}

KLF_OBJECTS KLF_ReadObjects(const u8* bytes, size_t size, std::vector<KLF_OBJECT>* out) {
  if (!bytes || size < KLF_HEADER_SIZE) return KLF_OBJECTS::Damaged;
  const float version = le::getf(bytes);
  if (!(version <= KLF_VERSION_CURRENT)) return KLF_OBJECTS::TooNew;
  u8* body = nullptr;
  // This is the plain body's size; ExplodeAlloc replaces it with the decompressed one at version
  // 1.44.
  size_t body_size = size - KLF_HEADER_SIZE;
  if (version == KLF_VERSION_CURRENT) {
    body = ExplodeAlloc(bytes + KLF_HEADER_SIZE, size - KLF_HEADER_SIZE, &body_size);
    if (!body) return KLF_OBJECTS::Undecodable;
  }
  // Frees the decompressed body on every return below; for a plain body the pointer is null and
  // free does nothing.
  struct Freer {
    u8* p;
    ~Freer() { std::free(p); }
  } freer{body};
  if (Text(bytes + 4, 16) != KLF_MAGIC) return KLF_OBJECTS::NotLevel;
  Cursor c{body ? body : bytes + KLF_HEADER_SIZE, body_size};
  bool has_scene = false;
  std::string scene;
  std::vector<KLF_OBJECT> objects;
  if (!ReadObjects(&c, bytes, &has_scene, &scene, &objects, nullptr)) return KLF_OBJECTS::Damaged;
  *out = std::move(objects);
  return KLF_OBJECTS::Read;
}

// The header lies inside the compressed stream too, so the version cannot be read beforehand and
// the caller must say whether the file is compressed.
bool LLF_Read(const u8* bytes, size_t size, bool compressed, LLF_DATA* out, std::string* error) {
  u8* plain = nullptr;
  if (compressed) {
    size_t plain_size = 0;
    plain = ExplodeAlloc(bytes, size, &plain_size);
    if (!plain) return Fail(error, "the lighting file does not decompress");
    // From here the parameters name the decompressed copy, which freer below releases; the caller
    // still owns its own buffer.
    bytes = plain;
    size = plain_size;
  }
  struct Freer {
    u8* p;
    ~Freer() { std::free(p); }
  } freer{plain};
  if (!bytes || size < LLF_HEADER_SIZE) return Fail(error, "the lighting file is shorter than its header");
  if (Text(bytes + 4, 16) != LLF_MAGIC) return Fail(error, "not a lighting file");
  LLF_DATA data;
  data.version = le::getf(bytes);
  data.user = Text(bytes + 20, 256);
  data.time = static_cast<s32>(le::get32(bytes + 276));
  const s32 lights = static_cast<s32>(le::get32(bytes + 280));
  data.background_polys = static_cast<s32>(le::get32(bytes + 292));
  // The cursor starts behind the header but counts from the file's start, so left() gives only the
  // bytes after the header.
  Cursor c{bytes, size, LLF_HEADER_SIZE};
  if (!Fits(c, lights, KLF_LIGHT_SIZE)) return Fail(error, "the lighting file does not hold its %llu lights", static_cast<u32>(lights));
  data.lights.reserve(static_cast<size_t>(lights));
  for (s32 i = 0; i < lights; ++i) data.lights.push_back(ReadLight(c.Take(KLF_LIGHT_SIZE)));
  // The colour block is optional: a file that ends after its lights is accepted with lighting not
  // present, while 1 to 15 leftover bytes are refused as a cut block.
  if (c.left() > 0 && !ReadLighting(&c, data.version, true, &data.lighting, error)) return false;
  *out = std::move(data);
  return true;
}
