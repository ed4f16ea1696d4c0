// Arbitrary bytes as a wave file: the reader refuses or reads within the bytes, and what it
// reads writes and reads back the same.
#include <cstdlib>

#include "platform/seltik/formats.h"

extern "C" int LLVMFuzzerTestOneInput(const u8* data, size_t size) {
  namespace sk = platform::seltik;
  sk::WaveData wave;
  if (!sk::ReadWave(data, size, &wave)) return 0;
  std::vector<u8> bytes;
  sk::WriteWave(wave, &bytes);
  sk::WaveData back;
  if (!sk::ReadWave(bytes.data(), bytes.size(), &back) || back.frequency != wave.frequency ||
      back.channels != wave.channels || back.bits != wave.bits || back.pcm != wave.pcm)
    std::abort();
  return 0;
}
