// The per-room vertex buffers of the level renderer. Built after every display creation and
// released before every display release (main thread only). Nothing is built while no level
// with rooms is loaded.
#pragma once

#include "platform/d3d/d3d.h"

void HOLVA_BuildRoomBuffers(platform::d3d::IDirect3DDevice7* device);
void HOLVA_ReleaseRoomBuffers();
