// Rooms and portals: a level whose scene objects are named as rooms ("R_3", "ROOM_3") and
// portals ("PORTAL_003_004") is divided into rooms (sets of background polygons) joined by
// portals (quads marking the openings). The portal set is one per level (none without rooms),
// built by the conversion or read from the fast scene, and released with the next level's
// load or a new background. The room-distance table (room to room walking distance through
// the portals) is allocated with the portal set and freed with the background.
// Main thread only.
#pragma once

#include "engine/background/background.h"

namespace platform::d3d {
class IDirect3DVertexBuffer7;
}

struct PORTAL_RECORD {
  BKG_POLY poly;  // no texture; poly.normal2.x holds the bounding radius once prepared
  s32 room1 = 0, room2 = 0;
  s16 used = 0;  // written by the visibility traversal
  s16 unused = 0;
};

// A room's reference to one of its polygons: the tile and the index in the tile's array.
struct ROOM_POLY_REF {
  s16 tile_x = 0, tile_z = 0, index = 0;
};

struct ROOM_ENTRY {
  s32 portal_count = 0;
  s32* portals = nullptr;  // indices into the portal array, each bordering portal once
  s32 poly_count = 0;
  ROOM_POLY_REF* polys = nullptr;
  HOLVA_VEC3 center{0, 0, 0};  // valid after a distance computation
  float radius = 0.0f;
  // Owned by the room buffers (the renderer); released with the portal set.
  u16* indices = nullptr;
  platform::d3d::IDirect3DVertexBuffer7* vertex_buffer = nullptr;
  s32 texture_count = 0;
  void* textures = nullptr;
};

struct PORTAL_SET {
  s32 room_count = 0;  // highest room number r: rooms 0..r exist (r + 1 entries)
  ROOM_ENTRY* rooms = nullptr;
  s32 portal_count = 0;
  PORTAL_RECORD* portals = nullptr;
};

// The active level's portal set; null when the level has no rooms.
extern PORTAL_SET* portal_set;
// The renderer's portal mode (0 tile grid ... 4 frustums with room buffers); becomes 4 when
// rooms are built or loaded, 0 for a level without rooms.
extern s32 holva_portal_mode;

struct ROOM_DISTANCE {
  float distance = -1.0f;  // -1: none
  HOLVA_VEC3 start{0, 0, 0};
  HOLVA_VEC3 end{0, 0, 0};
};
// (side)² entries, the one from room i to room j at i + j * side; null when none.
extern ROOM_DISTANCE* room_distances;
extern s32 room_distance_side;

// Records a stored polygon in the room its object's name designates, or adds the polygon as
// a portal for a portal name (rooms enabled only). Names with a room number above
// HOLVA_MAX_ROOM, and portals naming such rooms, are refused.
void HOLVA_AddRoomPolygon(BKG_POLY* poly, const char* object_name, s32 tile_x, s32 tile_z, s32 index);
// Appends the reference to the room's list and sets the polygon's room.
void HOLVA_RoomAddPolyRef(BKG_POLY* poly, s32 room, s32 tile_x, s32 tile_z, s32 index);
// Normal, centre, box and bounding radius of every portal; registers each with its rooms.
void HOLVA_PreparePortals();
// Frees portals, rooms (releasing their vertex buffers) and the set.
void HOLVA_ReleasePortals();
// An empty portal set of rooms 0..room_count and portal_count zeroed portals (the old one is
// released first). room_count must be in 0..HOLVA_MAX_ROOM.
PORTAL_SET* HOLVA_CreatePortalSet(s32 room_count, s32 portal_count);
// Centre and radius of a room from the box around its polygons' centres; 0 when there is no
// portal set, the room does not exist or has no polygons.
s32 HOLVA_ComputeRoomCentre(s32 room, HOLVA_VEC3* out);
// In every room, references to polygon a of the tile become b and those to b become a.
s32 HOLVA_SwapRoomPolyIndices(s32 tile_x, s32 tile_z, s32 a, s32 b);

// The distance table: (re)allocated for side² entries, all -1; freed.
void HOLVA_AllocRoomDistances(s32 side);
void HOLVA_FreeRoomDistances();
// Ignored when i or j is outside 0..side - 1 or there is no table; start and end may be null.
void HOLVA_SetRoomDistance(s32 i, s32 j, float distance, const HOLVA_VEC3* start, const HOLVA_VEC3* end);
// -1 when i or j is outside 0..side - 1; outputs may be null.
float HOLVA_GetRoomDistance(s32 i, s32 j, HOLVA_VEC3* start, HOLVA_VEC3* end);
// The walking distance from a to b: straight (fast distance) below 150 units, without rooms
// or table, or for a point outside any room; else through the rooms' table entry.
float HOLVA_TravelDistance(const HOLVA_VEC3* a, const HOLVA_VEC3* b, s32 room_a, s32 room_b);
