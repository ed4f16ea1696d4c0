// Stand-ins of the image decoders, the surface restore and the refinement lookup. Until they
// land no image decodes (CreateTex answers null for every path not yet listed) and nothing
// gets a surface. The material keywords are in material_flags.cpp.
#include "engine/mesh/textures/texture.h"

s32 HOLVA_LoadImageData(TEXTURE_ENTRY*) { return -1; }
HRESULT HOLVA_RestoreTexture(platform::d3d::IDirect3DDevice7*, TEXTURE_ENTRY*) { return E_FAIL; }
void HOLVA_LoadRefinement(TEXTURE_ENTRY*) {}
