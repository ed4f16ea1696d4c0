// Arbitrary bytes as a font file through FreeType, as the text layer takes the game's font:
// registered from memory, made at the sizes and weights the game asks for, measured and drawn
// onto a small surface (clipped at its edges). FreeType's reads stay inside the copy, a file
// it cannot read registers nothing, and every font made measures and draws without a crash.
#include <cstdlib>

#include "platform/ddraw/ddraw.h"
#include "platform/gdi/gdi.h"

namespace gdi = platform::gdi;
namespace dd = platform::ddraw;

namespace {

dd::IDirectDrawSurface7* g_surface = nullptr;

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  dd::DDSURFACEDESC2 d;
  d.dwFlags = dd::DDSD_CAPS | dd::DDSD_WIDTH | dd::DDSD_HEIGHT | dd::DDSD_PIXELFORMAT;
  d.dwWidth = 64;
  d.dwHeight = 24;
  d.ddpfPixelFormat = dd::MakePixelFormat(dd::PixelKind::RGB565);
  d.ddsCaps.dwCaps = dd::DDSCAPS_OFFSCREENPLAIN;
  if (dd::CreateMemorySurface(d, &g_surface) != 0 || !g_surface) std::abort();
  gdi::InstallSurfaceDcHooks();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const u8* data, size_t size) {
  gdi::HANDLE font_file = gdi::AddFontMemResource(data, size);
  if (!font_file) {
    if (gdi::RegisteredFontCount() != 0) std::abort();
    return 0;
  }
  const std::u16string family = gdi::FamilyNameOf(data, size);
  static const char16_t kText[] = u"Orv Doltrin: \u00c4\u00e9\u00df \U0001F600 0123";
  const int length = static_cast<int>(sizeof kText / sizeof kText[0]) - 1;
  struct Make {
    int height, weight;
    DWORD quality;
  } const makes[] = {{-13, gdi::FW_NORMAL, gdi::ANTIALIASED_QUALITY}, {40, gdi::FW_BOLD, gdi::NONANTIALIASED_QUALITY}};
  for (const Make& m : makes) {
    gdi::HFONT font = gdi::CreateFontW(m.height, 0, 0, 0, m.weight, 0, 0, 0, gdi::DEFAULT_CHARSET, 0, 0, m.quality,
                                       gdi::VARIABLE_PITCH, family.empty() ? nullptr : family.c_str());
    if (!font) std::abort();  // a registered font is always made
    SIZE extent{};
    gdi::GetFontTextExtent(font, kText, length, &extent);
    gdi::HDC dc = nullptr;
    if (g_surface->GetDC(reinterpret_cast<void**>(&dc)) == dd::DD_OK && dc) {
      gdi::SelectObject(dc, font);
      gdi::SetBkMode(dc, gdi::OPAQUE);
      gdi::TextOutW(dc, -5, 3, kText, length);
      gdi::ExtTextOutA(dc, 20, -10, gdi::ETO_CLIPPED, nullptr, "\xc4rv \xff", 6, nullptr);
      gdi::SelectObject(dc, nullptr);
      g_surface->ReleaseDC(dc);
    }
    gdi::DeleteFont(font);
  }
  gdi::RemoveFontMemResource(font_file);
  return 0;
}
