// The per-room vertex buffers of the level renderer and the room passes. Each room holds all
// its textured polygons as SMY_D3DVERTEX vertices grouped by texture, and a 16-bit index array
// split, per texture batch, into ten ranges by drawing kind. Each frame the room preparation
// (portal mode 4) culls the polygons of every room seen, refreshes their colours and animated
// coordinates in the room's buffer, writes the visible polygons' indices into their ranges and
// draws the opaque ranges; the room drawing pass then draws the transparent ranges and the
// water and lava passes. Built after every display creation and level load, released before
// every display release (main thread only).
#pragma once

#include <vector>

#include "engine/render/portal_visibility.h"
#include "platform/d3d/d3d.h"

struct TEXTURE_ENTRY;

// Ranges of a texture batch, in this order: opaque, modulating (0 < t < 1), t >= 2, 1 <= t < 2,
// t <= 0, each single-sided then double-sided.
constexpr int ROOM_RANGES = 10;
// A texture's vertices in one room; a texture with more vertices than one 16-bit index reaches
// is split into several batches.
struct ROOM_TEXTURE_BATCH {
  TEXTURE_ENTRY* texture = nullptr;
  s32 first_vertex = 0, vertex_count = 0;
  s32 start[ROOM_RANGES] = {}, count[ROOM_RANGES] = {};
};
struct ROOM_RENDER {
  std::vector<ROOM_TEXTURE_BATCH> batches;
  std::vector<s32> poly_batch;  // per polygon entry of the room: its batch, -1 not in the buffer
  std::vector<u16> poly_base;   // per polygon entry: its first vertex, relative to the batch
  bool reported = false;        // "Zero Polys" logged once
};
constexpr s32 ROOM_BATCH_MAX_VERTICES = 65535;
constexpr s32 ROOM_MAX_DRAW_INDICES = 65535;  // a range is drawn in pieces of at most this

// What was built, per room (rooms 0..room count); empty while none.
extern std::vector<ROOM_RENDER> room_render;
// The per-frame polygon lists of the room passes.
extern std::vector<BKG_POLY*> room_water_polys, room_lava_polys, room_metal_polys;

// The room range of a transparent polygon (single-sided; double-sided adds 1).
int HOLVA_RoomRangeOf(const BKG_POLY* poly);
// The static colour word given to a transparent polygon's vertices from its transparency.
u32 HOLVA_RoomTransparencyGrey(float t);

void HOLVA_BuildRoomBuffers(platform::d3d::IDirect3DDevice7* device);
void HOLVA_ReleaseRoomBuffers();
void HOLVA_EmptyRoomPolygonLists();
// The end of the level's frame: the textures' bump lists of the frame emptied.
extern std::vector<TEXTURE_ENTRY*> room_bump_textures;
void HOLVA_EndRoomFrame();
void HOLVA_PortalCull(platform::d3d::IDirect3DDevice7* device, s32 room, const ROOM_VISIBILITY* vis,
                      float depth_factor, s32 time);
void HOLVA_RenderRooms(platform::d3d::IDirect3DDevice7* device);
void HOLVA_RenderRoomBatches(platform::d3d::IDirect3DDevice7* device, s32 room);
// The water and lava animation of a polygon written into its room-buffer vertices.
void HOLVA_WaterPolygonToRoomBuffer(BKG_POLY* poly, int n, s32 time, void* room_vertices);
void HOLVA_LavaPolygonToRoomBuffer(BKG_POLY* poly, int n, s32 time, void* room_vertices);
