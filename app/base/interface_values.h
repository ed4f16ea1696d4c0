// Shared values of the in-game interface that the application layers and the renderers read:
// the book's page, and where the interface's 640 x 480 layout sits (offset, in layout units)
// and how much its bitmaps are enlarged. The interface (game/interface) owns and sets them
// (the layout when the display changes); main thread only.
#pragma once

#include "platform/base/types.h"

constexpr s32 INTERFACE_BOOK_MAP_PAGE = 2;
// Bits of the player's interface flags (player.interface_flags).
constexpr u16 INTERFACE_FLAG_BOOK_OPEN = 0x1;
constexpr u16 INTERFACE_FLAG_BAG_SINGLE = 0x2;  // the single-bag view
constexpr u16 INTERFACE_FLAG_BAG_ALL = 0x4;     // all bags stacked
constexpr u16 INTERFACE_FLAG_GAUGES = 0x20;     // the life and mana gauges are shown
constexpr u16 INTERFACE_FLAG_COMBAT = 0x40;     // combat mode: weapon ready
constexpr u16 INTERFACE_FLAG_STEALING = 0x100;  // taking from another character's container

extern s32 book_page;             // the book's current page

struct INTERFACE_LAYOUT {
  float offset_x = 0.0f;
  float offset_y = 0.0f;
  float scale = 1.0f;
};

inline INTERFACE_LAYOUT interface_layout;
