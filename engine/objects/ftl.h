// Object cache files (".FTL"): one implode stream holding a header, the 3D block and the
// optional soft-body and collision-sphere blocks of an HV3DOBJ; and the in-memory cache of
// compressed file images that lets one level read the same file many times from memory.
// The cache owns its images until ORV_FTL_ClearCache. Main thread only. Covers ftl_cache.cpp,
// ftl_file.cpp and ftl_format.cpp.
#pragma once

#include <string>
#include <vector>

#include "platform/base/types.h"

struct HV3DOBJ;

constexpr u32 FTL_VERSION_BITS = 0x3f55234f;  // the float 0.83257
constexpr float FTL_VERSION = 0.83257f;
constexpr u32 FTL_HEADER_SIZE = 544;
constexpr u32 FTL_SIGNATURE_SIZE = 512;
constexpr u32 FTL_BLOCK_HEADER_SIZE = 284;
constexpr u32 FTL_VERTEX_SIZE = 56, FTL_FACE_SIZE = 116, FTL_TEXTURE_SIZE = 256, FTL_GROUP_SIZE = 272,
              FTL_ACTION_SIZE = 268, FTL_SELECTION_SIZE = 72;

// While set, the loose-only lookup compares the signature only of images taken from the
// memory cache (the fast-scene load sets it around its object loads).
extern bool ORV_FTL_FastSceneForce;

// The cache file of an object path ("%sGame%s" with ".FTL"): false, and no path, when the
// object path would lead outside the game's cache folder.
bool ORV_FTL_CachePath(const char* relative_path, std::string* out);

// Writes the object's cache file; source_path is the authoring file (its signature is
// stored). False on any failure.
bool ORV_FTL_Save(const char* relative_path, const char* source_path, const HV3DOBJ* obj);
// Reads the object's cache file: a new object (replace is released), or null for a
// missing, damaged, foreign, stale or differently versioned file. A file without a 3D
// block only adds its optional blocks to replace.
HV3DOBJ* ORV_FTL_Load(const char* relative_path, const char* source_path, HV3DOBJ* replace);

// The decompressed image of an object and its decoding, separated from the files so that
// both can be tested and fuzzed from memory. The signature is left zero by Encode.
std::vector<u8> ORV_FTL_Encode(const HV3DOBJ* obj, const u8 signature[FTL_SIGNATURE_SIZE]);
// Null when any count, offset or index disagrees with the image's size or the vertex count;
// the textures are created through CreateTex from the game directory. replace as above.
HV3DOBJ* ORV_FTL_Decode(const u8* image, size_t size, HV3DOBJ* replace);

// ---- the image cache --------------------------------------------------------------------
s32 ORV_FTL_CacheFind(const char* name);
const u8* ORV_FTL_CacheGet(const char* name, size_t* size);
bool ORV_FTL_CacheAdd(const char* name, u8* image, size_t size);  // takes the malloc'ed image
s32 ORV_FTL_CacheCount();
s64 ORV_FTL_CacheSize();
void ORV_FTL_ClearCache();
