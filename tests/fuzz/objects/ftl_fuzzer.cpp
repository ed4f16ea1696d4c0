// Arbitrary bytes as a decompressed ".FTL" image, and as a compressed file through the
// decompression first: the reader must refuse or accept without crash, hang or overread.
#include "app/files/compress.h"
#include "engine/objects/ftl.h"
#include "engine/objects/object.h"

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  HV3DOBJ* replace = HOLVA_NewObject();
  HV3DOBJ* o = ORV_FTL_Decode(data, size, replace);
  if (o != replace) HOLVA_FreeObject(replace);
  HOLVA_FreeObject(o);
  size_t n = 0;
  if (u8* image = ExplodeAlloc(data, size, &n)) {
    HOLVA_FreeObject(ORV_FTL_Decode(image, n, nullptr));
    std::free(image);
  }
  return 0;
}
