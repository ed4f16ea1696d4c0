// Clicks on the world's objects during play: taking an item into the bags with the stealth
// action held, and using an item by the secondary button. The frame step's world-mouse
// handling and frame input call them once a frame. Main thread only.
#pragma once

#include "platform/base/types.h"

struct IO_RECORD;

struct WORLD_CLICKS {
  u32 primary_before = 0, secondary_before = 0;  // the buttons' state at the last call
  IO_RECORD* pressed = nullptr;  // the item under the cursor when the secondary button went down
};
extern WORLD_CLICKS world_clicks;

// An object leaves the game: it is no longer the object under the cursor nor the item the
// secondary button was pressed on.
void ORV_INTERFACE_ForgetObject(const IO_RECORD* io);
// A release of the secondary button over the item it was pressed on: the item hears ON
// INVENTORYUSE, unless something is dragged, it lies in an open shop's container, the held
// weapon's readying plays, or it is a pile the player cannot stack.
void ORV_INTERFACE_UseWorldItemByClick();
// A release of the primary button with an object under the cursor and nothing dragged: the
// object hears ON CLICKED; then an item, with the stealth action held and the mouse over
// neither the bags nor the book, goes into the bags (back into its container, or left where
// it lies, when they are full).
void ORV_INTERFACE_ClickWorldObject();
