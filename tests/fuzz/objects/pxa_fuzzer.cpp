// Arbitrary bytes as an authoring animation file.
#include "engine/animation/animation.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  HOLVA_FreeAnimation(PraxaToHolva(data, size, "FUZZ.PXA"));
  return 0;
}
