// Explode on arbitrary bytes, through both interfaces: never a crash or an out-of-bounds
// access, the same verdict from both, and a successful decode that re-encodes and decodes
// to the same bytes.
#include <cstdlib>
#include <vector>

#include "platform/dcl/dcl.h"
#include "tests/platform/dcl/codec_io.h"

extern "C" int LLVMFuzzerTestOneInput(const u8* data, size_t size) {
  using namespace platform::dcl;
  // The first byte picks a read step for the streaming form, so short reads are covered.
  if (size == 0) return 0;
  const u32 step = 1u + data[0] % 64;
  ++data;
  --size;
  std::vector<u8> streamed;
  const u32 a = codec_io::Explode(data, size, &streamed, step > 32 ? step : 0xFFFFFFFFu);

  // Bounded form with a capacity just large enough, so the tail copies run exact.
  std::vector<u8> buf(streamed.size());
  size_t n = 0;
  const u32 b = ExplodeBuffer(data, size, buf.data(), buf.size(), &n);
  if ((a == CMP_NO_ERROR) != (b == CMP_NO_ERROR)) std::abort();
  if (a == CMP_NO_ERROR) {
    buf.resize(n);
    if (buf != streamed) std::abort();
    if (!buf.empty() && ExplodeBuffer(data, size, buf.data(), buf.size() - 1, &n) != CMP_ABORT) std::abort();
    std::vector<u8> again;
    if (codec_io::Implode(streamed, 1024, &again) != CMP_NO_ERROR) std::abort();
    std::vector<u8> back;
    if (codec_io::Explode(again, &back) != CMP_NO_ERROR || back != streamed) std::abort();
  }
  return 0;
}
