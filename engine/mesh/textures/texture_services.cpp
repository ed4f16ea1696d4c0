// The material keywords of texture names belong to the object records; until they land no
// name carries material bits.
#include "engine/mesh/textures/texture.h"

u32 HOLVA_TextureMaterialFlags(const char*) { return 0; }
