// The writers of ".KLF" and ".LLF", field by field; every field the reader does not read is 0.
#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "app/files/compress.h"
#include "game/persistence/level_file.h"
#include "platform/base/le.h"

namespace {

// Turns a level or its lighting into the bytes of its file, at fixed offsets. Grow appends a
// zeroed record and the Put helpers fill in its known fields, so gaps stay 0 and text is cut to
// leave a terminating NUL. Records carry no tags or separators: the counts and the order of
// writing give the body its shape. KLF_Write leaves its header plain and packs the body for the
// current version alone, while LLF_Write packs header and all when asked; both return an empty
// vector when packing fails.
void PutText(u8* p, size_t n, const std::string& s) {
  std::memcpy(p, s.data(), std::min(s.size(), n - 1));  // the rest stays 0: NUL-terminated
}
void PutVec(u8* p, const float v[3]) {
  for (int i = 0; i < 3; ++i) le::putf(p + 4 * i, v[i]);
}
// The returned pointer holds only until the next Grow on the same vector, since resize may move
// the storage. Callers therefore finish a node, a path or the lighting head before they append
// what follows it.
u8* Grow(std::vector<u8>* out, size_t n) {
  out->resize(out->size() + n, 0);
  return out->data() + out->size() - n;
}

void PutLight(u8* p, const KLF_LIGHT& l) {
  PutVec(p, l.pos);
  PutVec(p + 12, l.colour);
  le::putf(p + 24, l.falloff_start);
  le::putf(p + 28, l.falloff_end);
  le::putf(p + 32, l.intensity);
  PutVec(p + 40, l.flicker);
  for (int i = 0; i < 4; ++i) le::putf(p + 52 + 4 * i, l.extras[i]);
  le::putf(p + 68, l.flare_size);
  le::put32(p + 168, static_cast<u32>(l.flags));
}

// Copies the C buffer into a vector and frees it, so callers have nothing to release. A null
// buffer becomes an empty vector, which stands for failure.
std::vector<u8> Implode(const std::vector<u8>& plain) {
  size_t packed_size = 0;
  u8* packed = ImplodeAlloc(plain.data(), plain.size(), &packed_size);
  if (!packed) return {};
  std::vector<u8> out(packed, packed + packed_size);
  std::free(packed);
  return out;
}

}  // namespace

std::vector<u8> KLF_Write(const LEVEL_DATA& level) {
  std::vector<u8> header(KLF_HEADER_SIZE, 0);
  u8* h = header.data();
  le::putf(h, level.version);
  PutText(h + 4, 16, KLF_MAGIC);
  PutText(h + 20, 256, level.user);
  le::put32(h + 276, static_cast<u32>(level.time));
  PutVec(h + 280, level.edit_pos);
  PutVec(h + 292, level.angles);
  le::put32(h + 304, level.has_scene ? 1 : 0);
  le::put32(h + 308, static_cast<u32>(level.objects.size()));
  le::put32(h + 312, static_cast<u32>(level.nodes.size()));
  le::put32(h + 316, static_cast<u32>(KLF_LINKS_PER_NODE));
  le::put32(h + 1356, static_cast<u32>(level.fogs.size()));
  le::put32(h + 1360, static_cast<u32>(level.background_polys));
  le::put32(h + 1364, static_cast<u32>(level.background_polys));  // the second count (not read)
  le::put32(h + 1372, static_cast<u32>(level.paths.size()));

  std::vector<u8> body;
  // Pathways are left out of this sum, so a level with many of them may still make the body
  // reallocate.
  body.reserve(KLF_SCENE_SIZE + level.objects.size() * KLF_OBJECT_SIZE + level.fogs.size() * KLF_FOG_SIZE +
               level.nodes.size() * (KLF_NODE_SIZE + KLF_LINKS_PER_NODE * KLF_LINK_SIZE) +
               level.paths.size() * KLF_PATH_SIZE);
  if (level.has_scene) PutText(Grow(&body, KLF_SCENE_SIZE), 512, level.scene_path);
  for (const KLF_OBJECT& o : level.objects) {
    u8* p = Grow(&body, KLF_OBJECT_SIZE);
    PutText(p, 512, o.model_path);
    PutVec(p + 512, o.pos);
    PutVec(p + 524, o.angles);
    le::put32(p + 536, static_cast<u32>(o.ident));
    le::put32(p + 540, static_cast<u32>(o.flags));
  }
  for (const KLF_FOG& f : level.fogs) {
    u8* p = Grow(&body, KLF_FOG_SIZE);
    PutVec(p, f.pos);
    PutVec(p + 12, f.colour);
    le::putf(p + 24, f.size);
    le::put32(p + 28, static_cast<u32>(f.flags));
    le::putf(p + 32, f.scale);
    PutVec(p + 36, f.direction);
    PutVec(p + 48, f.angles);
    le::putf(p + 60, f.speed);
    le::putf(p + 64, f.rotation_speed);
    le::put32(p + 68, static_cast<u32>(f.lifetime_ms));
    le::put32(p + 72, static_cast<u32>(f.blend));
    le::putf(p + 76, f.frequency);
  }
  for (const KLF_NODE& n : level.nodes) {
    u8* p = Grow(&body, KLF_NODE_SIZE);
    PutText(p, 64, n.name);
    PutVec(p + 64, n.pos);
    // Each node takes the same number of link slots whatever it uses: with 1 link, slot 0 gets the
    // name and any later slots stay 0. Links past KLF_LINKS_PER_NODE are dropped.
    for (s32 i = 0; i < KLF_LINKS_PER_NODE; ++i) {
      u8* link = Grow(&body, KLF_LINK_SIZE);
      if (static_cast<size_t>(i) < n.links.size()) PutText(link, KLF_LINK_SIZE, n.links[static_cast<size_t>(i)]);
    }
  }
  for (const KLF_PATH& path : level.paths) {
    u8* p = Grow(&body, KLF_PATH_SIZE);
    PutText(p, 64, path.name);
    le::put16(p + 64, static_cast<u16>(path.first_value));
    le::put16(p + 66, static_cast<u16>(path.zone_flags));
    PutVec(p + 68, path.initial_pos);
    PutVec(p + 80, path.pos);
    // The pathways follow their path directly, so this count is what tells where the next path
    // record starts.
    le::put32(p + 92, static_cast<u32>(path.pathways.size()));
    PutVec(p + 96, path.fog_colour);
    le::putf(p + 108, path.clip_depth);
    le::putf(p + 112, path.zone_value);
    le::putf(p + 116, path.ambiance_max_volume);
    le::put32(p + 224, static_cast<u32>(path.height));
    PutText(p + 352, 128, path.ambiance);
    for (const KLF_PATHWAY& w : path.pathways) {
      u8* q = Grow(&body, KLF_PATHWAY_SIZE);
      PutVec(q, w.pos);
      le::put32(q + 12, static_cast<u32>(w.flags));
      le::put32(q + 16, static_cast<u32>(w.time_ms));
    }
  }
  if (level.version == KLF_VERSION_CURRENT) {
    body = Implode(body);
    // Without this a failed packing would give a header whose counts promise records that are not
    // there.
    if (body.empty()) return {};
  }
  header.insert(header.end(), body.begin(), body.end());
  return header;
}

std::vector<u8> LLF_Write(const LLF_DATA& data, bool compressed) {
  std::vector<u8> out(LLF_HEADER_SIZE, 0);
  le::putf(out.data(), data.version);
  PutText(out.data() + 4, 16, LLF_MAGIC);
  PutText(out.data() + 20, 256, data.user);
  le::put32(out.data() + 276, static_cast<u32>(data.time));
  le::put32(out.data() + 280, static_cast<u32>(data.lights.size()));
  le::put32(out.data() + 292, static_cast<u32>(data.background_polys));
  for (const KLF_LIGHT& l : data.lights) PutLight(Grow(&out, KLF_LIGHT_SIZE), l);
  u8* head = Grow(&out, 16);
  const bool old = data.version <= KLF_VERSION_NODES;
  le::put32(head, static_cast<u32>(data.lighting.colours.size()));
  // Bit 0 is cleared on the way out and the other bits are kept: flags 7 is stored as 6.
  le::put32(head + 4, static_cast<u32>(data.lighting.flags & ~1));
  le::put32(head + 8, static_cast<u32>(data.lighting.mode));
  for (u32 c : data.lighting.colours) {
    if (old) {
      u8* p = Grow(&out, 12);
      // Older versions spend 12 bytes on a colour, one 32-bit value a channel, and lose the top
      // byte: 0x00FF8040 becomes 255, 128, 64. Later ones store the 4 bytes as they are.
      le::put32(p, (c >> 16) & 255);
      le::put32(p + 4, (c >> 8) & 255);
      le::put32(p + 8, c & 255);
    } else {
      le::put32(Grow(&out, 4), c);
    }
  }
  return compressed ? Implode(out) : out;
}
