// The level background: a flat grid of square tiles over the horizontal plane (x, z). Every
// textured background polygon (a triangle or a quad) is stored in the tile holding its first
// triangle's centroid; each tile also keeps references to every polygon reaching into it,
// which the queries, ray tests and collision read. The grid owns its tiles, their polygon
// arrays, reference lists and anchor indices. References point into the tiles' polygon
// arrays: adding polygons invalidates them until HOLVA_ComputeTilePolyLists runs again.
// A tile's arrays are malloc'd one by one, or lie in one of the grid's blocks (a level read
// whole, the reference lists): HOLVA_GrowGridArray and HOLVA_FreeGridArray handle both kinds.
// Main thread only. Covers background.cpp, insert.cpp and tile_lists.cpp.
#pragma once

#include <cstdlib>

#include "engine/background/anchor.h"
#include "app/math/vector.h"
#include "platform/d3d/d3d.h"

struct TEXTURE_ENTRY;

// Polygon type bits used by the scene core; the anchors' bits are with the collision
// (engine/navigation/collision.h).
constexpr u32 BKG_DOUBLE_SIDED = 0x2;
constexpr u32 BKG_TRANSPARENT = 0x4;
constexpr u32 BKG_WATER = 0x8;
constexpr u32 BKG_SELF_LIT = 0x10;
constexpr u32 BKG_NO_STATIC_LIGHT = 0x20;
constexpr u32 BKG_QUAD = 0x40;
constexpr u32 BKG_STONE = 0x400;
constexpr u32 BKG_WOOD = 0x800;
constexpr u32 BKG_GRAVEL = 0x1000;
constexpr u32 BKG_EARTH = 0x2000;
constexpr u32 BKG_NO_COLLISION = 0x4000;
constexpr u32 BKG_LAVA = 0x8000;
constexpr u32 BKG_FLOWING = 0x20000;

constexpr int BKG_CELLS = 160;  // side of the cell-copy array (and of loaded levels)
// Room numbers from names and files are bounded, so no name or file can make the room
// array (and the (rooms + 1)² distance table) grow without limit.
constexpr s32 HOLVA_MAX_ROOM = 511;

// A background polygon. Vertices: a triangle uses 0, 1, 2; a quad 0..3 as a strip, its
// triangles (0, 1, 2) and (1, 3, 2). Stored vertices hold world positions, the static
// lighting and the texture coordinates (the first vertex's rhw holds the bounding radius once
// loaded from the fast scene); transformed vertices are the renderers' per-frame copies.
struct BKG_POLY {
  u32 type = 0;
  HOLVA_VEC3 min{0, 0, 0}, max{0, 0, 0};
  HOLVA_VEC3 normal{0, 0, 0};
  HOLVA_VEC3 normal2{0, 0, 0};  // a quad's second triangle; a portal's radius in x
  platform::d3d::D3DTLVERTEX v[4];
  platform::d3d::D3DTLVERTEX tv[4];
  HOLVA_VEC3 nrml[4]{};
  TEXTURE_ENTRY* tex = nullptr;
  HOLVA_VEC3 center{0, 0, 0};
  float transval = 0.0f;
  float area = 0.0f;
  s16 room = -1;
  s16 misc = 0;
};
inline int BKG_VertexCount(const BKG_POLY* p) { return (p->type & BKG_QUAD) ? 4 : 3; }

struct BKG_TILE {
  u8 treat = 0;        // the renderer's per-frame mark
  u8 empty = 1;        // no polygon touches the tile
  s16 poly_count = 0;
  s16 anchor_count = 0;
  s16 ref_count = 0;
  float visible_low_y = 0.0f, visible_high_y = 0.0f;
  BKG_POLY* polys = nullptr;   // poly_count records
  BKG_POLY** refs = nullptr;   // ref_count polygons reaching into the tile
  s32* anchors = nullptr;      // anchor_count indices into the grid's anchors
  s32 unused = 0;
  s32 poly_capacity = 0;       // records allocated in polys
  float lowest_y = 0.0f, highest_y = 0.0f;
};

// The compact copy of a tile's first fields that fast queries read.
struct BKG_CELL {
  u8 treat = 0, empty = 0;
  s16 poly_count = 0, anchor_count = 0, ref_count = 0;
  s32 unused = 0;
  float visible_low_y = 0.0f, visible_high_y = 0.0f;
  BKG_POLY* polys = nullptr;
  BKG_POLY** refs = nullptr;
  s32* anchors = nullptr;
};

struct BKG_ROW_EXTENT {
  s16 low_x, high_x;  // tiles in use in the row; 9999 and -1 after initialisation
};

// One allocation holding the arrays of many tiles or anchors. Arrays inside it are never
// freed or grown one by one; the block goes whole.
struct BKG_BLOCK {
  u8* data = nullptr;
  size_t size = 0;  // bytes allocated
  size_t used = 0;  // bytes handed out
  bool Holds(const void* p) const {
    const u8* b = static_cast<const u8*>(p);
    return data && b >= data && b < data + size;
  }
};

struct BKG_GRID {
  BKG_CELL cells[BKG_CELLS][BKG_CELLS];  // [x][z]
  s32 exists = 0;
  s16 size_x = 0, size_z = 0;            // tiles
  s16 tile_size_x = 0, tile_size_z = 0;  // world units per tile
  float inv_tile_size_x = 0.0f, inv_tile_size_z = 0.0f;
  BKG_TILE* tiles = nullptr;             // tile (x, z) at x + size_x * z
  float min_light_r = 0.0f, min_light_g = 0.0f, min_light_b = 0.0f;
  BKG_ROW_EXTENT* row_extents = nullptr;  // size_z rows
  s32 anchor_count = 0;
  NAV_ANCHOR* anchors = nullptr;  // malloc'd, anchor_capacity records
  s32 anchor_capacity = 0;
  BKG_BLOCK level_block;  // a read level's polygons, tiles' anchor indices and links
  BKG_BLOCK ref_block;    // the reference lists, rebuilt with them
};

// The level's background record and the active background (the one every query reads).
extern BKG_GRID level_background;
extern BKG_GRID* active_background;

inline BKG_TILE* BKG_Tile(BKG_GRID* g, int x, int z) { return &g->tiles[x + g->size_x * z]; }

// (Re)creates the grid: an existing one releases its portals and is freed first. 1, or 0 for
// a null grid. Tile sizes of 0 or below become 1.
s32 HOLVA_InitBackground(BKG_GRID* grid, s32 size_x, s32 size_z, s32 tile_size_x, s32 tile_size_z);
// Releases the anchors, the row extents, every tile's arrays, the tile array and the
// room-distance table. The cell copies are cleared with them.
void HOLVA_FreeBackground(BKG_GRID* grid);

// A tile's or an anchor's array of `used` bytes made room for `bytes`: realloc'd, or copied
// out of a block into its own allocation (the block keeps its bytes). Fatal when memory runs
// out. Freeing: only arrays outside the grid's blocks are freed.
void* HOLVA_GrowGridArray(BKG_GRID* grid, void* array, size_t used, size_t bytes, const char* what);
inline void HOLVA_FreeGridArray(BKG_GRID* grid, void* array) {
  if (array && !(grid && (grid->level_block.Holds(array) || grid->ref_block.Holds(array)))) std::free(array);
}

// Adding polygons (active grid). The scene object is read for its name only (rooms and
// portals). InsertPolygon: 1 when stored as a new polygon, 0 when merged or refused.
s32 HOLVA_InsertPolygon(BKG_POLY* poly, const char* object_name);
s32 HOLVA_MergeBackgroundTriangles(BKG_POLY* poly, const char* object_name);
s32 HOLVA_MergeTrianglesToQuad(BKG_POLY* a, BKG_POLY* b, float tolerance);
// kind 0 none, 1 portal (rooms first and second), 2 room (number in first).
s32 HOLVA_ParseRoomName(const char* name, s32* first, s32* second);
void HOLVA_MarkTileUsed(float x, float y, float z);
extern bool holva_rooms_enabled;  // rooms and portals from object names; on in this build

// Reference lists (active grid): rebuilt after any change of the stored polygons.
void HOLVA_ComputeTilePolyLists();
s32 HOLVA_AddTileReference(BKG_TILE* tile, BKG_POLY* poly);  // its index; no duplicates
float HOLVA_TileLowestY(s32 x, s32 z);   // 1e10 without references
float HOLVA_TileHighestY(s32 x, s32 z);  // -1e10 without references

s32 HOLVA_CountBkgPolys(const BKG_GRID* grid);
s32 HOLVA_CountFlaggedPolys(const BKG_GRID* grid);  // type bit 0x20
s32 HOLVA_CountBkgVertices();
// With the "forcezbias" setting on, moves the polygon's vertices by distance x its normal.
void HOLVA_ZBiasPolygon(BKG_POLY* poly, float distance);
