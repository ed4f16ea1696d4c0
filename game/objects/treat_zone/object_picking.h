// Picking on the screen: the object under a screen point by the rectangles and projected
// faces its last drawing left, and the cursor's pick with its reach. Main thread only.
#pragma once

#include "app/math/vector.h"
#include "platform/base/types.h"

struct IO_RECORD;

// Screen picking by the rectangles and projected faces the last drawing left. Mode 0 the
// plain pick (reach 350, or 850 while a spell waits for its target; a face under the point
// beats a rectangle alone, the nearer to the player among each); mode 2 collects every
// object that could be picked into the list (at most PICK_LIST_SIZE) and answers null; mode 3
// searches only the list. A null list is the function's own. With a reference point (modes
// other than 0) only objects nearer the camera than it count. last_picked_index gets the
// index found, -1 when none.
constexpr s32 PICK_LIST_SIZE = 256;
extern s32 last_picked_index;
IO_RECORD* ORV_INTERACTIVE_FindIOAtScreenPos(const POINT& point, int mode, const HOLVA_VEC3* reference = nullptr,
                                            IO_RECORD** list = nullptr, s32* list_count = nullptr);
// The cursor's pick: nothing over the inventory; a character, or any object while no spell
// waits (outside the editor, not worn), must be nearer the player than 360 (550 while a
// spell waits). cursor_picked_index gets the index accepted, -1 when none.
extern s32 cursor_picked_index;
IO_RECORD* ORV_INTERACTIVE_GetIOUnderCursor(const POINT& point, int flags);
