// The TGA reader on arbitrary bytes: raw and run-length pixels.
#include "app/textures/image_formats.h"

extern "C" int LLVMFuzzerTestOneInput(const u8* data, size_t size) {
  TEX_TGA_IMAGE image;
  TEX_DecodeTga(data, size, &image);
  return 0;
}
