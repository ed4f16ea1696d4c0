// Internal helpers of the text layer: the back buffer's device context and the line breaker
// shared by drawing and measuring.
#pragma once

#include <functional>

#include "app/text/text.h"

namespace orv_text {

// A device context on the surface for a scope (dc null for a null surface or when the surface
// gives none). The text layer's usual surface is the back buffer (HOLVA_BackBuffer).
struct SurfaceDC {
  explicit SurfaceDC(platform::ddraw::IDirectDrawSurface7* s);
  ~SurfaceDC();
  SurfaceDC(const SurfaceDC&) = delete;
  SurfaceDC& operator=(const SurfaceDC&) = delete;
  HDC dc = nullptr;
  platform::ddraw::IDirectDrawSurface7* surface = nullptr;
};

// One line of wrapped text: units [start, end) are drawn; the next line starts at next.
// next == end + 1 when the break consumed a character (line feed, "*", a space).
struct LINE {
  int start = 0, end = 0, next = 0;
};

// Breaks the line that starts at start. width_of gives one unit's width.
LINE NextLine(const char16_t* text, int length, int start, int x, int right,
              const std::function<int(char16_t)>& width_of);

}  // namespace orv_text
