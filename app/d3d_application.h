// The application object's base class: the part that exists so far is the nested pause
// that modal boxes use. The display framework grows this class (window, device, message
// loop, frame rendering); the game's application class derives from it.
//
// Main thread only.
#pragma once

#include "platform/base/types.h"

class CD3DApplication {
 public:
  CD3DApplication();
  virtual ~CD3DApplication() = default;
  CD3DApplication(const CD3DApplication&) = delete;
  CD3DApplication& operator=(const CD3DApplication&) = delete;

  // Nested pause around modal boxes and power suspension. The first pause holds rendering
  // (ready off) and the game clock; only the last resume lets them run again, restoring
  // the ready switch as it was before the first pause. A resume without a pause is ignored.
  virtual void Pause(bool pause);

  const char* caption = "HOLVA Application";  // window title and framework box caption
  HWND main_window = nullptr;
  BOOL active = 0;  // the window is shown and not minimised
  BOOL ready = 0;   // the display exists and rendering may proceed

 private:
  BOOL ready_before_pause_ = 0;
};

// The one application object, null until start-up designates it. Boxes that pause the
// application show nothing while it is null.
extern CD3DApplication* ApplicationObject;

// How many pauses are open; 0 when the application runs.
extern s32 PauseCount;
