// Arbitrary bytes as an authoring object file.
#include "engine/objects/object.h"
#include "engine/objects/prax.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  HOLVA_FreeObject(PraxToHolva(data, size, "", "FUZZ.PXO", PRAX_NO_VERSION_BOX | PRAX_NO_TEXTURE_RESTORE, nullptr));
  return 0;
}
