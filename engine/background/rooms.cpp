// Rooms and portals built from object names, portal preparation, room centres and the
// room-distance table with the travel distance read from it.
#include "engine/background/rooms.h"

#include <cmath>
#include <cstdlib>
#include <cstring>

#include "app/base/error_boxes.h"
#include "platform/d3d/d3d.h"

// Sorts background polygons into rooms and portals by object name, then derives the portals'
// geometry, room centres and a table of room-to-room distances. HOLVA_AddRoomPolygon creates the
// set on first use and fills it polygon by polygon; HOLVA_PreparePortals comes after that, and
// links portals to their rooms. Rooms refer to polygons by tile and index, so reordering a tile's
// polygons has to go through HOLVA_SwapRoomPolyIndices. The portal set and the distance table are
// separate globals with separate release functions, and HOLVA_TravelDistance needs both.
PORTAL_SET* portal_set = nullptr;
s32 holva_portal_mode = 0;
ROOM_DISTANCE* room_distances = nullptr;
s32 room_distance_side = 0;

namespace {

constexpr float kStraightTravelDistance = 150.0f;  // nearer points are measured straight

HOLVA_VEC3 Pos(const platform::d3d::D3DTLVERTEX& v) { return {v.sx, v.sy, v.sz}; }

HOLVA_VEC3 Centre(const BKG_POLY* p) {
  const int n = BKG_VertexCount(p);
  HOLVA_VEC3 c{0, 0, 0};
  for (int i = 0; i < n; ++i) c.x += p->v[i].sx, c.y += p->v[i].sy, c.z += p->v[i].sz;
  return {c.x / n, c.y / n, c.z / n};
}

// Rooms 0..room exist afterwards (new ones zeroed); the room count follows the highest.
void GrowRooms(PORTAL_SET* set, s32 room) {
  // A new set has room_count 0 but no array, so the count alone would claim that room 0 exists.
  if (set->rooms && room <= set->room_count) return;
  // The count is the highest room number, so the array holds one entry more. Growing from 3 to
  // room 5 keeps 4 old entries and constructs entries 4 and 5.
  const s32 old_entries = set->rooms ? set->room_count + 1 : 0;
  auto* rooms = static_cast<ROOM_ENTRY*>(
      ReallocOrFatal(set->rooms, sizeof(ROOM_ENTRY) * static_cast<size_t>(room + 1), "Room entries"));
  for (s32 i = old_entries; i <= room; ++i) new (&rooms[i]) ROOM_ENTRY{};
  set->rooms = rooms;
  set->room_count = room;
}

void AddPortalToRoom(ROOM_ENTRY* room, s32 portal) {
  // The search keeps each portal listed once, even if both its room numbers are equal or the
  // portals are prepared again.
  for (s32 i = 0; i < room->portal_count; ++i)
    if (room->portals[i] == portal) return;
  room->portals =
      static_cast<s32*>(ReallocOrFatal(room->portals, sizeof(s32) * (room->portal_count + 1), "Room portals"));
  room->portals[room->portal_count++] = portal;
}

void FreeRoom(ROOM_ENTRY* room) {
  std::free(room->portals);
  std::free(room->polys);
  std::free(room->indices);
  std::free(room->textures);
  if (room->vertex_buffer) room->vertex_buffer->Release();
  *room = ROOM_ENTRY{};
}

PORTAL_SET* EnsurePortalSet() {
  if (!portal_set) {
    portal_set = static_cast<PORTAL_SET*>(ReallocOrFatal(nullptr, sizeof(PORTAL_SET), "Portal set"));
    new (portal_set) PORTAL_SET{};
    holva_portal_mode = 4;
  }
  return portal_set;
}

}  // namespace

void HOLVA_RoomAddPolyRef(BKG_POLY* poly, s32 room, s32 tile_x, s32 tile_z, s32 index) {
  // The room must exist already; otherwise neither its list nor the polygon's room changes.
  if (!portal_set || room < 0 || room > portal_set->room_count) return;
  ROOM_ENTRY* r = &portal_set->rooms[room];
  r->polys = static_cast<ROOM_POLY_REF*>(
      ReallocOrFatal(r->polys, sizeof(ROOM_POLY_REF) * (r->poly_count + 1), "Room polygons"));
  r->polys[r->poly_count++] = {static_cast<s16>(tile_x), static_cast<s16>(tile_z), static_cast<s16>(index)};
  poly->room = static_cast<s16>(room);
}

void HOLVA_AddRoomPolygon(BKG_POLY* poly, const char* object_name, s32 tile_x, s32 tile_z, s32 index) {
  if (!holva_rooms_enabled) return;
  s32 first = 0, second = 0;
  // Kind 1 is a portal between rooms first and second; other non-zero kinds mean a polygon of room
  // first.
  const s32 kind = HOLVA_ParseRoomName(object_name, &first, &second);
  if (kind == 0) return;
  PORTAL_SET* set = EnsurePortalSet();
  if (kind == 1) {
    set->portals = static_cast<PORTAL_RECORD*>(
        ReallocOrFatal(set->portals, sizeof(PORTAL_RECORD) * (set->portal_count + 1), "Portals"));
    PORTAL_RECORD* p = new (&set->portals[set->portal_count++]) PORTAL_RECORD{};
    p->room1 = first;
    p->room2 = second;
    p->poly = *poly;  // the polygon record only, nothing past it
    // The portal's rough radius: halfway between its nearest and farthest vertex.
    const HOLVA_VEC3 c = Centre(poly);
    float low = 1e30f, high = 0.0f;
    for (int i = 0; i < BKG_VertexCount(poly); ++i) {
      const HOLVA_VEC3 v = Pos(poly->v[i]);
      const float d = HOLVA_Distance(&c, &v);
      low = std::fmin(low, d), high = std::fmax(high, d);
    }
    // The first vertex's rhw serves as storage for this value. With vertices 100 and 140 units
    // from the centre it is 120, while HOLVA_PreparePortals later puts the full 140 into
    // normal2.x.
    p->poly.v[0].rhw = (low + high) * 0.5f;
    return;
  }
  // The room has to exist before the reference is added, because HOLVA_RoomAddPolyRef ignores
  // numbers above room_count.
  GrowRooms(set, first);
  HOLVA_RoomAddPolyRef(poly, first, tile_x, tile_z, index);
}

PORTAL_SET* HOLVA_CreatePortalSet(s32 room_count, s32 portal_count) {
  // Without the release, EnsurePortalSet would return the existing set with its old rooms and
  // portals.
  HOLVA_ReleasePortals();
  PORTAL_SET* set = EnsurePortalSet();
  GrowRooms(set, room_count);
  if (portal_count > 0) {
    set->portals = static_cast<PORTAL_RECORD*>(
        ReallocOrFatal(nullptr, sizeof(PORTAL_RECORD) * static_cast<size_t>(portal_count), "Portals"));
    for (s32 i = 0; i < portal_count; ++i) new (&set->portals[i]) PORTAL_RECORD{};
    set->portal_count = portal_count;
  }
  return set;
}

// Can be repeated: the geometry is recomputed from the vertices and AddPortalToRoom ignores
// portals already listed. Rooms store portal indices, not pointers, so they don't depend on where
// the portal array lies.
void HOLVA_PreparePortals() {
  if (!holva_rooms_enabled || !portal_set) return;
  PORTAL_SET* set = portal_set;
  for (s32 i = 0; i < set->portal_count; ++i) {
    BKG_POLY* p = &set->portals[i].poly;
    const HOLVA_VEC3 a = Pos(p->v[0]), b = Pos(p->v[1]), c = Pos(p->v[2]);
    HOLVA_FaceNormalFast(&p->normal, &a, &b, &c);
    p->center = Centre(p);
    p->min = p->max = a;
    float radius = 0.0f;
    for (int k = 0; k < BKG_VertexCount(p); ++k) {
      const HOLVA_VEC3 v = Pos(p->v[k]);
      p->min = {std::fmin(p->min.x, v.x), std::fmin(p->min.y, v.y), std::fmin(p->min.z, v.z)};
      p->max = {std::fmax(p->max.x, v.x), std::fmax(p->max.y, v.y), std::fmax(p->max.z, v.z)};
      radius = std::fmax(radius, HOLVA_Distance(&p->center, &v));
    }
    p->normal2.x = radius;
    // A portal may name a room above the highest one built. With rooms 0..5, a portal between 3
    // and 9 is listed in room 3 only.
    for (const s32 room : {set->portals[i].room1, set->portals[i].room2})
      if (room >= 0 && room <= set->room_count) AddPortalToRoom(&set->rooms[room], i);
  }
}

void HOLVA_ReleasePortals() {
  if (!portal_set) return;
  if (portal_set->rooms)
    for (s32 i = 0; i <= portal_set->room_count; ++i) FreeRoom(&portal_set->rooms[i]);
  std::free(portal_set->rooms);
  std::free(portal_set->portals);
  std::free(portal_set);
  // The null pointer turns a second release into a no-op and lets EnsurePortalSet start afresh.
  portal_set = nullptr;
}

s32 HOLVA_ComputeRoomCentre(s32 room, HOLVA_VEC3* out) {
  const BKG_GRID* g = active_background;
  if (!portal_set || !portal_set->rooms || room < 0 || room > portal_set->room_count || !g || !g->tiles) return 0;
  ROOM_ENTRY* r = &portal_set->rooms[room];
  if (r->poly_count <= 0) return 0;
  // The box starts inverted, so the first centre found sets both limits.
  HOLVA_VEC3 low{1e30f, 1e30f, 1e30f}, high{-1e30f, -1e30f, -1e30f};
  for (s32 i = 0; i < r->poly_count; ++i) {
    const ROOM_POLY_REF& ref = r->polys[i];
    // References that don't resolve to a stored polygon are skipped here and below, and the centre
    // comes from the rest.
    if (ref.tile_x < 0 || ref.tile_z < 0 || ref.tile_x >= g->size_x || ref.tile_z >= g->size_z) continue;
    const BKG_TILE* t = &g->tiles[ref.tile_x + g->size_x * ref.tile_z];
    if (ref.index < 0 || ref.index >= t->poly_count) continue;
    const HOLVA_VEC3& c = t->polys[ref.index].center;
    low = {std::fmin(low.x, c.x), std::fmin(low.y, c.y), std::fmin(low.z, c.z)};
    high = {std::fmax(high.x, c.x), std::fmax(high.y, c.y), std::fmax(high.z, c.z)};
  }
  // The box is still inverted when no reference resolved; the room then keeps its previous centre
  // and radius.
  if (low.x > high.x) return 0;
  r->center = {(low.x + high.x) * 0.5f, (low.y + high.y) * 0.5f, (low.z + high.z) * 0.5f};
  // Half the diagonal of the box. It spans polygon centres, not vertices, so polygons can extend
  // beyond this radius.
  r->radius = HOLVA_FastDistance(&r->center, &high);
  if (out) *out = r->center;
  return 1;
}

s32 HOLVA_SwapRoomPolyIndices(s32 tile_x, s32 tile_z, s32 a, s32 b) {
  if (!portal_set || !portal_set->rooms) return 0;
  for (s32 k = 0; k <= portal_set->room_count; ++k) {
    ROOM_ENTRY* r = &portal_set->rooms[k];
    for (s32 i = 0; i < r->poly_count; ++i) {
      ROOM_POLY_REF& ref = r->polys[i];
      if (ref.tile_x != tile_x || ref.tile_z != tile_z) continue;
      // The two cases must exclude each other: swapping 2 and 5, a second independent test would
      // turn a fresh 5 straight back into 2.
      if (ref.index == a) ref.index = static_cast<s16>(b);
      else if (ref.index == b) ref.index = static_cast<s16>(a);
    }
  }
  return 1;
}

void HOLVA_AllocRoomDistances(s32 side) {
  HOLVA_FreeRoomDistances();
  if (side <= 0) return;
  const size_t n = static_cast<size_t>(side) * static_cast<size_t>(side);
  room_distances = static_cast<ROOM_DISTANCE*>(ReallocOrFatal(nullptr, sizeof(ROOM_DISTANCE) * n, "Room distances"));
  for (size_t i = 0; i < n; ++i) new (&room_distances[i]) ROOM_DISTANCE{};
  room_distance_side = side;
}

void HOLVA_FreeRoomDistances() {
  std::free(room_distances);
  room_distances = nullptr;
  room_distance_side = 0;
}

void HOLVA_SetRoomDistance(s32 i, s32 j, float distance, const HOLVA_VEC3* start, const HOLVA_VEC3* end) {
  const s32 n = room_distance_side;
  if (!room_distances || i < 0 || j < 0 || i >= n || j >= n) return;
  // Each direction has its own entry: with side 10, (3, 4) is entry 43 and (4, 3) is entry 34.
  // Setting one leaves the other unchanged.
  ROOM_DISTANCE& e = room_distances[i + j * n];
  e.distance = distance;
  if (start) e.start = *start;
  if (end) e.end = *end;
}

float HOLVA_GetRoomDistance(s32 i, s32 j, HOLVA_VEC3* start, HOLVA_VEC3* end) {
  const s32 n = room_distance_side;
  if (!room_distances || i < 0 || j < 0 || i >= n || j >= n) return -1.0f;
  const ROOM_DISTANCE& e = room_distances[i + j * n];
  // The points are copied even when the stored distance is -1, so callers must check the result
  // before using them.
  if (start) *start = e.start;
  if (end) *end = e.end;
  return e.distance;
}

float HOLVA_TravelDistance(const HOLVA_VEC3* a, const HOLVA_VEC3* b, s32 room_a, s32 room_b) {
  const float d = HOLVA_FastDistance(a, b);
  if (d < kStraightTravelDistance || !portal_set || !room_distances || room_a < 0) return d;
  HOLVA_VEC3 s, e;
  // The lookup runs from b's room to a's, so s is the end near b and e the end near a. With 40
  // units from b to s, 300 through the rooms and 25 from e to a, the result is 365. A negative
  // room_b yields -1 and leaves s and e unread.
  const float through = HOLVA_GetRoomDistance(room_b, room_a, &s, &e);
  if (through > 0.0f) return HOLVA_FastDistance(b, &s) + through + HOLVA_FastDistance(a, &e);
  return d;
}
