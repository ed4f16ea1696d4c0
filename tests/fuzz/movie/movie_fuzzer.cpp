// Arbitrary bytes as a movie: the reader opens, decodes and draws within its bounds, or
// refuses; a playlist or reference inside never opens anything else.
#include <vector>

#include "platform/base/log.h"
#include "platform/movie/movie.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  plog::SetSink([](plog::Level, std::string_view) {});  // FFmpeg's complaints about the damage
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const u8* data, size_t size) {
  namespace mv = platform::movie;
  mv::Movie* m = mv::OpenBytes(data, size);
  if (!m) return 0;
  std::vector<u32> pixels(40 * 30);
  double t = 0;
  for (int frame = 0; frame < 32 && mv::NextFrame(m, &t); ++frame) mv::DrawFrame(m, pixels.data(), 40, 30, 40);
  mv::Close(m);
  return 0;
}
