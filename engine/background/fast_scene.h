// The fast scene "fast.fts": a level's converted background kept in one file so that a level
// load does not convert its scene objects again. Layout (little-endian, fixed fields):
//   header (280 bytes): path (256), source count, version 0.141, body size, 12 zero bytes;
//   source records (768 bytes each): file name (256), source signature (512);
//   body, imploded: body header (56), textures (264 each), tiles (z outer, x inner: counts,
//   polygons of 172 bytes, anchor indices), anchors (24 bytes + links), portals (396 each),
//   rooms (32-byte header + portal indices + polygon references), room distances (28 each).
// The reader takes the file's bytes; the scene load (engine/level) finds the file,
// checks its path and sources and runs what follows a load. Main thread only. Covers
// fast_scene_reader.cpp and fast_scene_writer.cpp.
#pragma once

#include <string>
#include <vector>

#include "engine/background/background.h"

constexpr float FTS_VERSION = 0.141f;  // bit pattern 0x3e10624e, header and body
constexpr size_t FTS_HEADER_SIZE = 280;
constexpr size_t FTS_PATH_SIZE = 256;
constexpr size_t FTS_SOURCE_NAME_SIZE = 256;
constexpr size_t FTS_SIGNATURE_SIZE = 512;
constexpr size_t FTS_SOURCE_SIZE = FTS_SOURCE_NAME_SIZE + FTS_SIGNATURE_SIZE;
constexpr s32 FTS_MAX_SOURCES = 60;
constexpr s32 FTS_GRID_SIZE = 160;  // tiles on each axis of a loaded level
constexpr s32 FTS_TILE_SIZE = 100;  // world units per tile

struct FAST_SCENE_SOURCE {
  std::string name;  // the scene file's name without its folder
  u8 signature[FTS_SIGNATURE_SIZE] = {};
};

// The uncompressed front of a file: where its sources and body lie in the caller's bytes.
struct FAST_SCENE_HEADER {
  std::string path;  // as written: root + "Game\" + scene folder
  s32 source_count = 0;
  s32 body_size = 0;  // after decompression
  const u8* sources = nullptr;
  const u8* body = nullptr;  // compressed
  size_t body_length = 0;
};

// Checks the header: length, version 0.141 exactly, a source count of 0..60 whose records
// lie within the file, and a body size that the compressed body after them can hold.
// Nothing is allocated. False refuses the file.
bool HOLVA_ReadFastSceneHeader(const u8* data, size_t size, FAST_SCENE_HEADER* out);
FAST_SCENE_SOURCE HOLVA_FastSceneSource(const FAST_SCENE_HEADER& header, s32 index);

// Values of the game that the file carries along: the player's and the scene's position.
struct FAST_SCENE_STATE {
  HOLVA_VEC3 player_pos{0, 0, 0};
  HOLVA_VEC3 scene_pos{0, 0, 0};
};

// Called after each stage of the read with the loading bar's advance.
using FAST_SCENE_PROGRESS = void (*)(float advance);

// Re-creates the level background (160 x 160 tiles of 100), decompresses and checks the
// whole body, then builds the tiles and polygons with their reference lists (as
// HOLVA_ComputeTilePolyLists builds them), textures (CreateTex, level textures), anchors, the
// portal set and the room distances. Every count and index of the body is checked against
// its table first; a body that fails any check is refused whole (result 0, the background
// left empty and no portal set).
s32 HOLVA_ReadFastSceneBody(const FAST_SCENE_HEADER& header, FAST_SCENE_STATE* state, FAST_SCENE_PROGRESS progress);

// What the writer needs besides the background, the portal set and the room distances.
struct FAST_SCENE_WRITE {
  std::string path;  // root + "Game\" + scene folder
  std::vector<FAST_SCENE_SOURCE> sources;
  FAST_SCENE_STATE state;
};

// The whole file image of the active background. False (out cleared) with more than 60
// sources or when the body cannot be compressed. Textures are keyed 1, 2, ... in the order
// the tiles first use them.
bool HOLVA_WriteFastScene(const FAST_SCENE_WRITE& in, std::vector<u8>* out);
