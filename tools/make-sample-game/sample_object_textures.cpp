// The objects' texture images: a level material for the words that have one, else a fine
// grain tinted in the colour the word suggests.
#include "tools/make-sample-game/sample_object_textures.h"

#include <cctype>
#include <set>

#include "tools/make-sample-game/image_writers.h"
#include "tools/make-sample-game/sample_materials.h"

namespace {

constexpr int kSize = 64;

struct Look {
  const char* word;
  bool material;  // a level material, else the grain tinted
  SAMPLE_MATERIAL kind;
  u8 rgb[3];
};
// The first word found in the name wins.
const Look kLooks[] = {
    {"WATER", true, SAMPLE_MATERIAL::WATER, {}},
    {"GLASS", true, SAMPLE_MATERIAL::GLASS, {}},
    {"STONE", true, SAMPLE_MATERIAL::ASHLAR, {}},
    {"WOOD", true, SAMPLE_MATERIAL::PLANKS, {}},
    {"GOLD", false, SAMPLE_MATERIAL::GRAIN, {230, 180, 40}},
    {"BRASS", false, SAMPLE_MATERIAL::GRAIN, {200, 160, 70}},
    {"IRON", false, SAMPLE_MATERIAL::GRAIN, {110, 110, 120}},
    {"BLADE", false, SAMPLE_MATERIAL::GRAIN, {190, 195, 205}},
    {"LEATHER", false, SAMPLE_MATERIAL::GRAIN, {120, 75, 40}},
    {"SKIN", false, SAMPLE_MATERIAL::GRAIN, {215, 170, 135}},
    {"PAPER", false, SAMPLE_MATERIAL::GRAIN, {235, 225, 195}},
    {"MARKER", false, SAMPLE_MATERIAL::GRAIN, {60, 200, 90}},
};
const Look kDefault = {"", false, SAMPLE_MATERIAL::GRAIN, {160, 150, 140}};

std::string Upper(std::string s) {
  for (char& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return s;
}

const Look& LookOf(const std::string& name) {
  const std::string upper = Upper(name);
  for (const Look& l : kLooks)
    if (upper.find(l.word) != std::string::npos) return l;
  return kDefault;
}

SAMPLE_IMAGE Image(const Look& look) {
  SAMPLE_IMAGE image = SAMPLE_MakeMaterial(look.kind, kSize, kSize);
  if (look.material) return image;
  // The grain lies about mid-grey: it scales the colour by about 0.75 to 1.25.
  for (int y = 0; y < image.height; ++y)
    for (int x = 0; x < image.width; ++x) {
      u8* p = image.At(x, y);
      for (int k = 0; k < 3; ++k) {
        const int v = look.rgb[k] * (p[k] + 384) / 512;
        p[k] = static_cast<u8>(v > 255 ? 255 : v < 16 ? 16 : v);  // never pure black: no colour key
      }
      p[3] = 255;
    }
  return image;
}

}  // namespace

std::vector<SAMPLE_TEXTURE_FILE> SAMPLE_BuildObjectTextures(const std::vector<std::vector<std::string>>& names) {
  std::vector<SAMPLE_TEXTURE_FILE> out;
  std::set<std::string> done;
  for (const std::vector<std::string>& list : names)
    for (const std::string& name : list) {
      if (name.empty() || !done.insert(Upper(name)).second) continue;
      out.push_back({"graph\\obj3d\\textures\\" + name + ".bmp", SAMPLE_WriteBmp(Image(LookOf(name)), BMP_OPTIONS{}), false});
    }
  return out;
}
