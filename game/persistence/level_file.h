// Level files: the level file ".KLF" (scene reference, placed objects, fog emitters, nodes
// and paths; in older versions lights and background lighting too) and the lighting file
// ".LLF" (static lights and the background's vertex colours), read from bytes into a
// LEVEL_DATA and written back from one. Positions inside the files are relative to the
// level's anchor; the records here hold them as stored.
//
// The readers check every count, size and offset against the bytes before reading: a
// damaged file gives false with a clear error and leaves the output untouched.
#pragma once

#include <string>
#include <vector>

#include "platform/base/types.h"

constexpr float KLF_VERSION_CURRENT = 1.44f;      // float bits 0x3FB851EC
constexpr float KLF_VERSION_COMPATIBLE = 1.004f;  // the editor's compatibility switch
constexpr size_t KLF_HEADER_SIZE = 8520, KLF_SCENE_SIZE = 640, KLF_OBJECT_SIZE = 664, KLF_LIGHT_SIZE = 296,
                 KLF_FOG_SIZE = 592, KLF_NODE_SIZE = 204, KLF_LINK_SIZE = 64, KLF_PATH_SIZE = 608,
                 KLF_PATHWAY_SIZE = 68, LLF_HEADER_SIZE = 7464;
constexpr s32 KLF_LINKS_PER_NODE = 12;
constexpr const char* KLF_MAGIC = "KREPA_FILE";
constexpr const char* LLF_MAGIC = "KREPA_LLH_FILE";

struct KLF_OBJECT {
  std::string model_path;  // relative to the game directory, as the editor stored it
  float pos[3] = {};       // minus the anchor
  float angles[3] = {};
  s32 ident = 0;
  s32 flags = 0;
};

struct KLF_LIGHT {
  float pos[3] = {};
  float colour[3] = {};
  float falloff_start = 0, falloff_end = 0, intensity = 0;
  float flicker[3] = {};
  float extras[4] = {};  // the four further light parameters
  float flare_size = 0;  // .LLF only
  s32 flags = 0;
};

struct KLF_FOG {
  float pos[3] = {};
  float colour[3] = {};
  float size = 0;
  s32 flags = 0;  // bit 0 directional
  float scale = 0;
  float direction[3] = {};
  float angles[3] = {};
  float speed = 0, rotation_speed = 0;
  s32 lifetime_ms = 0;
  s32 blend = 0;
  float frequency = 0;
};

struct KLF_NODE {
  std::string name;
  float pos[3] = {};
  std::vector<std::string> links;  // one per link slot of the header, empty for none
};

struct KLF_PATHWAY {
  float pos[3] = {};  // relative to the path's position
  s32 flags = 0;
  s32 time_ms = 0;
};

struct KLF_PATH {
  std::string name;
  s16 first_value = 0;
  s16 zone_flags = 0;  // 0x2 ambiance, 0x4 fog colour, 0x8 clip depth
  float initial_pos[3] = {};
  float pos[3] = {};
  float fog_colour[3] = {};
  float clip_depth = 0, zone_value = 0;
  float ambiance_max_volume = 0;
  s32 height = 0;  // above 0: a zone
  std::string ambiance;
  std::vector<KLF_PATHWAY> pathways;
};

// The background lighting: per-vertex colours 0xAARRGGBB with their flags and mode.
struct KLF_LIGHTING {
  bool present = false;
  s32 flags = 0, mode = 0;
  std::vector<u32> colours;
};

struct LEVEL_DATA {
  float version = KLF_VERSION_CURRENT;
  std::string user;
  s32 time = 0;
  float edit_pos[3] = {};
  float angles[3] = {};
  bool has_scene = false;
  std::string scene_path;
  s32 links_per_node = KLF_LINKS_PER_NODE;
  s32 background_polys = 0;
  std::vector<KLF_OBJECT> objects;
  KLF_LIGHTING old_lighting;     // the .KLF's old block (read only)
  std::vector<KLF_LIGHT> lights;  // the body's lights (versions 1.003 on; read only)
  std::vector<KLF_FOG> fogs;
  std::vector<KLF_NODE> nodes;
  std::vector<KLF_PATH> paths;
};

struct LLF_DATA {
  float version = KLF_VERSION_CURRENT;
  std::string user;
  s32 time = 0;
  s32 background_polys = 0;
  std::vector<KLF_LIGHT> lights;
  KLF_LIGHTING lighting;  // vertex colours; flags stored with bit 0 cleared
};

// Reads a whole .KLF. At version 1.44 the body is decompressed; a version above 1.44, a
// bad magic, a count or size the bytes do not hold, or a body that does not decompress give
// false and error. With has_llf the body's lights and old lighting are skipped unread.
bool KLF_Read(const u8* bytes, size_t size, bool has_llf, LEVEL_DATA* out, std::string* error);
// The placed objects alone, checked as KLF_Read checks them, in the order: the header's length,
// the version (above 1.44: TooNew), the body's decompression at 1.44 (Undecodable), the magic
// (NotLevel), the scene entry and the objects within the body (Damaged).
enum class KLF_OBJECTS { Read, Damaged, TooNew, Undecodable, NotLevel };
KLF_OBJECTS KLF_ReadObjects(const u8* bytes, size_t size, std::vector<KLF_OBJECT>* out);
// Writes a .KLF at the data's version (1.44 imploded, older versions plain). The lights and
// the old lighting are never written (they go to the .LLF). Empty on a failed implode.
std::vector<u8> KLF_Write(const LEVEL_DATA& level);

// Reads a whole .LLF; compressed says the file is one implode stream (its .KLF is 1.44).
// vertex_colours_version is the version that decides the colour size (the file's own).
bool LLF_Read(const u8* bytes, size_t size, bool compressed, LLF_DATA* out, std::string* error);
// Writes a .LLF, imploded whole when compressed.
std::vector<u8> LLF_Write(const LLF_DATA& lighting, bool compressed);

// The versions the reader tells apart (compared as the stored floats).
constexpr float KLF_VERSION_NODES = 1.001f;   // older files have no nodes; up to it 12-byte colours
constexpr float KLF_VERSION_LIGHTS = 1.003f;  // body lights from this version on
