// Feeds arbitrary bytes to the level-file and lighting-file readers, packed and plain: they
// must refuse or read, never crash, hang or read outside the bytes. Besides the raw bytes,
// each input is also read as the body of a well-formed header (version and counts taken
// from its first bytes), so that the body's records are reached without guessing the magic.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "app/files/compress.h"
#include "game/persistence/level_file.h"
#include "platform/base/le.h"
#include "platform/base/log.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  plog::SetSink([](plog::Level, std::string_view) {});
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string error;
  LEVEL_DATA level;
  KLF_Read(data, size, false, &level, &error);
  KLF_Read(data, size, true, &level, &error);
  LLF_DATA lighting;
  LLF_Read(data, size, false, &lighting, &error);
  LLF_Read(data, size, true, &lighting, &error);

  if (size < 8) return 0;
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
    if (!packed) return 0;
    file.insert(file.end(), packed, packed + packed_size);
    std::free(packed);
  } else {
    file.insert(file.end(), data + 8, data + size);
  }
  KLF_Read(file.data(), file.size(), (data[1] & 2) != 0, &level, &error);
  return 0;
}
