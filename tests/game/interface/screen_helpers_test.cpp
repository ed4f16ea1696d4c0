/*
 * Checks the interface's mouse tests, which work in coordinates of a 640 x 480 frame, and its
 * helpers for scaling and truncating. The helpers read their input from globals: the mouse
 * position, the screen metrics, the layout's offset and scale, and the player's flags. Each test
 * therefore writes those first and calls the helper afterwards, and the fixture puts them back so
 * that no test sees another's screen or layout.
 */
#include "game/interface/screen_helpers.h"

#include <gtest/gtest.h>

#include "app/base/interface_values.h"
#include "app/base/player_record.h"
#include "app/base/screen_metrics.h"
#include "app/display/window_input.h"

namespace {

class ScreenHelpers : public ::testing::Test {
 protected:
  void TearDown() override {
    KREPA_SetScreenMetrics(640, 480);
    input_window.mouse_x = input_window.mouse_y = 0;
    interface_layout = INTERFACE_LAYOUT{};
    player.interface_flags = 0x38;
  }
  static bool At(s32 x, s32 y, float l, float t, float r, float b) {
    input_window.mouse_x = x, input_window.mouse_y = y;
    return ORV_INTERFACE_MouseInRect640(l, t, r, b);
  }
};

// A rectangle of the 640 x 480 frame holds its edges and not one pixel past them, at the
// frame's own size and scaled to 1024 x 768 (x 1.6).
TEST_F(ScreenHelpers, TheFramesRectangleHoldsItsEdgesAndNotOnePast) {
  // At 1024 x 768 the edges 100, 50, 200 and 150 become 160, 80, 320 and 240, so 320,240 is inside
  // and 321,240 is not.
  const struct {
    s32 w, h, x, y;
    bool in;
  } cases[] = {{640, 480, 100, 50, true},   {640, 480, 200, 150, true},  {640, 480, 99, 50, false},
               {640, 480, 201, 150, false}, {640, 480, 150, 151, false}, {640, 480, 150, 49, false},
               {1024, 768, 160, 80, true},  {1024, 768, 320, 240, true}, {1024, 768, 159, 80, false},
               {1024, 768, 321, 240, false}, {1024, 768, 200, 241, false}, {1024, 768, 200, 79, false},
               {1024, 768, 201, 150, true}};
  for (const auto& c : cases) {
    KREPA_SetScreenMetrics(c.w, c.h);
    EXPECT_EQ(At(c.x, c.y, 100, 50, 200, 150), c.in) << c.w << "x" << c.h << " at " << c.x << "," << c.y;
  }
  // The book's offset moves the rectangle before it is scaled.
  KREPA_SetScreenMetrics(640, 480);
  // The rectangle now spans 110 to 210 across: 210 has come inside and 105 has dropped out.
  interface_layout.offset_x = 10;
  EXPECT_TRUE(At(210, 100, 100, 50, 200, 150));
  EXPECT_FALSE(At(105, 100, 100, 50, 200, 150));
}

TEST_F(ScreenHelpers, TheMouseIsOverTheBookOnlyWhileItIsOpenOutOfCombat) {
  input_window.mouse_x = 300, input_window.mouse_y = 200;
  player.interface_flags = 0;
  EXPECT_FALSE(ORV_INTERFACE_MouseOverBook()) << "closed";
  player.interface_flags = INTERFACE_FLAG_BOOK_OPEN;
  EXPECT_TRUE(ORV_INTERFACE_MouseOverBook());
  player.interface_flags = INTERFACE_FLAG_BOOK_OPEN | INTERFACE_FLAG_COMBAT;
  EXPECT_FALSE(ORV_INTERFACE_MouseOverBook()) << "in combat mode";
  player.interface_flags = INTERFACE_FLAG_BOOK_OPEN;
  input_window.mouse_x = 600;
  EXPECT_FALSE(ORV_INTERFACE_MouseOverBook()) << "right of the page area";
}

TEST_F(ScreenHelpers, TruncationGoesTowardZero) {
  EXPECT_EQ(ORV_INTERFACE_TruncToZero(2.7f), 2.0f);
  EXPECT_EQ(ORV_INTERFACE_TruncToZero(-2.7f), -2.0f);
  interface_layout.scale = 1.5f;
  // -3 times 1.5 is -4.5, which truncates to -4, where rounding down would give -5.
  EXPECT_EQ(ORV_INTERFACE_ScaleToInt(-3.0f), -4);
  EXPECT_EQ(ORV_INTERFACE_ScaleInt(4), 6.0f);
}

}  // namespace
