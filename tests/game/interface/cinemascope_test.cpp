// The cinemascope's borders as the script command sets them: at once without the sliding
// option, by the frame input's slide with it; and the slides' steps.
#include <gtest/gtest.h>

#include "app/base/interface_values.h"
#include "app/base/player_record.h"
#include "game/interface/frame_input.h"
#include "game/interface/interface_fades.h"
#include "game/interface/interface_services.h"
#include "game/interface/interface_staging.h"

namespace {

class Cinemascope : public ::testing::Test {
 protected:
  void TearDown() override {
    ORV_INTERFACE_ResetFades();
    player.interface_flags = 0x38;
  }
};

TEST_F(Cinemascope, WithoutTheSlideTheBordersJumpWithItOnlyTheirDirectionChanges) {
  const struct {
    int on, smooth;
    float opening_before, opening_after;
    s32 direction;
  } cases[] = {{1, 0, 0, 100, 0}, {0, 0, 100, 0, 0}, {1, 1, 0, 0, 1}, {0, 1, 100, 100, -1}};
  for (const auto& c : cases) {
    ORV_INTERFACE_ResetFades();
    cinemascope_opening = c.opening_before;
    player.interface_flags = 0x38 | INTERFACE_FLAG_BAG_SINGLE | INTERFACE_FLAG_BAG_ALL;
    ORV_INTERFACE_SetCinemascope(c.on, c.smooth);
    SCOPED_TRACE(testing::Message() << "on " << c.on << " smooth " << c.smooth);
    EXPECT_EQ(cinemascope, c.on != 0);
    EXPECT_EQ(cinemascope_opening, c.opening_after);
    EXPECT_EQ(cinemascope_direction, c.direction);
    EXPECT_EQ(player.interface_flags, 0x38) << "the bags closed";
  }
}

// Sliding in at 0.1 a millisecond: 40 ms frames take 25 frames, then the borders stand.
TEST_F(Cinemascope, TheSlideStopsAtEitherEnd) {
  float offset = 0;
  s32 direction = 1;
  for (int i = 0; i < 24; ++i) ORV_INTERFACE_StepSlide(&offset, &direction, 40);
  EXPECT_FLOAT_EQ(offset, 96);
  EXPECT_EQ(direction, 1);
  ORV_INTERFACE_StepSlide(&offset, &direction, 40);
  ORV_INTERFACE_StepSlide(&offset, &direction, 40);
  EXPECT_EQ(offset, 100);
  EXPECT_EQ(direction, 0);
  direction = -1;
  ORV_INTERFACE_StepSlide(&offset, &direction, 600);
  EXPECT_FLOAT_EQ(offset, 40);
  ORV_INTERFACE_StepSlide(&offset, &direction, 600);
  EXPECT_EQ(offset, 0);
  EXPECT_EQ(direction, 0);
  ORV_INTERFACE_StepSlide(&offset, &direction, 600);
  EXPECT_EQ(offset, 0) << "still";
}

}  // namespace
