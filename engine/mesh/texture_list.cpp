#include "engine/mesh/texture_list.h"

// The list is empty until textures are loaded: nothing to restore or release yet.
void HOLVA_ReloadAllTextures(platform::d3d::IDirect3DDevice7*) {}
void HOLVA_ReleaseAllTextureSurfaces() {}
