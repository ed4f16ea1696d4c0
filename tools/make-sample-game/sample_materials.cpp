// The sample game's material images (see sample_materials.h). Everything is built from two
// tiling primitives, value noise on a wrapping lattice and cellular (Voronoi) noise on a
// wrapping grid of jittered points, plus rows, joints and bars laid on whole divisions of the
// image, so every image continues across its edges.
#include "tools/make-sample-game/sample_materials.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr double kTau = 6.283185307179586;

struct Rgb {
  double r = 0, g = 0, b = 0;
};
Rgb operator*(Rgb c, double k) { return {c.r * k, c.g * k, c.b * k}; }
Rgb operator+(Rgb a, Rgb b) { return {a.r + b.r, a.g + b.g, a.b + b.b}; }
Rgb Mix(Rgb a, Rgb b, double t) { return a * (1 - t) + b * t; }

double Clamp01(double v) { return v < 0 ? 0 : v > 1 ? 1 : v; }
double Smooth(double t) { return t * t * (3 - 2 * t); }
// 0 below e0, 1 above e1, smooth between.
double Step(double e0, double e1, double v) { return Smooth(Clamp01((v - e0) / (e1 - e0))); }

int Wrap(int v, int n) { return ((v % n) + n) % n; }

u32 Hash(u32 a, u32 b, u32 seed) {
  u32 h = a * 0x8DA6B343u ^ b * 0xD8163841u ^ seed * 0xCB1AB31Fu;
  h ^= h >> 13;
  h *= 0x5BD1E995u;
  h ^= h >> 15;
  h *= 0x27D4EB2Du;
  h ^= h >> 16;
  return h;
}
double Hash01(u32 a, u32 b, u32 seed) { return static_cast<double>(Hash(a, b, seed) & 0xFFFFFFu) / 16777216.0; }

// The image's pixel centre in [0, 1) on both axes, and the lattice counts that keep features
// square on an image that is not: `cells` across the shorter side.
struct Frame {
  int w, h;
  double U(int x) const { return (x + 0.5) / w; }
  double V(int y) const { return (y + 0.5) / h; }
  int Cx(int cells) const { return std::max(1, cells * w / std::min(w, h)); }
  int Cy(int cells) const { return std::max(1, cells * h / std::min(w, h)); }
};

// Smooth value noise in [0, 1] over cx x cy cells that wrap at the image's edges.
double Noise(double u, double v, int cx, int cy, u32 seed) {
  const double x = u * cx, y = v * cy;
  const int x0 = static_cast<int>(std::floor(x)), y0 = static_cast<int>(std::floor(y));
  const double fx = Smooth(x - x0), fy = Smooth(y - y0);
  auto at = [&](int i, int j) { return Hash01(static_cast<u32>(Wrap(i, cx)), static_cast<u32>(Wrap(j, cy)), seed); };
  const double a = at(x0, y0), b = at(x0 + 1, y0), c = at(x0, y0 + 1), d = at(x0 + 1, y0 + 1);
  return (a * (1 - fx) + b * fx) * (1 - fy) + (c * (1 - fx) + d * fx) * fy;
}

// Octaves of noise, each with twice the cells and half the weight; in [0, 1].
double Fbm(const Frame& f, double u, double v, int cells, int octaves, u32 seed) {
  double sum = 0, weight = 0, amp = 1;
  for (int k = 0; k < octaves; ++k) {
    sum += amp * Noise(u, v, f.Cx(cells << k), f.Cy(cells << k), seed + static_cast<u32>(k) * 101u);
    weight += amp;
    amp *= 0.5;
  }
  return sum / weight;
}

// Cellular noise: the nearest and second-nearest jittered point of a grid of cx x cy cells
// that wraps, in cell units, and the nearest point's cell (its identity).
struct Cell {
  double f1 = 9, f2 = 9;
  int i = 0, j = 0;
  double dx = 0, dy = 0;  // from the nearest point to the sample, in cell units
};
Cell Cellular(double u, double v, int cx, int cy, double jitter, u32 seed) {
  const double x = u * cx, y = v * cy;
  const int xi = static_cast<int>(std::floor(x)), yi = static_cast<int>(std::floor(y));
  Cell c;
  for (int j = yi - 1; j <= yi + 1; ++j)
    for (int i = xi - 1; i <= xi + 1; ++i) {
      const u32 wi = static_cast<u32>(Wrap(i, cx)), wj = static_cast<u32>(Wrap(j, cy));
      const double px = i + 0.5 + jitter * (Hash01(wi, wj, seed) - 0.5);
      const double py = j + 0.5 + jitter * (Hash01(wi, wj, seed + 7) - 0.5);
      const double d = std::hypot(x - px, y - py);
      if (d < c.f1) {
        c.f2 = c.f1;
        c.f1 = d;
        c.i = static_cast<int>(wi), c.j = static_cast<int>(wj);
        c.dx = x - px, c.dy = y - py;
      } else if (d < c.f2) {
        c.f2 = d;
      }
    }
  return c;
}

// Cellular noise over coordinates bent by a smooth noise of warp_cells (seeds seed - 2 and
// seed - 1), so that the cells are stones and plates rather than a grid.
Cell WarpedCellular(const Frame& f, double u, double v, double warp, int warp_cells, int cells, double jitter, u32 seed) {
  const double wu = u + warp * (Noise(u, v, warp_cells, warp_cells, seed - 2) - 0.5);
  const double wv = v + warp * (Noise(u, v, warp_cells, warp_cells, seed - 1) - 0.5);
  return Cellular(wu, wv, f.Cx(cells), f.Cy(cells), jitter, seed);
}

SAMPLE_IMAGE Blank(int w, int h) {
  SAMPLE_IMAGE im;
  im.width = w;
  im.height = h;
  im.rgba.assign(4 * static_cast<size_t>(w) * h, 255);
  return im;
}

u8 Byte(double v) { return static_cast<u8>(std::lround(std::clamp(v, 0.0, 255.0))); }

void Put(SAMPLE_IMAGE& im, int x, int y, Rgb c, double alpha = 255) {
  u8* p = im.At(x, y);
  p[0] = Byte(c.r), p[1] = Byte(c.g), p[2] = Byte(c.b), p[3] = Byte(alpha);
}

// Runs paint(x, y, u, v) over every pixel.
template <typename Paint>
void Each(const Frame& f, Paint paint) {
  for (int y = 0; y < f.h; ++y)
    for (int x = 0; x < f.w; ++x) paint(x, y, f.U(x), f.V(y));
}

// Distance in pixels from (x, y) to the nearest of the lines at multiples of period
// (offset by `at`), along one axis that wraps at n.
double ToLine(int x, int period, int at) {
  const int m = Wrap(x - at, period);
  return std::min(m, period - m);
}

// ---- the materials ----

SAMPLE_IMAGE Bricks(const Frame& f) {
  SAMPLE_IMAGE im = Blank(f.w, f.h);
  const int rows = 8, per_row = 4;
  const int bh = f.h / rows, bw = f.w / per_row;
  Each(f, [&](int x, int y, double u, double v) {
    const int row = y / bh, shift = (row & 1) * bw / 2;
    const int sx = Wrap(x + shift, f.w), col = sx / bw;
    // Distance to the brick's own edge; the mortar line wanders a little (worn edges).
    const double edge = std::min({static_cast<double>(y % bh), static_cast<double>(bh - 1 - y % bh),
                                  static_cast<double>(sx % bw), static_cast<double>(bw - 1 - sx % bw)});
    const double wear = Fbm(f, u, v, 16, 2, 11) * 1.6;
    const double grain = Fbm(f, u, v, 32, 3, 12);
    if (edge < 0.6 + wear) {
      const Rgb mortar{188, 180, 166};
      Put(im, x, y, mortar * (0.78 + 0.3 * grain));
      return;
    }
    const u32 id = static_cast<u32>(row * per_row + col);
    const double tone = Hash01(id, 1, 13), fire = Hash01(id, 2, 13);
    Rgb brick = Mix(Rgb{160, 70, 48}, Rgb{122, 52, 38}, tone);
    brick = Mix(brick, Rgb{176, 104, 70}, 0.35 * fire * fire);  // a few paler, under-fired bricks
    const double surface = 0.8 + 0.32 * Fbm(f, u, v, 8, 4, 14) + 0.12 * (grain - 0.5);
    const double bevel = edge < 2.0 + wear ? 0.84 : 1.0;
    const double pit = Hash01(static_cast<u32>(x), static_cast<u32>(y), 15) > 0.985 ? 0.6 : 1.0;
    Put(im, x, y, brick * (surface * bevel * pit));
  });
  return im;
}

SAMPLE_IMAGE Ashlar(const Frame& f) {
  SAMPLE_IMAGE im = Blank(f.w, f.h);
  const int rows = 4, bh = f.h / rows;
  Each(f, [&](int x, int y, double u, double v) {
    const int row = y / bh;
    // Two blocks a row, of different lengths, their joints shifted from row to row.
    const int shift = static_cast<int>(Hash01(static_cast<u32>(row), 0, 21) * f.w);
    const int first = f.w / 3 + static_cast<int>(Hash01(static_cast<u32>(row), 1, 21) * f.w / 3);
    const int sx = Wrap(x - shift, f.w), block = sx < first ? 0 : 1;
    const double joint = std::min({static_cast<double>(y % bh), static_cast<double>(bh - 1 - y % bh),
                                   static_cast<double>(std::min(sx, std::abs(sx - first))),
                                   static_cast<double>(f.w - 1 - sx)});
    const double grain = Fbm(f, u, v, 16, 3, 22);
    if (joint < 0.5) {
      Put(im, x, y, Rgb{62, 58, 54} * (0.8 + 0.4 * grain));
      return;
    }
    const u32 id = static_cast<u32>(row * 2 + block);
    const Rgb stone = Mix(Rgb{168, 160, 146}, Rgb{132, 126, 118}, Hash01(id, 0, 23));
    double shade = 0.82 + 0.3 * Fbm(f, u, v, 4, 4, 24) + 0.1 * (grain - 0.5);
    if (joint < 1.5) shade *= (y % bh) < 2 ? 1.12 : 0.82;  // the top edges catch the light
    Put(im, x, y, stone * shade);
  });
  return im;
}

SAMPLE_IMAGE Flagstones(const Frame& f) {
  SAMPLE_IMAGE im = Blank(f.w, f.h);
  Each(f, [&](int x, int y, double u, double v) {
    const Cell c = WarpedCellular(f, u, v, 0.08, 8, 4, 0.7, 33);
    const double gap = c.f2 - c.f1;
    const double grain = Fbm(f, u, v, 24, 3, 34);
    if (gap < 0.035) {
      Put(im, x, y, Rgb{46, 44, 40} * (0.8 + 0.4 * grain));
      return;
    }
    const u32 id = static_cast<u32>(c.i * 97 + c.j);
    Rgb stone = Mix(Rgb{150, 146, 138}, Rgb{112, 110, 108}, Hash01(id, 0, 35));
    stone = Mix(stone, Rgb{140, 124, 104}, 0.4 * Hash01(id, 1, 35));  // some warmer slabs
    const double worn = 0.88 + 0.16 * Clamp01(1 - c.f1);                 // trodden smooth in the middle
    const double edge = gap < 0.08 ? 0.78 + 2.75 * (gap - 0.035) : 1.0;
    const double surface = 0.84 + 0.28 * Fbm(f, u, v, 6, 4, 36) + 0.1 * (grain - 0.5);
    Put(im, x, y, stone * (worn * edge * surface));
  });
  return im;
}

SAMPLE_IMAGE Rubble(const Frame& f) {
  SAMPLE_IMAGE im = Blank(f.w, f.h);
  Each(f, [&](int x, int y, double u, double v) {
    const Cell c = WarpedCellular(f, u, v, 0.05, 12, 6, 0.85, 43);
    const double grain = Fbm(f, u, v, 32, 3, 44);
    const u32 id = static_cast<u32>(c.i * 131 + c.j);
    const double size = 0.12 + 0.1 * Hash01(id, 3, 45);
    if (c.f2 - c.f1 < size) {
      Put(im, x, y, Rgb{152, 142, 124} * (0.72 + 0.4 * grain));  // the mortar between the stones
      return;
    }
    Rgb stone = Mix(Rgb{128, 122, 114}, Rgb{96, 90, 84}, Hash01(id, 0, 45));
    stone = Mix(stone, Rgb{132, 110, 86}, 0.45 * Hash01(id, 1, 45));
    // Rounded: lit from above and a little from the left, darker towards the rim.
    const double light = 1.0 - 0.45 * c.dy - 0.2 * c.dx;
    const double rim = Step(size, size + 0.12, c.f2 - c.f1);
    const double surface = 0.85 + 0.25 * Fbm(f, u, v, 10, 3, 46);
    Put(im, x, y, stone * (std::clamp(light, 0.6, 1.3) * (0.7 + 0.3 * rim) * surface));
  });
  return im;
}

SAMPLE_IMAGE Plaster(const Frame& f) {
  SAMPLE_IMAGE im = Blank(f.w, f.h);
  Each(f, [&](int x, int y, double u, double v) {
    const Rgb base{216, 206, 186};
    const double mottle = Fbm(f, u, v, 3, 4, 51), grain = Fbm(f, u, v, 48, 2, 52);
    double shade = 0.9 + 0.14 * mottle + 0.05 * (grain - 0.5);
    // Hairline cracks: thin lines along a ridge of noise, only where a second noise allows.
    const double ridge = std::abs(Fbm(f, u, v, 4, 4, 53) - 0.5);
    const double where = Step(0.55, 0.7, Noise(u, v, f.Cx(2), f.Cy(2), 54));
    if (ridge < 0.012) shade *= 1 - 0.3 * where * (1 - ridge / 0.012);
    // A few damp, darker patches.
    const double damp = Step(0.62, 0.8, Fbm(f, u, v, 2, 3, 55));
    Rgb c = Mix(base, Rgb{176, 170, 150}, 0.5 * damp);
    Put(im, x, y, c * shade);
  });
  return im;
}

SAMPLE_IMAGE Limewash(const Frame& f) {
  SAMPLE_IMAGE im = Blank(f.w, f.h);
  Each(f, [&](int x, int y, double u, double v) {
    // Brush strokes: thin streaks of noise stretched along x, crossed by a fainter pass along y.
    const double strokes = 0.7 * Noise(u, v, f.Cx(3), f.Cy(40), 61) + 0.3 * Noise(u, v, f.Cx(36), f.Cy(4), 62);
    const double soot = Step(0.58, 0.9, Fbm(f, u, v, 2, 4, 63));
    const double grit = Fbm(f, u, v, 48, 2, 64);
    const double g = 214 * (0.93 + 0.09 * strokes) * (1 - 0.22 * soot) * (0.97 + 0.06 * grit);
    Put(im, x, y, Rgb{g, g, g});
  });
  return im;
}

// Boards along x of board_px each, with grain, butt joints and nails; dark is the gap colour.
void Boards(const Frame& f, SAMPLE_IMAGE& im, int board_px, Rgb wood, Rgb dark, u32 seed) {
  Each(f, [&](int x, int y, double u, double v) {
    const int board = y / board_px;
    const int joint = static_cast<int>(Hash01(static_cast<u32>(board), 0, seed) * f.w);
    const double across = static_cast<double>(y % board_px) / board_px;
    if (y % board_px == 0 || ToLine(x, f.w, joint) < 0.6) {
      Put(im, x, y, dark);
      return;
    }
    // Grain: lines along the board, bent by noise; a board's own tone.
    const double bend = 0.6 * Noise(u, v, f.Cx(3), f.Cy(2), seed + 1) + 0.4 * Noise(u, v, f.Cx(7), f.Cy(4), seed + 3);
    const double rings = 0.5 + 0.5 * std::sin(kTau * (across * 3.0 + bend * 4.0 + Hash01(static_cast<u32>(board), 1, seed)));
    const double fibre = Noise(u, v, f.Cx(8), f.h, seed + 2);  // long thin fibres along the board
    Rgb c = wood * (0.8 + 0.35 * Hash01(static_cast<u32>(board), 2, seed));
    c = Mix(c, c * 0.62, std::pow(rings, 6.0));
    c = c * (0.9 + 0.15 * fibre);
    // Edge shade across the board and the nails near its joint.
    if (across < 0.12 || across > 0.9) c = c * 0.86;
    const int nail_x = Wrap(joint + 3, f.w);
    if (std::abs(x - nail_x) <= 0 && (y % board_px == board_px / 4 || y % board_px == 3 * board_px / 4)) c = Rgb{38, 34, 32};
    Put(im, x, y, c);
  });
}

SAMPLE_IMAGE Planks(const Frame& f) {
  SAMPLE_IMAGE im = Blank(f.w, f.h);
  Boards(f, im, f.h / 8, Rgb{152, 102, 60}, Rgb{42, 28, 18}, 71);
  return im;
}

SAMPLE_IMAGE Beams(const Frame& f) {
  SAMPLE_IMAGE im = Blank(f.w, f.h);
  Boards(f, im, f.h / 8, Rgb{120, 84, 54}, Rgb{30, 20, 14}, 81);
  // Two heavy beams across the boards, each with a lit and a shaded side.
  const int beam = f.w / 6;
  Each(f, [&](int x, int y, double u, double v) {
    for (int k = 0; k < 2; ++k) {
      const int start = k * f.w / 2;
      const int at = Wrap(x - start, f.w);
      if (at >= beam) continue;
      const double fibre = Noise(u, v, f.w, f.Cy(4), 82 + static_cast<u32>(k));  // along the beam
      double shade = 0.75 + 0.2 * fibre;
      if (at < 2) shade *= 1.25;
      if (at >= beam - 3) shade *= 0.55;
      Put(im, x, y, Rgb{96, 66, 42} * shade);
    }
  });
  return im;
}

SAMPLE_IMAGE Gravel(const Frame& f) {
  SAMPLE_IMAGE im = Blank(f.w, f.h);
  static const Rgb kStones[] = {{168, 164, 156}, {130, 126, 120}, {150, 134, 112}, {112, 104, 96},
                                {188, 180, 166}, {120, 110, 92},  {98, 96, 94}};
  Each(f, [&](int x, int y, double u, double v) {
    const Cell c = Cellular(u, v, f.Cx(14), f.Cy(14), 0.9, 91);
    const u32 id = static_cast<u32>(c.i * 61 + c.j);
    const double radius = 0.34 + 0.16 * Hash01(id, 1, 92);
    const double dirt = 0.8 + 0.4 * Fbm(f, u, v, 32, 2, 93);
    if (c.f1 > radius || c.f2 - c.f1 < 0.06) {
      Put(im, x, y, Rgb{74, 64, 52} * dirt);
      return;
    }
    const Rgb stone = kStones[Hash(id, 0, 94) % 7];
    const double round = std::sqrt(std::max(0.0, 1 - (c.f1 / radius) * (c.f1 / radius)));
    const double light = 0.55 + 0.45 * round - 0.35 * c.dy / radius - 0.15 * c.dx / radius;
    Put(im, x, y, stone * std::clamp(light, 0.35, 1.25));
  });
  return im;
}

SAMPLE_IMAGE Earth(const Frame& f) {
  SAMPLE_IMAGE im = Blank(f.w, f.h);
  Each(f, [&](int x, int y, double u, double v) {
    const double soil = Fbm(f, u, v, 4, 5, 101);
    Rgb c = Mix(Rgb{84, 60, 40}, Rgb{132, 98, 66}, soil);
    const Cell clod = Cellular(u, v, f.Cx(10), f.Cy(10), 0.9, 102);
    c = c * (0.85 + 0.25 * Clamp01(1 - clod.f1 * 1.3));  // clods, lighter on top
    const Cell stone = Cellular(u, v, f.Cx(8), f.Cy(8), 0.8, 103);
    if (Hash01(static_cast<u32>(stone.i), static_cast<u32>(stone.j), 104) < 0.25 && stone.f1 < 0.15)
      c = Rgb{104, 96, 86} * (0.95 - 1.5 * stone.dy);  // a small stone half sunk in the soil
    c = c * (0.9 + 0.2 * Fbm(f, u, v, 48, 2, 105));
    Put(im, x, y, c);
  });
  return im;
}

SAMPLE_IMAGE Soot(const Frame& f) {
  SAMPLE_IMAGE im = Blank(f.w, f.h);
  Each(f, [&](int x, int y, double u, double v) {
    const double rock = std::abs(Fbm(f, u, v, 3, 5, 111) - 0.5) * 2;  // ridged: cracks and ledges
    const double smoke = Fbm(f, u, v, 2, 3, 112);
    const double g = (56 + 70 * rock) * (0.75 + 0.35 * smoke) * (0.92 + 0.16 * Fbm(f, u, v, 40, 2, 113));
    Put(im, x, y, Rgb{g, g, g});
  });
  return im;
}

SAMPLE_IMAGE Water(const Frame& f) {
  SAMPLE_IMAGE im = Blank(f.w, f.h);
  Each(f, [&](int x, int y, double u, double v) {
    const double depth = Fbm(f, u, v, 2, 3, 121);
    Rgb c = Mix(Rgb{22, 64, 92}, Rgb{40, 104, 124}, depth);
    // Ripple lines: where two noises cross their middle, the surface throws light.
    const double a = 1 - std::abs(2 * Fbm(f, u, v, 3, 3, 122) - 1), b = 1 - std::abs(2 * Fbm(f, u, v, 4, 3, 123) - 1);
    const double lines = std::pow(a, 10.0) + 0.7 * std::pow(b, 12.0);
    c = Mix(c, Rgb{176, 216, 226}, Clamp01(lines));
    Put(im, x, y, c);
  });
  return im;
}

SAMPLE_IMAGE Lava(const Frame& f) {
  SAMPLE_IMAGE im = Blank(f.w, f.h);
  Each(f, [&](int x, int y, double u, double v) {
    const Cell c = WarpedCellular(f, u, v, 0.06, 6, 4, 0.8, 133);
    const double crack = c.f2 - c.f1;
    const double heat = Fbm(f, u, v, 4, 3, 134);
    // Plates of black crust, glowing red where thin, split by bright molten cracks.
    Rgb crust = Mix(Rgb{34, 16, 12}, Rgb{96, 26, 10}, Step(0.45, 0.8, heat) * Clamp01(1.2 - c.f1));
    const double glow = Step(0.16, 0.0, crack);
    const Rgb molten = Mix(Rgb{236, 84, 14}, Rgb{255, 214, 90}, Step(0.08, 0.0, crack));
    Put(im, x, y, Mix(crust, molten, glow));
  });
  return im;
}

SAMPLE_IMAGE Glass(const Frame& f) {
  SAMPLE_IMAGE im = Blank(f.w, f.h);
  const int period = f.w / 4;
  Each(f, [&](int x, int y, double u, double v) {
    // Diamond panes: lead came along both diagonals.
    const int a = Wrap(x + y, period), b = Wrap(x - y, period);
    const int came = std::min({a, period - a, b, period - b});
    if (came < 2) {
      Put(im, x, y, Rgb{58, 60, 64} * (came == 0 ? 1.2 : 0.9));
      return;
    }
    const u32 id = static_cast<u32>(((x + y) / period) * 17 + Wrap(x - y, f.w) / period);
    const Rgb tint = Mix(Rgb{176, 206, 192}, Rgb{198, 210, 168}, Hash01(id, 0, 141));
    const double ripple = 0.92 + 0.12 * Fbm(f, u, v, 8, 2, 142);
    Put(im, x, y, tint * ripple, 96 + 40 * Hash01(id, 1, 141));
  });
  return im;
}

SAMPLE_IMAGE Window(const Frame& f) {
  SAMPLE_IMAGE im = Blank(f.w, f.h);
  const int bars = 4, bar = std::max(2, f.w / 24);
  Each(f, [&](int x, int y, double u, double v) {
    // Iron bars at whole divisions, upright and across: wherever a wall's mapping starts the
    // texture, the bars stay evenly spaced.
    const int ax = Wrap(x, f.w / bars), ay = Wrap(y, f.h / 2);
    if (ax < bar || ay < bar) {
      const double lit = (ax == 0 || ay == 0) ? 1.4 : (ax == bar - 1 || ay == bar - 1) ? 0.7 : 1.0;
      Put(im, x, y, Rgb{46, 42, 40} * lit);
      return;
    }
    // A warm glow behind them, with the slow unrest of a fire in its noise.
    const double flame = Fbm(f, u, v, 3, 4, 161);
    Put(im, x, y, Mix(Rgb{168, 62, 18}, Rgb{255, 218, 138}, Clamp01(0.2 + 1.1 * flame)), 230);
  });
  return im;
}

SAMPLE_IMAGE Grain(const Frame& f) {
  SAMPLE_IMAGE im = Blank(f.w, f.h);
  Each(f, [&](int x, int y, double u, double v) {
    const double g = 128 + 70 * (Fbm(f, u, v, 16, 3, 151) - 0.5) + 30 * (Hash01(static_cast<u32>(x), static_cast<u32>(y), 152) - 0.5);
    Put(im, x, y, Rgb{g, g, g});
  });
  return im;
}

}  // namespace

SAMPLE_IMAGE SAMPLE_MakeMaterial(SAMPLE_MATERIAL material, int width, int height) {
  const Frame f{std::max(1, width), std::max(1, height)};
  switch (material) {
    case SAMPLE_MATERIAL::BRICKS: return Bricks(f);
    case SAMPLE_MATERIAL::ASHLAR: return Ashlar(f);
    case SAMPLE_MATERIAL::FLAGSTONES: return Flagstones(f);
    case SAMPLE_MATERIAL::RUBBLE: return Rubble(f);
    case SAMPLE_MATERIAL::PLASTER: return Plaster(f);
    case SAMPLE_MATERIAL::LIMEWASH: return Limewash(f);
    case SAMPLE_MATERIAL::PLANKS: return Planks(f);
    case SAMPLE_MATERIAL::BEAMS: return Beams(f);
    case SAMPLE_MATERIAL::GRAVEL: return Gravel(f);
    case SAMPLE_MATERIAL::EARTH: return Earth(f);
    case SAMPLE_MATERIAL::SOOT: return Soot(f);
    case SAMPLE_MATERIAL::WATER: return Water(f);
    case SAMPLE_MATERIAL::LAVA: return Lava(f);
    case SAMPLE_MATERIAL::GLASS: return Glass(f);
    case SAMPLE_MATERIAL::WINDOW: return Window(f);
    case SAMPLE_MATERIAL::GRAIN: return Grain(f);
  }
  return Blank(f.w, f.h);
}

void SAMPLE_ReduceTo256Colours(SAMPLE_IMAGE* im) {
  if (!im || im->rgba.empty()) return;
  auto luma = [](const u8* p) { return 0.299 * p[0] + 0.587 * p[1] + 0.114 * p[2]; };
  const u8 *dark = im->At(0, 0), *light = dark;
  for (int y = 0; y < im->height; ++y)
    for (int x = 0; x < im->width; ++x) {
      const u8* p = im->At(x, y);
      if (luma(p) < luma(dark)) dark = p;
      if (luma(p) > luma(light)) light = p;
    }
  const double l0 = luma(dark), l1 = luma(light);
  const Rgb a{static_cast<double>(dark[0]), static_cast<double>(dark[1]), static_cast<double>(dark[2])};
  const Rgb b{static_cast<double>(light[0]), static_cast<double>(light[1]), static_cast<double>(light[2])};
  for (int y = 0; y < im->height; ++y)
    for (int x = 0; x < im->width; ++x) {
      u8* p = im->At(x, y);
      const double t = l1 > l0 ? std::round((luma(p) - l0) / (l1 - l0) * 255) / 255 : 0;
      const Rgb c = Mix(a, b, t);
      p[0] = Byte(c.r), p[1] = Byte(c.g), p[2] = Byte(c.b);
    }
}
