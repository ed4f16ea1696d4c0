// Text in rectangles, on lines, centred and scaled; the status line.
#include <algorithm>
#include <new>

#include "app/draw/draw.h"
#include "app/localisation/localisation.h"
#include "app/text/text_internal.h"
#include "app/base/screen_metrics.h"
#include "app/base/interface_values.h"

namespace gdi = platform::gdi;
using platform::d3d::IDirect3DDevice7;
using platform::ddraw::IDirectDrawSurface7;

namespace orv_text {

// surface is set only once GetDC has succeeded, so the destructor gives back a context exactly
// when one was taken.
SurfaceDC::SurfaceDC(IDirectDrawSurface7* s) {
  gdi::InstallSurfaceDcHooks();
  if (s && SUCCEEDED(s->GetDC(reinterpret_cast<void**>(&dc)))) surface = s;
  else dc = nullptr;
}
SurfaceDC::~SurfaceDC() {
  if (surface) surface->ReleaseDC(dc);
}


}  // namespace orv_text

namespace {

// One buffer shared by every DrawOn call, each overwriting the last; this is why wrapped drawing
// must stay on one thread.
char16_t g_work[ORV_TEXT_BUFFER_SIZE];  // the working copy wrapped drawing writes into

// Turns 0xAARRGGBB into a GDI colour: 0xFF112233 becomes 0x332211. ORV_TEXT_TRANSPARENT has equal
// red and blue, so it comes through unchanged and still means "none".
COLORREF SwapRedBlue(DWORD argb) { return ((argb & 0xFF) << 16) | (argb & 0xFF00) | ((argb >> 16) & 0xFF); }

void SetBackground(HDC dc, COLORREF background) {
  if (background == ORV_TEXT_TRANSPARENT) {
    gdi::SetBkMode(dc, gdi::TRANSPARENT);
  } else {
    gdi::SetBkMode(dc, gdi::OPAQUE);
    gdi::SetBkColor(dc, background);
  }
}

// Works on a copy because ORV_TEXT_DrawWrapped writes terminators into its text, while callers
// pass const strings that are drawn again. Text past 8191 characters is cut. The height returned
// covers all wrapped lines, including those the clip hides.
int DrawOn(HDC dc, int x, int y, int right, const char16_t* text, COLORREF colour, COLORREF background, HFONT font,
           HRGN clip) {
  size_t n = 0;
  while (text[n] && n < ORV_TEXT_BUFFER_SIZE - 1) g_work[n] = text[n], ++n;
  g_work[n] = 0;
  if (clip) gdi::SelectClipRgn(dc, clip);
  SetBackground(dc, background);
  gdi::SetTextColor(dc, colour);
  gdi::SelectObject(dc, font);
  const int h = ORV_TEXT_DrawWrapped(dc, g_work, 0, x, y, right);
  // Drops the clip so that it does not limit the next text on the same context; ORV_TEXT_ListDraw
  // sends many entries through one.
  gdi::SelectClipRgn(dc, nullptr);
  return h;
}

// The pointer returned carries no reference of its own, so callers must not release it. The back
// buffer also serves when the device gives no target.
IDirectDrawSurface7* TargetOf(IDirect3DDevice7* device) {
  IDirectDrawSurface7* s = nullptr;
  if (device && SUCCEEDED(device->GetRenderTarget(&s)) && s) {
    s->Release();  // the device keeps its reference while the text is drawn
    return s;
  }
  return HOLVA_BackBuffer();
}

}  // namespace

// A context passed in is used and left open for its owner; without one, a context on the back
// buffer is held for this call. The bottom is ignored, so only the clip limits the height.
int ORV_TEXT_DrawInRect(int x, int y, int right, int /*bottom*/, const char16_t* text, COLORREF colour,
                        COLORREF background, HFONT font, HRGN clip, HDC dc) {
  if (!text || !font) return 0;
  if (dc) return DrawOn(dc, x, y, right, text, colour, background, font, clip);
  orv_text::SurfaceDC own(HOLVA_BackBuffer());
  return own.dc ? DrawOn(own.dc, x, y, right, text, colour, background, font, clip) : 0;
}

int ORV_TEXT_DrawInRectRGB(IDirect3DDevice7* device, HFONT font, int x, int y, int right, int bottom,
                           const char16_t* text, DWORD colour_rgb, HRGN clip, DWORD background_rgb) {
  if (!text || !font) return 0;
  // Opened here and handed on, so that the text lands on the device's target and
  // ORV_TEXT_DrawInRect does not open the back buffer itself.
  orv_text::SurfaceDC dc(TargetOf(device));
  if (!dc.dc) return 0;
  return ORV_TEXT_DrawInRect(x, y, right, bottom, text, SwapRedBlue(colour_rgb), SwapRedBlue(background_rgb), font,
                             clip, dc.dc);
}

int ORV_TEXT_DrawLine(IDirect3DDevice7* device, HFONT font, int x, int y, int line_position, const char16_t* text,
                      DWORD colour_rgb, DWORD background_rgb) {
  if (!text || !text[0]) return 0;
  ORV_TEXT_DrawInRectRGB(device, font, x, y + line_position, 9999, 0, text, colour_rgb, nullptr, background_rgb);
  return line_position + 15;
}

int ORV_TEXT_DrawScaledInRect(float x, float y, float right, float bottom, const char16_t* text, DWORD colour_rgb,
                              DWORD background_rgb, HFONT font) {
  const float sx = screen_metrics.scale_x, sy = screen_metrics.scale_y;
  const float ox = interface_layout.offset_x, oy = interface_layout.offset_y;
  // The offset is added before scaling, so it is in interface units too: x 100 with offset 10 and
  // scale 2 gives 220. The casts drop fractions.
  return ORV_TEXT_DrawInRectRGB(HOLVA_CurrentDevice(), font, static_cast<int>((x + ox) * sx),
                                static_cast<int>((y + oy) * sy), static_cast<int>((right + ox) * sx),
                                static_cast<int>((bottom + oy) * sy), text, colour_rgb, nullptr, background_rgb);
}

// Draws a single line without wrapping, so "*" and line feeds are not breaks here.
int ORV_TEXT_DrawAt(int x, int y, const char16_t* text, COLORREF colour, COLORREF background, HFONT font) {
  if (!text || !font) return 0;
  orv_text::SurfaceDC dc(HOLVA_BackBuffer());
  if (!dc.dc) return 0;
  int n = 0;
  while (text[n]) ++n;
  // The font goes in before measuring, because the extent depends on the font selected. A width of
  // 101 centred on 320 starts at 320 - 50 = 270.
  gdi::SelectObject(dc.dc, font);
  SetBackground(dc.dc, background);
  gdi::SetTextColor(dc.dc, colour);
  SIZE size;
  gdi::GetTextExtentPoint32W(dc.dc, text, n, &size);
  gdi::TextOutW(dc.dc, x - size.cx / 2, y, text, n);
  return size.cx;
}

// Only the position is scaled here; the font already has its screen size, and the width returned
// is in screen pixels.
int ORV_TEXT_DrawScaled(float x, float y, const char16_t* text, COLORREF colour, COLORREF background, HFONT font) {
  return ORV_TEXT_DrawAt(static_cast<int>((interface_layout.offset_x + x) * screen_metrics.scale_x),
                         static_cast<int>((interface_layout.offset_y + y) * screen_metrics.scale_y), text, colour,
                         background, font);
}

void ORV_TEXT_LoadLocalised(char16_t** text, const char* section) {
  if (!text) return;
  // The old string goes first, so *text must come from new[] or be null, and it ends up null if
  // memory runs out.
  delete[] *text;
  *text = nullptr;
  constexpr int kMax = 4096;
  auto* buffer = new (std::nothrow) char16_t[kMax + 1];
  if (!buffer) return;
  ORV_LOCALISATION_GetText(section, "string", u"default", buffer, kMax + 1);
  buffer[kMax] = 0;
  int n = 0;
  while (buffer[n]) ++n;
  // Keeps just the length needed: a 5-character text holds 6 units instead of the whole reading
  // buffer.
  auto* copy = new (std::nothrow) char16_t[n + 1];
  if (copy) std::copy(buffer, buffer + n + 1, copy);
  delete[] buffer;
  *text = copy;
}

void HOLVA_DrawAsciiText(const char* text) {
  IDirect3DDevice7* device = HOLVA_CurrentDevice();
  if (!device) return;
  device->Clear(0, nullptr, platform::d3d::D3DCLEAR_TARGET | platform::d3d::D3DCLEAR_ZBUFFER, 0, 1.0f, 0);
  if (FAILED(device->BeginScene())) return;
  {
    // The inner scope gives the context back to the surface before EndScene.
    orv_text::SurfaceDC dc(TargetOf(device));
    if (dc.dc && text) {
      gdi::SetTextColor(dc.dc, 0x00FF00);
      gdi::SetBkMode(dc.dc, gdi::TRANSPARENT);
      // The general font when there is one; the status line is drawn even before the fonts.
      if (orv_font_general) gdi::SelectObject(dc.dc, orv_font_general);
      size_t n = 0;
      while (text[n]) ++n;
      gdi::ExtTextOutA(dc.dc, 0, 0, 0, nullptr, text, static_cast<UINT>(n), nullptr);
    }
  }
  device->EndScene();
}
