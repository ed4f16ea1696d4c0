// The frame step: everything the game does in one frame, run by the application's frame hook
// between the framework's cooperative test and its presentation.
//
// For now it does the least a frame needs: it begins a scene, clears the target and the
// z-buffer to the clear colour, ends the scene and counts the frame rate. The full frame step
// replaces this file. Main thread only.
#pragma once

#include "platform/base/types.h"

class CD3DApplication;

// The colour the frame is cleared to (0x00RRGGBB).
extern u32 FrameStepClearColour;
// While on, the window's mouse-button messages are kept in the button flags (on at start).
extern u8 FrameStepMessageMouse;

// One frame on the application's device: 0, or the device's failure.
HRESULT KREPA_RunFrameStep(CD3DApplication* app);
