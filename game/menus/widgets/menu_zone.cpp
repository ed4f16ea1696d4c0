// The zone, the element base, the menu-wide references to elements, and the measuring and
// drawing every widget shares.
#include <algorithm>

#include "app/base/menu_values.h"
#include "app/base/screen_metrics.h"
#include "app/draw/draw.h"
#include "app/input/input_object.h"
#include "app/text/timed_texts.h"
#include "app/textures/texture.h"
#include "game/menus/menu_screen.h"
#include "game/menus/widgets/menu_widgets.h"
#include "platform/dinput/dik.h"

// Supplies the rectangle logic under the menu elements, plus helpers that measure, load and draw
// for them. Moving goes through the virtual Offset, so PlaceAt also carries along what a derived
// element moves in its own Offset. The two objects defined here are shared across the menu:
// menu_key_elements names single elements and is cleared as they are destroyed, and menu_screen
// can switch widget drawing off.
MENU_KEY_ELEMENTS menu_key_elements;
MENU_SCREEN menu_screen;

CMenuZone::CMenuZone() : hit_value(this) {}

// Placed in the base destructor so that it runs for whatever kind of element is deleted.
CMenuZone::~CMenuZone() {
  // No menu-wide reference outlives its element.
  for (CMenuElement** ref : {&menu_key_elements.resume, &menu_key_elements.load, &menu_key_elements.apply,
                             &menu_key_elements.resolution, &menu_key_elements.depth, &menu_key_elements.texture,
                             &menu_key_elements.bump})
    if (*ref && static_cast<CMenuZone*>(*ref) == this) *ref = nullptr;
}

void CMenuZone::Offset(s32 dx, s32 dy) {
  rect.left += dx;
  rect.right += dx;
  rect.top += dy;
  rect.bottom += dy;
}

void CMenuZone::PlaceAt(float x, float y) {
  // The target is cut to whole pixels before the difference is taken: left 40 and x 100.7 give a
  // move of 60.
  Offset(static_cast<s32>(x) - rect.left, static_cast<s32>(y) - rect.top);
}

CMenuZone* CMenuZone::HitTest(s32 x, s32 y) {
  if (!enabled) return nullptr;
  s32 top = rect.top, bottom = rect.bottom;
  if (tall_hit) {
    // A rectangle from 100 to 120 answers from 90 to 130.
    const s32 half = (rect.bottom - rect.top) / 2;
    top -= half;
    bottom += half;
  }
  return x >= rect.left && x <= rect.right && y >= top && y <= bottom ? hit_value : nullptr;
}

s32 ORV_MENU_ZoneWidth(const CMenuZone* zone) { return zone ? zone->rect.right - zone->rect.left : 0; }
s32 ORV_MENU_ZoneHeight(const CMenuZone* zone) { return zone ? zone->rect.bottom - zone->rect.top : 0; }

CMenuElement::CMenuElement(s32 element_id) { id = element_id; }

CMenuElement* CMenuElement::CheckShortcut() {
  // A negative shortcut means none, so it must not reach the key query as a scan code.
  if (shortcut < 0 || !direct_input) return nullptr;
  return direct_input->IsKeyNowReleased(shortcut) ? this : nullptr;
}

CMenuElement* CMenuElement::FindById(s32 wanted) { return id == wanted ? this : nullptr; }

void ORV_MENU_MeasureText(HFONT font, const std::u16string& text, s32* width, s32* height) {
  platform::ddraw::IDirectDrawSurface7* back = HOLVA_BackBuffer();
  void* raw = nullptr;
  // Width and height stay untouched on this path, so callers set them beforehand.
  if (!back || FAILED(back->GetDC(&raw)) || !raw) return;
  auto dc = static_cast<HDC>(raw);
  platform::gdi::SelectObject(dc, font);
  SIZE size{};
  if (platform::gdi::GetTextExtentPoint32W(dc, text.c_str(), static_cast<int>(text.size()), &size)) {
    if (width) *width = size.cx;
    if (height) *height = size.cy;
  }
  // DirectDraw keeps the surface locked while its device context is out, so the context must go
  // back before anything else is drawn there.
  back->ReleaseDC(raw);
}

void ORV_MENU_DrawText(HFONT font, float x, float y, float, const std::u16string& text, COLORREF colour) {
  const s32 left = static_cast<s32>(x), top = static_cast<s32>(y);
  const RECT rect{left, top, left + 999, top + 999};
  ORV_TEXT_ListInsert(orv_timed_texts, font, text.c_str(), &rect, colour, ORV_TEXT_TRANSPARENT, 0, 0, 0.0f, 0);
}

TEXTURE_ENTRY* ORV_MENU_LoadBitmap(const char* path) { return HOLVA_LoadAndRestoreTexture(path, 0); }

bool ORV_MENU_WidgetsMayDraw() { return !menu_state.texture_reload_request && !menu_screen.skip_drawing; }

float ORV_MENU_BitmapWidth(const TEXTURE_ENTRY* bitmap) {
  // A missing bitmap measures 0, so layouts built on this give it no room.
  return bitmap ? static_cast<float>(bitmap->image_width) * screen_metrics.scale_x : 0.0f;
}

float ORV_MENU_BitmapHeight(const TEXTURE_ENTRY* bitmap) {
  return bitmap ? static_cast<float>(bitmap->image_height) * screen_metrics.scale_y : 0.0f;
}

void ORV_MENU_DrawAdditive(const TEXTURE_ENTRY* bitmap, float x, float y, float w, float h, DWORD colour) {
  IDirect3DDevice7* device = HOLVA_CurrentDevice();
  if (!device || !bitmap) return;
  HOLVA_SetAlphaBlendEnable(device, 1);
  HOLVA_SetBlendFunc(device, platform::d3d::D3DBLEND_ONE, platform::d3d::D3DBLEND_ONE);
  HOLVA_DrawTexturedRect(device, x, y, w, h, 0.0f, bitmap, colour);
  // Blending goes off again but the factors stay at one and one, so code that blends next must set
  // its own.
  HOLVA_SetAlphaBlendEnable(device, 0);
}

void ORV_MENU_DrawArrowUnderMouse(CMenuButton* left, CMenuButton* right) {
  if (!ORV_MENU_WidgetsMayDraw() || !direct_input) return;
  const s32 x = direct_input->mouse_x, y = direct_input->mouse_y;
  // Left is tested first; where both rectangles contain the mouse, it alone is redrawn.
  if (left->HitTest(x, y)) left->Draw();
  else if (right->HitTest(x, y)) right->Draw();
}

s32 ORV_MENU_ArrowKeyStep() {
  if (!direct_input) return 0;
  if (direct_input->IsKeyNowPressed(platform::dinput::DIK_LEFT)) return -1;
  if (direct_input->IsKeyNowPressed(platform::dinput::DIK_RIGHT)) return 1;
  return 0;
}
