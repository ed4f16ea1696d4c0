// The drawing layer's device pointer and render-state setters (main thread only).
#pragma once

#include "platform/d3d/d3d.h"

// The device every drawing goes to; set by the application's device set-up.
extern platform::d3d::IDirect3DDevice7* HOLVA_Device;

// Texture addressing of stage 0 (1 wrap, 2 mirror, 3 clamp) on the drawing device.
void HOLVA_SetTextureAddressing(DWORD mode);
// The z-bias render state, cached: the device is told only when the value changes.
void HOLVA_SetDepthBias(DWORD bias);
