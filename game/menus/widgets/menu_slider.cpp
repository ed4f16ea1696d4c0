// Sliders: a value 0..10 between a left and a right arrow, shown as ten cells.
#include <algorithm>

#include "app/input/input_object.h"
#include "game/menus/widgets/menu_actions_by_id.h"
#include "game/menus/widgets/menu_widgets.h"

namespace {

// Sets a whole number from 0 to 10 with two arrow buttons or the arrow keys and draws it as a row
// of lit and unlit cells. The constructor fixes the layout: left arrow, room for ten cells of
// equal width, right arrow. Clicks and keys change value through Step, and Draw reads value
// afresh. The slider owns the two arrows, while the cells are mere drawings placed from the left
// arrow's right edge.
constexpr const char* kLeftArrow = "\\Graph\\interface\\menus\\menu_slider_button_left.bmp";
constexpr const char* kRightArrow = "\\Graph\\interface\\menus\\menu_slider_button_right.bmp";
constexpr const char* kCellOn = "\\Graph\\interface\\menus\\menu_slider_on.bmp";
constexpr const char* kCellOff = "\\Graph\\interface\\menus\\menu_slider_off.bmp";
constexpr s32 kCells = 10;

}  // namespace

CMenuSlider::CMenuSlider(s32 element_id, float x, float y) : CMenuElement(element_id) {
  TEXTURE_ENTRY* left = ORV_MENU_LoadBitmap(kLeftArrow);
  TEXTURE_ENTRY* right = ORV_MENU_LoadBitmap(kRightArrow);
  cell_on = ORV_MENU_LoadBitmap(kCellOn);
  cell_off = ORV_MENU_LoadBitmap(kCellOff);
  // Each arrow takes the other's bitmap as its highlight.
  left_arrow = new CMenuButton(-1, nullptr, MENU_PAGE_NONE, x, y, nullptr, 1.0f, left, right);
  // The wider bitmap sets the spacing for both kinds, so a cell keeps its place when it switches
  // between on and off.
  cell_width = static_cast<s32>(std::max(ORV_MENU_BitmapWidth(cell_on), ORV_MENU_BitmapWidth(cell_off)));
  // With the left arrow ending at 120 and cells 12 wide, the right arrow starts at 120 + 10 * 12 =
  // 240.
  const s32 cells_right = left_arrow->rect.right + kCells * cell_width;
  right_arrow = new CMenuButton(-1, nullptr, MENU_PAGE_NONE, static_cast<float>(cells_right), y, nullptr, 1.0f, right,
                                left);
  const s32 cell_height = static_cast<s32>(std::max(ORV_MENU_BitmapHeight(cell_on), ORV_MENU_BitmapHeight(cell_off)));
  rect.left = left_arrow->rect.left;
  rect.top = left_arrow->rect.top;
  rect.right = right_arrow->rect.right;
  rect.bottom = rect.top + std::max({ORV_MENU_ZoneHeight(left_arrow), ORV_MENU_ZoneHeight(right_arrow), cell_height});
}

CMenuSlider::~CMenuSlider() {
  delete left_arrow;
  delete right_arrow;
}

void CMenuSlider::Offset(s32 dx, s32 dy) {
  CMenuElement::Offset(dx, dy);
  left_arrow->Offset(dx, dy);
  right_arrow->Offset(dx, dy);
}

// Steps past an end are absorbed: 10 plus 1 stays 10, and 0 minus 1 stays 0.
void CMenuSlider::Step(s32 by) { value = std::clamp(value + by, 0, kCells); }

bool CMenuSlider::Click() {
  if (direct_input) {
    const s32 x = direct_input->mouse_x, y = direct_input->mouse_y;
    // Between the arrows nothing changes.
    if (x >= rect.left && x <= rect.right && y >= rect.top && y <= rect.bottom) {
      if (left_arrow->HitTest(x, y)) Step(-1);
      else if (right_arrow->HitTest(x, y)) Step(1);
    }
  }
  // The action by id comes after any step, so it finds the new value, and it runs even when value
  // did not change.
  return ORV_MENU_ClickById(MENU_ON_SLIDER, this);
}

void CMenuSlider::Tick(s32 elapsed_ms) {
  left_arrow->Tick(elapsed_ms);
  right_arrow->Tick(elapsed_ms);
  // The right arrow stays at the slider's right end.
  right_arrow->PlaceAt(static_cast<float>(rect.right - ORV_MENU_ZoneWidth(right_arrow)),
                       static_cast<float>(right_arrow->rect.top));
}

void CMenuSlider::Draw() {
  if (!ORV_MENU_WidgetsMayDraw()) return;
  left_arrow->Draw();
  right_arrow->Draw();
  for (s32 i = 0; i < kCells; ++i) {
    // Value 3 lights cells 0, 1 and 2; 0 lights none and 10 lights the whole row.
    TEXTURE_ENTRY* cell = i < value ? cell_on : cell_off;
    ORV_MENU_DrawAdditive(cell, static_cast<float>(left_arrow->rect.right + i * cell_width),
                          static_cast<float>(rect.top), ORV_MENU_BitmapWidth(cell), ORV_MENU_BitmapHeight(cell),
                          0xFFFFFFFFu);
  }
}

void CMenuSlider::DrawHighlight() { ORV_MENU_DrawArrowUnderMouse(left_arrow, right_arrow); }

void CMenuSlider::AdjustByKeys() {
  if (const s32 by = ORV_MENU_ArrowKeyStep()) Step(by);
}
