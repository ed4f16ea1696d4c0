// The sample game's textures: the materials of sample_materials.h in their image formats,
// and the system images (see sample_textures.h).
#include "tools/make-sample-game/sample_textures.h"

#include <cmath>
#include <cstdio>
#include <string>

#include "tools/make-sample-game/image_writers.h"
#include "tools/make-sample-game/sample_materials.h"

namespace {

constexpr const char* kTextures = "graph\\obj3d\\textures\\";

std::vector<u8> Text(const std::string& s) { return std::vector<u8>(s.begin(), s.end()); }

// A sheet of parchment w x h: warm paper, a faint grain, a brown edge four pixels wide.
SAMPLE_IMAGE Parchment(int w, int h) {
  SAMPLE_IMAGE im;
  im.width = w, im.height = h;
  im.rgba.resize(4 * static_cast<size_t>(w) * static_cast<size_t>(h));
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      u8* p = im.At(x, y);
      const bool edge = x < 4 || y < 4 || x >= w - 4 || y >= h - 4;
      const int grain = ((x * 7 + y * 13) % 11) - 5;
      p[0] = static_cast<u8>(edge ? 120 : 232 + grain);
      p[1] = static_cast<u8>(edge ? 80 : 216 + grain);
      p[2] = static_cast<u8>(edge ? 40 : 176 + grain);
      p[3] = 255;
    }
  return im;
}

// A page's turned corner, s x s: a brown triangle toward the corner (right or left) on black,
// the colour key.
SAMPLE_IMAGE Corner(int s, bool right) {
  SAMPLE_IMAGE im;
  im.width = im.height = s;
  im.rgba.assign(4 * static_cast<size_t>(s) * static_cast<size_t>(s), 0);
  for (int y = 0; y < s; ++y)
    for (int x = 0; x < s; ++x) {
      u8* p = im.At(x, y);
      p[3] = 255;
      if ((right ? x : s - 1 - x) + y >= s - 1) p[0] = 150, p[1] = 100, p[2] = 50;
    }
  return im;
}

}  // namespace

// An arrow on black (black is the colour key), its body in a colour that turns once around
// the eight frames.
SAMPLE_IMAGE SAMPLE_CursorFrame(int i) {
  SAMPLE_IMAGE im;
  im.width = im.height = 32;
  im.rgba.assign(4 * 32 * 32, 0);
  for (int y = 0; y < 32; ++y)
    for (int x = 0; x < 32; ++x) {
      u8* p = im.At(x, y);
      p[3] = 255;
      const bool body = x <= y / 2 + 1 && y < 22;
      const bool stem = y >= 14 && y < 28 && x >= y / 2 - 3 && x <= y / 2;
      if (!body && !stem) continue;
      const bool edge = x == 0 || x == y / 2 + 1 || y == 21;
      const double a = i * 0.785398 + (x + y) * 0.05;
      p[0] = static_cast<u8>(edge ? 255 : 128 + 100 * std::sin(a));
      p[1] = static_cast<u8>(edge ? 255 : 128 + 100 * std::sin(a + 2.094));
      p[2] = static_cast<u8>(edge ? 255 : 128 + 100 * std::sin(a + 4.189));
    }
  return im;
}

// A soft round spot: value at the centre, falling to 0 at the rim with the given power, in
// grey (or the given colour); the system images of the particles and flares.
static SAMPLE_IMAGE Spot(int size, u8 r, u8 g, u8 b, double power) {
  SAMPLE_IMAGE im;
  im.width = im.height = size;
  im.rgba.assign(4 * static_cast<size_t>(size) * size, 0);
  const double c = (size - 1) / 2.0;
  for (int y = 0; y < size; ++y)
    for (int x = 0; x < size; ++x) {
      const double d = std::sqrt((x - c) * (x - c) + (y - c) * (y - c)) / c;
      const double k = d >= 1 ? 0 : std::pow(1 - d, power);
      u8* p = im.At(x, y);
      p[0] = static_cast<u8>(r * k + 0.5);
      p[1] = static_cast<u8>(g * k + 0.5);
      p[2] = static_cast<u8>(b * k + 0.5);
      p[3] = 255;
    }
  return im;
}

// The environment map of water and lava: soft interfering ripples in a cool grey.
static SAMPLE_IMAGE Ripples(int size) {
  SAMPLE_IMAGE im;
  im.width = im.height = size;
  im.rgba.assign(4 * static_cast<size_t>(size) * size, 0);
  const double w = 6.283185307179586 / size;
  for (int y = 0; y < size; ++y)
    for (int x = 0; x < size; ++x) {
      const double v = 0.5 + 0.25 * std::sin(3 * w * x + std::sin(2 * w * y)) + 0.25 * std::sin(4 * w * y + std::cos(w * x));
      u8* p = im.At(x, y);
      p[0] = static_cast<u8>(60 + 120 * v);
      p[1] = static_cast<u8>(80 + 130 * v);
      p[2] = static_cast<u8>(100 + 150 * v);
      p[3] = 255;
    }
  return im;
}

std::vector<SAMPLE_TEXTURE_FILE> SAMPLE_BuildTextures() {
  std::vector<SAMPLE_TEXTURE_FILE> out;
  auto add = [&](std::string path, std::vector<u8> bytes, bool loose = false) {
    out.push_back({std::move(path), std::move(bytes), loose});
  };
  const std::string t = kTextures;
  // The cursor: eight 8-bit BMP frames.
  for (int i = 0; i < 8; ++i) {
    char name[64];
    std::snprintf(name, sizeof name, "graph\\interface\\cursors\\cursor%02d.bmp", i);
    BMP_OPTIONS b;
    b.bits = 8;
    add(name, SAMPLE_WriteBmp(SAMPLE_CursorFrame(i), b));
  }
  // System images of the particles, flares, decals and the water's environment map.
  add("graph\\particles\\enviro.bmp", SAMPLE_WriteBmp(Ripples(64), BMP_OPTIONS{}));
  add("graph\\interface\\misc\\z-map.bmp", SAMPLE_WriteBmp(Ripples(32), BMP_OPTIONS{}));  // the water and lava layers
  // The notes' backgrounds and the book's page corners.
  add("graph\\interface\\book\\bignote.bmp", SAMPLE_WriteBmp(Parchment(300, 260), BMP_OPTIONS{}));
  add("graph\\interface\\book\\very_bignote.bmp", SAMPLE_WriteBmp(Parchment(520, 300), BMP_OPTIONS{}));
  add("graph\\interface\\book\\notice.bmp", SAMPLE_WriteBmp(Parchment(320, 220), BMP_OPTIONS{}));
  add("graph\\interface\\book\\ingame_books.bmp", SAMPLE_WriteBmp(Parchment(520, 300), BMP_OPTIONS{}));
  add("graph\\interface\\book\\left_corner.bmp", SAMPLE_WriteBmp(Corner(24, false), BMP_OPTIONS{}));
  add("graph\\interface\\book\\right_corner.bmp", SAMPLE_WriteBmp(Corner(24, true), BMP_OPTIONS{}));
  add("graph\\particles\\boom.bmp", SAMPLE_WriteBmp(Spot(64, 255, 255, 255, 1.5), BMP_OPTIONS{}));
  add("graph\\particles\\smoke.bmp", SAMPLE_WriteBmp(Spot(64, 200, 200, 200, 2.0), BMP_OPTIONS{}));
  add("graph\\particles\\flare.bmp", SAMPLE_WriteBmp(Spot(64, 255, 240, 200, 3.0), BMP_OPTIONS{}));
  add("graph\\particles\\light.bmp", SAMPLE_WriteBmp(Spot(32, 255, 255, 255, 2.0), BMP_OPTIONS{}));
  // The walls', ceilings' and window's materials, in every image format and variant the
  // readers take. BMP: 24-bit bricks (the refinement list gives them a detail texture) and
  // 8-bit stone blocks (a palette, stored top-down).
  using M = SAMPLE_MATERIAL;
  add(t + "sample_bricks.bmp", SAMPLE_WriteBmp(SAMPLE_MakeMaterial(M::BRICKS, 128, 128), BMP_OPTIONS{}));
  BMP_OPTIONS eight;
  eight.bits = 8;
  eight.top_down = true;
  SAMPLE_IMAGE ashlar = SAMPLE_MakeMaterial(M::ASHLAR, 64, 64);
  SAMPLE_ReduceTo256Colours(&ashlar);
  add(t + "sample_ashlar8.bmp", SAMPLE_WriteBmp(ashlar, eight));
  // JPEG: baseline plaster and progressive flagstones.
  add(t + "sample_plaster.jpg", SAMPLE_WriteJpeg(SAMPLE_MakeMaterial(M::PLASTER, 256, 128), 85, false));
  add(t + "sample_stone.jpg", SAMPLE_WriteJpeg(SAMPLE_MakeMaterial(M::FLAGSTONES, 128, 128), 80, true));
  // TGA: run-length with alpha, a barred window.
  TGA_OPTIONS tga;
  tga.run_length = true;
  add(t + "sample_window.tga", SAMPLE_WriteTga(SAMPLE_MakeMaterial(M::WINDOW, 64, 64), tga));
  // PNG, loose files only: grey, RGB, palette, grey with alpha, RGBA. A texture asked for as
  // ".bmp" is taken from the PNG of the same name.
  SAMPLE_IMAGE beams = SAMPLE_MakeMaterial(M::BEAMS, 128, 128);
  SAMPLE_ReduceTo256Colours(&beams);
  const struct {
    const char* name;
    int type;
    SAMPLE_IMAGE image;
  } pngs[] = {{"sample_limewash.png", 0, SAMPLE_MakeMaterial(M::LIMEWASH, 128, 128)},
              {"sample_rubble.png", 2, SAMPLE_MakeMaterial(M::RUBBLE, 128, 128)},
              {"sample_beams.png", 3, beams},
              {"sample_soot.png", 4, SAMPLE_MakeMaterial(M::SOOT, 128, 128)},
              {"sample_glass.png", 6, SAMPLE_MakeMaterial(M::GLASS, 128, 128)}};
  for (const auto& p : pngs) {
    PNG_OPTIONS o;
    o.colour_type = p.type;
    o.idat_size = 4096;
    add(t + p.name, SAMPLE_WritePng(p.image, o), true);
  }
  // The refinement lists and the detail texture they name.
  add(t + "refinement\\detail_stone.bmp", SAMPLE_WriteBmp(SAMPLE_MakeMaterial(M::GRAIN, 64, 64), BMP_OPTIONS{}));
  add(t + "refinement\\GlobalRefinement.ini", Text("\"BRICKS\"\r\n\"detail_stone\"\r\n\r\n//\r\n"));
  add(t + "refinement\\Refinement.ini", Text("\"SAMPLE_STONE\"\r\n\"detail_stone\"\r\n//\r\n"));
  return out;
}
