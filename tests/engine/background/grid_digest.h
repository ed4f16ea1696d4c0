// Digests of a background's state for tests and benchmarks that must see the same result
// from faster code: the anchor graph (anchors, links, flags, tiles' anchor lists), and the
// whole loaded level (tiles, polygons bit for bit, reference lists as storage positions,
// cell copies, anchors, portals, rooms and distances). Pointers enter only as what they
// designate. Header-only.
#pragma once

#include <cstring>
#include <unordered_map>

#include "engine/background/background.h"
#include "engine/background/rooms.h"

namespace grid_digest {

// A running 64-bit FNV-1a hash that the digest functions below thread through every field they
// visit. Each byte is XORed in and then multiplied, so the result depends on order as well as
// content. AnchorGraph and Poly add to a caller's Hash, which lets LoadedLevel chain them into one
// value.
class Hash {
 public:
  void Bytes(const void* p, size_t n) {
    const u8* b = static_cast<const u8*>(p);
    for (size_t i = 0; i < n; ++i) h_ = (h_ ^ b[i]) * 0x100000001b3ull;
  }
  // Hashes the value's raw bytes, so 0.0f and -0.0f differ, and so would an s32 and an s64 of
  // equal value. Pass single scalars: padding inside a struct would bring in indeterminate bytes.
  template <class T>
  void Add(const T& v) {
    Bytes(&v, sizeof v);
  }
  void Vec(const HOLVA_VEC3& v) { Add(v.x), Add(v.y), Add(v.z); }
  u64 value() const { return h_; }

 private:
  u64 h_ = 0xcbf29ce484222325ull;
};

inline void AnchorGraph(const BKG_GRID* g, Hash* h) {
  h->Add(g->anchor_count);
  for (s32 i = 0; i < g->anchor_count; ++i) {
    const NAV_ANCHOR& a = g->anchors[i];
    h->Vec(a.pos), h->Add(a.radius), h->Add(a.height), h->Add(a.flags), h->Add(a.link_count);
    for (s32 k = 0; k < a.link_count; ++k) h->Add(a.links[k]);
  }
  // Each count goes in before its list so that neighbouring lists cannot blur: {5},{} feeds 1,5,0
  // while {},{5} feeds 0,1,5.
  for (s32 t = 0; t < g->size_x * g->size_z; ++t) {
    h->Add(g->tiles[t].anchor_count);
    for (s32 k = 0; k < g->tiles[t].anchor_count; ++k) h->Add(g->tiles[t].anchors[k]);
  }
}

inline u64 AnchorGraph(const BKG_GRID* g) {
  Hash h;
  AnchorGraph(g, &h);
  return h.value();
}

inline void Poly(const BKG_POLY& p, Hash* h) {
  h->Add(p.type), h->Vec(p.min), h->Vec(p.max), h->Vec(p.normal), h->Vec(p.normal2);
  // All four slots are hashed even for a triangle, so its unused fourth vertex must also be
  // reproducible.
  for (const auto* set : {p.v, p.tv})
    for (int i = 0; i < 4; ++i) {
      const platform::d3d::D3DTLVERTEX& v = set[i];
      h->Add(v.sx), h->Add(v.sy), h->Add(v.sz), h->Add(v.rhw), h->Add(v.color), h->Add(v.specular), h->Add(v.tu),
          h->Add(v.tv);
    }
  for (const HOLVA_VEC3& n : p.nrml) h->Vec(n);
  // The texture's address can change between loads, so only its presence counts.
  h->Add(p.tex != nullptr), h->Vec(p.center), h->Add(p.transval), h->Add(p.area), h->Add(p.room), h->Add(p.misc);
}

// Everything a fast-scene read and the reference lists leave behind.
inline u64 LoadedLevel(const BKG_GRID* g) {
  // The order and width of the fields below define the digest; changing either invalidates the
  // constant recorded in the fast scene test.
  Hash h;
  h.Add(g->size_x), h.Add(g->size_z), h.Add(g->tile_size_x), h.Add(g->tile_size_z);
  const s32 n = g->size_x * g->size_z;
  std::unordered_map<const BKG_POLY*, s64> where;  // storage tile * 65536 + index
  // Filled for the whole grid first, since a tile may refer to a polygon stored in another. Tile
  // 21, index 2 becomes 21 * 65536 + 2 = 1376258.
  for (s32 t = 0; t < n; ++t)
    for (s32 k = 0; k < g->tiles[t].poly_count; ++k) where[&g->tiles[t].polys[k]] = s64{t} * 65536 + k;
  for (s32 t = 0; t < n; ++t) {
    const BKG_TILE& tile = g->tiles[t];
    h.Add(tile.treat), h.Add(tile.empty), h.Add(tile.poly_count), h.Add(tile.ref_count);
    h.Add(tile.visible_low_y), h.Add(tile.visible_high_y), h.Add(tile.lowest_y), h.Add(tile.highest_y);
    for (s32 k = 0; k < tile.poly_count; ++k) Poly(tile.polys[k], &h);
    for (s32 k = 0; k < tile.ref_count; ++k) {
      const auto it = where.find(tile.refs[k]);
      // Positions are never negative, so -1 marks a reference to no stored polygon.
      h.Add(it == where.end() ? s64{-1} : it->second);
    }
    // Tiles are stored row by row: with size_x 160, t = 1611 gives x = 11, z = 10.
    const s32 x = t % g->size_x, z = t / g->size_x;
    if (x < BKG_CELLS && z < BKG_CELLS) {
      const BKG_CELL& c = g->cells[x][z];
      h.Add(c.treat), h.Add(c.empty), h.Add(c.poly_count), h.Add(c.anchor_count), h.Add(c.ref_count);
      h.Add(c.visible_low_y), h.Add(c.visible_high_y);
      h.Add(c.polys == tile.polys), h.Add(c.refs == tile.refs), h.Add(c.anchors == tile.anchors);
    }
  }
  AnchorGraph(g, &h);
  h.Add(portal_set != nullptr);
  if (portal_set) {
    h.Add(portal_set->room_count), h.Add(portal_set->portal_count);
    for (s32 i = 0; i < portal_set->portal_count; ++i) {
      const PORTAL_RECORD& p = portal_set->portals[i];
      Poly(p.poly, &h);
      h.Add(p.room1), h.Add(p.room2), h.Add(p.used);
    }
    // Inclusive bound: a room_count of 2 hashes entries 0, 1 and 2.
    for (s32 r = 0; r <= portal_set->room_count; ++r) {
      const ROOM_ENTRY& room = portal_set->rooms[r];
      h.Add(room.portal_count), h.Add(room.poly_count);
      for (s32 i = 0; i < room.portal_count; ++i) h.Add(room.portals[i]);
      for (s32 i = 0; i < room.poly_count; ++i)
        h.Add(room.polys[i].tile_x), h.Add(room.polys[i].tile_z), h.Add(room.polys[i].index);
    }
  }
  h.Add(room_distance_side);
  // Without a table the loop ends at once and only the side is hashed.
  for (s32 i = 0; room_distances && i < room_distance_side * room_distance_side; ++i)
    h.Add(room_distances[i].distance), h.Vec(room_distances[i].start), h.Vec(room_distances[i].end);
  return h.value();
}

}  // namespace grid_digest
