// The family name of the game's font file, read from its "name" table (big-endian fields).
#include <cstdlib>
#include <cstring>
#include <new>

#include "app/text/text.h"
#include "app/files/lookup.h"
#include "platform/window/msgbox.h"

namespace {

constexpr u16 kLanguageEnglishUs = 1033;
constexpr u16 kNameIdFamily = 1;
constexpr size_t kNameBytes = 256;

// Reads bytes at an offset; a read past the end shows the "Pas lu!" box once and fails.
struct FontReader {
  const u8* data;
  size_t size;
  bool failed = false;

  bool Read(size_t offset, size_t count, u8* out) {
    if (failed) return false;
    if (offset > size || count > size - offset) {
      failed = true;  // every later read would fail too: one box, then give up
      platform::window::MessageBox(nullptr, "FontName :: Pas lu!", "", platform::window::MB_OK);
      return false;
    }
    std::memcpy(out, data + offset, count);
    return true;
  }
  static u16 U16(const u8* p) { return static_cast<u16>((p[0] << 8) | p[1]); }
  static u32 U32(const u8* p) {
    return (static_cast<u32>(p[0]) << 24) | (static_cast<u32>(p[1]) << 16) | (static_cast<u32>(p[2]) << 8) | p[3];
  }
};

}  // namespace

char16_t* ORV_TEXT_ParseFontFamilyName(const u8* data, size_t size) {
  FontReader r{data, data ? size : 0};
  u8 head[12];
  if (!r.Read(0, 12, head)) return nullptr;
  const u16 tables = FontReader::U16(head + 4);
  for (u32 t = 0; t < tables; ++t) {
    u8 rec[16];
    if (!r.Read(12 + 16 * static_cast<size_t>(t), 16, rec)) return nullptr;
    if (std::memcmp(rec, "name", 4) != 0) continue;
    const size_t table = FontReader::U32(rec + 8);
    u8 nh[6];
    if (!r.Read(table, 6, nh)) return nullptr;
    const u16 count = FontReader::U16(nh + 2);
    const size_t storage = FontReader::U16(nh + 4);
    for (u32 n = 0; n < count; ++n) {
      u8 nr[12];
      if (!r.Read(table + 6 + 12 * static_cast<size_t>(n), 12, nr)) return nullptr;
      if (FontReader::U16(nr + 4) != kLanguageEnglishUs || FontReader::U16(nr + 6) != kNameIdFamily) continue;
      size_t length = FontReader::U16(nr + 8);
      if (length > kNameBytes) length = kNameBytes;
      // One unit more than the longest name, so a 256-byte name is still terminated.
      u8 bytes[kNameBytes + 2] = {};
      if (!r.Read(table + storage + FontReader::U16(nr + 10), length, bytes)) return nullptr;
      char16_t units[kNameBytes / 2 + 1] = {};
      for (size_t i = 0; i < kNameBytes / 2; ++i)
        units[i] = static_cast<char16_t>((bytes[2 * i] << 8) | bytes[2 * i + 1]);
      size_t len = 0;
      while (units[len]) ++len;
      auto* out = new (std::nothrow) char16_t[len + 1];
      if (!out) return nullptr;
      std::memcpy(out, units, (len + 1) * sizeof(char16_t));
      return out;
    }
    return nullptr;
  }
  return nullptr;
}

char16_t* ORV_TEXT_ReadFontFamilyName(const char* path) {
  size_t size = 0;
  void* bytes = path ? PAK_FileLoadMalloc(path, &size) : nullptr;
  if (!bytes) {
    platform::window::MessageBox(nullptr, "FontName :: File not Found", path ? path : "", platform::window::MB_OK);
    return nullptr;
  }
  char16_t* name = ORV_TEXT_ParseFontFamilyName(static_cast<const u8*>(bytes), size);
  std::free(bytes);
  return name;
}
