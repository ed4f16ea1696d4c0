/*
 * Builds the input both renderers draw and scores how far their frames differ. Vertices() turns a
 * scene into a triangle list of one of three shapes: a single rectangle, a grid of square cells,
 * or stacked perspective layers. The texture functions compute texels from formulas on their first
 * call and return the same object afterwards, so both sides upload identical data. Name() gives
 * the key results are kept under, and MeanDifference() reduces two finished frames to one number.
 */
#include "bench/d3d/bench_scenes.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace bench {
namespace {

constexpr int kLayers = 4, kCols = 40, kRows = 25;  // 4 x 40 x 25 quads: 8,000 triangles

// Channels are 0 to 255 and lose their low bits: 130 green becomes 32. Nothing is clamped, so a
// larger value would spill into the neighbouring channel; the formulas below stay in range.
uint16_t Pack565(int r, int g, int b) { return static_cast<uint16_t>(((r >> 3) << 11) | ((g >> 2) << 5) | (b >> 3)); }

uint16_t TexelOf(int x, int y) {
  // Blue is 31 or 8, never 0, so no texel from here is pure black; KeyedTexture() depends on that.
  const int r = (x ^ y) & 31, g = (x * 2 + y) & 63, b = ((x / 8 + y / 8) & 1) ? 31 : 8;
  return static_cast<uint16_t>((r << 11) | (g << 5) | b);
}

TEXTURE Make(int w, int h, uint16_t (*texel)(int, int)) {
  TEXTURE t{w, h, {}};
  t.levels.emplace_back(static_cast<size_t>(w) * h);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) t.levels[0][static_cast<size_t>(y) * w + x] = texel(x, y);
  return t;
}

// Adds the box-filtered levels below level 0 down to 1 x 1.
void AddMips(TEXTURE* t) {
  int w = t->w, h = t->h;
  while (w > 1 || h > 1) {
    // Valid only until the push_back below, which may move the level vectors, so it is taken
    // afresh each round.
    const std::vector<uint16_t>& up = t->levels.back();
    const int nw = w > 1 ? w / 2 : 1, nh = h > 1 ? h / 2 : 1;
    std::vector<uint16_t> down(static_cast<size_t>(nw) * nh);
    for (int y = 0; y < nh; ++y)
      for (int x = 0; x < nw; ++x) {
        int sum[3] = {};
        for (int k = 0; k < 4; ++k) {
          // Once a side has shrunk to 1 texel, 2 * x + 1 lies outside it; the clamp reads the
          // single texel twice instead.
          const int sx = std::min(w - 1, 2 * x + (k & 1)), sy = std::min(h - 1, 2 * y + (k >> 1));
          const uint32_t c = Expand565(up[static_cast<size_t>(sy) * w + sx]);
          sum[0] += (c >> 16) & 255;
          sum[1] += (c >> 8) & 255;
          sum[2] += c & 255;
        }
        // Adding 2 rounds the mean: 255, 255, 0, 0 gives 512 / 4 = 128.
        down[static_cast<size_t>(y) * nw + x] = Pack565((sum[0] + 2) / 4, (sum[1] + 2) / 4, (sum[2] + 2) / 4);
      }
    t->levels.push_back(std::move(down));
    w = nw;
    h = nh;
  }
}

}  // namespace

std::string Name(const SCENE& s) {
  // Indexed by the value of Kind, so the order must follow the enum.
  static const char* const names[] = {"opaque", "add+fog", "lightmap", "colourkey", "alphablend",
                                      "water",  "mip",     "screen",   "screen+blend"};
  std::string n = std::string(names[static_cast<int>(s.kind)]) + "/" + std::to_string(s.w) + "x" + std::to_string(s.h);
  if (!s.Level() && !s.Screen()) n += "/cell" + std::to_string(s.cell);
  return n;
}

uint32_t Expand565(uint16_t p) {
  const uint32_t r = (p >> 11) & 31, g = (p >> 5) & 63, b = p & 31;
  // Repeating the top bits in the low ones reaches both ends of the range: 31 becomes 248 | 7 =
  // 255 and 0 stays 0. Pack565 gets the stored value back.
  return 0xFF000000u | (((r << 3) | (r >> 2)) << 16) | (((g << 2) | (g >> 4)) << 8) | ((b << 3) | (b >> 2));
}

const TEXTURE& BaseTexture() {
  static const TEXTURE t = Make(256, 256, TexelOf);
  return t;
}

const TEXTURE& LightmapTexture() {
  static const TEXTURE t = Make(64, 64, [](int x, int y) {
    return Pack565(static_cast<int>(150 + 100 * std::sin(x * 0.2)), static_cast<int>(150 + 100 * std::cos(y * 0.15)), 220);
  });
  return t;
}

const TEXTURE& KeyedTexture() {
  static const TEXTURE t = Make(256, 256, [](int x, int y) -> uint16_t {
    // Blocks of 16 x 16 texels whose indices add up to a multiple of 3 are holes: texel (32, 16)
    // is in one (2 + 1), texel (16, 0) is not.
    return ((x >> 4) + (y >> 4)) % 3 == 0 ? 0 : TexelOf(x, y);
  });
  return t;
}

const TEXTURE& MipTexture() {
  static const TEXTURE t = [] {
    TEXTURE m = Make(256, 256, [](int x, int y) {
      return Pack565(static_cast<int>(128 + 120 * std::sin(x * 0.09)), static_cast<int>(128 + 120 * std::sin(y * 0.07)),
                     static_cast<int>(128 + 100 * std::sin((x + y) * 0.05)));
    });
    AddMips(&m);
    return m;
  }();
  return t;
}

const TEXTURE& ScreenTexture() {
  static const TEXTURE t = Make(1024, 512, [](int x, int y) {
    return Pack565(static_cast<int>(128 + 110 * std::sin(x * 0.031) * std::cos(y * 0.017)),
                   static_cast<int>(120 + 100 * std::sin((x + 2 * y) * 0.011)), static_cast<int>(100 + 90 * std::cos(x * 0.007)));
  });
  return t;
}

std::vector<VERTEX> Vertices(const SCENE& s) {
  std::vector<VERTEX> v;
  auto quad = [&](const VERTEX& a, const VERTEX& b, const VERTEX& c, const VERTEX& d) {  // a b / c d
    v.insert(v.end(), {a, b, c, b, d, c});
  };
  if (s.Screen()) {
    const uint32_t colour = s.kind == Kind::ScreenBlend ? 0x80FFFFFFu : 0xFFFFFFFFu;
    // The shown part ends at u = 0.625, v = 0.9375: one texel per pixel at 640 x 480, magnified 3
    // times across and 2.25 times down at 1920 x 1080.
    const float w = static_cast<float>(s.w), h = static_cast<float>(s.h), u1 = 640.0f / 1024.0f, v1 = 480.0f / 512.0f;
    auto vert = [&](float px, float py, float u, float t) { return VERTEX{px, py, 0.5f, 1.0f, colour, {{u, t}, {0, 0}, {0, 0}}}; };
    quad(vert(0, 0, 0, 0), vert(w, 0, u1, 0), vert(0, h, 0, v1), vert(w, h, u1, v1));
    return v;
  }
  if (!s.Level()) {
    // Two triangles per cell over the whole screen, depth varying smoothly.
    auto vert = [&](float px, float py) {
      const float z = 0.2f + 0.6f * (px / static_cast<float>(s.w)) * 0.5f + 0.3f * (py / static_cast<float>(s.h));
      const uint32_t c = 0xFF000000u | (static_cast<uint32_t>(px * 255 / s.w) << 16) |
                         (static_cast<uint32_t>(py * 255 / s.h) << 8) | 0xC0u;
      return VERTEX{px, py, z, 1.0f, c, {{px / 64.0f, py / 64.0f}, {0, 0}, {0, 0}}};
    };
    // The cell size must be above 0, or the loops never advance. Where it does not divide the
    // height, the last row hangs over the edge: 480 / 128 takes four rows, ending at 512.
    for (int y = 0; y < s.h; y += s.cell)
      for (int x = 0; x < s.w; x += s.cell) {
        const float x0 = static_cast<float>(x), y0 = static_cast<float>(y);
        const float x1 = x0 + static_cast<float>(s.cell), y1 = y0 + static_cast<float>(s.cell);
        quad(vert(x0, y0), vert(x1, y0), vert(x0, y1), vert(x1, y1));
      }
    return v;
  }
  for (int layer = 0; layer < kLayers; ++layer) {
    const float shift = 0.37f * static_cast<float>(layer);
    auto vert = [&](int col, int row) {
      const float px = static_cast<float>(col) * static_cast<float>(s.w) / kCols;
      const float py = static_cast<float>(row) * static_cast<float>(s.h) / kRows;
      const float t = py / static_cast<float>(s.h);
      VERTEX out{};
      out.x = px;
      out.y = py;
      // Each later layer is nearer and the ranges do not overlap: 0.9 to 0.95 for the first, 0.3
      // to 0.35 for the last. So no layer is hidden by one drawn before it.
      out.z = 0.9f - 0.2f * static_cast<float>(layer) + 0.05f * t;
      out.rhw = 0.25f + 0.75f * t;
      // Coordinates in "world" units of the layer, so that a cell shows the same texels at
      // both sizes.
      const float u = static_cast<float>(col) * 16.0f / kCols, w = static_cast<float>(row) * 12.0f / kRows;
      uint32_t alpha = 0xFF;
      switch (s.kind) {
        case Kind::AlphaBlend: alpha = 0x60 + 0x28 * static_cast<uint32_t>(layer); break;
        default: break;
      }
      out.colour = (alpha << 24) | (static_cast<uint32_t>(96 + 159 * col / kCols) << 16) |
                   (static_cast<uint32_t>(96 + 159 * row / kRows) << 8) | 0xE0u;
      if (s.kind == Kind::Water) out.colour = 0xFF505050u;
      const float scale = s.kind == Kind::Mip ? 8.0f : 1.0f;  // texels per pixel grow eightfold
      out.uv[0][0] = u * scale + shift;
      out.uv[0][1] = w * scale + shift;
      out.uv[1][0] = u * 0.125f + 0.5f * shift;
      out.uv[1][1] = w * 0.125f;
      out.uv[2][0] = u * 0.3f + 0.1f;
      out.uv[2][1] = w * 0.3f + 0.6f + shift;
      return out;
    };
    for (int row = 0; row < kRows; ++row)
      for (int col = 0; col < kCols; ++col) quad(vert(col, row), vert(col + 1, row), vert(col, row + 1), vert(col + 1, row + 1));
  }
  return v;
}

double MeanDifference(const IMAGE& a, const IMAGE& b, bool steps565) {
  // Frames that cannot be compared must not pass as equal; 1e9 is far above the benchmark's limit
  // of 1.
  if (a.size() != b.size() || a.empty()) return 1e9;
  // Dropping the low bits undoes Expand565: red 132 against 140 becomes 16 against 17, one step
  // instead of 8.
  const int shifts[3] = {16, 8, 0}, drop[3] = {steps565 ? 3 : 0, steps565 ? 2 : 0, steps565 ? 3 : 0};
  double sum = 0;
  for (size_t i = 0; i < a.size(); ++i)
    for (int ch = 0; ch < 3; ++ch) {
      const int x = static_cast<int>((a[i] >> shifts[ch]) & 255) >> drop[ch];
      const int y = static_cast<int>((b[i] >> shifts[ch]) & 255) >> drop[ch];
      sum += std::abs(x - y);
    }
  return sum / (3.0 * static_cast<double>(a.size()));
}

}  // namespace bench
