/*
 * Turns interface positions and sizes into screen pixels, tests the mouse against rectangles and
 * draws interface textures. Sizes that follow the interface use the single layout scale, while
 * positions in the 640 x 480 frame take the book's offset and then one scale per axis. The mouse
 * tests all end in one comparison of plain pixels. Layout, metrics and mouse are read afresh at
 * each call, so nothing here goes stale when they change.
 */
#include "game/interface/screen_helpers.h"

#include <cmath>

#include "app/base/interface_values.h"
#include "app/base/player_record.h"
#include "app/base/screen_metrics.h"
#include "app/display/window_input.h"
#include "app/draw/draw.h"
#include "app/textures/texture_entry.h"

float ORV_INTERFACE_Scale(float v) { return v * interface_layout.scale; }
float ORV_INTERFACE_ScaleInt(s32 v) { return static_cast<float>(v) * interface_layout.scale; }
float ORV_INTERFACE_ScaleUnsigned(u32 v) { return static_cast<float>(v) * interface_layout.scale; }
// The cast drops the fraction on both sides of zero: at scale 1.5, 5 gives 7 and -5 gives -7.
s32 ORV_INTERFACE_ScaleToInt(float v) { return static_cast<s32>(v * interface_layout.scale); }
float ORV_INTERFACE_TruncToZero(float v) { return v >= 0 ? std::floor(v) : std::ceil(v); }

bool ORV_INTERFACE_MouseInRectF(float left, float top, float right, float bottom) {
  const float x = static_cast<float>(input_window.mouse_x), y = static_cast<float>(input_window.mouse_y);
  return x >= left && x <= right && y >= top && y <= bottom;
}

bool ORV_INTERFACE_MouseInRect640(float left, float top, float right, float bottom) {
  const float ox = interface_layout.offset_x, oy = interface_layout.offset_y;
  const float sx = screen_metrics.scale_x, sy = screen_metrics.scale_y;
  // The scales are not exact in float (1024 / 640 is a hair above 1.6), so an edge that lands on
  // a whole pixel could fall a hair past it: the edges are widened by far less than a pixel.
  constexpr float kEdge = 1.0f / 256;
  // The offset is in frame units, so it is added before scaling. DrawBookBitmap uses the same
  // order, which keeps a bitmap and its mouse rectangle aligned.
  return ORV_INTERFACE_MouseInRectF((ox + left) * sx - kEdge, (oy + top) * sy - kEdge, (ox + right) * sx + kEdge,
                                    (oy + bottom) * sy + kEdge);
}

bool ORV_INTERFACE_MouseOverBook() {
  const u16 f = player.interface_flags;
  return (f & INTERFACE_FLAG_BOOK_OPEN) && !(f & INTERFACE_FLAG_COMBAT) &&
         ORV_INTERFACE_MouseInRect640(99, 65, 599, 372);
}

void ORV_INTERFACE_DrawIcon(TEXTURE_ENTRY* texture, float x, float y, float depth, u32 colour) {
  if (!texture || !texture->surface) return;
  // Only the size is scaled here: at scale 1.5 a 32-wide texture covers 48 pixels.
  HOLVA_DrawTexturedRect(HOLVA_CurrentDevice(), x, y, ORV_INTERFACE_ScaleInt(texture->width),
                         ORV_INTERFACE_ScaleInt(texture->height), depth, texture, colour);
}

void ORV_INTERFACE_DrawBookBitmap(TEXTURE_ENTRY* texture, float x, float y, float depth) {
  if (!texture || !texture->surface) return;
  const float sx = screen_metrics.scale_x, sy = screen_metrics.scale_y;
  HOLVA_DrawTexturedRect(HOLVA_CurrentDevice(), (interface_layout.offset_x + x) * sx,
                         (interface_layout.offset_y + y) * sy, static_cast<float>(texture->width) * sx,
                         static_cast<float>(texture->height) * sy, depth, texture, 0xFFFFFFFFu);
}
