// The JPEG reader on arbitrary bytes: the header, a full decode, the rewind and a second
// decode, as every restore does.
#include "app/textures/image_formats.h"

extern "C" int LLVMFuzzerTestOneInput(const u8* data, size_t size) {
  s32 w = 0, h = 0;
  TEX_JPEG_DECODER* d = TEX_JpegOpen(data, size, &w, &h);
  if (!d) return 0;
  if (static_cast<s64>(w) * h <= (s64{1} << 22)) {
    auto row = [](void*, u32, const u8*, u32) {};
    TEX_JpegDecodeRows(d, static_cast<u32>(h), row, nullptr);
    TEX_JpegDecodeRows(d, static_cast<u32>(h), row, nullptr);
  }
  TEX_JpegClose(d);
  return 0;
}
