// What the window layer tells the message boxes: how to find the SDL window of a main
// window handle, so that a box is shown over its owner.
#pragma once

#include "platform/base/types.h"

struct SDL_Window;

namespace platform::window {

// lookup may be null (boxes then have no parent window). Main thread only.
void SetMessageBoxParentLookup(SDL_Window* (*lookup)(HWND owner));

// True once after a box on the display was ended by the system's request to end (SIGTERM,
// SIGINT): the window layer then closes its window as that request does (WM_CLOSE with
// CLOSE_FROM_SYSTEM), as soon as there is a window to close. Main thread only.
bool TakeSystemEndRequest();

}  // namespace platform::window
