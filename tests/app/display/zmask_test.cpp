/*
 * Checks how a depth-buffer bit mask is turned into the shift down to its lowest set bit and a
 * maximum depth value.
 */
#include <gtest/gtest.h>

#include "app/display/d3d_application.h"

TEST(ZMask, ShiftRangeAndByteMaximum) {
  struct Case {
    u32 mask;
    u16 shift;
    u32 range;
    // Maximum of the shifted mask widened to whole bytes: 0x7FFF has a range of 32767, but fills
    // two bytes and gives 65535.
    float byte_max;
  };
  const Case cases[] = {
      {0x00FFFF00u, 8, 65535, 65535.0f},
      {0x7FFFu, 0, 32767, 65535.0f},
      {0xFFFFFFFFu, 0, 0xFFFFFFFFu, 4294967295.0f},
      {0x00FFFFFFu, 0, 0xFFFFFF, 16777215.0f},
      {0u, 0, 0, 0.0f},  // no z-buffer: no endless search for a set bit
  };
  for (const Case& c : cases) {
    u16 shift = 99;
    float byte_max = -1;
    HOLVA_ZMaskShiftAndRange(c.mask, &shift, &byte_max);
    EXPECT_EQ(shift, c.shift) << std::hex << c.mask;
    EXPECT_EQ(c.mask >> shift, c.range);
    EXPECT_FLOAT_EQ(byte_max, c.byte_max) << std::hex << c.mask;
  }
}
