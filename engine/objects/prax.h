// The authoring readers: object files (".pxo") into HV3DOBJ, scene files (".scn") into
// SCENE_RECORDs, and the multi-scene loaders that convert every scene file of a level
// folder. Readers take the whole file image and check every offset, count and index against
// its size and the vertex count; a damaged file gives null. Main thread only. Covers
// prax_object.cpp and prax_scene.cpp.
#pragma once

#include <string>

#include "app/base/hook_table.h"
#include "app/math/vector.h"
#include "platform/base/types.h"

struct HV3DOBJ;
struct TEXTURE_ENTRY;
namespace platform::d3d { class IDirect3DDevice7; }

constexpr u32 PRAX_HEADER_SIZE = 37;
constexpr u32 PRAX_MIN_VERSION = 3003, PRAX_MAX_VERSION = 3011;
constexpr u32 SCN_MIN_VERSION = 3008, SCN_MAX_VERSION = 3024;
constexpr int MULTI_SCENE_MAX = 64;

// PraxToHolva flags.
constexpr u32 PRAX_NO_VERSION_BOX = 0x1;
constexpr u32 PRAX_NO_TEXTURE_RESTORE = 0x4;

// A light read from a scene file, handed to the static light table.
struct SCENE_LIGHT {
  float pos[3] = {0, 0, 0};
  float rgb[3] = {0, 0, 0};  // 0..1
  float fallstart = 0, fallend = 0;
  float intensity = 0;
  u8 flags[4] = {1, 0, 1, 0};
};

// What the scene readers ask of the scene layers above them. Filled by KREPA_FillHookTables
// (shell/core/hook_tables.cpp); by default the lights are dropped and nothing is rebuilt.
struct SCENE_READER_HOOKS {
  // The static light table (engine/lights) takes each light of a scene (a copy).
  void (*add_light)(const SCENE_LIGHT& light) = [](const SCENE_LIGHT&) {};
  // The background (engine/background) rebuilds its per-tile polygon lists after a
  // multi-scene load.
  void (*rebuild_tile_lists)() = [] {};
};
SCENE_READER_HOOKS& HOLVA_SceneReaderHooks();

struct SCENE_RECORD {
  s32 nbobj = 0;
  HV3DOBJ** objs = nullptr;  // owned
  float origin[3] = {-1e12f, -1e12f, -1e12f};  // "map_origin"
  s32 nbtex = 0;
  TEXTURE_ENTRY** texturecontainer = nullptr;  // owned array, shared entries
  s32 nblight = 0;
  u32 light_header[3] = {0, 0, 0};
  float bbox[6] = {1e38f, -1e38f, 1e38f, -1e38f, 1e38f, -1e38f};
};

struct MULTI_SCENE {
  s32 nb_scenes = 0;
  SCENE_RECORD* scenes[MULTI_SCENE_MAX] = {};
  float bbox[6] = {1e10f, -1e10f, 1e10f, -1e10f, 1e10f, -1e10f};
  u32 words[3] = {0, 0, 0};
  float origin[3] = {0, 0, 0};
  // Where the level code places the scenes: the scene load adds it to every object's placement.
  HOLVA_VEC3 pos{0, 0, 0};
};

// The folder of the last multi-scene load (read by the level code).
extern std::string holva_current_scene_folder;
// Why the last multi-scene load gave null, for the level's message: the scene file refused
// (named, with the reason), more than 64 scene files, or none in the folder. Empty after a
// load that gave a record.
extern std::string holva_scene_load_failure;

// Null for a damaged file; why (when given) then receives the reason, a text that lives as
// long as the program.
HV3DOBJ* PraxToHolva(const u8* image, size_t size, const char* texture_folder, const char* object_path, u32 flags,
                     platform::d3d::IDirect3DDevice7* device, const char** why = nullptr);
// Fills the object from the object block at cursor with the given layout version; false
// when the block does not fit the image or an index is out of range.
bool HOLVA_BuildObjectFromPrax(HV3DOBJ* obj, const u8* image, size_t size, size_t cursor, u32 version);
// The same for a scene file.
SCENE_RECORD* ScnToHolva(const u8* image, size_t size, const char* name, const char** why = nullptr);
void HOLVA_FreeScene(SCENE_RECORD* scene);

// Each gives null when no scene file is found, or when any one found cannot be read or
// converted (the level is then refused whole rather than built without it; the file and the
// reason go to the log and to holva_scene_load_failure). After a refusal the lookup modes
// that try a second source do not.
MULTI_SCENE* HOLVA_LoadMultiSceneFromFolder(const char* folder);
MULTI_SCENE* HOLVA_LoadMultiSceneFromArchive(const char* folder);
MULTI_SCENE* HOLVA_LoadMultiScene(const char* folder);
void HOLVA_FreeMultiScene(MULTI_SCENE* multi);
// Adds a converted scene to the record: false (and the scene freed) past 64 scenes.
bool HOLVA_AddSceneToMulti(MULTI_SCENE* multi, SCENE_RECORD* scene);
