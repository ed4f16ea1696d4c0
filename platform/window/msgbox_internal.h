// What the window layer tells the message boxes: how to find the SDL window of a main
// window handle, so that a box is shown over its owner.
#pragma once

#include "platform/base/types.h"

struct SDL_Window;

namespace platform::window {

// lookup may be null (boxes then have no parent window). Main thread only.
void SetMessageBoxParentLookup(SDL_Window* (*lookup)(HWND owner));

}  // namespace platform::window
