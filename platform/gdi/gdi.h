// GDI text stand-in: fonts made from TrueType files held in memory, and device contexts
// that draw text onto DirectDraw memory surfaces (16-, 24- and 32-bit RGB formats).
//
// A device context is handed out by a surface's GetDC (once InstallSurfaceDcHooks ran; every
// font and resource call below runs it too) and is valid until the surface's ReleaseDC. It
// holds the selected font, the text and background colours, the background mode and a
// rectangular clip region. Fonts are registered from memory (AddFontMemResource) under the
// family name the file itself gives; CreateFontW picks a registered font by that name
// (without case) and rasterises it at a pixel height, caching every glyph it draws.
// Everything here belongs to the main thread.
#pragma once

#include "platform/base/types.h"
#include "platform/ddraw/ddraw.h"

namespace platform::gdi {

struct DeviceContext;
struct Font;
struct Region;
using HDC = DeviceContext*;
using HFONT = Font*;
using HRGN = Region*;
using HANDLE = void*;

constexpr int TRANSPARENT = 1;
constexpr int OPAQUE = 2;
constexpr int FW_NORMAL = 400;
constexpr int FW_BOLD = 700;
constexpr DWORD DEFAULT_CHARSET = 1;
constexpr DWORD NONANTIALIASED_QUALITY = 3;
constexpr DWORD ANTIALIASED_QUALITY = 4;
constexpr DWORD VARIABLE_PITCH = 2;
constexpr UINT ETO_OPAQUE = 0x2;
constexpr UINT ETO_CLIPPED = 0x4;
constexpr COLORREF CLR_INVALID = 0xFFFFFFFFu;
constexpr int GDI_ERROR_INT = -1;

// Makes surfaces' GetDC/ReleaseDC hand out and take back device contexts of this layer.
void InstallSurfaceDcHooks();

// Registers a TrueType (or OpenType) file held in memory; the bytes are copied. Answers the
// registration (pass it to RemoveFontMemResource), or null when FreeType cannot read it.
// Registering the same bytes twice makes two registrations, each removed on its own.
HANDLE AddFontMemResource(const void* data, size_t size);
BOOL RemoveFontMemResource(HANDLE resource);
// Number of registrations that are alive (tests).
int RegisteredFontCount();

// CreateFontW as the program calls it: height > 0 is the cell height (ascent + descent) in
// pixels, height < 0 the em height, 0 a default of 16; width, escapement, orientation,
// charset, precisions and pitch are accepted and ignored; weight >= 600 emboldens;
// NONANTIALIASED_QUALITY draws 1-bit glyphs, every other quality antialiased ones. face
// (UTF-16, may be null) names a registered family; an unknown or null face takes the
// earliest registration still alive. Null when no font is registered.
HFONT CreateFontW(int height, int width, int escapement, int orientation, int weight, DWORD italic, DWORD underline,
                  DWORD strike_out, DWORD charset, DWORD out_precision, DWORD clip_precision, DWORD quality,
                  DWORD pitch_and_family, const char16_t* face);
// Deletes a font or a region; a font still selected in a context is deleted when the
// context lets go of it. FALSE for null.
BOOL DeleteObject(HANDLE object);
BOOL DeleteFont(HFONT font);
BOOL DeleteRgn(HRGN region);

// Selects a font into the context; answers the previous one (null at first).
HFONT SelectObject(HDC dc, HFONT font);
COLORREF SetTextColor(HDC dc, COLORREF colour);  // answers the previous; CLR_INVALID for null
COLORREF SetBkColor(HDC dc, COLORREF colour);
int SetBkMode(HDC dc, int mode);                  // TRANSPARENT or OPAQUE; 0 on failure

// Clip regions: one rectangle. SelectClipRgn copies the region (null removes the clip).
HRGN CreateRectRgn(int left, int top, int right, int bottom);
int SelectClipRgn(HDC dc, HRGN region);  // 1 (null region), 2 (simple), 0 on failure

// Draws count UTF-16 units (surrogate pairs form one character) with the cell's top-left
// corner at (x, y) in the text colour, on an opaque background box first when the mode is
// OPAQUE. Drawing is clipped to the surface and to the clip region.
BOOL TextOutW(HDC dc, int x, int y, const char16_t* text, int count);
// The same for 8-bit text (each byte one Latin-1 character). ETO_OPAQUE fills rect with the
// background colour first; ETO_CLIPPED clips the text to rect too. dx (may be null) gives
// each character's advance.
BOOL ExtTextOutA(HDC dc, int x, int y, UINT options, const RECT* rect, const char* text, UINT count, const int* dx);
// Width (sum of advances) and cell height of count UTF-16 units in the selected font.
BOOL GetTextExtentPoint32W(HDC dc, const char16_t* text, int count, SIZE* size);

// The same measurement without a device context.
BOOL GetFontTextExtent(HFONT font, const char16_t* text, int count, SIZE* size);

// The UTF-16 family name FreeType reads from a font file in memory (empty when unreadable).
std::u16string FamilyNameOf(const void* data, size_t size);

}  // namespace platform::gdi
