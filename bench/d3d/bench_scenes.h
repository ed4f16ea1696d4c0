// The scenes of the device benchmark, described once and drawn by both sides: the software
// device and Mesa's llvmpipe (through OSMesa) get the same vertices, textures and states.
//
// The full-screen scenes (32-bit target, 24-bit z): textured triangles of one cell size,
// opaque or additive with table fog. The level scenes (16-bit 565 target, 16-bit z): 8,000
// triangles in four full-screen layers drawn back to front, each layer in perspective
// (rhw from 0.25 at the top to 1 at the bottom), with the states a level draws with.
// The screen scenes (32-bit target, no depth): one textured rectangle over the whole screen, as
// the interface draws a menu's background or a fade: a 1024 x 512 picture (its top left
// 640 x 480 shown) filtered bilinearly, clamped at its edges, opaque or blended by its alpha.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace bench {

enum class Kind {
  Opaque,      // one texture times diffuse
  AddFog,      // the same, ONE/ONE blending, no z writes, linear table fog
  Lightmap,    // texture times diffuse, times a lightmap on coordinate set 1
  ColourKey,   // keyed texels (black) discarded; the other side: alpha test on alpha 0
  AlphaBlend,  // SRCALPHA / INVSRCALPHA, alpha from the diffuse colour, no z writes
  Water,       // three stages (MODULATE, MODULATE4X, MODULATE), DESTCOLOR / ONE blending
  Mip,         // minified through a mip chain: nearest level, bilinear within it
  Screen,      // the screen rectangle, opaque
  ScreenBlend, // the same, SRCALPHA / INVSRCALPHA with the diffuse alpha at one half
};

struct SCENE {
  Kind kind;
  int w, h;
  int cell = 0;  // full-screen scenes: the triangles' cell size in pixels
  bool Screen() const { return kind == Kind::Screen || kind == Kind::ScreenBlend; }
  bool Level() const { return kind != Kind::Opaque && kind != Kind::AddFog && !Screen(); }
};

std::string Name(const SCENE& s);

// Vertex as both sides read it: pre-transformed position, diffuse, three coordinate sets
// (the device's format 0x344).
struct VERTEX {
  float x, y, z, rhw;
  uint32_t colour;
  float uv[3][2];
};

std::vector<VERTEX> Vertices(const SCENE& s);  // a triangle list

// A 565 texture with its mip levels (level 0 first); key: black texels are keyed.
struct TEXTURE {
  int w, h;
  std::vector<std::vector<uint16_t>> levels;
};
const TEXTURE& BaseTexture();      // 256 x 256
const TEXTURE& LightmapTexture();  // 64 x 64, smooth
const TEXTURE& KeyedTexture();     // 256 x 256, black holes
const TEXTURE& MipTexture();       // 256 x 256 with its 8 smaller levels
const TEXTURE& ScreenTexture();    // 1024 x 512, a smooth picture
uint32_t Expand565(uint16_t p);    // 0xFFRRGGBB

constexpr uint32_t kLevelClear = 0xFF426184u;  // exact in 565
constexpr uint32_t kFogColour = 0x00406080u;

// One frame of a side as 0xRRGGBB per pixel, top row first.
using IMAGE = std::vector<uint32_t>;
// Mean absolute difference per channel of two images of the same size, in 8-bit units or,
// for images read from 565 targets (steps565), in steps of the target's channels: there
// two sides that each round correctly can differ by one step (8 or 4 in 8-bit units).
double MeanDifference(const IMAGE& a, const IMAGE& b, bool steps565 = false);

// The two sides: the constructor sets up the target, textures and states; Frame() draws
// one frame and waits until it is finished; Image() reads it back.
class OursSide {
 public:
  explicit OursSide(const SCENE& s);
  ~OursSide();
  void Frame();
  IMAGE Image() const;
  struct Impl;

 private:
  Impl* impl_;
};

class MesaSide {
 public:
  explicit MesaSide(const SCENE& s);
  ~MesaSide();
  bool Ok() const;
  void Frame();
  IMAGE Image() const;
  struct Impl;

 private:
  Impl* impl_;
};

}  // namespace bench
