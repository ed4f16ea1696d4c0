// The owned element list of every container.
#include "game/menus/widgets/menu_containers.h"

// Frees each element once, so an element must come from new and must not be added twice or to a
// second list.
CMenuAllZone::~CMenuAllZone() {
  for (CMenuElement* z : zones) delete z;
}

void CMenuAllZone::Add(CMenuElement* element) {
  if (element) zones.push_back(element);
}

CMenuElement* CMenuAllZone::HitTest(s32 x, s32 y) const {
  for (CMenuElement* z : zones) {
    if (!z->clickable || !z->enabled) continue;
    // The first element that answers ends the search, even if its hit is no CMenuElement: the cast
    // then gives null.
    if (CMenuZone* hit = z->HitTest(x, y)) return dynamic_cast<CMenuElement*>(hit);
  }
  return nullptr;
}

CMenuElement* CMenuAllZone::FindById(s32 id) const {
  for (CMenuElement* z : zones)
    if (CMenuElement* found = z->FindById(id)) return found;
  return nullptr;
}

void CMenuAllZone::Offset(s32 dx, s32 dy) {
  for (CMenuElement* z : zones) z->Offset(dx, dy);
}
