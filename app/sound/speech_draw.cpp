// The speech's drawing through the text layer: subtitles in the cinemascope band with their
// fading edges, and the on-screen speech lines. The general font draws both. Main thread.
#include "app/sound/speech_draw.h"

#include "app/draw/frame_display.h"
#include "app/draw/draw.h"
#include "app/text/text.h"

namespace gdi = platform::gdi;
namespace d3d = platform::d3d;

namespace {

// Measures and draws speech text with the general font. A subtitle is drawn with the scene closed
// and clipped to its window; the scene is then reopened and gradient strips darken the window's
// top and bottom edges over the finished text. On-screen lines take a shorter path, with additive
// blending and no clip region. Without the font, heights and drawing both answer 0.
constexpr DWORD kSubtitleWhite = 0xFFFFFF;
constexpr DWORD kWhite = 0xFFFFFFFF, kBlack = 0xFF000000;

int Height(const std::u16string& text) {
  SIZE size{0, 0};
  if (!orv_font_general || text.empty()) return 0;
  if (!gdi::GetFontTextExtent(orv_font_general, text.c_str(), static_cast<int>(text.size()), &size)) return 0;
  return size.cy;
}

void SetState(IDirect3DDevice7* device, DWORD state, DWORD value) {
  if (device) device->SetRenderState(state, value);
}

// The window's edges: white erases what lies below (source zero, destination 1 − source).
void FadeEdges(const SPEECH_SUBTITLE_DRAW& d, int width) {
  IDirect3DDevice7* device = HOLVA_CurrentDevice();
  if (!device) return;
  HOLVA_BindTexture(device, nullptr);
  SetState(device, d3d::D3DRENDERSTATE_ZENABLE, 0);
  HOLVA_SetAlphaBlendEnable(device, 1);
  // White multiplies the picture by 0 and black by 1, so a mid grey halves it. The strips
  // therefore fade the text out towards the window's edges.
  HOLVA_SetBlendFunc(device, d3d::D3DBLEND_ZERO, d3d::D3DBLEND_INVSRCCOLOR);
  const float w = static_cast<float>(width), s = static_cast<float>(d.strip_height);
  const float top = static_cast<float>(d.window_top), bottom = static_cast<float>(d.window_bottom);
  HOLVA_DrawGradientRect(device, 0, top - 1, w, top + s, 0, kWhite, kBlack);
  HOLVA_DrawGradientRect(device, 0, bottom - s, w, bottom, 0, kBlack, kWhite);
  // Puts back plain overwriting, depth testing and disabled blending, so later drawing does not
  // inherit the fade's states.
  HOLVA_SetBlendFunc(device, d3d::D3DBLEND_ONE, d3d::D3DBLEND_ZERO);
  SetState(device, d3d::D3DRENDERSTATE_ZENABLE, 1);
  HOLVA_SetAlphaBlendEnable(device, 0);
}

}  // namespace

int ORV_SPEECH_TextLineHeight(const std::u16string& text) { return Height(text); }

int ORV_SPEECH_LetterPHeight() { return HOLVA_BackBuffer() ? Height(u"p") : 0; }

int ORV_SPEECH_DrawSubtitleText(const SPEECH_SUBTITLE_DRAW& d) {
  if (!d.text || !orv_font_general) return 0;
  // Both early exits lie above this call, so each scene end is matched by the begin below, which
  // FadeEdges needs for its primitives.
  KREPA_FrameEndScene();
  const int width = d.right + 10;  // the window spans the screen; the margins are 10 pixels
  // Scrolling can place the first line above the window; the region cuts off whatever falls
  // outside it. It belongs to this function and is deleted after the text is drawn.
  HRGN clip = gdi::CreateRectRgn(0, d.window_top, width, d.window_bottom);
  const int h = ORV_TEXT_DrawInRectRGB(HOLVA_CurrentDevice(), orv_font_general, d.left,
                                       static_cast<int>(d.first_line_y), d.right, d.window_bottom, d.text->c_str(),
                                       kSubtitleWhite, clip, ORV_TEXT_TRANSPARENT);
  if (clip) gdi::DeleteObject(clip);
  KREPA_FrameBeginScene();
  FadeEdges(d, width);
  return h;
}

int ORV_SPEECH_DrawLineText(const SPEECH_LINE_DRAW& d) {
  if (!orv_font_general) return 0;
  // Adds the text to the picture behind it. Set on each call because FadeEdges leaves the
  // overwriting mode behind.
  HOLVA_SetBlendFunc(HOLVA_CurrentDevice(), d3d::D3DBLEND_ONE, d3d::D3DBLEND_ONE);
  return ORV_TEXT_DrawInRectRGB(HOLVA_CurrentDevice(), orv_font_general, d.left, d.top, d.right, d.bottom,
                                d.text.c_str(), d.colour, nullptr, ORV_TEXT_TRANSPARENT);
}
