// The cinemascope's bands in Level1's played frames: while the borders stand out by b (of 480),
// the frame's top and bottom b rows are black and the world shows between them; sliding in by
// the script command's option, they grow frame by frame.
#include <gtest/gtest.h>

#include <vector>

#include "game/interface/interface_fades.h"
#include "game/interface/interface_services.h"
#include "game/interface/interface_staging.h"
#include "platform/ddraw/display.h"
#include "tests/shell/core/level1_play_fixture.h"

namespace {

class CinemascopeBands : public Level1Play {
 protected:
  void TearDown() override {
    ORV_INTERFACE_ResetFades();
    Level1Play::TearDown();
  }
  // The rows of the frame drawn last that are wholly black.
  std::vector<bool> BlackRows() {
    Present();
    const platform::ddraw::FrontBufferImage f = platform::ddraw::FrontBufferPixels();
    std::vector<bool> rows(f.height, true);
    for (u32 y = 0; y < f.height; ++y)
      for (u32 x = 0; x < f.width && rows[y]; ++x) rows[y] = (f.pixels[y * f.width + x] & 0xFFFFFFu) == 0;
    return rows;
  }
};

TEST_F(CinemascopeBands, TheBandsAreBlackAndTheWorldShowsBetween) {
  std::vector<bool> rows = BlackRows();
  ASSERT_EQ(rows.size(), 480u);
  EXPECT_FALSE(rows[0] || rows[479]) << "no bands without the borders";

  ORV_INTERFACE_SetCinemascope(1, 0);
  Frame();
  rows = BlackRows();
  for (u32 y : {0u, 99u, 380u, 479u}) EXPECT_TRUE(rows[y]) << "row " << y;
  for (u32 y : {100u, 240u, 379u}) EXPECT_FALSE(rows[y]) << "row " << y;

  // Sliding out: 40 ms frames take 4 units each.
  ORV_INTERFACE_SetCinemascope(0, 1);
  Frames(5);
  EXPECT_FLOAT_EQ(cinemascope_opening, 80);
  rows = BlackRows();
  EXPECT_TRUE(rows[79] && rows[400]);
  EXPECT_FALSE(rows[80] || rows[399]);
  Frames(25);
  EXPECT_EQ(cinemascope_opening, 0);
  EXPECT_EQ(cinemascope_direction, 0);
  rows = BlackRows();
  EXPECT_FALSE(rows[0] || rows[479]);
}

}  // namespace
