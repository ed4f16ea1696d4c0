// The panel that slides in from the left and shows one console at a time.
#include <cmath>

#include "app/base/screen_metrics.h"
#include "game/menus/widgets/menu_containers.h"

namespace {

// Slides a panel in along a sine curve and hands each frame to the first console whose page equals
// current_page. Update moves slide_x; Render passes it to that console, draws the console and
// takes over the page it asks for. The window owns its consoles.
constexpr float kDegreesPerMs = 0.08f;
constexpr float kDegreesToRadians = 3.14159265f / 180.0f;

}  // namespace

CWindowMenu::CWindowMenu(float at_x, float at_y, float w, float h, s32 first_page)
    : x(at_x * screen_metrics.scale_x),
      y(at_y * screen_metrics.scale_y),
      width(w * screen_metrics.scale_x),
      height(h * screen_metrics.scale_y),
      page(first_page),
      slide_start(-width),
      slide_amplitude(width + x),
      slide_x(-width) {}

CWindowMenu::~CWindowMenu() {
  for (CWindowMenuConsole* c : consoles) delete c;
}

void CWindowMenu::AddConsole(CWindowMenuConsole* console) {
  if (console) consoles.push_back(console);
}

void CWindowMenu::Update(s32 elapsed_ms) {
  // Between 0 and 90 degrees the movement slows towards the end: width 300 and x 20 lead from -300
  // to -300 + 320 = 20, in 1125 ms.
  slide_x = std::sin(slide_angle * kDegreesToRadians) * slide_amplitude + slide_start;
  slide_angle += static_cast<float>(elapsed_ms) * kDegreesPerMs;
  if (slide_angle > 90.0f) slide_angle = 90.0f;
}

s32 CWindowMenu::Render() {
  page_changed = false;
  s32 result = MENU_PAGE_NONE;
  for (CWindowMenuConsole* c : consoles) {
    if (c->page != current_page) continue;
    if (slide_enabled) result = c->Update(slide_x, y);
    c->Render();
    break;
  }
  if (result != MENU_PAGE_NONE) {
    // The old page was already drawn; the new one appears at the next Render.
    current_page = result;
    page_changed = true;
  }
  return result;
}
