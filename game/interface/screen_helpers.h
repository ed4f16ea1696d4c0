// The interface's screen helpers: its layout is authored in a 640 x 480 frame and converted to
// screen pixels at use (the two screen scales of screen_metrics), the book's offset added
// (interface_layout); icon sizes follow the interface scale. Main thread only.
#pragma once

#include "platform/base/types.h"

struct TEXTURE_ENTRY;

// A value times the interface scale; ScaleToInt truncates the product toward zero.
float ORV_INTERFACE_Scale(float v);
float ORV_INTERFACE_ScaleInt(s32 v);
float ORV_INTERFACE_ScaleUnsigned(u32 v);
s32 ORV_INTERFACE_ScaleToInt(float v);
// Floor at and above 0, ceiling below.
float ORV_INTERFACE_TruncToZero(float v);
// Whether the mouse lies in the rectangle of the 640 x 480 frame (the book's offset added),
// converted to the screen; its edges are inside.
bool ORV_INTERFACE_MouseInRect640(float left, float top, float right, float bottom);
// The same for a rectangle of screen pixels, as it stands.
bool ORV_INTERFACE_MouseInRectF(float left, float top, float right, float bottom);
// The book is open, combat mode is off and the mouse is over the book's page area.
bool ORV_INTERFACE_MouseOverBook();
// The texture at x, y of the 640 x 480 frame (the book's offset added), its size times the two
// screen scales, in white; nothing without the texture or its surface.
void ORV_INTERFACE_DrawBookBitmap(TEXTURE_ENTRY* texture, float x, float y, float depth);
// The texture at x, y (screen pixels), its size times the interface scale; nothing without the
// texture or its surface.
void ORV_INTERFACE_DrawIcon(TEXTURE_ENTRY* texture, float x, float y, float depth, u32 colour);
