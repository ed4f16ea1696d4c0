// Writing the fast scene: the file image of the active background, its anchors, portals,
// rooms and room distances.
#include <cstdlib>
#include <cstring>
#include <unordered_map>

#include "app/files/compress.h"
#include "app/textures/texture_entry.h"
#include "engine/background/fast_scene.h"
#include "engine/background/fast_scene_layout.h"
#include "engine/background/rooms.h"
#include "platform/base/le.h"

using namespace fts;

namespace {

void Vec(le::ByteWriter& w, const HOLVA_VEC3& v) {
  w.f32(v.x);
  w.f32(v.y);
  w.f32(v.z);
}

// A NUL-terminated text in a zero-filled field (cut to size - 1 characters).
void Field(le::ByteWriter& w, const char* text, size_t size) {
  // Keeping one byte back guarantees a terminator, which the reader demands of texture paths. A
  // text of 300 characters in a field of 256 becomes 255 characters and one zero; a null text
  // gives a field of zeros.
  const size_t n = text ? strnlen(text, size - 1) : 0;
  w.bytes(text, n);
  w.zeros(size - n);
}

// Writes exactly 172 bytes whatever the vertex count, since the reader steps by that size; a
// triangle's fourth vertex becomes 20 zero bytes. Centre, box and radius are not written because
// FillPolygon works them out again.
void Polygon(le::ByteWriter& w, const BKG_POLY& p, s32 key) {
  const int n = BKG_VertexCount(&p);
  for (int i = 0; i < 4; ++i) {
    if (i >= n) {
      w.zeros(20);
      continue;
    }
    w.f32(p.v[i].sy);
    w.f32(p.v[i].sx);
    w.f32(p.v[i].sz);
    w.f32(p.v[i].tu);
    w.f32(p.v[i].tv);
  }
  w.s32_(key);
  Vec(w, p.normal);
  Vec(w, p.normal2);
  for (const HOLVA_VEC3& v : p.nrml) Vec(w, v);
  w.f32(p.transval);
  w.f32(p.area);
  w.u32_(p.type);
  w.u16_(static_cast<u16>(p.room));
  w.u16_(0);
}

// Writes 384 bytes in the order of the BP_ offsets, with all four vertices even for a triangle.
// The caller adds the rooms and the used field to reach 396.
void PortalPolygon(le::ByteWriter& w, const BKG_POLY& p) {
  w.u32_(p.type);
  Vec(w, p.min);
  Vec(w, p.max);
  Vec(w, p.normal);
  Vec(w, p.normal2);
  auto vertex = [&](const platform::d3d::D3DTLVERTEX& v) {
    w.f32(v.sx), w.f32(v.sy), w.f32(v.sz), w.f32(v.rhw);
    w.u32_(v.color), w.u32_(v.specular), w.f32(v.tu), w.f32(v.tv);
  };
  for (const auto& v : p.v) vertex(v);
  for (const auto& v : p.tv) vertex(v);
  for (const HOLVA_VEC3& v : p.nrml) Vec(w, v);
  w.u32_(0);  // no texture
  Vec(w, p.center);
  w.f32(p.transval);
  w.f32(p.area);
  w.u16_(static_cast<u16>(p.room));
  w.u16_(static_cast<u16>(p.misc));
}

}  // namespace

bool HOLVA_WriteFastScene(const FAST_SCENE_WRITE& in, std::vector<u8>* out) {
  // Clearing first means that each return of false leaves the output empty.
  out->clear();
  const BKG_GRID* g = active_background;
  // The reader accepts no other grid size, so such a background is not written at all.
  if (!g || !g->tiles || g->size_x != FTS_GRID_SIZE || g->size_z != FTS_GRID_SIZE) return false;
  if (in.sources.size() > static_cast<size_t>(FTS_MAX_SOURCES)) return false;

  // The texture table in first-use order, keyed 1, 2, ...
  std::vector<const TEXTURE_ENTRY*> textures;
  std::unordered_map<const TEXTURE_ENTRY*, s32> keys;
  s32 polygons = 0;
  for (s32 z = 0; z < g->size_z; ++z)
    for (s32 x = 0; x < g->size_x; ++x) {
      const BKG_TILE* t = &g->tiles[x + g->size_x * z];
      polygons += t->poly_count;
      for (s32 k = 0; k < t->poly_count; ++k) {
        const TEXTURE_ENTRY* tex = t->polys[k].tex;
        // emplace reports true only for a texture not seen before, so the table and the keys grow
        // together and key k belongs to entry k - 1. Textures used in the order A, B, A get the
        // keys 1, 2, 1.
        if (tex && keys.emplace(tex, static_cast<s32>(textures.size()) + 1).second) textures.push_back(tex);
      }
    }

  // Without at least one room both counts are written as 0 and nothing follows the anchors, which
  // is where the reader stops as well.
  const PORTAL_SET* set = portal_set && portal_set->rooms && portal_set->room_count >= 1 ? portal_set : nullptr;
  le::ByteWriter w;
  // An estimate that saves regrowth; the buffer may still grow past it.
  w.buffer().reserve(static_cast<size_t>(polygons) * POLY_SIZE + static_cast<size_t>(g->anchor_count) * 64 +
                     static_cast<size_t>(g->size_x) * g->size_z * 8 + 65536);
  w.f32(FTS_VERSION);
  w.s32_(g->size_x);
  w.s32_(g->size_z);
  w.s32_(static_cast<s32>(textures.size()));
  // For information only: the reader adds up the tiles' own counts and does not look at this
  // total.
  w.s32_(polygons);
  w.s32_(g->anchor_count);
  Vec(w, in.state.player_pos);
  Vec(w, in.state.scene_pos);
  w.s32_(set ? set->portal_count : 0);
  w.s32_(set ? set->room_count : 0);

  for (size_t i = 0; i < textures.size(); ++i) {
    w.s32_(static_cast<s32>(i) + 1);
    w.u32_(0);
    Field(w, textures[i]->name, FTS_PATH_SIZE);
  }
  for (s32 z = 0; z < g->size_z; ++z)
    for (s32 x = 0; x < g->size_x; ++x) {
      const BKG_TILE* t = &g->tiles[x + g->size_x * z];
      w.s32_(t->poly_count);
      w.s32_(t->anchor_count);
      // The first pass visited the same polygons, so this lookup finds an existing key and adds
      // none. The background must not change between the two passes.
      for (s32 k = 0; k < t->poly_count; ++k) Polygon(w, t->polys[k], t->polys[k].tex ? keys[t->polys[k].tex] : 0);
      for (s32 k = 0; k < t->anchor_count; ++k) w.s32_(t->anchors[k]);
    }
  for (s32 i = 0; i < g->anchor_count; ++i) {
    const NAV_ANCHOR& a = g->anchors[i];
    Vec(w, a.pos);
    w.f32(a.radius);
    w.f32(a.height);
    w.u16_(static_cast<u16>(a.link_count));
    w.u16_(static_cast<u16>(a.flags));
    for (s32 k = 0; k < a.link_count; ++k) w.s32_(a.links[k]);
  }
  if (set) {
    for (s32 i = 0; i < set->portal_count; ++i) {
      const PORTAL_RECORD& p = set->portals[i];
      PortalPolygon(w, p.poly);
      w.s32_(p.room1);
      w.s32_(p.room2);
      w.u16_(static_cast<u16>(p.used));
      w.u16_(0);
    }
    for (s32 r = 0; r <= set->room_count; ++r) {
      const ROOM_ENTRY& room = set->rooms[r];
      w.s32_(room.portal_count);
      w.s32_(room.poly_count);
      w.zeros(ROOM_HEADER_SIZE - 8);
      for (s32 i = 0; i < room.portal_count; ++i) w.s32_(room.portals[i]);
      for (s32 i = 0; i < room.poly_count; ++i) {
        w.u16_(static_cast<u16>(room.polys[i].tile_x));
        w.u16_(static_cast<u16>(room.polys[i].tile_z));
        w.u16_(static_cast<u16>(room.polys[i].index));
        w.u16_(0);
      }
    }
    const s32 side = set->room_count + 1;
    // j is the outer loop, so the record of i, j lies at i + j * side. The reader copies the table
    // in this order, and swapping the loops would exchange the rooms of each pair.
    for (s32 j = 0; j < side; ++j)
      for (s32 i = 0; i < side; ++i) {
        // The points start at zero so that defined values are written even if the call leaves them
        // untouched.
        HOLVA_VEC3 s{0, 0, 0}, e{0, 0, 0};
        w.f32(HOLVA_GetRoomDistance(i, j, &s, &e));
        Vec(w, s);
        Vec(w, e);
      }
  }

  size_t packed_size = 0;
  u8* packed = ImplodeAlloc(w.buffer().data(), w.size(), &packed_size);
  if (!packed) return false;
  le::ByteWriter file;
  file.buffer().reserve(FTS_HEADER_SIZE + in.sources.size() * FTS_SOURCE_SIZE + packed_size);
  Field(file, in.path.c_str(), FTS_PATH_SIZE);
  file.s32_(static_cast<s32>(in.sources.size()));
  file.f32(FTS_VERSION);
  // This is the size before compression, which the reader allocates and decompresses into.
  file.s32_(static_cast<s32>(w.size()));
  // Brings the header to its fixed size: 256 + 4 + 4 + 4 + 12 = 280.
  file.zeros(12);
  for (const FAST_SCENE_SOURCE& s : in.sources) {
    Field(file, s.name.c_str(), FTS_SOURCE_NAME_SIZE);
    file.bytes(s.signature, FTS_SIGNATURE_SIZE);
  }
  file.bytes(packed, packed_size);
  std::free(packed);
  *out = std::move(file.buffer());
  return true;
}
