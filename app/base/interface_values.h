// Shared values of the in-game interface that the application and renderers read. The
// interface owns them (main thread only).
#pragma once

#include "platform/base/types.h"

constexpr s32 INTERFACE_BOOK_MAP_PAGE = 2;
constexpr u16 INTERFACE_FLAG_BOOK_OPEN = 0x1;  // in the player's interface flags (player.interface_flags)

extern s32 g_book_page;             // the book's current page
