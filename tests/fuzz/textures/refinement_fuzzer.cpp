// The refinement lists on arbitrary text: the bytes up to the first zero are the first
// list, the rest the second, read one after the other as a texture's lookup reads them.
#include <cstring>
#include <string>

#include "app/textures/image_formats.h"

extern "C" int LLVMFuzzerTestOneInput(const u8* data, size_t size) {
  const char* text = reinterpret_cast<const char*>(data);
  const void* zero = std::memchr(text, 0, size);
  const size_t first = zero ? static_cast<size_t>(static_cast<const char*>(zero) - text) : size;
  TEX_REFINEMENT_GROUPS groups;
  size_t applied = 0;
  auto apply = [](void* c, const std::string& value) { *static_cast<size_t*>(c) += value.size(); };
  TEX_ReadRefinementList(text, first, "WALL_STONE_01", false, &groups, apply, &applied);
  if (first < size) TEX_ReadRefinementList(text + first + 1, size - first - 1, "WALL_STONE_01", true, &groups, apply, &applied);
  return 0;
}
