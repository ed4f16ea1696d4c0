// The interface's input of a frame of play, as far as the interface has it: the heads-up
// display's hotspot cleared, the display's and the cinemascope borders' slides moved, the open
// note's hotspot found, then a click on a world object served. The frame step calls it once a frame while no menu shows.
// Main thread only.
#pragma once

#include "platform/base/types.h"

// The heads-up display's element under the mouse this frame: 0 none (cleared every frame),
// HUD_HOTSPOT_NOTE over the open note.
extern s32 hud_hotspot;
constexpr s32 HUD_HOTSPOT_NOTE = 11;
// The cursor to draw: 2 the interaction cursor, over what can be clicked.
extern s32 cursor_kind;

// One step of a slide 0..100 in its direction (1 out or in, -1 back), by 0.1 a millisecond of
// the frame; at an end it stops there and its direction becomes 0.
void ORV_INTERFACE_StepSlide(float* offset, s32* direction, float frame_ms);
// 1 only after an editor level load; 0 in play.
int ORV_INTERFACE_ProcessFrameInput();
