// Panels: a row of elements (a label and its control, a bottom row of buttons) in one
// rectangle that encloses them.
#include <algorithm>

#include "game/menus/widgets/menu_widgets.h"

// Groups child elements that the panel owns and treats them as one: adding a child recomputes the
// enclosing rectangle, and moving, ticking and drawing are passed on to the children. Hit tests,
// shortcuts and identifier searches answer with the child concerned, so callers deal with that
// child and not with the panel. The flags in centred_ run parallel to children, so both lists must
// grow together.
CMenuPanel::CMenuPanel() : CMenuElement(-1) {}

CMenuPanel::~CMenuPanel() {
  for (CMenuElement* c : children) delete c;
}

void CMenuPanel::AddElement(CMenuElement* child) {
  if (!child) return;
  children.push_back(child);
  centred_.push_back(true);
  Enclose();
  // The centred children stand in the middle of the panel's height.
  for (size_t i = 0; i < children.size(); ++i) {
    if (!centred_[i]) continue;
    CMenuElement* c = children[i];
    c->PlaceAt(static_cast<float>(c->rect.left),
               static_cast<float>(rect.top + (ORV_MENU_ZoneHeight(this) - ORV_MENU_ZoneHeight(c)) / 2));
  }
  // Centring can shrink the rectangle, so it is taken again. Two centred children 20 high at tops
  // 100 and 130 span 100 to 150, both move to 115, and the panel ends as 115 to 135.
  Enclose();
}

void CMenuPanel::AddElementNoCenter(CMenuElement* child) {
  if (!child) return;
  children.push_back(child);
  centred_.push_back(false);
  Enclose();
}

void CMenuPanel::Enclose() {
  if (children.empty()) return;
  rect = children.front()->rect;
  for (const CMenuElement* c : children) {
    rect.left = std::min(rect.left, c->rect.left);
    rect.top = std::min(rect.top, c->rect.top);
    rect.right = std::max(rect.right, c->rect.right);
    rect.bottom = std::max(rect.bottom, c->rect.bottom);
  }
}

void CMenuPanel::Offset(s32 dx, s32 dy) {
  CMenuElement::Offset(dx, dy);
  for (CMenuElement* c : children) c->Offset(dx, dy);
}

CMenuZone* CMenuPanel::HitTest(s32 x, s32 y) {
  if (!enabled) return nullptr;
  for (CMenuElement* c : children)
    if (c->clickable)
      if (CMenuZone* hit = c->HitTest(x, y)) return hit;
  return nullptr;
}

CMenuElement* CMenuPanel::CheckShortcut() {
  for (CMenuElement* c : children)
    if (CMenuElement* fired = c->CheckShortcut()) return fired;
  return nullptr;
}

void CMenuPanel::Tick(s32 elapsed_ms) {
  for (CMenuElement* c : children) c->Tick(elapsed_ms);
  // A child's Tick may move it, so the rectangle follows afterwards.
  Enclose();
}

void CMenuPanel::Draw() {
  if (!ORV_MENU_WidgetsMayDraw()) return;
  for (CMenuElement* c : children) c->Draw();
}

CMenuElement* CMenuPanel::FindById(s32 wanted) {
  for (CMenuElement* c : children)
    if (CMenuElement* found = c->FindById(wanted)) return found;
  return nullptr;
}
