// Feeds arbitrary bytes to the level-file and lighting-file readers, packed and plain: they
// must refuse or read, never crash, hang or read outside the bytes. Besides the raw bytes,
// each input is also read as the body of a well-formed header (version and counts taken
// from its first bytes), so that the body's records are reached without guessing the magic.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "game/persistence/level_file.h"
#include "platform/base/log.h"
#include "tests/fuzz/level/level_around_body.h"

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

  const std::vector<u8> file = fuzz::LevelAroundBody(data, size);
  if (file.empty()) return 0;
  KLF_Read(file.data(), file.size(), (data[1] & 2) != 0, &level, &error);
  return 0;
}
