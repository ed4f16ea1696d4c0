// The sample game's procedural 3D objects (a chest, a door, a lever, a weapon, a potion, a
// key and a jointed humanoid body) as authoring objects, and their conversion into ".FTL"
// caches through the game's own reader, physics builder and cache writer. Deterministic.
#pragma once

#include <string>
#include <vector>

#include "platform/base/types.h"
#include "tools/authoring/authoring.h"

struct SAMPLE_OBJECT {
  std::string path;  // the authoring file, relative to the game directory
  authoring::Object obj;
  std::vector<std::string> textures;
};

std::vector<SAMPLE_OBJECT> SAMPLE_BuildObjects();
// The shapes the objects are made of: an axis-aligned box of 8 vertices and 12 faces (its
// first vertex's index answered) and a lone vertex (its index).
s32 SAMPLE_Box(authoring::Object& o, float x0, float y0, float z0, float x1, float y1, float z1, s32 texture = 0);
s32 SAMPLE_Point(authoring::Object& o, float x, float y, float z);
// The indices of every vertex of the object, in order.
std::vector<s32> SAMPLE_AllVertices(const authoring::Object& o);
// The humanoid alone (the benchmarks load it).
SAMPLE_OBJECT SAMPLE_Humanoid();
constexpr u32 SAMPLE_PXO_VERSION = 3011;
// The cache file's relative path ("game\..." with ".FTL") and its compressed bytes; empty
// when the conversion fails.
std::string SAMPLE_CachePath(const std::string& authoring_path);
std::vector<u8> SAMPLE_ConvertToFtl(const std::vector<u8>& pxo, const std::string& authoring_path);
