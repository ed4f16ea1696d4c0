// Shared values of the in-game interface read by the application layer: where the interface's
// 640 x 480 layout sits (offset, in layout units) and how much its bitmaps are enlarged. The
// interface sets them when the display changes; main thread only.
#pragma once

struct INTERFACE_LAYOUT {
  float offset_x = 0.0f;
  float offset_y = 0.0f;
  float scale = 1.0f;
};

inline INTERFACE_LAYOUT interface_layout;
