// Internal records of the GDI stand-in: registrations, fonts with their glyph caches,
// regions and device contexts.
#pragma once

#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/gdi/gdi.h"

namespace platform::gdi {

enum class ObjectKind : u8 { Font, Region };

struct Object {
  explicit Object(ObjectKind k) : kind(k) {}
  virtual ~Object() = default;
  ObjectKind kind;
};

struct Region final : Object {
  Region() : Object(ObjectKind::Region) {}
  RECT rect;
};

// One rasterised glyph: coverage 0..255 per pixel, placed relative to the pen on the baseline.
struct Glyph {
  int left = 0;     // from the pen to the bitmap's first column
  int top = 0;      // from the baseline up to the bitmap's first row
  int width = 0, rows = 0;
  int advance = 0;  // whole pixels
  std::vector<u8> coverage;  // rows x width
};

struct Registration;  // a font file in memory with its FreeType face (font.cpp)

struct Font final : Object {
  Font() : Object(ObjectKind::Font) {}
  ~Font() override;
  std::shared_ptr<Registration> file;  // keeps the bytes alive while the font exists
  void* face = nullptr;                // FT_Face of its own, sized for this font
  int ascent = 0, descent = 0;         // whole pixels; the cell height is their sum
  bool bold = false, mono = false;
  int selected = 0;                    // contexts holding it
  bool deleted = false;                // DeleteObject came while selected
  std::unordered_map<u32, Glyph> cache;
};

// The glyph of a code point (the font's missing-glyph box when it has none); cached.
const Glyph& GlyphOf(Font* font, u32 code_point);

struct DeviceContext {
  ddraw::IDirectDrawSurface7* surface = nullptr;
  Font* font = nullptr;
  COLORREF text = 0;            // black
  COLORREF background = 0xFFFFFF;  // white
  int mode = OPAQUE;
  bool clipped = false;
  RECT clip;
};

// Code points of UTF-16 text: valid surrogate pairs join, lone surrogates stay as they are.
std::vector<u32> CodePoints(const char16_t* text, int count);

}  // namespace platform::gdi
