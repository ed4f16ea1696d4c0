// The framework's debug text: GDI text straight onto the back buffers.
#include <cstring>

#include "app/display/d3d_application.h"
#include "platform/gdi/gdi.h"

namespace gdi = platform::gdi;

namespace {

// The text's font: the context's default font in the original system; here a 16-pixel bold
// face made from the first font registered, once one is.
gdi::HFONT DebugFont() {
  static gdi::HFONT font = nullptr;
  if (!font) font = gdi::CreateFontW(16, 0, 0, 0, gdi::FW_BOLD, 0, 0, 0, gdi::DEFAULT_CHARSET, 0, 0,
                                     gdi::NONANTIALIASED_QUALITY, gdi::VARIABLE_PITCH, nullptr);
  return font;
}

HRESULT TextOn(IDirectDrawSurface7* surface, s32 x, s32 y, const char* text, COLORREF colour) {
  void* handle = nullptr;
  HRESULT hr = surface->GetDC(&handle);
  if (FAILED(hr)) return hr;
  auto* dc = static_cast<gdi::HDC>(handle);
  gdi::SelectObject(dc, DebugFont());
  gdi::SetTextColor(dc, colour);
  gdi::SetBkMode(dc, gdi::TRANSPARENT);
  gdi::ExtTextOutA(dc, x, y, 0, nullptr, text, static_cast<UINT>(std::strlen(text)), nullptr);
  return surface->ReleaseDC(handle);
}

}  // namespace

HRESULT HOLVA_DrawDebugText(s32 x, s32 y, const char* text) {
  CD3DApplication* app = ApplicationObject;
  if (!text || !app || !app->framework || !app->framework->back) return E_FAIL;
  DisplayFramework& f = *app->framework;
  HRESULT hr = TextOn(f.back, x, y, text, 0x0000FFFF);  // yellow
  if (f.back_buffer_left) hr = TextOn(f.back_buffer_left, x, y, text, 0x00FF00FF);
  return hr;
}
