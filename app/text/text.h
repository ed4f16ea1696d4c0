// All readable text: the game's font file, the eight fonts, wrapped, measured, centred and
// scaled drawing in wide characters on the back buffer (or a given device context).
// Fonts live from ORV_TEXT_CreateFonts to ORV_TEXT_ReleaseFonts; a display-mode change
// releases and creates them again. Main thread only. Covers draw.cpp, fontname.cpp, fonts.cpp and
// wrap.cpp.
#pragma once

#include <cstddef>

#include "platform/base/types.h"
#include "platform/d3d/d3d.h"
#include "platform/gdi/gdi.h"

using platform::gdi::HDC;
using platform::gdi::HFONT;
using platform::gdi::HRGN;

constexpr COLORREF ORV_TEXT_TRANSPARENT = 0xFF00FF;  // a background colour that means "none"
constexpr int ORV_TEXT_BUFFER_SIZE = 8192;          // wide characters of the working buffer

// The eight fonts (null until created).
extern HFONT orv_font_mainmenu, orv_font_menu, orv_font_menucontrols, orv_font_credits, orv_font_redist,
    orv_font_book, orv_font_note, orv_font_general;

// With the Chinese localisation (KREPA_IsChineseLocalisation) lines break between any two
// characters and font sizes snap to a few heights. The font path starts with the root
// directory (KREPA_RootDirectory; while it is empty the file lookup resolves "misc\..."
// under the game directory).

void ORV_TEXT_CreateFonts();
void ORV_TEXT_ReleaseFonts();

// Family name from the "name" table of a font file read through the file lookup; a new
// string (free with delete[]) or null. ParseFontFamilyName does the same on bytes in memory
// and never reads outside them.
char16_t* ORV_TEXT_ReadFontFamilyName(const char* path);
char16_t* ORV_TEXT_ParseFontFamilyName(const u8* data, size_t size);

int ORV_TEXT_FontSizeFromLocalised(int size);
HFONT ORV_TEXT_CreateFontW(int height, int width, int escapement, int orientation, int weight, DWORD italic,
                           DWORD underline, DWORD strike_out, DWORD charset, DWORD out_precision,
                           DWORD clip_precision, DWORD quality, DWORD pitch_and_family, const char16_t* face);

// Colours here are GDI colours (0x00BBGGRR) unless the name says RGB. Heights are in pixels.
int ORV_TEXT_DrawInRect(int x, int y, int right, int bottom, const char16_t* text, COLORREF colour,
                        COLORREF background, HFONT font, HRGN clip, HDC dc);
// Draws text wrapped at the right limit, one line per TextOutW from (x, y) down; writes
// terminators into text where lines break.
int ORV_TEXT_DrawWrapped(HDC dc, char16_t* text, int line_gap, int x, int y, int right);
// How many characters of text fit, wrapped the same way, above the bottom limit.
int ORV_TEXT_MeasureWrapped(HFONT font, const char16_t* text, int line_gap, int x, int y, int right, int bottom);
int ORV_TEXT_DrawLine(platform::d3d::IDirect3DDevice7* device, HFONT font, int x, int y, int line_position,
                      const char16_t* text, DWORD colour_rgb, DWORD background_rgb);
// Colours as 0xAARRGGBB (the top byte is dropped). The device's render target takes the text
// (the back buffer when the device is null).
int ORV_TEXT_DrawInRectRGB(platform::d3d::IDirect3DDevice7* device, HFONT font, int x, int y, int right, int bottom,
                           const char16_t* text, DWORD colour_rgb, HRGN clip, DWORD background_rgb);
// Positions in 640 x 480 units, moved by the interface offset and scaled to the screen.
int ORV_TEXT_DrawScaledInRect(float x, float y, float right, float bottom, const char16_t* text, DWORD colour_rgb,
                              DWORD background_rgb, HFONT font);
// Centred on x with its top at y; answers the text's width.
int ORV_TEXT_DrawAt(int x, int y, const char16_t* text, COLORREF colour, COLORREF background, HFONT font);
int ORV_TEXT_DrawScaled(float x, float y, const char16_t* text, COLORREF colour, COLORREF background, HFONT font);
// *text (delete[]'d, may be null) := a new copy of the section's "string" ("default" when
// missing), at most 4096 characters.
void ORV_TEXT_LoadLocalised(char16_t** text, const char* section);

// A status line during long computations: the current device's target cleared to black and
// the text drawn on it (green, top-left) in a scene of its own; drawn, not presented.
void HOLVA_DrawAsciiText(const char* text);
