// Feeds arbitrary bytes to the level-file and lighting-file readers, packed and plain: they
// must refuse or read, never crash, hang or read outside the bytes.
#include <cstddef>
#include <cstdint>

#include "game/persistence/level_file.h"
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
  return 0;
}
