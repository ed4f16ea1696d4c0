// Font registrations, fonts and their glyph caches over FreeType.
#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_OUTLINE_H
#include FT_SFNT_NAMES_H
#include FT_TRUETYPE_IDS_H

#include <algorithm>
#include <cmath>

#include "platform/base/log.h"
#include "platform/gdi/gdi_internal.h"
#include "platform/strings/strings.h"

namespace platform::gdi {

// Registers font files given as memory blocks, opens sized fonts from them and renders glyphs on
// demand into 8-bit coverage maps. AddFontMemResource keeps a copy of the bytes in a Registration,
// CreateFontW picks one by family name and opens a FreeType face of its own over that copy, and
// GlyphOf renders a code point the first time it is needed. FreeType goes on reading the memory a
// face was opened on, so each font made here shares ownership of its Registration and outlives its
// removal from the list.
struct Registration {
  std::vector<u8> bytes;
  std::u16string family;
  bool alive = true;
};

namespace {

FT_Library g_library = nullptr;
std::vector<std::shared_ptr<Registration>> g_registrations;  // in registration order

// Starts FreeType on first use. After a failure the pointer stays null, so the next call tries
// again.
FT_Library Library() {
  if (!g_library && FT_Init_FreeType(&g_library) != 0) {
    plog::Once("gdi-freetype", "gdi: FreeType cannot start");
    g_library = nullptr;
  }
  return g_library;
}

// The bytes are not copied: the caller must keep them alive until FT_Done_Face. The size limit
// keeps the value within a 32-bit FT_Long.
FT_Face OpenFace(const void* data, size_t size) {
  FT_Library lib = Library();
  FT_Face face = nullptr;
  if (!lib || !data || size == 0 || size > 0x7FFFFFFF) return nullptr;
  if (FT_New_Memory_Face(lib, static_cast<const FT_Byte*>(data), static_cast<FT_Long>(size), 0, &face) != 0)
    return nullptr;
  // Bitmap-only fonts are refused because CreateFontW asks for arbitrary pixel sizes.
  if (!FT_IS_SCALABLE(face)) {
    FT_Done_Face(face);
    return nullptr;
  }
  return face;
}

std::u16string FamilyOfFace(FT_Face face) {
  // The Windows-platform English family name (UTF-16 big-endian) when the file has one.
  const FT_UInt n = FT_Get_Sfnt_Name_Count(face);
  for (FT_UInt i = 0; i < n; ++i) {
    FT_SfntName name;
    if (FT_Get_Sfnt_Name(face, i, &name) != 0) continue;
    if (name.platform_id == TT_PLATFORM_MICROSOFT && name.name_id == TT_NAME_ID_FONT_FAMILY &&
        name.language_id == 0x409) {
      std::u16string out;
      // Joins two bytes per unit, high byte first, so 0x00 0x41 gives 'A'. An odd byte at the end
      // is dropped.
      for (FT_UInt k = 0; k + 1 < name.string_len; k += 2)
        out.push_back(static_cast<char16_t>((name.string[k] << 8) | name.string[k + 1]));
      return out;
    }
  }
  std::u16string out;
  for (const char* p = face->family_name ? face->family_name : ""; *p; ++p)
    out.push_back(static_cast<char16_t>(static_cast<u8>(*p)));
  return out;
}

}  // namespace

std::u16string FamilyNameOf(const void* data, size_t size) {
  FT_Face face = OpenFace(data, size);
  if (!face) return {};
  std::u16string family = FamilyOfFace(face);
  FT_Done_Face(face);
  return family;
}

HANDLE AddFontMemResource(const void* data, size_t size) {
  InstallSurfaceDcHooks();
  FT_Face face = OpenFace(data, size);
  if (!face) return nullptr;
  auto reg = std::make_shared<Registration>();
  reg->family = FamilyOfFace(face);
  // This face reads the caller's memory, so it is closed here; later faces are opened on the copy
  // made next.
  FT_Done_Face(face);
  reg->bytes.assign(static_cast<const u8*>(data), static_cast<const u8*>(data) + size);
  g_registrations.push_back(reg);
  // The handle is the address of the Registration, which RemoveFontMemResource only compares and
  // never follows.
  return reg.get();
}

BOOL RemoveFontMemResource(HANDLE resource) {
  for (auto it = g_registrations.begin(); it != g_registrations.end(); ++it)
    if (it->get() == resource) {
      (*it)->alive = false;
      g_registrations.erase(it);  // fonts made from it keep their own reference
      return TRUE;
    }
  return FALSE;
}

int RegisteredFontCount() { return static_cast<int>(g_registrations.size()); }

Font::~Font() {
  // The body runs before the members are destroyed, so the face is closed while `file` still holds
  // its bytes.
  if (face) FT_Done_Face(static_cast<FT_Face>(face));
}

// A positive height is the full cell, ascent plus descent; a negative one is the em size; 0 counts
// as an em of 16. Returns null when no font is registered.
HFONT CreateFontW(int height, int /*width*/, int /*escapement*/, int /*orientation*/, int weight, DWORD /*italic*/,
                  DWORD /*underline*/, DWORD /*strike_out*/, DWORD /*charset*/, DWORD /*out_precision*/,
                  DWORD /*clip_precision*/, DWORD quality, DWORD /*pitch_and_family*/, const char16_t* face_name) {
  InstallSurfaceDcHooks();
  if (g_registrations.empty()) return nullptr;
  // The first registration is the fallback when no family matches. When several share a name, the
  // earliest wins.
  std::shared_ptr<Registration> reg = g_registrations.front();
  if (face_name)
    for (const auto& r : g_registrations)
      if (platform::strings::EqualsNoCase(r->family, std::u16string_view(face_name))) {
        reg = r;
        break;
      }
  // Each font needs its own face, because the pixel size is set on the face itself.
  FT_Face face = OpenFace(reg->bytes.data(), reg->bytes.size());
  if (!face) return nullptr;
  // Sizes are limited so that a wild height cannot ask for huge glyph bitmaps.
  const int cell = std::clamp(height == 0 ? 16 : std::abs(height), 1, 1024);
  const double units = face->units_per_EM > 0 ? face->units_per_EM : 2048;
  const double span = static_cast<double>(face->ascender) - face->descender;
  // For a positive height the em is scaled so that the span fills the cell. With 2048 units,
  // ascender 1900, descender -500 and height 24, it is 24 * 2048 / 2400 = 20.48, rounded to 20.
  int em = cell;
  // A font whose vertical metrics claim a tiny span would otherwise ask for an em many
  // times the cell (and glyph bitmaps of hundreds of megabytes); no sound font needs more
  // than twice the cell.
  if (height > 0 && span > 0) em = std::max(1, static_cast<int>(std::lround(std::min(cell * units / span, 2.0 * cell))));
  if (FT_Set_Pixel_Sizes(face, 0, static_cast<FT_UInt>(em)) != 0) {
    FT_Done_Face(face);
    return nullptr;
  }
  auto* font = new Font;
  font->file = reg;
  font->face = face;
  if (height > 0 && span > 0) {
    font->ascent = static_cast<int>(std::lround(cell * face->ascender / span));
    // Taken as the remainder so that both parts add up to the cell exactly: in the example above,
    // ascent is 24 * 1900 / 2400 = 19 and descent is 5.
    font->descent = cell - font->ascent;
  } else {
    // FreeType metrics are in 1/64 pixel; adding 63 rounds up, so 837 (13.08 pixels) becomes 14.
    font->ascent = static_cast<int>((face->size->metrics.ascender + 63) >> 6);
    font->descent = static_cast<int>((-face->size->metrics.descender + 63) >> 6);
  }
  font->bold = weight >= 600;
  font->mono = quality == NONANTIALIASED_QUALITY;
  return font;
}

const Glyph& GlyphOf(Font* font, u32 code_point) {
  auto it = font->cache.find(code_point);
  if (it != font->cache.end()) return it->second;
  // The entry is made before loading, so a glyph that fails is remembered as it stands and not
  // tried again.
  Glyph& g = font->cache[code_point];
  FT_Face face = static_cast<FT_Face>(font->face);
  // A code point the font lacks gives index 0, the font's missing-glyph shape.
  const FT_UInt index = FT_Get_Char_Index(face, code_point);
  if (FT_Load_Glyph(face, index, FT_LOAD_NO_BITMAP | (font->mono ? FT_LOAD_TARGET_MONO : FT_LOAD_TARGET_NORMAL)) != 0)
    return g;
  FT_GlyphSlot slot = face->glyph;
  FT_Pos advance = slot->advance.x;
  if (font->bold && slot->format == FT_GLYPH_FORMAT_OUTLINE) {
    // In 1/64 pixel: at 64 pixels per em this is 128, two pixels; at 16 it would be 32 and is
    // raised to 64, one pixel.
    const FT_Pos strength = std::max<FT_Pos>(64, face->size->metrics.y_ppem * 2);  // 1/32 em, at least a pixel
    FT_Outline_Embolden(&slot->outline, strength);
    advance += strength;
  }
  // Set before the early returns below, so a glyph left without pixels still takes up its space in
  // the line.
  g.advance = static_cast<int>((advance + 32) >> 6);
  if (slot->format == FT_GLYPH_FORMAT_OUTLINE) {
    // An outline far outside its em (a damaged glyph, or a file whose em is tiny for its
    // coordinates) is given no pixels rather than a bitmap of any size it asks for: at most
    // sixteen square ems.
    FT_BBox box;
    FT_Outline_Get_CBox(&slot->outline, &box);
    const double em = std::max<double>(1, face->size->metrics.y_ppem);
    const double w = static_cast<double>(box.xMax - box.xMin) / 64, h = static_cast<double>(box.yMax - box.yMin) / 64;
    if (w * h > 16 * em * em) return g;
  }
  if (FT_Render_Glyph(slot, font->mono ? FT_RENDER_MODE_MONO : FT_RENDER_MODE_NORMAL) != 0) return g;
  const FT_Bitmap& bm = slot->bitmap;
  g.left = slot->bitmap_left;
  g.top = slot->bitmap_top;
  g.width = static_cast<int>(bm.width);
  g.rows = static_cast<int>(bm.rows);
  g.coverage.assign(static_cast<size_t>(g.width) * g.rows, 0);
  for (int y = 0; y < g.rows; ++y) {
    // Rows are stepped by pitch, not width, since FreeType may pad them.
    const u8* row = bm.buffer + static_cast<ptrdiff_t>(y) * bm.pitch;
    for (int x = 0; x < g.width; ++x) {
      u8 c = 0;
      // Mono rows pack eight pixels to a byte, leftmost in the high bit: x = 10 is byte 1, mask
      // 0x20.
      if (bm.pixel_mode == FT_PIXEL_MODE_MONO) c = (row[x >> 3] & (0x80 >> (x & 7))) ? 255 : 0;
      else c = row[x];
      g.coverage[static_cast<size_t>(y) * g.width + x] = c;
    }
  }
  return g;
}

BOOL DeleteFont(HFONT font) {
  if (!font) return FALSE;
  if (font->selected > 0) {
    // Still selected somewhere, so it is only marked; the context that drops it last frees it.
    font->deleted = true;
    return TRUE;
  }
  delete font;
  return TRUE;
}

std::vector<u32> CodePoints(const char16_t* text, int count) {
  std::vector<u32> out;
  if (!text) return out;
  out.reserve(static_cast<size_t>(std::max(count, 0)));
  for (int i = 0; i < count; ++i) {
    const u32 c = text[i];
    if (c >= 0xD800 && c < 0xDC00 && i + 1 < count && text[i + 1] >= 0xDC00 && text[i + 1] < 0xE000) {
      // Joins a surrogate pair: D83D DE00 gives 0x10000 + (0x3D << 10) + 0x200 = 0x1F600. A
      // surrogate without its partner is passed on unchanged.
      out.push_back(0x10000 + ((c - 0xD800) << 10) + (text[i + 1] - 0xDC00u));
      ++i;
    } else {
      out.push_back(c);
    }
  }
  return out;
}

// Sums the same rounded advances that drawing uses. Empty text is 0 wide but still has the font's
// full height.
BOOL GetFontTextExtent(HFONT font, const char16_t* text, int count, SIZE* size) {
  if (!font || !size || count < 0 || (count > 0 && !text)) return FALSE;
  int w = 0;
  for (u32 c : CodePoints(text, count)) w += GlyphOf(font, c).advance;
  size->cx = w;
  size->cy = font->ascent + font->descent;
  return TRUE;
}

}  // namespace platform::gdi
