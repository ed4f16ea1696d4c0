// One page of the panel: placing its elements, its update (the element under the mouse, the
// arrow keys, the shortcuts) and its drawing. Text entry and key capture are in
// console_text_entry.cpp and console_key_capture.cpp.
#include <algorithm>

#include "app/base/screen_metrics.h"
#include "app/display/d3d_application.h"
#include "app/draw/draw.h"
#include "app/input/input_object.h"
#include "game/menus/menu_config.h"
#include "game/menus/menu_screen.h"
#include "game/menus/widgets/menu_containers.h"

namespace {

namespace d3d = platform::d3d;

// Places a page's elements, handles its input and draws it. The Add methods turn console-relative
// positions into screen ones; Update moves the console with the panel, picks the element under the
// mouse and returns the page to go to, and Render draws the elements and runs typing or key
// capture on the selected one. The flag busy ties them together: while it is set, an existing
// selection stays and shortcuts rest.
constexpr const char* kBackground = "Graph\\interface\\menus\\menu_console_background.bmp";
constexpr const char* kBorder = "Graph\\interface\\menus\\menu_console_background_border.bmp";
constexpr s32 kDoubleClickMs = 300;
constexpr s32 kSaveRowId = 11;

}  // namespace

// The origin keeps the unrounded offset to which Update adds the panel's position; pos_x and pos_y
// are the whole-pixel corner where the console stands now.
CWindowMenuConsole::CWindowMenuConsole(float x, float y, float w, float h, s32 console_page)
    : pos_x(static_cast<s32>(x * screen_metrics.scale_x)),
      pos_y(static_cast<s32>(y * screen_metrics.scale_y)),
      origin_x(x * screen_metrics.scale_x),
      origin_y(y * screen_metrics.scale_y),
      width(static_cast<s32>(w * screen_metrics.scale_x)),
      height(static_cast<s32>(h * screen_metrics.scale_y)),
      page(console_page),
      background(ORV_MENU_LoadBitmap(kBackground)),
      border(ORV_MENU_LoadBitmap(kBorder)),
      next_y_(static_cast<float>(spacing) * screen_metrics.scale_y) {}

CWindowMenuConsole::~CWindowMenuConsole() = default;

void CWindowMenuConsole::AddMenuAt(CMenuElement* element) {
  if (!element) return;
  element->layout = MENU_LAYOUT_OWN;
  element->Offset(pos_x, pos_y);
  zones.Add(element);
}

void CWindowMenuConsole::AddMenu(CMenuElement* element) {
  if (!element) return;
  element->layout = MENU_LAYOUT_STACKED;
  // The left edge counts from the console's, while the element's own top is ignored. With spacing
  // 10, scale 1 and elements 20 high, tops fall 10, 40 and 70 below the console's top.
  element->PlaceAt(static_cast<float>(pos_x + element->rect.left), static_cast<float>(pos_y) + next_y_);
  next_y_ += static_cast<float>(ORV_MENU_ZoneHeight(element)) + static_cast<float>(spacing) * screen_metrics.scale_y;
  zones.Add(element);
}

void CWindowMenuConsole::AddMenuCentered(CMenuElement* element) {
  if (!element) return;
  // Stacking comes first because it sets the vertical place and a layout value that CenterElement
  // then replaces.
  AddMenu(element);
  CenterElement(element);
}

void CWindowMenuConsole::CenterElement(CMenuElement* element) {
  if (!element) return;
  // An element wider than the console starts at its left edge instead of sticking out there.
  const s32 x = std::max((width - ORV_MENU_ZoneWidth(element)) / 2, 0);
  element->PlaceAt(static_cast<float>(pos_x + x), static_cast<float>(element->rect.top));
  element->layout = MENU_LAYOUT_CENTRED;
}

// A double click on the element: its answer keeps the console busy. A save row answers page
// 0; another element its target page when busy, else the target it had before.
s32 CWindowMenuConsole::RunDoubleClick(CMenuElement* element) {
  // Saved first, as DoubleClick may change the target.
  const s32 target_before = element->target_page;
  direct_input->buttons[0].click_stage = 0;  // the double click is used up
  busy = element->DoubleClick();
  if (element->id == kSaveRowId) return 0;
  return busy ? element->target_page : target_before;
}

s32 CWindowMenuConsole::Update(float panel_x, float panel_y) {
  parity = !parity;
  const s32 x = static_cast<s32>(panel_x + origin_x), y = static_cast<s32>(panel_y + origin_y);
  // Moves by the difference from the current place, with the goal computed afresh from the floats,
  // so rounding does not add up while sliding. It precedes the hit test, which then works on the
  // new positions.
  zones.Offset(x - pos_x, y - pos_y);
  pos_x = x;
  pos_y = y;
  for (CMenuElement* z : zones.zones) z->enabled = true;
  if (!direct_input) return MENU_PAGE_NONE;

  CMenuElement* under_mouse = zones.HitTest(direct_input->mouse_x, direct_input->mouse_y);
  if (active && !busy) {
    selected = under_mouse;
    if (selected) {
      // Tested before the single press, so a press that counts as both is taken as the double
      // click.
      if (direct_input->HasDoubleClicked(0, kDoubleClickMs)) return RunDoubleClick(selected);
      if (direct_input->IsMouseButtonNowPressed(0)) {
        // The page returned is the one set before the click, even if Click changes target_page;
        // the shortcut path below reads it afterwards.
        const s32 target_before = selected->target_page;
        busy = selected->Click();
        return target_before;
      }
      selected->AdjustByKeys();
    }
  } else if (busy && !selected && under_mouse && direct_input->HasDoubleClicked(0, kDoubleClickMs)) {
    selected = under_mouse;
    return RunDoubleClick(under_mouse);
  }
  // While busy, keys belong to the typing or capture and must not fire shortcuts. An inactive
  // console that is not busy still goes on to them.
  if (busy) return MENU_PAGE_NONE;
  for (CMenuElement* z : zones.zones) {
    if (CMenuElement* fired = z->CheckShortcut()) {
      selected = fired;
      busy = fired->Click();
      return fired->target_page;
    }
  }
  return MENU_PAGE_NONE;
}

// The background darkens what lies beneath (source factor zero, destination one minus the
// source colour), the border adds to it; depth testing is off meanwhile.
void CWindowMenuConsole::DrawBackground() const {
  IDirect3DDevice7* device = HOLVA_CurrentDevice();
  if (!device || !ORV_MENU_WidgetsMayDraw()) return;
  const float x = static_cast<float>(pos_x), y = static_cast<float>(pos_y);
  const float w = static_cast<float>(width), h = static_cast<float>(height);
  device->SetRenderState(d3d::D3DRENDERSTATE_ZENABLE, 0);
  HOLVA_SetAlphaBlendEnable(device, 1);
  if (background) {
    // Each channel beneath is multiplied by one minus the source: 0.25 in the bitmap leaves 75
    // percent, and black leaves it unchanged.
    HOLVA_SetBlendFunc(device, d3d::D3DBLEND_ZERO, d3d::D3DBLEND_INVSRCCOLOR);
    HOLVA_DrawTexturedRect(device, x, y, w, h, 0.0f, background, 0xFFFFFFFFu);
  }
  if (border) {
    HOLVA_SetBlendFunc(device, d3d::D3DBLEND_ONE, d3d::D3DBLEND_ONE);
    HOLVA_DrawTexturedRect(device, x, y, w, h, 0.0f, border, 0xFFFFFFFFu);
  }
  HOLVA_SetAlphaBlendEnable(device, 0);
  device->SetRenderState(d3d::D3DRENDERSTATE_ZENABLE, ZBufferEnabled ? 1 : 0);
}

s32 CWindowMenuConsole::Render() {
  DrawBackground();
  s32 not_enabled = 0;
  const s32 elapsed = static_cast<s32>(menu_screen.elapsed);
  for (CMenuElement* z : zones.zones) {
    if (!z->enabled) {
      ++not_enabled;
      continue;
    }
    z->Tick(elapsed);
    z->Draw();
  }
  if (!selected || !selected->enabled) return not_enabled;
  selected->DrawHighlight();
  // Null for elements of other types, which then skip both text branches.
  auto* field = dynamic_cast<CMenuElementText*>(selected);
  if (field && field->edit_state == MENU_EDIT_TYPING) {
    RunTextEntry(field);
  } else if (field && field->edit_state == MENU_EDIT_CAPTURING) {
    RunKeyCapture(field);
  } else if (selected->id == MENU_RESET_KEYS_ID && direct_input && direct_input->IsMouseButtonNowPressed(0) &&
             g_menu_config) {
    // The defaults are put back first, so that the console shows them and not the former keys.
    g_menu_config->RestoreDefaultKeys();
    g_menu_config->ShowKeysInConsole(this);
  }
  return not_enabled;
}
