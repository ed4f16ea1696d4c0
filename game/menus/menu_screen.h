// The menu screen's frame values, kept by the menus for the process: the menu frame's times
// and the switch that holds every widget's drawing. The main menu's frame sets them; the
// widgets and consoles read them. Main thread only.
#pragma once

#include "platform/base/types.h"

struct MENU_SCREEN {
  float previous_time = 0;  // ms
  float frame_time = 0;     // ms
  float elapsed = 0;        // frame time - previous time, never negative
  bool skip_drawing = false;  // set by a load; cleared at the end of each menu frame
};
extern MENU_SCREEN menu_screen;
