// Writers of the four image formats the texture readers take, for the sample game, the
// texture tests (which synthesise every variant they decode) and the benchmark. Images are
// given as 8-bit RGBA, row 0 at the top. Deterministic: the same bytes for the same input.
#pragma once

#include <string>
#include <vector>

#include "platform/base/types.h"

struct SAMPLE_IMAGE {
  int width = 0, height = 0;
  std::vector<u8> rgba;  // 4 x width x height
  u8* At(int x, int y) { return rgba.data() + 4 * (static_cast<size_t>(y) * width + x); }
  const u8* At(int x, int y) const { return rgba.data() + 4 * (static_cast<size_t>(y) * width + x); }
};

// A procedural image: pattern 0 bricks, 1 rings, 2 noise-like marble, 3 a gradient with an
// alpha ramp; alpha 255 except for pattern 3.
SAMPLE_IMAGE SAMPLE_MakePattern(int width, int height, int pattern);

struct PNG_OPTIONS {
  int colour_type = 2;  // 0 grey, 2 RGB, 3 palette, 4 grey and alpha, 6 RGBA
  // 8 or 16 (16: the image's byte high, its complement low); 1, 2 or 4 for grey (the grey's
  // top bits) and palette images (the palette must then have at most 2^depth entries).
  int depth = 8;
  int filter = -1;      // 0..4 for every row, -1 chosen per row (smallest sum), 5 cycling 0..4
  size_t idat_size = 8192;  // the deflate stream is split into IDAT chunks of this size
  int level = 6;        // deflate level
  int interlace = 0;    // 1: the seven passes of the interlaced order
  // Palette images: the palette (RGB triplets); pixels take the nearest entry. Empty: a
  // palette of the image's distinct colours (at most 256, the rest mapped to the nearest).
  std::vector<u8> palette;
  std::vector<u8> transparency;  // when not empty, written as a tRNS chunk after the palette
};
std::vector<u8> SAMPLE_WritePng(const SAMPLE_IMAGE& image, const PNG_OPTIONS& options);

// Through libjpeg's encoder: baseline or progressive, RGB.
std::vector<u8> SAMPLE_WriteJpeg(const SAMPLE_IMAGE& image, int quality, bool progressive);

struct BMP_OPTIONS {
  int bits = 24;         // 8 (a palette built from the image, at most 256 colours), 24 or 32
  bool top_down = false;
  u32 compression = 0;   // written into the header only
  bool zero_image_size = false;  // leave the header's image size 0
};
std::vector<u8> SAMPLE_WriteBmp(const SAMPLE_IMAGE& image, const BMP_OPTIONS& options);

struct TGA_OPTIONS {
  int bits = 32;  // 24 or 32
  bool run_length = false;
  bool top_down = false;  // descriptor bit 0x20
};
std::vector<u8> SAMPLE_WriteTga(const SAMPLE_IMAGE& image, const TGA_OPTIONS& options);
