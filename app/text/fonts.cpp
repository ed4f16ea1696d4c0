// The game's font file and the eight fonts.
#include <cstdlib>
#include <string>

#include "app/localisation/localisation.h"
#include "app/text/text.h"
#include "app/files/lookup.h"
#include "app/base/root_directory.h"
#include "app/base/screen_metrics.h"
#include "app/text/timed_texts.h"

namespace gdi = platform::gdi;

HFONT orv_font_mainmenu = nullptr, orv_font_menu = nullptr, orv_font_menucontrols = nullptr,
      orv_font_credits = nullptr, orv_font_redist = nullptr, orv_font_book = nullptr, orv_font_note = nullptr,
      orv_font_general = nullptr;

namespace {

// Make passes entry 0 as the face name, so it has to be read before any font is made.
char16_t* g_family[2] = {nullptr, nullptr};        // one per registration, as the file was read
gdi::HANDLE g_registration[2] = {nullptr, nullptr};  // the font file, registered twice

// The second path is not checked, so it may name a missing file; the family name and the
// registration then come back null.
std::string FontPath() {
  std::string path = KREPA_RootDirectory + "misc\\orv.ttf";
  if (!PAK_FileExists(path)) path = KREPA_RootDirectory + "misc\\orv_default.ttf";
  return path;
}

gdi::HANDLE Register(const std::string& path) {
  size_t size = 0;
  void* bytes = PAK_FileLoadMalloc(path, &size);
  if (!bytes) return nullptr;
  gdi::HANDLE h = gdi::AddFontMemResource(bytes, size);
  // The file's bytes are gone once registration returns; only the handle is kept, for
  // ORV_TEXT_ReleaseFonts.
  std::free(bytes);
  return h;
}

// Reads the leading digits only: "24px" gives 24, and text that starts with anything else gives 0.
// The bound stops the value at six digits, well before an s32 could overflow.
int LocalisedSize(const char* section, const char16_t* fallback) {
  char16_t text[64];
  ORV_LOCALISATION_GetText(section, "string", fallback, text, 64);
  int value = 0;
  for (const char16_t* p = text; *p >= u'0' && *p <= u'9' && value < 100000; ++p) value = value * 10 + (*p - u'0');
  return value;
}

// A font that exists is left alone, so a new size takes effect only after Delete has cleared the
// handle.
void Make(HFONT* font, const char* section, const char16_t* fallback) {
  if (*font) return;
  const int size = ORV_TEXT_FontSizeFromLocalised(LocalisedSize(section, fallback));
  *font = ORV_TEXT_CreateFontW(size, 0, 0, 0, gdi::FW_NORMAL, 0, 0, 0, gdi::DEFAULT_CHARSET, 0, 0,
                               gdi::ANTIALIASED_QUALITY, gdi::VARIABLE_PITCH, g_family[0]);
}

void Delete(HFONT* font) {
  if (*font) gdi::DeleteObject(*font);
  *font = nullptr;
}

}  // namespace


// The scaled size loses its fraction: 18 at scale 1.6 is 28.8, so 28. With the Chinese
// localisation that 28 falls in the 18 to 29 band and becomes 18; nothing exceeds 30.
int ORV_TEXT_FontSizeFromLocalised(int size) {
  const int px = static_cast<int>(static_cast<float>(size) * screen_metrics.scale_y);
  if (!KREPA_IsChineseLocalisation()) return px;
  if (px < 14) return 12;
  if (px == 14) return 14;
  if (px < 18) return 15;
  if (px < 30) return 18;
  return 30;
}

HFONT ORV_TEXT_CreateFontW(int height, int width, int escapement, int orientation, int weight, DWORD italic,
                           DWORD underline, DWORD strike_out, DWORD charset, DWORD out_precision,
                           DWORD clip_precision, DWORD quality, DWORD pitch_and_family, const char16_t* face) {
  return gdi::CreateFontW(height, width, escapement, orientation, weight, italic, underline, strike_out, charset,
                          out_precision, clip_precision, quality, pitch_and_family, face);
}

// Can be called repeatedly, or before anything was created, since each pointer and handle is
// tested or may be null and is cleared afterwards.
void ORV_TEXT_ReleaseFonts() {
  for (char16_t*& f : g_family) {
    delete[] f;
    f = nullptr;
  }
  for (gdi::HANDLE& h : g_registration) {
    if (h) gdi::RemoveFontMemResource(h);
    h = nullptr;
  }
  // Waiting texts go with the fonts, because their entries hold font handles that are deleted
  // below.
  ORV_TEXT_ListDestroy(orv_timed_texts);
  ORV_TEXT_ListDestroy(orv_timed_texts_spare);
  orv_timed_texts = orv_timed_texts_spare = nullptr;
  for (HFONT* f : {&orv_font_mainmenu, &orv_font_menu, &orv_font_menucontrols, &orv_font_credits, &orv_font_redist,
                   &orv_font_book, &orv_font_note, &orv_font_general})
    Delete(f);
}

// The order matters: release first, or Make would keep the old fonts; then the localisation, which
// supplies the sizes; then the family name and registration, so that the face can be found when
// the fonts are created.
void ORV_TEXT_CreateFonts() {
  ORV_TEXT_ReleaseFonts();
  ORV_LOCALISATION_Load("english");  // the language comes from the settings; the name only has to be there
  const std::string path = FontPath();
  for (int i = 0; i < 2; ++i) {
    g_family[i] = ORV_TEXT_ReadFontFamilyName(path.c_str());
    g_registration[i] = Register(path);
  }
  orv_timed_texts = ORV_TEXT_ListCreate();
  orv_timed_texts_spare = ORV_TEXT_ListCreate();
  Make(&orv_font_mainmenu, "system_font_mainmenu_size", u"58");
  Make(&orv_font_menu, "system_font_menu_size", u"32");
  Make(&orv_font_menucontrols, "system_font_menucontrols_size", u"22");
  Make(&orv_font_credits, "system_font_menucredits_size", u"36");
  Make(&orv_font_redist, "system_font_redist_size", u"18");
  // Kept: the smaller fonts are made at 0.8 of the vertical scale; the next display change
  // computes the scale again.
  if (screen_metrics.scale_y > 1.0f) screen_metrics.scale_y *= 0.8f;
  // From a scale of 1.6 the line above leaves 1.28, so size 18 gives 23 pixels here instead of 28.
  // The change is to the shared screen_metrics, so scaled drawing uses the smaller value too.
  // Fonts that should have the full scale must be made before it.
  Make(&orv_font_book, "system_font_book_size", u"18");
  Make(&orv_font_note, "system_font_note_size", u"18");
  Make(&orv_font_general, "system_font_book_size", u"18");
}
