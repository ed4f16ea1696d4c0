// Reading the fast scene: the header checks, then the body, checked whole before anything is
// built from it.
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <unordered_map>
#include <vector>

#include "app/base/error_boxes.h"
#include "app/base/root_directory.h"
#include "app/draw/draw.h"
#include "app/files/compress.h"
#include "app/sys/paths.h"
#include "app/textures/texture.h"
#include "engine/background/fast_scene.h"
#include "engine/background/fast_scene_layout.h"
#include "engine/background/rooms.h"
#include "engine/background/tile_list_builder.h"
#include "platform/base/le.h"

using namespace fts;

namespace {

// Upper bound of the explode ratio: no implode stream decodes to more than this many bytes
// per byte of input, so a body size beyond it cannot be the file's.
constexpr size_t kMaxExplodeRatio = 1024;
// The header's body size is what HOLVA_ReadFastSceneBody allocates, so this cap of 1 GiB bounds
// that allocation whatever the field says.
constexpr size_t kMaxBodySize = size_t{1} << 30;

// Compares bit patterns, not values: there is no tolerance, and a NaN or a neighbouring float is
// refused.
bool SameVersion(float v) { return std::memcmp(&v, &FTS_VERSION, sizeof v) == 0; }

// A texture path from the file: terminated within its field and staying below the root that
// is put in front of it.
bool SafeRelativePath(const u8* field, size_t size) {
  // The search stops at the end of the field, so a text without a terminator is refused instead of
  // running into the next record. HOLVA_ReadFastSceneBody relies on this when it uses the field as
  // a C string.
  const void* nul = std::memchr(field, 0, size);
  if (!nul) return false;
  return PathStaysBelow(std::string_view(reinterpret_cast<const char*>(field), static_cast<const u8*>(nul) - field));
}

// Where each table of a checked body begins, and the polygon counts of the tiles.
struct BodyLayout {
  s32 texture_count = 0, anchor_count = 0, portal_count = 0, room_count = 0;
  bool rooms = false;
  size_t textures = 0, tiles = 0, anchors = 0, portals = 0, room_table = 0, distances = 0;
  std::vector<s16> tile_polys;  // FTS_GRID_SIZE² counts, x + size * z
  // These totals size the level block in one go, so the build loops can hand out slices without
  // further checks.
  size_t polygons = 0, anchor_indices = 0, links = 0;  // totals over the tiles and anchors
};

// Walks the whole body once and checks every count against the bytes left and every index
// against its table. Nothing is allocated but the layout.
bool CheckBody(const u8* b, size_t n, BodyLayout* L) {
  // This has to come first: the bounds test below computes n - at with at starting at 56, which
  // would wrap around for a shorter body.
  if (n < BODY_HEADER_SIZE) return false;
  if (!SameVersion(le::getf(b + BH_VERSION))) return false;
  if (static_cast<s32>(le::get32(b + BH_SIZE_X)) != FTS_GRID_SIZE ||
      static_cast<s32>(le::get32(b + BH_SIZE_Z)) != FTS_GRID_SIZE)
    return false;
  L->texture_count = static_cast<s32>(le::get32(b + BH_TEXTURES));
  L->anchor_count = static_cast<s32>(le::get32(b + BH_ANCHORS));
  L->portal_count = static_cast<s32>(le::get32(b + BH_PORTALS));
  L->room_count = static_cast<s32>(le::get32(b + BH_ROOMS));
  if (L->texture_count < 0 || L->anchor_count < 0 || L->portal_count < 0 || L->room_count < 0 ||
      L->room_count > HOLVA_MAX_ROOM)
    return false;
  L->rooms = L->room_count >= 1;
  size_t at = BODY_HEADER_SIZE;
  // Dividing the bytes left avoids the overflow that count * each could have. With 100 bytes left
  // and records of 24, 100 / 24 is 4, so 4 records pass and 5 fail. It needs at <= n, which holds
  // because at moves only over bytes already tested.
  auto have = [&](size_t count, size_t each) { return count <= (n - at) / each; };

  L->textures = at;
  if (!have(static_cast<size_t>(L->texture_count), TEXTURE_SIZE)) return false;
  for (s32 i = 0; i < L->texture_count; ++i, at += TEXTURE_SIZE)
    if (!SafeRelativePath(b + at + TX_PATH, FTS_PATH_SIZE)) return false;

  // Polygons may name rooms 0..r (room 0 also when the level has one room and no portals).
  const s32 highest_room = L->room_count;
  // Indices are compared as unsigned, so a negative one becomes a huge number and fails the same
  // single test. With no anchors, any index is refused.
  const u32 anchors = static_cast<u32>(L->anchor_count);
  L->tiles = at;
  L->tile_polys.assign(static_cast<size_t>(FTS_GRID_SIZE) * FTS_GRID_SIZE, 0);
  for (s32 z = 0; z < FTS_GRID_SIZE; ++z)
    for (s32 x = 0; x < FTS_GRID_SIZE; ++x) {
      if (!have(1, 8)) return false;
      __builtin_prefetch(b + std::min(at + 1024, n - 1));  // the walk reads on through the body
      const s32 polys = static_cast<s32>(le::get32(b + at)), refs = static_cast<s32>(le::get32(b + at + 4));
      at += 8;
      // The tile's counts are 16-bit fields.
      if (polys < 0 || polys > 0x7FFF || refs < 0 || refs > 0x7FFF) return false;
      if (!have(static_cast<size_t>(polys), POLY_SIZE)) return false;
      for (s32 k = 0; k < polys; ++k, at += POLY_SIZE) {
        const s16 room = static_cast<s16>(le::get16(b + at + PY_ROOM));
        if (room < -1 || room > highest_room) return false;
      }
      if (!have(static_cast<size_t>(refs), 4)) return false;
      for (s32 k = 0; k < refs; ++k, at += 4)
        if (le::get32(b + at) >= anchors) return false;
      // Kept for the room table further on, whose polygon references can only be checked once the
      // tile counts are known. Tile x = 3, z = 2 is stored at 3 + 160 * 2 = 323.
      L->tile_polys[x + FTS_GRID_SIZE * z] = static_cast<s16>(polys);
      L->polygons += static_cast<size_t>(polys);
      L->anchor_indices += static_cast<size_t>(refs);
    }

  L->anchors = at;
  if (!have(static_cast<size_t>(L->anchor_count), ANCHOR_SIZE)) return false;
  for (s32 i = 0; i < L->anchor_count; ++i) {
    // The test before the loop counts the fixed parts only. The links of earlier anchors have used
    // up bytes since then, so each record is tested again.
    if (!have(1, ANCHOR_SIZE)) return false;
    // Read as signed 16 bits, so a stored count above 32767 turns negative and is refused.
    const s16 links = static_cast<s16>(le::get16(b + at + AN_LINKS));
    at += ANCHOR_SIZE;
    if (links < 0 || !have(static_cast<size_t>(links), 4)) return false;
    L->links += static_cast<size_t>(links);
    for (s32 k = 0; k < links; ++k, at += 4)
      if (le::get32(b + at) >= anchors) return false;
  }
  // The offsets of the later tables stay 0 here, and a portal count in the header is not checked
  // against the bytes. Code that uses them must test rooms first.
  if (!L->rooms) return true;  // portals, rooms and distances only come with rooms

  L->portals = at;
  if (!have(static_cast<size_t>(L->portal_count), PORTAL_SIZE)) return false;
  for (s32 i = 0; i < L->portal_count; ++i, at += PORTAL_SIZE) {
    const s32 r1 = static_cast<s32>(le::get32(b + at + PT_ROOM1)), r2 = static_cast<s32>(le::get32(b + at + PT_ROOM2));
    if (r1 < 0 || r1 > L->room_count || r2 < 0 || r2 > L->room_count) return false;
  }
  L->room_table = at;
  // Room 0 has a record of its own, so there are room_count + 1 of them. Three rooms give the
  // records 0 to 3.
  for (s32 r = 0; r <= L->room_count; ++r) {
    if (!have(1, ROOM_HEADER_SIZE)) return false;
    const s32 k = static_cast<s32>(le::get32(b + at)), m = static_cast<s32>(le::get32(b + at + 4));
    at += ROOM_HEADER_SIZE;
    if (k < 0 || m < 0 || !have(static_cast<size_t>(k), 4)) return false;
    for (s32 i = 0; i < k; ++i, at += 4)
      if (le::get32(b + at) >= static_cast<u32>(L->portal_count)) return false;
    if (!have(static_cast<size_t>(m), ROOM_REF_SIZE)) return false;
    for (s32 i = 0; i < m; ++i, at += ROOM_REF_SIZE) {
      const s16 tx = static_cast<s16>(le::get16(b + at)), tz = static_cast<s16>(le::get16(b + at + 2));
      const s16 index = static_cast<s16>(le::get16(b + at + 4));
      if (tx < 0 || tz < 0 || tx >= FTS_GRID_SIZE || tz >= FTS_GRID_SIZE) return false;
      // The index counts within the named tile, so it is compared with that tile's own count. A
      // tile without polygons accepts no reference.
      if (index < 0 || index >= L->tile_polys[tx + FTS_GRID_SIZE * tz]) return false;
    }
  }
  L->distances = at;
  // The table is square over the rooms including room 0: with 3 rooms, side is 4 and 16 records of
  // 28 bytes, 448 in all, must follow. The limit on room_count keeps the product small, and bytes
  // left over after the table are accepted.
  const size_t side = static_cast<size_t>(L->room_count) + 1;
  return have(side * side, DISTANCE_SIZE);
}

inline HOLVA_VEC3 Vec(const u8* p) { return {le::getf(p), le::getf(p + 4), le::getf(p + 8)}; }

// Fills every field of the record at p (storage from the level block, not constructed). The
// values are worked out in locals and each field is stored once, never read back.
void FillPolygon(const u8* r, BKG_POLY* p, const std::unordered_map<s32, TEXTURE_ENTRY*>& textures) {
  const u32 type = le::get32(r + PY_TYPE);
  TEXTURE_ENTRY* tex = nullptr;
  const s32 key = static_cast<s32>(le::get32(r + PY_TEXTURE));
  // Key 0 means no texture. A key whose texture could not be loaded is absent from the map and
  // also ends as a null pointer, so the polygon is kept without one.
  if (key != 0) {
    const auto it = textures.find(key);
    if (it != textures.end()) tex = it->second;
  }
  p->type = type;
  p->tex = tex;
  p->misc = 0;
  p->room = static_cast<s16>(le::get16(r + PY_ROOM));
  p->area = le::getf(r + PY_AREA);
  p->transval = le::getf(r + PY_TRANSPARENCY);
  p->normal = Vec(r + PY_NORMAL);
  p->normal2 = Vec(r + PY_NORMAL2);
  for (int i = 0; i < 4; ++i) p->nrml[i] = Vec(r + PY_VERTEX_NORMALS + 12 * i);

  HOLVA_VEC3 pos[4];
  for (int i = 0; i < 4; ++i) {
    const u8* v = r + PY_VERTICES + 20 * i;  // y, x, z, u, v
    // The record stores y before x, so the first two floats change places here. The writer's
    // Polygon makes the opposite swap, and the two must stay in step.
    pos[i] = {le::getf(v + 4), le::getf(v), le::getf(v + 8)};
  }
  // Centre, box and bounding radius over the polygon's own vertices.
  const int n = (type & BKG_QUAD) ? 4 : 3;
  // A triangle's fourth vertex is left out of the centre, box and radius, since its filler values
  // would distort them. It is still copied to the vertex arrays below.
  HOLVA_VEC3 c{0, 0, 0};
  for (int i = 0; i < n; ++i) c.x += pos[i].x, c.y += pos[i].y, c.z += pos[i].z;
  const HOLVA_VEC3 center{c.x / n, c.y / n, c.z / n};
  HOLVA_VEC3 lo = pos[0], hi = lo;
  for (int i = 1; i < n; ++i) {
    const HOLVA_VEC3& v = pos[i];
    lo.x = v.x < lo.x ? v.x : lo.x, lo.y = v.y < lo.y ? v.y : lo.y, lo.z = v.z < lo.z ? v.z : lo.z;
    hi.x = v.x > hi.x ? v.x : hi.x, hi.y = v.y > hi.y ? v.y : hi.y, hi.z = v.z > hi.z ? v.z : hi.z;
  }
  float radius2 = 0.0f;  // the largest squared distance: one root for the radius
  for (int i = 0; i < n; ++i) {
    const float d2 = HOLVA_DistanceSquared(&center, &pos[i]);
    radius2 = d2 > radius2 ? d2 : radius2;
  }
  p->center = center;
  p->min = lo;
  p->max = hi;
  for (int i = 0; i < 4; ++i) {
    const u8* v = r + PY_VERTICES + 20 * i;
    platform::d3d::D3DTLVERTEX d;
    d.sx = pos[i].x, d.sy = pos[i].y, d.sz = pos[i].z;
    d.tu = le::getf(v + 12);
    d.tv = le::getf(v + 16);
    d.rhw = 1.0f;
    d.color = 0xFF000000u;
    d.specular = 1;
    p->tv[i] = d;
    d.color = 0xFFFFFFFFu;
    // The first vertex's rhw carries the bounding radius, while the other vertices keep 1. For a
    // triangle (0,0,0), (3,0,0), (0,3,0) the centre is (1,1,0), the squared distances are 2, 5 and
    // 5, and the radius is about 2.236. The tv copy was stored before this change and keeps 1.
    if (i == 0) d.rhw = std::sqrt(radius2);
    p->v[i] = d;
  }
}

// Portal polygons come back as stored: box, centre and all vertex fields are read from the record,
// where FillPolygon works them out. Vertices are 32 bytes with x first, matching PortalPolygon in
// the writer.
void ReadBkgPolyFields(const u8* r, BKG_POLY* p) {
  p->type = le::get32(r + BP_TYPE);
  p->min = Vec(r + BP_MIN);
  p->max = Vec(r + BP_MAX);
  p->normal = Vec(r + BP_NORMAL);
  p->normal2 = Vec(r + BP_NORMAL2);
  auto vertex = [](const u8* v, platform::d3d::D3DTLVERTEX* d) {
    d->sx = le::getf(v), d->sy = le::getf(v + 4), d->sz = le::getf(v + 8), d->rhw = le::getf(v + 12);
    d->color = le::get32(v + 16), d->specular = le::get32(v + 20), d->tu = le::getf(v + 24), d->tv = le::getf(v + 28);
  };
  for (int i = 0; i < 4; ++i) {
    vertex(r + BP_VERTICES + 32 * i, &p->v[i]);
    vertex(r + BP_TVERTICES + 32 * i, &p->tv[i]);
    p->nrml[i] = Vec(r + BP_VERTEX_NORMALS + 12 * i);
  }
  // The record's texture field is skipped, so a portal polygon never has a texture after a load.
  p->tex = nullptr;
  p->center = Vec(r + BP_CENTER);
  p->transval = le::getf(r + BP_TRANSPARENCY);
  p->area = le::getf(r + BP_AREA);
  p->room = static_cast<s16>(le::get16(r + BP_ROOM));
  p->misc = static_cast<s16>(le::get16(r + BP_MISC));
}

void Advance(FAST_SCENE_PROGRESS progress, float by) {
  if (progress) progress(by);
}

}  // namespace

// The output is filled only after all checks have passed, so a refused file leaves it as it was.
// The sources and body pointers lead into data, which must stay alive until the body has been
// read.
bool HOLVA_ReadFastSceneHeader(const u8* data, size_t size, FAST_SCENE_HEADER* out) {
  if (!data || size < FTS_HEADER_SIZE) return false;
  if (!SameVersion(le::getf(data + HD_VERSION))) return false;
  const s32 sources = static_cast<s32>(le::get32(data + HD_SOURCES));
  const s32 body_size = static_cast<s32>(le::get32(data + HD_BODY_SIZE));
  if (sources < 0 || sources > FTS_MAX_SOURCES) return false;
  // With at most 60 sources this cannot overflow: two sources put the body at 280 + 2 * 768 =
  // 1816.
  const size_t front = FTS_HEADER_SIZE + static_cast<size_t>(sources) * FTS_SOURCE_SIZE;
  if (front > size) return false;
  const size_t body_length = size - front;
  // The first test also turns away negative sizes before they are cast to unsigned. The ratio test
  // rounds down: a body of 1000000 bytes gives 976, so 975 compressed bytes are refused and 976
  // pass.
  if (body_size < static_cast<s32>(BODY_HEADER_SIZE) || body_length == 0 ||
      static_cast<size_t>(body_size) > kMaxBodySize || static_cast<size_t>(body_size) / kMaxExplodeRatio > body_length)
    return false;
  const char* path = reinterpret_cast<const char*>(data + HD_PATH);
  // A path that fills its field without a terminator is taken at its full 256 characters.
  out->path.assign(path, strnlen(path, FTS_PATH_SIZE));
  out->source_count = sources;
  out->body_size = body_size;
  out->sources = data + FTS_HEADER_SIZE;
  out->body = data + front;
  out->body_length = body_length;
  return true;
}

// The index is not checked: it must lie in 0..source_count - 1 of a header that was accepted, with
// the file's bytes still in memory. The record is copied, so the result does not depend on them
// afterwards.
FAST_SCENE_SOURCE HOLVA_FastSceneSource(const FAST_SCENE_HEADER& header, s32 index) {
  FAST_SCENE_SOURCE s;
  const u8* r = header.sources + static_cast<size_t>(index) * FTS_SOURCE_SIZE;
  const char* name = reinterpret_cast<const char*>(r);
  s.name.assign(name, strnlen(name, FTS_SOURCE_NAME_SIZE));
  std::memcpy(s.signature, r + FTS_SOURCE_NAME_SIZE, FTS_SIGNATURE_SIZE);
  return s;
}

s32 HOLVA_ReadFastSceneBody(const FAST_SCENE_HEADER& header, FAST_SCENE_STATE* state, FAST_SCENE_PROGRESS progress) {
  BKG_GRID* g = active_background ? active_background : &level_background;
  active_background = g;
  HOLVA_InitBackground(g, FTS_GRID_SIZE, FTS_GRID_SIZE, FTS_TILE_SIZE, FTS_TILE_SIZE);
  // The old portals, distances and portal mode go before the first possible failure. A refused
  // body therefore cannot leave the previous level's rooms attached to the new grid.
  HOLVA_ReleasePortals();
  HOLVA_FreeRoomDistances();
  holva_portal_mode = 0;
  // The advances of a complete read add up to 14 (1, 3, 4, 4, 1, 1). A refused body stops after
  // the first.
  Advance(progress, 1);

  const size_t n = static_cast<size_t>(header.body_size);
  u8* body = static_cast<u8*>(std::malloc(n));
  if (!body) return 0;
  size_t got = 0;
  BodyLayout L;
  // The check runs only on a body that decompressed. Everything below reads without bounds tests
  // and depends on this one pass.
  if (!ExplodeInto(header.body, header.body_length, body, n, &got) || !CheckBody(body, n, &L)) {
    std::free(body);
    return 0;
  }
  Advance(progress, 3);
  const u8* b = body;
  // Written only once the body is accepted, so a failed read leaves the caller's positions alone.
  // Null means they are not wanted.
  if (state) {
    state->player_pos = Vec(b + BH_PLAYER);
    state->scene_pos = Vec(b + BH_SCENE);
  }

  // Textures: the first record of each key wins; records without a usable texture are skipped.
  std::unordered_map<s32, TEXTURE_ENTRY*> textures;
  textures.reserve(static_cast<size_t>(L.texture_count) * 2);
  const std::string& root = KREPA_RootDirectory;
  for (s32 i = 0; i < L.texture_count; ++i) {
    const u8* r = b + L.textures + static_cast<size_t>(i) * TEXTURE_SIZE;
    const s32 key = static_cast<s32>(le::get32(r + TX_KEY));
    const char* rel = reinterpret_cast<const char*>(r + TX_PATH);
    // The map holds only keys that got a texture, so a later record with the same key is still
    // tried when the earlier one failed.
    if (key == 0 || !rel[0] || textures.count(key)) continue;
    std::string path = root + rel;
    std::vector<char> text(path.begin(), path.end());
    text.push_back(0);
    TEXTURE_ENTRY* t = CreateTex(text.data(), root.c_str(), 0, 0, 2);
    if (t && t->name[0]) textures.emplace(key, t);
  }
  if (!textures.empty() && HOLVA_CurrentDevice()) HOLVA_RestoreMissingTextures(HOLVA_CurrentDevice());
  Advance(progress, 4);

  // The polygons, the tiles' anchor indices and the links go into the grid's level block, in
  // that order: one allocation (kept from the previous level when it is large enough).
  const size_t poly_bytes = L.polygons * sizeof(BKG_POLY);
  // The sum is exact: the tile loop and then the anchor loop move the same next_index forward, and
  // it ends at the end of the block.
  const size_t block_size = poly_bytes + (L.anchor_indices + L.links) * sizeof(s32);
  BKG_BLOCK& block = g->level_block;
  // The old contents are not needed, so a block that is too small is freed and allocated anew
  // instead of being copied. A block that is large enough still holds old bytes, which is why
  // FillPolygon must set each field.
  if (block.size < block_size) {
    std::free(block.data);
    block.data = static_cast<u8*>(ReallocOrFatal(nullptr, block_size, "Bkg level block"));
    block.size = block_size;
  }
  block.used = block_size;
  BKG_POLY* next_poly = reinterpret_cast<BKG_POLY*>(block.data);
  s32* next_index = reinterpret_cast<s32*>(block.data + poly_bytes);

  // Each polygon goes to the reference lists as it is read, in the lists' own walking order;
  // the lists set the tiles' empty flags.
  TileListBuilder lists(g, L.polygons, true);  // the grid was just re-created
  // From here the walk repeats the order of CheckBody, with at advanced by the same amounts. A
  // change to one walk needs the same change in the other.
  size_t at = L.tiles;
  for (s32 z = 0; z < FTS_GRID_SIZE; ++z)
    for (s32 x = 0; x < FTS_GRID_SIZE; ++x) {
      BKG_TILE* t = BKG_Tile(g, x, z);
      const s32 polys = static_cast<s32>(le::get32(b + at)), refs = static_cast<s32>(le::get32(b + at + 4));
      at += 8;
      t->poly_count = static_cast<s16>(polys);
      t->anchor_count = static_cast<s16>(refs);
      t->treat = 0;
      // Low above high makes an inverted range that contains no height.
      t->visible_low_y = 1e8f;
      t->visible_high_y = -1e8f;
      if (polys > 0) {
        // The tile's array is a slice of the shared block with no spare room, so it must not be
        // freed or resized by itself.
        t->polys = next_poly;
        t->poly_capacity = polys;
        // Polygons of the last column and row (x or z = 159) are stored in their tiles but not
        // handed to the lists; tile 158, 158 is still listed.
        const bool listed = x < FTS_GRID_SIZE - 1 && z < FTS_GRID_SIZE - 1;
        __builtin_prefetch(b + std::min(at + 1024, n - 1));
        for (s32 k = 0; k < polys; ++k, at += POLY_SIZE) {
          // The block's lines a few records ahead are asked for before they are written (an
          // address past the block is only a hint: prefetches never fault).
          const uintptr_t ahead = reinterpret_cast<uintptr_t>(next_poly) + 6 * sizeof(BKG_POLY);
          for (size_t line = 0; line < sizeof(BKG_POLY); line += 64)
            __builtin_prefetch(reinterpret_cast<const void*>(ahead + line), 1);
          FillPolygon(b + at, next_poly, textures);
          if (listed) lists.Add(next_poly, x, z);
          ++next_poly;
        }
      }
      if (refs > 0) {
        t->anchors = next_index;
        for (s32 k = 0; k < refs; ++k, at += 4) *next_index++ = static_cast<s32>(le::get32(b + at));
      }
    }
  lists.Finish();
  Advance(progress, 4);

  at = L.anchors;
  if (L.anchor_count > 0) {
    g->anchors = static_cast<NAV_ANCHOR*>(ReallocOrFatal(nullptr, sizeof(NAV_ANCHOR) * L.anchor_count, "Anchors"));
    g->anchor_capacity = L.anchor_count;
  }
  g->anchor_count = L.anchor_count;
  for (s32 i = 0; i < L.anchor_count; ++i) {
    NAV_ANCHOR& a = g->anchors[i];
    a.pos = Vec(b + at + AN_POS);
    a.radius = le::getf(b + at + AN_RADIUS);
    a.height = le::getf(b + at + AN_HEIGHT);
    a.link_count = static_cast<s16>(le::get16(b + at + AN_LINKS));
    a.flags = static_cast<s16>(le::get16(b + at + AN_FLAGS));
    a.path_shown = false;
    a.links = nullptr;
    at += ANCHOR_SIZE;
    if (a.link_count > 0) {
      // Links continue where the tiles' anchor indices ended, so the anchors have to be read after
      // the tiles.
      a.links = next_index;
      for (s32 k = 0; k < a.link_count; ++k, at += 4) *next_index++ = static_cast<s32>(le::get32(b + at));
    }
  }
  Advance(progress, 1);

  if (L.rooms) {
    PORTAL_SET* set = HOLVA_CreatePortalSet(L.room_count, L.portal_count);
    at = L.portals;
    for (s32 i = 0; i < L.portal_count; ++i, at += PORTAL_SIZE) {
      PORTAL_RECORD& p = set->portals[i];
      ReadBkgPolyFields(b + at, &p.poly);
      p.room1 = static_cast<s32>(le::get32(b + at + PT_ROOM1));
      p.room2 = static_cast<s32>(le::get32(b + at + PT_ROOM2));
      p.used = static_cast<s16>(le::get16(b + at + PT_USED));
    }
    at = L.room_table;
    // The upper bound is inclusive, as in CheckBody, so room 0 is filled too.
    for (s32 r = 0; r <= L.room_count; ++r) {
      ROOM_ENTRY& room = set->rooms[r];
      const s32 k = static_cast<s32>(le::get32(b + at)), m = static_cast<s32>(le::get32(b + at + 4));
      at += ROOM_HEADER_SIZE;
      if (k > 0) room.portals = static_cast<s32*>(ReallocOrFatal(nullptr, sizeof(s32) * k, "Room portals"));
      for (s32 i = 0; i < k; ++i, at += 4) room.portals[i] = static_cast<s32>(le::get32(b + at));
      room.portal_count = k;
      if (m > 0) room.polys = static_cast<ROOM_POLY_REF*>(ReallocOrFatal(nullptr, sizeof(ROOM_POLY_REF) * m, "Room polygons"));
      for (s32 i = 0; i < m; ++i, at += ROOM_REF_SIZE)
        room.polys[i] = {static_cast<s16>(le::get16(b + at)), static_cast<s16>(le::get16(b + at + 2)),
                         static_cast<s16>(le::get16(b + at + 4))};
      room.poly_count = m;
    }
    // The mode was set to 0 at the start and leaves it only here, when the level has rooms and
    // rooms are enabled.
    holva_portal_mode = holva_rooms_enabled ? 4 : 0;
    const s32 side = L.room_count + 1;
    HOLVA_AllocRoomDistances(side);
    at = L.distances;
    // The records are taken in file order without working out a room pair. The writer's loops put
    // the pair i, j at i + j * side, so with side 4 the pair 2, 1 is entry 6.
    for (s32 k = 0; k < side * side; ++k, at += DISTANCE_SIZE) {
      ROOM_DISTANCE& d = room_distances[k];
      d.distance = le::getf(b + at);
      d.start = Vec(b + at + 4);
      d.end = Vec(b + at + 16);
    }
  }
  Advance(progress, 1);
  // Values were copied out and the tiles point into the level block, so nothing built here refers
  // to the body any more.
  std::free(body);
  return 1;
}
