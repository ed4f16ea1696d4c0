// The images of the objects' own textures: each model names its textures (beside the level's
// materials), and every name gets an image, so that the objects are drawn. The material comes
// from a word of the name (wood, stone, water, glass, metal, leather, skin, paper...).
#pragma once

#include <string>
#include <vector>

#include "tools/make-sample-game/sample_textures.h"

// One BMP in the data archive for each distinct name the models give (the objects' texture
// folder, "graph\obj3d\textures\"), in the order first named.
std::vector<SAMPLE_TEXTURE_FILE> SAMPLE_BuildObjectTextures(const std::vector<std::vector<std::string>>& names);
