// Selectors: a list of choice texts, one shown at a time between a left and a right arrow.
#include <algorithm>

#include "app/input/input_object.h"
#include "game/menus/widgets/menu_actions_by_id.h"
#include "game/menus/widgets/menu_widgets.h"

namespace {

// Lets the user choose one of several texts with two arrow buttons, by mouse or by the arrow keys.
// The selector owns its arrows and choices; adding a choice or setting a minimum width lays
// everything out again from the left arrow's position. Clicks and keys both go through Step, which
// moves index within the list, and Draw shows the choice at that index.
constexpr const char* kLeftArrow = "\\Graph\\interface\\menus\\menu_slider_button_left.bmp";
constexpr const char* kRightArrow = "\\Graph\\interface\\menus\\menu_slider_button_right.bmp";

}  // namespace

CMenuSliderText::CMenuSliderText(s32 element_id, float x, float y) : CMenuElement(element_id) {
  TEXTURE_ENTRY* left = ORV_MENU_LoadBitmap(kLeftArrow);
  TEXTURE_ENTRY* right = ORV_MENU_LoadBitmap(kRightArrow);
  left_arrow = new CMenuButton(-1, nullptr, MENU_PAGE_NONE, x, y, nullptr, 1.0f, left, left);
  // This position is provisional: Arrange moves the arrow past the choices.
  right_arrow = new CMenuButton(-1, nullptr, MENU_PAGE_NONE, static_cast<float>(left_arrow->rect.right), y, nullptr,
                                1.0f, right, right);
  rect = left_arrow->rect;
  Arrange();
}

CMenuSliderText::~CMenuSliderText() {
  delete left_arrow;
  delete right_arrow;
  for (CMenuElementText* c : choices) delete c;
}

void CMenuSliderText::AddText(CMenuElementText* choice) {
  if (!choice) return;
  choices.push_back(choice);
  Arrange();
}

void CMenuSliderText::SetMinWidth(s32 width) {
  min_width_ = width;
  Arrange();
}

// The right arrow after the widest choice (or further, for the minimum width), every choice
// centred between the arrows, the rectangle around it all.
void CMenuSliderText::Arrange() {
  s32 widest = 0, tallest = std::max(ORV_MENU_ZoneHeight(left_arrow), ORV_MENU_ZoneHeight(right_arrow));
  for (const CMenuElementText* c : choices) {
    widest = std::max(widest, ORV_MENU_ZoneWidth(c));
    tallest = std::max(tallest, ORV_MENU_ZoneHeight(c));
  }
  // With arrows 20 wide each, a widest choice of 100 and a minimum width of 200, the gap is
  // max(100, 160) = 160, and the 100 wide choice starts 30 right of the left arrow.
  const s32 gap =
      std::max(widest, min_width_ - ORV_MENU_ZoneWidth(left_arrow) - ORV_MENU_ZoneWidth(right_arrow));
  const s32 top = left_arrow->rect.top;
  right_arrow->PlaceAt(static_cast<float>(left_arrow->rect.right + gap), static_cast<float>(top));
  for (CMenuElementText* c : choices)
    c->PlaceAt(static_cast<float>(left_arrow->rect.right + (gap - ORV_MENU_ZoneWidth(c)) / 2),
               static_cast<float>(top + (tallest - ORV_MENU_ZoneHeight(c)) / 2));
  rect.left = left_arrow->rect.left;
  rect.top = top;
  rect.right = right_arrow->rect.right;
  rect.bottom = top + tallest;
}

void CMenuSliderText::Offset(s32 dx, s32 dy) {
  CMenuElement::Offset(dx, dy);
  left_arrow->Offset(dx, dy);
  right_arrow->Offset(dx, dy);
  // Hidden choices move too, so whichever is shown next already stands in place.
  for (CMenuElementText* c : choices) c->Offset(dx, dy);
}

void CMenuSliderText::Step(s32 by) {
  // Set while it is still negative, so several steps in a row keep the index from before the
  // first.
  if (kept_index < 0) kept_index = index;
  // An empty list gives 0 here, so the clamp range stays valid and index becomes 0.
  const s32 last = std::max(static_cast<s32>(choices.size()) - 1, 0);
  index = std::clamp(index + by, 0, last);
}

bool CMenuSliderText::Click() {
  if (direct_input) {
    const s32 x = direct_input->mouse_x, y = direct_input->mouse_y;
    if (left_arrow->HitTest(x, y)) Step(-1);
    else if (right_arrow->HitTest(x, y)) Step(1);
    else if (kept_index < 0) kept_index = index;
  }
  // The action runs after the step and so sees the new index. A click on the text between the
  // arrows steps nothing but still fills kept_index.
  return ORV_MENU_ClickById(MENU_ON_SELECTOR, this);
}

void CMenuSliderText::Tick(s32 elapsed_ms) {
  left_arrow->Tick(elapsed_ms);
  right_arrow->Tick(elapsed_ms);
}

void CMenuSliderText::Draw() {
  if (!ORV_MENU_WidgetsMayDraw()) return;
  left_arrow->Draw();
  right_arrow->Draw();
  if (index >= 0 && index < static_cast<s32>(choices.size())) choices[static_cast<size_t>(index)]->Draw();
}

void CMenuSliderText::DrawHighlight() { ORV_MENU_DrawArrowUnderMouse(left_arrow, right_arrow); }

void CMenuSliderText::AdjustByKeys() {
  if (const s32 by = ORV_MENU_ArrowKeyStep()) Step(by);
}
