// One texture of the program's texture list (app/textures/texture.h owns the list).
// An entry owns its surfaces, its decoded sources and its per-frame lists; the refinement
// and halo entries it points at are other members of the list and are not owned.
// Main thread only.
#pragma once

#include <utility>
#include <vector>

#include "platform/d3d/d3d.h"
#include "platform/ddraw/ddraw.h"

struct BKG_POLY;
struct TEX_JPEG_DECODER;  // image_formats.h

// A decoded BMP: the program's device-independent bitmap section. Rows are kept as the file
// stores them (bottom_up: the first row in memory is the image's last), each stride bytes.
struct TEX_BITMAP {
  s32 width = 0, height = 0;  // height is always positive here
  s32 bits = 0;               // 8, 16, 24 or 32
  bool bottom_up = true;
  s32 stride = 0;             // bytes per row, a multiple of 4
  u32 colours[256] = {};      // the colour table of an 8-bit image, 0x00RRGGBB
  std::vector<u8> data;       // stride x height bytes
  // The bytes of image row y (row 0 at the top).
  u8* Row(s32 y) { return data.data() + static_cast<size_t>(bottom_up ? height - 1 - y : y) * stride; }
};

// Where the parts of a PNG file lie inside the file's bytes (offsets into png_data).
struct TEX_PNG_INFO {
  u32 width = 0, height = 0;
  u8 depth = 0, colour_type = 0;
  u32 bytes_per_pixel = 0;  // of a decoded row, at least 1
  u32 palette_offset = 0, palette_entries = 0;  // palette_entries 0: no PLTE
  std::vector<std::pair<u32, u32>> idat;        // offset and length of every IDAT chunk, in order
};

// Creation flags (kept in the entry).
constexpr u32 TEX_CREATE_WHITE_TRANSPARENT = 0x1;
constexpr u32 TEX_CREATE_BLACK_TRANSPARENT = 0x2;
constexpr u32 TEX_CREATE_BLANK_ALPHA = 0x10;
constexpr u32 TEX_CREATE_NO_MIPMAPS = 0x20;
constexpr u32 TEX_CREATE_EXTEND_EDGES = 0x40;
constexpr u32 TEX_CREATE_NO_REFINEMENT = 0x80;
constexpr u32 TEX_CREATE_PRIVATE = 0x80000000u;  // constructed but not put into the list
// System flags.
constexpr u32 TEX_SYSTEM_LEVEL = 0x2;  // a texture of the current level
// Material flags read by the drawing layer.
constexpr u32 TEX_MATERIAL_EXTRA_PASS = 0x100;  // the delayed polygons get a DESTCOLOR/ONE pass

constexpr int TEX_BATCH_COUNT = 12;
constexpr int TEX_PATH_SIZE = 256;

// A triangle batch by blend kind: capacity and count in vertices.
struct TEX_BATCH {
  u32 capacity = 0;
  u32 count = 0;
  platform::d3d::D3DTLVERTEX* vertices = nullptr;  // owned
};

// A refinement triangle: three vertices in screen space (or, in the world list, with the
// world position in x, y, z), the refinement (u, v) of each corner and its fade (0 to 1).
struct TEX_REFINEMENT_TRIANGLE {
  platform::d3d::D3DTLVERTEX v[3];
  float uv[3][2] = {};
  float fade[3] = {};
};
// A world-space vertex of the bump list (32 bytes).
struct TEX_WORLD_VERTEX {
  float x, y, z;
  DWORD colour;
  float u, v;
  float u2, v2;
};

struct TEXTURE_ENTRY {
  TEXTURE_ENTRY* next = nullptr;       // next entry of the list (newest to oldest)
  char path[TEX_PATH_SIZE] = {};       // the full path, upper case
  char name[TEX_PATH_SIZE] = {};       // the path without the root prefix: the key of lookups
  s32 width = 0, height = 0;           // of the decoded image
  s32 image_width = 0, image_height = 0;
  s32 surface_width = 0, surface_height = 0;  // 0 until the first restore
  u32 stage = 0;
  s32 bits_per_pixel = 0;
  u32 creation_flags = 0;
  u32 has_alpha = 0;
  u32 material_flags = 0;
  u8 colour_keyed = 0;        // pure black pixels are transparent
  u8 keyed_without_bias = 0;  // a colour-keyed interface image: drawing leaves the depth bias
  platform::ddraw::IDirectDrawSurface7* surface = nullptr;       // owned; null while released
  platform::ddraw::IDirectDrawSurface7* bump_surface = nullptr;  // owned grey copy, or null
  // Decoded sources, owned; at most one is in use.
  TEX_BITMAP* bitmap = nullptr;           // a decoded BMP section
  std::vector<u32> pixels;                // a decoded TGA: red in the top byte ... alpha low
  TEX_JPEG_DECODER* jpeg_decoder = nullptr;  // a decoder positioned after the header
  std::vector<u8> jpeg_data, png_data;    // whole files
  TEX_PNG_INFO png;                       // the parsed chunks of png_data
  // Background polygons waiting to be drawn with this texture; the storage stays between
  // frames (HOLVA_AddDelayedPolygon, HOLVA_FlushDelayedPolygons).
  BKG_POLY** delayed = nullptr;
  s32 delayed_count = 0, delayed_capacity = 0;
  std::vector<BKG_POLY*> level_list, level_list_2;  // the level renderer's lists
  std::vector<platform::d3d::D3DTLVERTEX> bump_triangles;
  std::vector<TEX_REFINEMENT_TRIANGLE> refinement_triangles;
  std::vector<TEX_WORLD_VERTEX> bump_triangles_world;
  std::vector<TEX_REFINEMENT_TRIANGLE> refinement_triangles_world;
  void* room_records = nullptr;  // owned by the level renderer's room code
  TEX_BATCH batches[TEX_BATCH_COUNT];
  // The image inside the surface: top-left (uv_left, uv_top) and the UV extent, the largest
  // coordinates (uv_right, uv_bottom). The top-left stays 0 for list entries.
  float uv_left = 0.0f, uv_top = 0.0f;
  float uv_right = 1.0f, uv_bottom = 1.0f;
  float half_texel_u = 0.0f, half_texel_v = 0.0f;
  float texel_u = 0.0f, texel_v = 0.0f;
  TEXTURE_ENTRY* refinement = nullptr;  // laid over this one near the camera; not owned
  s32 use_count = 0;
  u32 system_flags = 0;
  float halo_offset_x = 0.0f, halo_offset_y = 0.0f;
  TEXTURE_ENTRY* halo = nullptr;  // not owned
  s32 halo_size = 0;
  float halo_colour[3] = {0, 0, 0};
};
