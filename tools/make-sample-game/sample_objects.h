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
// The humanoid alone (the benchmarks load it).
SAMPLE_OBJECT SAMPLE_Humanoid();
constexpr u32 SAMPLE_PXO_VERSION = 3011;
// The cache file's relative path ("game\..." with ".FTL") and its compressed bytes; empty
// when the conversion fails.
std::string SAMPLE_CachePath(const std::string& authoring_path);
std::vector<u8> SAMPLE_ConvertToFtl(const std::vector<u8>& pxo, const std::string& authoring_path);
