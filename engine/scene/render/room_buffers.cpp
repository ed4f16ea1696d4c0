#include "engine/scene/render/room_buffers.h"

// No room exists until the level's scene is loaded: nothing to build or release yet.
void HOLVA_BuildRoomBuffers(platform::d3d::IDirect3DDevice7*) {}
void HOLVA_ReleaseRoomBuffers() {}
