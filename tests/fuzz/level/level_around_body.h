// The level-file fuzzers' inputs as the body of a well-formed level file: the version and
// the counts come from the input's first eight bytes, the rest is the body (imploded for
// the current version), so that mutations reach the records instead of the magic.
#pragma once

#include <cstdlib>
#include <cstring>
#include <vector>

#include "app/files/compress.h"
#include "game/persistence/level_file.h"
#include "platform/base/le.h"

namespace fuzz {

// Empty when the input is shorter than eight bytes or the body cannot be imploded.
inline std::vector<u8> LevelAroundBody(const u8* data, size_t size) {
  if (size < 8) return {};
  static const float kVersions[] = {1.0f, 1.001f, 1.002f, 1.003f, 1.004f, KLF_VERSION_CURRENT};
  const float version = kVersions[data[0] % 6];
  std::vector<u8> file(KLF_HEADER_SIZE, 0);
  le::putf(file.data(), version);
  std::memcpy(file.data() + 4, KLF_MAGIC, 10);
  le::put32(file.data() + 304, data[1] & 1);
  le::put32(file.data() + 308, data[2] % 8);   // objects
  le::put32(file.data() + 312, data[3] % 8);   // nodes
  le::put32(file.data() + 316, data[4] % 16);  // links per node
  le::put32(file.data() + 324, data[1] >> 7);  // old lighting
  le::put32(file.data() + 1352, data[5] % 4);  // lights
  le::put32(file.data() + 1356, data[6] % 4);  // fogs
  le::put32(file.data() + 1372, data[7] % 4);  // paths
  if (version == KLF_VERSION_CURRENT) {
    size_t packed_size = 0;
    u8* packed = ImplodeAlloc(data + 8, size - 8, &packed_size);
    if (!packed) return {};
    file.insert(file.end(), packed, packed + packed_size);
    std::free(packed);
  } else {
    file.insert(file.end(), data + 8, data + size);
  }
  return file;
}

}  // namespace fuzz
