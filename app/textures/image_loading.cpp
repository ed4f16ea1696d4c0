// Image loading for the texture list: the lookup order of a texture's image (a loose PNG,
// then a JPEG, loose or archived, then the named BMP or TGA) and the loaders that leave the
// decoded source in the entry.
#include <cctype>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

#include "app/files/lookup.h"
#include "app/sys/files.h"
#include "app/sys/paths.h"
#include "app/textures/image_formats.h"
#include "app/textures/texture.h"
#include "platform/base/log.h"
#include "platform/window/msgbox.h"

using platform::ddraw::DDERR_UNSUPPORTED;

u32 holva_texture_refusals = 0;

// One line a file, however often it is tried again (a reload, another object with it).
void HOLVA_LogTextureRefusal(const char* path, const char* why) {
  ++holva_texture_refusals;
  std::string key = std::string("texture-refused:") + path;
  for (char& c : key) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  plog::Once(key, std::string("texture: ") + path + " is refused: " + (why ? why : "its data is damaged"),
             plog::Level::Warn);
}

namespace {

constexpr HRESULT E_NOTIMPL = DDERR_UNSUPPORTED;

struct FreeDeleter {
  void operator()(void* p) const { std::free(p); }
};
using FileBuffer = std::unique_ptr<u8, FreeDeleter>;

// The whole file through the file lookup, or null (a file that exists but cannot be read is
// named in the log).
FileBuffer LoadLookedUp(const std::string& path, size_t* size) {
  *size = 0;
  if (!PAK_FileExists(path)) return nullptr;
  FileBuffer file(static_cast<u8*>(PAK_FileLoadMalloc(path, size)));
  if (!file) HOLVA_LogTextureRefusal(path.c_str(), "it cannot be read");
  return file;
}

bool EqualsNoCase(const std::string& a, const char* b) {
  if (a.size() != std::strlen(b)) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (std::toupper(static_cast<unsigned char>(a[i])) != std::toupper(static_cast<unsigned char>(b[i]))) return false;
  return true;
}

}  // namespace

HRESULT HOLVA_LoadPng(TEXTURE_ENTRY* e, const char* path) {
  // PNG files are read from loose files only, never from the archives.
  if (!path || !LooseFileExists(path)) return E_FAIL;
  size_t size = 0;
  FileBuffer file(static_cast<u8*>(FileLoadMalloc(path, &size)));
  TEX_PNG_INFO info;
  if (!file || !HOLVA_PngParseChunks(file.get(), size, &info)) {
    plog::Printf(plog::Level::Warn, "texture: %s is not a PNG the reader takes; the search goes on", path);
    return E_FAIL;
  }
  // Nothing of the image's size is made for data that does not even begin to decode.
  if (!HOLVA_PngFirstRowInflates(file.get(), info)) {
    plog::Printf(plog::Level::Warn, "texture: %s is refused: its image data does not inflate; the search goes on", path);
    return E_FAIL;
  }
  e->png_data.assign(file.get(), file.get() + size);
  e->png = std::move(info);
  e->has_alpha = (e->png.colour_type & 0x4) ? 1 : 0;
  e->width = static_cast<s32>(e->png.width);
  e->height = static_cast<s32>(e->png.height);
  e->bits_per_pixel = 24;
  return 0;
}

HRESULT HOLVA_LoadJpeg(TEXTURE_ENTRY* e, const char* path) {
  size_t size = 0;
  FileBuffer file = path ? LoadLookedUp(path, &size) : nullptr;
  if (!file || !size) return E_FAIL;
  std::vector<u8> data(file.get(), file.get() + size);
  s32 w = 0, h = 0;
  TEX_JPEG_DECODER* d = TEX_JpegOpen(data.data(), data.size(), &w, &h);
  if (!d) {
    TEX_ShowJpegErrorBox();  // a corrupt file: the search goes on after the box
    return E_FAIL;
  }
  // The decoder reads the vector's storage, which moving into the entry keeps in place.
  e->jpeg_data = std::move(data);
  e->jpeg_decoder = d;
  e->width = w;
  e->height = h;
  e->bits_per_pixel = 24;
  return 0;
}

HRESULT HOLVA_LoadBmp(TEXTURE_ENTRY* e, const char* path) {
  size_t size = 0;
  FileBuffer file = path ? LoadLookedUp(path, &size) : nullptr;
  if (!file) return E_FAIL;
  auto bitmap = std::make_unique<TEX_BITMAP>();
  const char* why = nullptr;
  const HRESULT r = TEX_DecodeBmp(file.get(), size, bitmap.get(), &why);
  if (r != 0) {
    HOLVA_LogTextureRefusal(path, why);
    return r;
  }
  e->bitmap = bitmap.release();
  return 0;
}

HRESULT HOLVA_LoadTga(TEXTURE_ENTRY* e, const char* path) {
  size_t size = 0;
  FileBuffer file = path ? LoadLookedUp(path, &size) : nullptr;
  if (!file) return E_FAIL;
  TEX_TGA_IMAGE image;
  const char* why = nullptr;
  if (TEX_DecodeTga(file.get(), size, &image, &why) != 0) {
    HOLVA_LogTextureRefusal(path, why);
    return E_FAIL;
  }
  e->pixels = std::move(image.pixels);
  e->width = image.width;
  e->height = image.height;
  e->bits_per_pixel = image.bits;
  e->has_alpha = image.has_alpha;
  return 0;
}

s32 HOLVA_LoadImageData(TEXTURE_ENTRY* e) {
  if (!e || !std::strchr(e->path, '.')) return E_NOTIMPL;
  const std::string path = e->path;
  std::string other = path;
  PathSetExtension(other, ".png");
  HRESULT r = HOLVA_LoadPng(e, other.c_str());
  if (r != E_FAIL) return r;
  for (const char* ext : {".jpg", ".jpeg"}) {
    other = path;
    PathSetExtension(other, ext);
    r = HOLVA_LoadJpeg(e, other.c_str());
    if (r != E_FAIL) return r;
  }
  const std::string ext = PathExtension(path);
  if (EqualsNoCase(ext, ".bmp")) return HOLVA_LoadBmp(e, path.c_str());
  if (EqualsNoCase(ext, ".tga")) return HOLVA_LoadTga(e, path.c_str());
  return E_NOTIMPL;
}

void TEX_ShowJpegErrorBox() {
  if (holva_jpeg_error_text.empty()) return;
  const std::string text = "truc zarb: " + holva_jpeg_error_text;
  platform::window::MessageBox(nullptr, text.c_str(), "HOLVA JPEG Error", platform::window::MB_OK);
  holva_jpeg_error_text.clear();
}

void HOLVA_FreeImageSources(TEXTURE_ENTRY* e) {
  e->pixels = {};
  e->png_data = {};
  e->png = TEX_PNG_INFO{};
  TEX_JpegClose(e->jpeg_decoder);
  e->jpeg_decoder = nullptr;
  e->jpeg_data = {};
  delete e->bitmap;
  e->bitmap = nullptr;
}
