// Arbitrary bytes as a font file: the family-name reader follows the table directory and
// the name records wherever they point, never outside the bytes, and its answer is a
// terminated string.
#include "app/text/text.h"
#include "platform/window/msgbox.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  // A read past the end shows a box; here it is answered at once.
  platform::window::SetMessageBoxHook([](const platform::window::MessageBoxRequest&) { return platform::window::IDOK; });
  platform::window::SetMessageBoxEcho(false);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const u8* data, size_t size) {
  char16_t* name = ORV_TEXT_ParseFontFamilyName(data, size);
  if (name) {
    size_t n = 0;
    while (name[n]) ++n;  // terminated within its allocation (ASan checks the reads)
  }
  delete[] name;
  return 0;
}
