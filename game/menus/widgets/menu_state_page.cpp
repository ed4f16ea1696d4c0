// The main page: its background and its column of entries.
#include "app/base/screen_metrics.h"
#include "app/draw/draw.h"
#include "app/input/input_object.h"
#include "game/menus/menu_screen.h"
#include "game/menus/widgets/menu_containers.h"

// Runs the main page: Tick finds the element under the mouse, clicks it when mouse button 0 goes
// down and returns the page to go to, or MENU_PAGE_NONE; Draw paints background, elements and
// highlight. The two share hovered, so Draw highlights what the latest Tick found.
CMenuState::CMenuState(s32 menu_mode) : mode_at_creation(menu_mode) {}

CMenuState::~CMenuState() = default;

s32 CMenuState::Tick(s32 elapsed_ms) {
  hovered = nullptr;
  // 700 ms add about 1 to the timer.
  timer += static_cast<float>(elapsed_ms) * 0.0014285714f;
  if (!direct_input) return MENU_PAGE_NONE;
  CMenuElement* hit = zones.HitTest(direct_input->mouse_x, direct_input->mouse_y);
  if (!hit) return MENU_PAGE_NONE;
  hovered = hit;
  if (!direct_input->IsMouseButtonNowPressed(0)) return MENU_PAGE_NONE;
  hit->Click();
  // Read after Click, so a target changed by the click counts.
  return hit->target_page;
}

void CMenuState::Draw() {
  if (!ORV_MENU_WidgetsMayDraw()) return;
  if (IDirect3DDevice7* device = HOLVA_CurrentDevice(); device && background)
    HOLVA_DrawTexturedRect(device, 0, 0, static_cast<float>(screen_metrics.width),
                           static_cast<float>(screen_metrics.height), 0.999f, background, 0xFFFFFFFFu);
  const s32 elapsed = static_cast<s32>(menu_screen.elapsed);
  for (CMenuElement* z : zones.zones) {
    z->Tick(elapsed);
    z->Draw();
  }
  if (hovered) hovered->DrawHighlight();
}
