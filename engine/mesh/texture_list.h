// The texture list: every texture the program made, with its device surfaces (main thread
// only).
#pragma once

#include "platform/d3d/d3d.h"

// Builds every texture's surfaces again on a new device.
void HOLVA_ReloadAllTextures(platform::d3d::IDirect3DDevice7* device);
// Releases every texture's device surfaces (before the display goes away).
void HOLVA_ReleaseAllTextureSurfaces();
