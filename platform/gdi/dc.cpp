// Device contexts on memory surfaces: state, clip region and text drawing.
#include <algorithm>

#include "platform/gdi/gdi_internal.h"

namespace platform::gdi {
namespace {

using ddraw::IDirectDrawSurface7;

// Lends surfaces device contexts that draw text and filled boxes directly into surface memory.
// InstallSurfaceDcHooks registers the two hooks that create and destroy a DeviceContext; in
// between, the setters change its state, and each text call builds a Painter from that state to
// limit and convert its pixel writes. Glyph shapes and advances come from the selected font's
// cache. Contexts count their use of a font in `selected`, so a font deleted while in use lives
// until the last context lets go of it.
HRESULT HookGetDc(IDirectDrawSurface7* s, void** out) {
  const ddraw::PixelKind k = s->Format().kind;
  if (s->Format().IsDepth() || k == ddraw::PixelKind::Unknown || s->Format().r.width == 0) return ddraw::DDERR_NODC;
  auto* dc = new DeviceContext;
  dc->surface = s;
  *out = dc;
  return ddraw::DD_OK;
}

// Frees the font when DeleteFont was called earlier and this was its last user. With a deleted
// font in two contexts, the first call lowers the count to 1 and the second frees it.
void Unselect(DeviceContext* dc) {
  if (!dc->font) return;
  Font* f = dc->font;
  dc->font = nullptr;
  if (--f->selected == 0 && f->deleted) delete f;
}

HRESULT HookReleaseDc(IDirectDrawSurface7*, void* handle) {
  auto* dc = static_cast<DeviceContext*>(handle);
  if (dc) {
    Unselect(dc);
    delete dc;
  }
  return ddraw::DD_OK;
}

// Pixel rows are written through the surface's format; colours are blended in 8-bit RGB.
struct Painter {
  IDirectDrawSurface7* s;
  RECT clip;  // inclusive-exclusive, inside the surface

  // Does no bounds check, so callers clip first. The widening happens before the multiplication,
  // which keeps large offsets from overflowing int.
  u8* At(int x, int y) const {
    return s->Bits() + static_cast<ptrdiff_t>(y) * s->Pitch() + static_cast<ptrdiff_t>(x) * s->Format().bytes;
  }
  // COLORREF holds red in its low byte and ARGB holds it in bits 16 to 23, so the two outer
  // channels swap: 0x0000FF becomes 0xFFFF0000.
  static u32 Argb(COLORREF c) {
    return 0xFF000000u | ((c & 0xFF) << 16) | (c & 0xFF00) | ((c >> 16) & 0xFF);
  }
  // The rectangle is a copy cut down to the clip; if nothing is left, right <= left or bottom <=
  // top and the loops do not run.
  void Fill(RECT r, COLORREF colour) const {
    r.left = std::max(r.left, clip.left);
    r.top = std::max(r.top, clip.top);
    r.right = std::min(r.right, clip.right);
    r.bottom = std::min(r.bottom, clip.bottom);
    const u32 raw = ddraw::PackARGB(Argb(colour), s->Format());
    for (int y = r.top; y < r.bottom; ++y)
      for (int x = r.left; x < r.right; ++x) ddraw::WriteRaw(At(x, y), s->Format().bytes, raw);
  }
  // Coverage runs from 0 (leave the pixel alone) to 255 (replace it without reading it back).
  void Blend(int x, int y, u32 argb, u32 cover) const {
    if (x < clip.left || x >= clip.right || y < clip.top || y >= clip.bottom || cover == 0) return;
    const auto& f = s->Format();
    u8* p = At(x, y);
    u32 out = argb;
    if (cover < 255) {
      const u32 d = ddraw::UnpackARGB(ddraw::ReadRaw(p, f.bytes), f);
      out = d & 0xFF000000u;
      for (int sh = 0; sh <= 16; sh += 8) {
        const u32 a = (argb >> sh) & 255, b = (d >> sh) & 255;
        // Adding 127 rounds to nearest. White over black at cover 128 gives (255 * 128 + 127) /
        // 255 = 128.
        out |= ((a * cover + b * (255 - cover) + 127) / 255) << sh;
      }
      out |= 0xFF000000u & argb;
    }
    ddraw::WriteRaw(p, f.bytes, ddraw::PackARGB(out, f));
  }
};

// Starts from the whole surface and only ever shrinks, so neither the clip region nor `extra` can
// let a write land outside the pixels.
bool MakePainter(DeviceContext* dc, const RECT* extra, Painter* out) {
  if (!dc || !dc->surface) return false;
  out->s = dc->surface;
  out->clip = {0, 0, static_cast<s32>(dc->surface->Width()), static_cast<s32>(dc->surface->Height())};
  auto cut = [&](const RECT& r) {
    out->clip.left = std::max(out->clip.left, r.left);
    out->clip.top = std::max(out->clip.top, r.top);
    out->clip.right = std::min(out->clip.right, r.right);
    out->clip.bottom = std::min(out->clip.bottom, r.bottom);
  };
  if (dc->clipped) cut(dc->clip);
  if (extra) cut(*extra);
  return true;
}

// Draws code points from (x, y), the cell's top-left corner; answers the advance used.
int DrawRun(DeviceContext* dc, const Painter& p, int x, int y, const std::vector<u32>& text, const int* dx) {
  // The font must not be null here; both text calls check it first.
  Font* f = dc->font;
  // Glyph tops are measured upwards from the baseline. With y = 10, ascent 12 and a glyph top of
  // 9, its first row lands on 10 + 12 - 9 = 13.
  const int baseline = y + f->ascent;
  const u32 colour = Painter::Argb(dc->text);
  int pen = x;
  for (size_t i = 0; i < text.size(); ++i) {
    const Glyph& g = GlyphOf(f, text[i]);
    for (int row = 0; row < g.rows; ++row)
      for (int col = 0; col < g.width; ++col)
        p.Blend(pen + g.left + col, baseline - g.top + row, colour,
                g.coverage[static_cast<size_t>(row) * g.width + col]);
    // A caller's dx replaces the font's own advance and needs one entry per code point.
    pen += dx ? dx[i] : g.advance;
  }
  return pen - x;
}

// Must add up the same advances as DrawRun, or the opaque box would not match the text drawn over
// it.
int RunWidth(Font* f, const std::vector<u32>& text, const int* dx) {
  int w = 0;
  for (size_t i = 0; i < text.size(); ++i) w += dx ? dx[i] : GlyphOf(f, text[i]).advance;
  return w;
}

}  // namespace

void InstallSurfaceDcHooks() { IDirectDrawSurface7::SetDcHooks(HookGetDc, HookReleaseDc); }

HFONT SelectObject(HDC dc, HFONT font) {
  if (!dc) return nullptr;
  Font* old = dc->font;
  // The new font is counted before the old one is released, so selecting the same font again never
  // brings its count to 0.
  if (font) ++font->selected;
  if (old) --old->selected;
  dc->font = font;
  if (old && old->selected == 0 && old->deleted) {
    delete old;
    // The old font was already deleted by its owner and is freed now, so its pointer must not be
    // handed back.
    return nullptr;
  }
  return old;
}

COLORREF SetTextColor(HDC dc, COLORREF colour) {
  if (!dc) return CLR_INVALID;
  const COLORREF old = dc->text;
  dc->text = colour & 0xFFFFFF;
  return old;
}

COLORREF SetBkColor(HDC dc, COLORREF colour) {
  if (!dc) return CLR_INVALID;
  const COLORREF old = dc->background;
  dc->background = colour & 0xFFFFFF;
  return old;
}

int SetBkMode(HDC dc, int mode) {
  if (!dc || (mode != TRANSPARENT && mode != OPAQUE)) return 0;
  const int old = dc->mode;
  dc->mode = mode;
  return old;
}

HRGN CreateRectRgn(int left, int top, int right, int bottom) {
  auto* r = new Region;
  // Corners may come in any order: (10, 20, 0, 5) is stored as {0, 5, 10, 20}.
  r->rect = {std::min(left, right), std::min(top, bottom), std::max(left, right), std::max(top, bottom)};
  return r;
}

BOOL DeleteRgn(HRGN region) {
  if (!region) return FALSE;
  delete region;
  return TRUE;
}

BOOL DeleteObject(HANDLE object) {
  if (!object) return FALSE;
  auto* o = static_cast<Object*>(object);
  // The kind tag decides which type is deleted; whatever is not a font is treated as a region.
  return o->kind == ObjectKind::Font ? DeleteFont(static_cast<Font*>(o)) : DeleteRgn(static_cast<Region*>(o));
}

int SelectClipRgn(HDC dc, HRGN region) {
  if (!dc) return 0;
  dc->clipped = region != nullptr;
  // The rectangle is copied, so the region can be deleted right after this call. A null region
  // turns clipping off.
  if (region) dc->clip = region->rect;
  return region ? 2 : 1;
}

BOOL TextOutW(HDC dc, int x, int y, const char16_t* text, int count) {
  Painter p;
  if (!MakePainter(dc, nullptr, &p) || !dc->font || count < 0 || (count > 0 && !text)) return FALSE;
  const std::vector<u32> cps = CodePoints(text, count);
  if (dc->mode == OPAQUE) {
    const int w = RunWidth(dc->font, cps, nullptr);
    // Filled before the glyphs, whose soft edges blend with what is already on the surface.
    p.Fill({x, y, x + w, y + dc->font->ascent + dc->font->descent}, dc->background);
  }
  DrawRun(dc, p, x, y, cps, nullptr);
  return TRUE;
}

BOOL ExtTextOutA(HDC dc, int x, int y, UINT options, const RECT* rect, const char* text, UINT count, const int* dx) {
  Painter p;
  if (!MakePainter(dc, (options & ETO_CLIPPED) && rect ? rect : nullptr, &p)) return FALSE;
  if ((options & ETO_OPAQUE) && rect) {
    Painter box;
    MakePainter(dc, nullptr, &box);
    // Comes before the count check, so a call with no text still clears the rectangle and needs no
    // font.
    box.Fill(*rect, dc->background);
  }
  if (count == 0) return TRUE;
  if (!text || !dc->font || count > 0x7FFFFFFF) return FALSE;
  std::vector<u32> cps(count);
  // Each byte becomes the code point of the same value, with no code page applied. The cast to u8
  // keeps 0xE9 as U+00E9 instead of a sign-extended number.
  for (UINT i = 0; i < count; ++i) cps[i] = static_cast<u8>(text[i]);
  // With ETO_OPAQUE the rectangle serves as the background, so no second box is drawn behind the
  // run.
  if (dc->mode == OPAQUE && !(options & ETO_OPAQUE)) {
    const int w = RunWidth(dc->font, cps, dx);
    p.Fill({x, y, x + w, y + dc->font->ascent + dc->font->descent}, dc->background);
  }
  DrawRun(dc, p, x, y, cps, dx);
  return TRUE;
}

BOOL GetTextExtentPoint32W(HDC dc, const char16_t* text, int count, SIZE* size) {
  if (!dc) return FALSE;
  return GetFontTextExtent(dc->font, text, count, size);
}

}  // namespace platform::gdi
