// Stand-ins of the image decoders, the surface restore, the refinement lookup and the
// material keywords. Until they land no image decodes (CreateTex answers null for every path
// not yet listed), nothing gets a surface and no name carries material bits.
#include "engine/mesh/textures/texture.h"

s32 HOLVA_LoadImageData(TEXTURE_ENTRY*) { return -1; }
HRESULT HOLVA_RestoreTexture(platform::d3d::IDirect3DDevice7*, TEXTURE_ENTRY*) { return E_FAIL; }
void HOLVA_LoadRefinement(TEXTURE_ENTRY*) {}
u32 HOLVA_TextureMaterialFlags(const char*) { return 0; }
