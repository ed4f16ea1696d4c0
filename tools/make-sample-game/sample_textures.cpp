// The sample game's textures: the materials of sample_materials.h in their image formats,
// and the system images (see sample_textures.h).
#include "tools/make-sample-game/sample_textures.h"

#include <algorithm>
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

namespace {

SAMPLE_IMAGE Black(int w, int h) {
  SAMPLE_IMAGE im;
  im.width = w;
  im.height = h;
  im.rgba.assign(4 * static_cast<size_t>(w) * h, 0);
  for (size_t i = 3; i < im.rgba.size(); i += 4) im.rgba[i] = 255;
  return im;
}

void Put(SAMPLE_IMAGE* im, int x, int y, u8 r, u8 g, u8 b) {
  u8* p = im->At(x, y);
  p[0] = r;
  p[1] = g;
  p[2] = b;
}

// An arrow pointing left (or right), gold with a lighter rim.
SAMPLE_IMAGE Arrow(bool right) {
  SAMPLE_IMAGE im = Black(16, 16);
  for (int y = 1; y < 15; ++y) {
    const int half = y <= 7 ? y : 15 - y;  // the triangle's reach at this row
    for (int d = 0; d <= half; ++d) {
      const int x = right ? 3 + d : 12 - d;
      const bool rim = d == half || y == 1 || y == 14;
      Put(&im, x, y, rim ? 255 : 220, rim ? 235 : 180, rim ? 170 : 90);
    }
  }
  return im;
}

// A cell of the slider: a filled bar (on) or its outline (off), one dark column between cells.
SAMPLE_IMAGE Cell(bool on) {
  SAMPLE_IMAGE im = Black(10, 16);
  for (int y = 2; y < 14; ++y)
    for (int x = 1; x < 9; ++x) {
      const bool edge = x == 1 || x == 8 || y == 2 || y == 13;
      if (on) Put(&im, x, y, edge ? 240 : 200, edge ? 210 : 160, edge ? 130 : 70);
      else if (edge) Put(&im, x, y, 110, 95, 60);
    }
  return im;
}

// What the console's background leaves of the picture beneath (it darkens by the colour):
// about a third in the middle, less towards the edges; never black, which would be keyed out.
SAMPLE_IMAGE ConsoleBackground() {
  SAMPLE_IMAGE im = Black(64, 64);
  for (int y = 0; y < 64; ++y)
    for (int x = 0; x < 64; ++x) {
      const double dx = (x - 31.5) / 31.5, dy = (y - 31.5) / 31.5;
      const double edge = std::min(1.0, std::sqrt(dx * dx * dx * dx + dy * dy * dy * dy));
      const u8 v = static_cast<u8>(160 + 60 * edge);
      Put(&im, x, y, v, static_cast<u8>(v - 8), static_cast<u8>(v - 16));
    }
  return im;
}

// The border added over the console: two thin gold lines around the edges.
SAMPLE_IMAGE ConsoleBorder() {
  SAMPLE_IMAGE im = Black(128, 128);
  for (int y = 0; y < 128; ++y)
    for (int x = 0; x < 128; ++x) {
      const int d = std::min(std::min(x, 127 - x), std::min(y, 127 - y));
      if (d == 0) Put(&im, x, y, 150, 120, 60);
      else if (d == 3) Put(&im, x, y, 90, 70, 35);
    }
  return im;
}

// The check box: a gold outline, filled with a lighter square when on.
SAMPLE_IMAGE CheckBox(bool on) {
  SAMPLE_IMAGE im = Black(32, 32);
  for (int y = 4; y < 28; ++y)
    for (int x = 4; x < 28; ++x) {
      const bool edge = x < 6 || x > 25 || y < 6 || y > 25;
      const bool inner = x >= 10 && x <= 21 && y >= 10 && y <= 21;
      if (edge) Put(&im, x, y, 200, 170, 90);
      else if (on && inner) Put(&im, x, y, 240, 220, 150);
    }
  return im;
}

}  // namespace

const char* SAMPLE_MenuImagePath(int which) {
  static const char* const kPaths[SAMPLE_MENU_IMAGES] = {
      "graph\\interface\\menus\\menu_slider_button_left.bmp",
      "graph\\interface\\menus\\menu_slider_button_right.bmp",
      "graph\\interface\\menus\\menu_slider_on.bmp",
      "graph\\interface\\menus\\menu_slider_off.bmp",
      "graph\\interface\\menus\\menu_console_background.bmp",
      "graph\\interface\\menus\\menu_console_background_border.bmp",
      "graph\\interface\\menus\\menu_checkbox_off.bmp",
      "graph\\interface\\menus\\menu_checkbox_on.bmp",
  };
  return which >= 0 && which < SAMPLE_MENU_IMAGES ? kPaths[which] : "";
}

SAMPLE_IMAGE SAMPLE_MenuImage(int which) {
  switch (which) {
    case SAMPLE_MENU_ARROW_LEFT: return Arrow(false);
    case SAMPLE_MENU_ARROW_RIGHT: return Arrow(true);
    case SAMPLE_MENU_CELL_ON: return Cell(true);
    case SAMPLE_MENU_CELL_OFF: return Cell(false);
    case SAMPLE_MENU_CONSOLE_BACKGROUND: return ConsoleBackground();
    case SAMPLE_MENU_CONSOLE_BORDER: return ConsoleBorder();
    case SAMPLE_MENU_CHECK_OFF: return CheckBox(false);
    case SAMPLE_MENU_CHECK_ON: return CheckBox(true);
    default: return Black(1, 1);
  }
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
  // The menu widgets' bitmaps.
  for (int i = 0; i < SAMPLE_MENU_IMAGES; ++i) add(SAMPLE_MenuImagePath(i), SAMPLE_WriteBmp(SAMPLE_MenuImage(i), BMP_OPTIONS{}));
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
