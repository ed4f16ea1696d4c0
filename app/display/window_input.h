// The mouse and window state that the window's message handling (CD3DApplication) keeps and
// the input object's poll reads and writes back; the frame step sets its switches at
// start-up. The state is defined with the message handling (d3d_app_messages.cpp). Main
// thread only.
#pragma once

#include "platform/base/types.h"

// What the poll reads from the application and its window and writes back there: kept by the
// window's input handling and the frame step, which own its meaning (set at start-up).
struct INPUT_WINDOW_STATE {
  s32 screen_width = 640;
  s32 screen_height = 480;
  bool full_screen = false;
  bool dinput_mouse_position = true;      // full screen: the position comes from device motion
  bool dinput_feeds_window_motion = true;  // ... and feeds the window's motion accumulators
  s32 window_motion_x = 0, window_motion_y = 0;  // the window's motion accumulators
  s32 last_window_x = 0, last_window_y = 0;      // the window's last mouse position
  u32 mouse_button_flags = 0, previous_mouse_button_flags = 0;  // MOUSE_* bits
  s32 mouse_x = 0, mouse_y = 0;  // the program-wide mouse position
};
extern INPUT_WINDOW_STATE input_window;

// The mouse-button word's bits: the bound primary and secondary actions held, a double click.
constexpr u32 MOUSE_LEFT_HELD = 0x1, MOUSE_RIGHT_HELD = 0x2, MOUSE_DOUBLE_CLICK = 0x4;

// While on, the window's mouse-button messages are kept in the button flags (on at start).
extern u8 FrameStepMessageMouse;
