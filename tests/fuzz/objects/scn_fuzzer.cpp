// Arbitrary bytes as an authoring scene file.
#include "engine/objects/prax.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  HOLVA_FreeScene(ScnToHolva(data, size, "FUZZ.SCN"));
  return 0;
}
