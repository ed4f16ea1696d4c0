// Check buttons: a box of one or two state bitmaps, with an optional label left of it. The
// back and next buttons of the pages are check buttons of one bitmap.
#include <algorithm>

#include "app/base/screen_metrics.h"
#include "game/menus/widgets/menu_actions_by_id.h"
#include "game/menus/widgets/menu_widgets.h"

namespace {

constexpr DWORD kWhite = 0xFFFFFFFFu;
constexpr DWORD kGrey = 0xFF3F3F3Fu;  // the box of a check button that cannot be clicked

}  // namespace

CMenuCheckButton::CMenuCheckButton(s32 element_id, float x, float y, s32 size, TEXTURE_ENTRY* bitmap0,
                                   TEXTURE_ENTRY* bitmap1, CMenuElementText* text_label)
    : CMenuElement(element_id), bitmap_size(size), label(text_label) {
  bitmaps.push_back(bitmap0);
  if (bitmap1) bitmaps.push_back(bitmap1);
  const float sx = screen_metrics.scale_x, sy = screen_metrics.scale_y;
  rect.left = static_cast<s32>(2.0f * x * sx);
  rect.top = static_cast<s32>(2.0f * y * sy);
  const s32 box_w = static_cast<s32>(static_cast<float>(bitmap_size) * sx);
  const s32 box_h = static_cast<s32>(static_cast<float>(bitmap_size) * sy);
  rect.right = rect.left + box_w;
  s32 height = box_h;
  if (label) {
    rect.right = std::max(rect.left + static_cast<s32>(static_cast<float>(MENU_CHECK_COLUMN) * sx),
                          label->rect.right + box_w);
    height = std::max(height, ORV_MENU_ZoneHeight(label));
    label->PlaceAt(static_cast<float>(label->rect.left),
                   static_cast<float>(rect.top + (height - ORV_MENU_ZoneHeight(label)) / 2));
  }
  rect.bottom = rect.top + height;
}

CMenuCheckButton::~CMenuCheckButton() { delete label; }

void CMenuCheckButton::Offset(s32 dx, s32 dy) {
  CMenuElement::Offset(dx, dy);
  if (label) label->Offset(dx, dy);
}

bool CMenuCheckButton::Click() {
  if (kept_state < 0) kept_state = state;
  state = (state + 1) % std::max(static_cast<s32>(bitmaps.size()), 1);
  return ORV_MENU_ClickById(MENU_ON_CHECK, this);
}

// The state's bitmap at the box's scaled size, right-aligned and centred vertically.
void CMenuCheckButton::DrawBox() const {
  if (state < 0 || state >= static_cast<s32>(bitmaps.size())) return;
  const float w = static_cast<float>(bitmap_size) * screen_metrics.scale_x;
  const float h = static_cast<float>(bitmap_size) * screen_metrics.scale_y;
  const float x = static_cast<float>(rect.right) - w;
  const float y = static_cast<float>(rect.top) + (static_cast<float>(ORV_MENU_ZoneHeight(this)) - h) * 0.5f;
  ORV_MENU_DrawAdditive(bitmaps[static_cast<size_t>(state)], x, y, w, h, clickable ? kWhite : kGrey);
}

void CMenuCheckButton::Draw() {
  if (!ORV_MENU_WidgetsMayDraw()) return;
  DrawBox();
  if (label) label->Draw();
}

void CMenuCheckButton::DrawHighlight() {
  if (!ORV_MENU_WidgetsMayDraw()) return;
  DrawBox();
  if (label) label->DrawHighlight();
}
