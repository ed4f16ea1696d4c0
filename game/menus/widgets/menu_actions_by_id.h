// What a click on an element does by its id: each page installs its actions here, one per
// widget kind and id (the same id may mean one thing on a slider and another on a check
// button). Clicks play the menu click sample first (a text of id 1 excepted: its action
// plays it last). The table starts from the install list of menu_actions_by_id.cpp.
// Main thread only.
#pragma once

#include "platform/base/types.h"

class CMenuElement;

enum MENU_ACTION_KIND : int {
  MENU_ON_TEXT_CLICK,
  MENU_ON_TEXT_DOUBLE_CLICK,
  MENU_ON_TEXT_HIGHLIGHT,  // drawn highlighted this frame (a save row's thumbnail)
  MENU_ON_SLIDER,
  MENU_ON_SELECTOR,
  MENU_ON_CHECK,
  MENU_ACTION_KINDS
};

// Answers whether the console stays busy (the element keeps its selection).
using MENU_ACTION = bool (*)(CMenuElement* element);

// Installs (or, with null, removes) the action of that kind and id.
void ORV_MENU_SetAction(MENU_ACTION_KIND kind, s32 id, MENU_ACTION action);
// The table back to the install list.
void ORV_MENU_InstallActions();
// A click's action: the click sample, then the action installed for the element's id;
// false when there is none.
bool ORV_MENU_ClickById(MENU_ACTION_KIND kind, CMenuElement* element);
// A double click's or highlight's action, without a sample; false when there is none.
bool ORV_MENU_RunAction(MENU_ACTION_KIND kind, CMenuElement* element);
