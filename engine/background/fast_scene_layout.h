// Field offsets and record sizes of the fast scene, shared by its reader and writer only.
#pragma once

#include <cstddef>

namespace fts {

// Header.
constexpr size_t HD_PATH = 0, HD_SOURCES = 256, HD_VERSION = 260, HD_BODY_SIZE = 264;

// Body header.
constexpr size_t BODY_HEADER_SIZE = 56;
constexpr size_t BH_VERSION = 0, BH_SIZE_X = 4, BH_SIZE_Z = 8, BH_TEXTURES = 12, BH_POLYGONS = 16, BH_ANCHORS = 20,
                 BH_PLAYER = 24, BH_SCENE = 36, BH_PORTALS = 48, BH_ROOMS = 52;

// Texture record: key, reserved (the loaded texture in memory), path.
constexpr size_t TEXTURE_SIZE = 264;
constexpr size_t TX_KEY = 0, TX_PATH = 8;

// Polygon record: four vertices of y, x, z, u, v (y first), then the other fields.
constexpr size_t POLY_SIZE = 172;
constexpr size_t PY_VERTICES = 0, PY_TEXTURE = 80, PY_NORMAL = 84, PY_NORMAL2 = 96, PY_VERTEX_NORMALS = 108,
                 PY_TRANSPARENCY = 156, PY_AREA = 160, PY_TYPE = 164, PY_ROOM = 168;

// Anchor record, followed by its links.
constexpr size_t ANCHOR_SIZE = 24;
constexpr size_t AN_POS = 0, AN_RADIUS = 12, AN_HEIGHT = 16, AN_LINKS = 20, AN_FLAGS = 22;

// Portal record: the polygon's fields in order without gaps, then its rooms.
constexpr size_t PORTAL_SIZE = 396;
constexpr size_t BP_TYPE = 0, BP_MIN = 4, BP_MAX = 16, BP_NORMAL = 28, BP_NORMAL2 = 40, BP_VERTICES = 52,
                 BP_TVERTICES = 180, BP_VERTEX_NORMALS = 308, BP_TEXTURE = 356, BP_CENTER = 360,
                 BP_TRANSPARENCY = 372, BP_AREA = 376, BP_ROOM = 380, BP_MISC = 382;
constexpr size_t PT_ROOM1 = 384, PT_ROOM2 = 388, PT_USED = 392;

// Room: header (portal count, polygon count, zeros), portal indices, polygon references.
constexpr size_t ROOM_HEADER_SIZE = 32;
constexpr size_t ROOM_REF_SIZE = 8;

// Room distance: distance, start point, end point.
constexpr size_t DISTANCE_SIZE = 28;

}  // namespace fts
