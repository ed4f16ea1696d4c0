// What the other platform stand-ins need from the window layer: the SDL window behind a
// handle, the mapping of a scaled frame onto it, and the presented-frame notice.
#pragma once

#include "platform/base/types.h"

struct SDL_Window;

namespace platform::window {

// The window's SDL window; null for a memory-only window or a stale handle.
SDL_Window* SdlWindowOf(HWND window);

// The display layer draws a frame of frame_width x frame_height into the destination
// rectangle dest (window pixels); mouse positions and the client rectangle are then given
// in frame pixels. A frame size of 0 ends the mapping.
void SetFrameMapping(HWND window, s32 frame_width, s32 frame_height, const RECT& dest);

// One frame was presented on the window (counts towards ORV_CLOSE_AFTER_FRAMES).
void NotifyFramePresented(HWND window);
// Frames presented since the window was created.
u64 PresentedFrames(HWND window);

// Called just before the SDL window of a window is destroyed (the display layer frees what
// it drew the window with). One hook; null removes it.
void SetWindowDestroyHook(void (*hook)(HWND window));

// Whether SDL's video subsystem is up (the window layer starts it when it first needs it).
bool EnsureVideo();

}  // namespace platform::window
