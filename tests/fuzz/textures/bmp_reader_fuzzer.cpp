// The BMP reader on arbitrary bytes, then the dark-colour clamp over the bitmap it made.
#include "app/textures/image_formats.h"
#include "app/textures/texture.h"

extern "C" int LLVMFuzzerTestOneInput(const u8* data, size_t size) {
  TEX_BITMAP b;
  if (TEX_DecodeBmp(data, size, &b) != 0) return 0;
  HOLVA_ClampDarkColours(&b);
  u32 sum = 0;
  for (s32 y = 0; y < b.height; ++y) sum += b.Row(y)[0];
  return sum == 0x7FFFFFFF;
}
