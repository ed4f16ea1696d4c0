// The sample game's materials tile: across each edge of the image (its last column beside its
// first, its last row above its first) the pixels change no more than between the most
// different neighbouring columns or rows inside it, so no seam shows where the texture repeats.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>

#include "tools/make-sample-game/sample_materials.h"

namespace {

// Mean difference per channel between column (or row) a and b.
double LineDifference(const SAMPLE_IMAGE& im, bool columns, int a, int b) {
  const int n = columns ? im.height : im.width;
  double sum = 0;
  for (int i = 0; i < n; ++i) {
    const u8* p = columns ? im.At(a, i) : im.At(i, a);
    const u8* q = columns ? im.At(b, i) : im.At(i, b);
    for (int c = 0; c < 4; ++c) sum += std::abs(p[c] - q[c]);
  }
  return sum / (4.0 * n);
}

TEST(SampleMaterials, EveryMaterialTilesWithoutASeam) {
  using M = SAMPLE_MATERIAL;
  const struct {
    M material;
    int w, h;
  } cases[] = {{M::BRICKS, 128, 128}, {M::ASHLAR, 64, 64},   {M::FLAGSTONES, 128, 128}, {M::RUBBLE, 128, 128},
               {M::PLASTER, 256, 128}, {M::LIMEWASH, 128, 128}, {M::PLANKS, 128, 128},   {M::BEAMS, 128, 128},
               {M::GRAVEL, 128, 128}, {M::EARTH, 128, 128},  {M::SOOT, 128, 128},       {M::WATER, 64, 64},
               {M::LAVA, 64, 64},     {M::GLASS, 128, 128},  {M::WINDOW, 64, 64},       {M::GRAIN, 64, 64}};
  for (const auto& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.material));
    const SAMPLE_IMAGE im = SAMPLE_MakeMaterial(c.material, c.w, c.h);
    ASSERT_EQ(im.width, c.w);
    ASSERT_EQ(im.height, c.h);
    for (bool columns : {true, false}) {
      const int n = columns ? c.w : c.h;
      double inside = 0;
      for (int i = 0; i + 1 < n; ++i) inside = std::max(inside, LineDifference(im, columns, i, i + 1));
      EXPECT_LE(LineDifference(im, columns, n - 1, 0), inside * 1.05 + 0.5) << (columns ? "columns" : "rows");
    }
    // Not a flat fill: the material has a texture of its own.
    EXPECT_GT(LineDifference(im, true, 0, c.w / 3), 1.0);
  }
}

// The palette formats hold at most 256 colours.
TEST(SampleMaterials, AReducedImageHoldsAtMost256Colours) {
  SAMPLE_IMAGE im = SAMPLE_MakeMaterial(SAMPLE_MATERIAL::BEAMS, 128, 128);
  SAMPLE_ReduceTo256Colours(&im);
  std::vector<u32> colours;
  for (int y = 0; y < im.height; ++y)
    for (int x = 0; x < im.width; ++x) {
      const u8* p = im.At(x, y);
      colours.push_back((u32{p[0]} << 16) | (u32{p[1]} << 8) | p[2]);
    }
  std::sort(colours.begin(), colours.end());
  const size_t distinct = static_cast<size_t>(std::unique(colours.begin(), colours.end()) - colours.begin());
  EXPECT_LE(distinct, 256u);
  EXPECT_GT(distinct, 32u);  // still shaded, not posterised to a few
}

}  // namespace
