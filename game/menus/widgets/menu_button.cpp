// Bitmap buttons with a list of texts (the sliders' and selectors' arrows are buttons).
#include <algorithm>

#include "game/menus/widgets/menu_widgets.h"

namespace {

constexpr DWORD kWhite = 0xFFFFFFFFu;

}  // namespace

// The box starts empty at the truncated position and grows right and down to the largest of the
// text and both bitmaps: a 50 x 20 text with a 32 x 32 bitmap gives 50 x 32.
CMenuButton::CMenuButton(s32 element_id, HFONT text_font, s32 target, float x, float y, const std::u16string* text,
                         float text_scale, TEXTURE_ENTRY* image, TEXTURE_ENTRY* highlight_image)
    : CMenuElement(element_id), bitmap(image), highlight(highlight_image), font(text_font), scale(text_scale) {
  target_page = target;
  rect.left = rect.right = static_cast<s32>(x);
  rect.top = rect.bottom = static_cast<s32>(y);
  if (text) AddText(*text);
  for (const TEXTURE_ENTRY* b : {bitmap, highlight}) {
    rect.right = std::max(rect.right, rect.left + static_cast<s32>(ORV_MENU_BitmapWidth(b)));
    rect.bottom = std::max(rect.bottom, rect.top + static_cast<s32>(ORV_MENU_BitmapHeight(b)));
  }
}

// The box only grows, so it fits the widest text added and keeps its size when a click shows a
// shorter one.
void CMenuButton::AddText(const std::u16string& text) {
  texts.push_back(text);
  s32 w = 0, h = 0;
  ORV_MENU_MeasureText(font, text, &w, &h);
  rect.right = std::max(rect.right, rect.left + w);
  rect.bottom = std::max(rect.bottom, rect.top + h);
}

void CMenuButton::MoveTo(float x, float y) {
  PlaceAt(x, y);
  for (const TEXTURE_ENTRY* b : {bitmap, highlight}) {
    rect.right = std::max(rect.right, rect.left + static_cast<s32>(ORV_MENU_BitmapWidth(b)));
    rect.bottom = std::max(rect.bottom, rect.top + static_cast<s32>(ORV_MENU_BitmapHeight(b)));
  }
}

// Steps through the texts and wraps: with three, 0, 1, 2, then 0 again. The empty check also keeps
// the remainder from dividing by zero. Unlike a check button's click, it runs no action by id and
// plays no sample.
bool CMenuButton::Click() {
  if (!texts.empty()) index = (index + 1) % static_cast<s32>(texts.size());
  return false;
}

void CMenuButton::Draw() {
  if (!ORV_MENU_WidgetsMayDraw()) return;
  const float x = static_cast<float>(rect.left), y = static_cast<float>(rect.top);
  ORV_MENU_DrawAdditive(bitmap, x, y, ORV_MENU_BitmapWidth(bitmap), ORV_MENU_BitmapHeight(bitmap), kWhite);
  // Without texts no index passes this test, so only the bitmap is drawn.
  if (index >= 0 && index < static_cast<s32>(texts.size()))
    ORV_MENU_DrawText(font, x, y, scale, texts[static_cast<size_t>(index)], MENU_COLOUR_NORMAL);
}

void CMenuButton::DrawHighlight() {
  if (!ORV_MENU_WidgetsMayDraw()) return;
  const float x = static_cast<float>(rect.left), y = static_cast<float>(rect.top);
  // Drawn in place of the normal bitmap and stretched over the whole box, where Draw keeps the
  // bitmap's own size: in a box widened to 50 by its text, a 32 wide highlight covers all 50.
  ORV_MENU_DrawAdditive(highlight, x, y, static_cast<float>(ORV_MENU_ZoneWidth(this)),
                        static_cast<float>(ORV_MENU_ZoneHeight(this)), kWhite);
  if (index >= 0 && index < static_cast<s32>(texts.size()))
    ORV_MENU_DrawText(font, x, y, scale, texts[static_cast<size_t>(index)], MENU_COLOUR_HIGHLIGHT);
}
