// The PNG reader on arbitrary bytes: the chunk walk, inflate, the filters and the row
// conversion into 16- and 32-bit pixels.
#include <vector>

#include "app/textures/image_formats.h"

namespace {
struct Target {
  const TEX_PNG_INFO* info;
  TEX_PNG_PACKER* packer;
  std::vector<u8>* out;
};
void Row(void* context, u32, const u8* row) {
  auto* t = static_cast<Target*>(context);
  TEX_PngRowToSurface(*t->info, row, *t->packer, t->out->data());
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const u8* data, size_t size) {
  TEX_PNG_INFO info;
  if (!HOLVA_PngParseChunks(data, size, &info)) return 0;
  if (static_cast<u64>(info.width) * info.height > (u64{1} << 22)) return 0;  // keep runs quick
  std::vector<u8> out(4 * static_cast<size_t>(info.width));
  for (auto kind : {platform::ddraw::PixelKind::RGB565, platform::ddraw::PixelKind::ARGB8888}) {
    TEX_PNG_PACKER packer;
    TEX_PngMakePacker(data, info, TEX_MakePacking(platform::ddraw::MakePixelFormat(kind)), &packer);
    Target t{&info, &packer, &out};
    HOLVA_PngInflate(data, info, Row, &t);
  }
  return 0;
}
