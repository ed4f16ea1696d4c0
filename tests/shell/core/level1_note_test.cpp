// Level1's note played through the frame step: the secondary button on the note where it lies
// reads it (its script opens the hall's note), the note's parchment is drawn over the level and
// counts as the display's hotspot under the mouse, and the secondary button on it closes it.
#include <gtest/gtest.h>

#include "app/base/interface_values.h"
#include "app/base/player_record.h"
#include "app/text/text.h"
#include "game/interface/frame_input.h"
#include "game/interface/notes.h"
#include "game/objects/table/io_record.h"
#include "game/objects/table/objects.h"
#include "game/persistence/level_content.h"
#include "platform/ddraw/display.h"
#include "tests/shell/core/level1_play_fixture.h"

namespace {

class Level1Note : public Level1Play {
 protected:
  void SetUp() override {
    Level1Play::SetUp();
    ORV_TEXT_CreateFonts();  // the note's font measures its pages, as the game's start-up makes it
  }
  void TearDown() override {
    ORV_INTERFACE_ClearNote();
    ORV_TEXT_ReleaseFonts();
    Level1Play::TearDown();
  }
  // The secondary action (bound to the mouse-look key) pressed and released.
  void Secondary() { Press(kMouseLook); }
  // The presented frame's pixel at x, y (0x00RRGGBB).
  u32 Pixel(u32 x, u32 y) {
    Present();
    const platform::ddraw::FrontBufferImage f = platform::ddraw::FrontBufferPixels();
    return y < f.height && x < f.width ? f.pixels[y * f.width + x] & 0xFFFFFFu : 0;
  }
};

TEST_F(Level1Note, TheSecondaryButtonReadsTheNoteWhereItLiesAndClosesItAgain) {
  IO_RECORD* paper = ORV_INTERACTIVE_Get(ORV_INTERACTIVE_GetIOByName("note_0001"));
  ASSERT_NE(paper, nullptr);
  // Before it, looking down at it.
  const float* anchor = level_content.anchor;
  Stand(HOLVA_VEC3{180 + anchor[0], anchor[1], 520 + anchor[2]}, 270, 35);
  POINT at;
  ASSERT_TRUE(PointOver(paper, &at)) << "the note lies within reach, in view";
  PointAt(at);
  Frames(2);
  const u32 hall = Pixel(320, 177);
  Secondary();
  ASSERT_EQ(note_state.kind, NOTE_NOTE) << "one page stays a note";
  EXPECT_NE(player.interface_flags & INTERFACE_FLAG_NOTE_OPEN, 0);
  EXPECT_EQ(note_state.page_starts.size(), 3u);
  EXPECT_EQ(note_state.page_starts[1], static_cast<s32>(note_state.text.size()));
  EXPECT_NE(note_state.text.find(u"chest"), std::u16string::npos) << "the English table's text";

  // Drawn centred, its top at 47: the parchment (warm paper) where the hall showed.
  Frame();
  ASSERT_TRUE(note_state.loaded && note_state.background);
  EXPECT_FLOAT_EQ(note_state.frame.left, 320 - note_state.background->width / 2.0f);
  EXPECT_FLOAT_EQ(note_state.frame.top, 47);
  const u32 paper_px = Pixel(320, 177);
  EXPECT_NE(paper_px, hall);
  const u32 r = paper_px >> 16, g = (paper_px >> 8) & 0xFF, b = paper_px & 0xFF;
  EXPECT_GT(r, 180u);
  EXPECT_GT(r, b + 30);
  EXPECT_GT(g, b);

  // Over it, the note is the display's hotspot; the secondary button there closes it.
  PointAt(POINT{320, 177});
  Frame();
  EXPECT_EQ(hud_hotspot, HUD_HOTSPOT_NOTE);
  Secondary();
  EXPECT_EQ(note_state.kind, NOTE_NONE);
  EXPECT_EQ(player.interface_flags & INTERFACE_FLAG_NOTE_OPEN, 0);
  EXPECT_EQ(note_state.background, nullptr);
  Frame();
  EXPECT_EQ(hud_hotspot, 0);
}

}  // namespace
