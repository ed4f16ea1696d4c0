// Level1 played in the real program by injected input on the fixed frame step: the sword taken
// up where it stands by a double click, drawn with Tab, and swung at the crate: the drawn
// blade shows before the eyes at the guard and sweeps down across the view in the blow, and
// the blows that follow break the crate.
#include <gtest/gtest.h>

#include <filesystem>

#include "tests/shell/core/golden_run.h"
#include "tests/support/sample_game.h"

namespace {
namespace stdfs = std::filesystem;
using namespace golden_run;

// A few steps in, looking down at the sword: a double click on its hilt takes it; Tab draws
// it, the view comes level, the player turns toward the crate and walks up to it; a click held
// for 30 frames winds up and strikes. Then he turns a little more toward the crate, steps up
// to it, looks down at it and up again, strikes eight more blows, and looks down again where
// it stood.
const Chosen kFrames[] = {{445, "level1_sword_drawn", false},
                          {486, "level1_sword_blow", true},
                          {566, "level1_crate_before_the_blows", false},
                          {1090, "level1_crate_broken", true}};
const char kInput[] =
    "300:key:Return,320:key:Up:6,330:key:PageDown:10,348:move:410:410,350:click,353:click,"
    "362:key:Tab:2,368:key:PageUp:10,380:key:Right:32,414:key:Up:16,450:click:30,"
    "505:key:Left:3,512:key:Up:35,552:key:PageDown:12,570:key:PageUp:12,"
    "590:click:30,650:click:30,710:click:30,770:click:30,830:click:30,890:click:30,950:click:30,1010:click:30,"
    "1070:key:PageDown:12";
// The lower right of the view, where the right hand holds the sword.
constexpr u32 kHand[4] = {324, 276, 648, 552};
// Where the crate shows, looking down at it from before it.
constexpr u32 kCrate[4] = {200, 340, 420, 552};

// The blow before the crate, then the crate gone after the blows that follow.
TEST(GoldenMelee, TheDrawnSwordShowsItsBlowSweepsAcrossTheViewAndItsBlowsBreakTheCrate) {
  orv_test::TempDir run;
  orv_test::CopySampleGame(run.path());
  ASSERT_TRUE(RunGame(run.path(), kFrames, kInput)) << run.Slurp("run.log");
  Frame drawn, blow, before, after;
  ReadFrame(run, 445, &drawn);
  ReadFrame(run, 486, &blow);
  ReadFrame(run, 566, &before);
  ReadFrame(run, 1090, &after);
  if (HasFatalFailure()) return;
  EXPECT_GT(Differing(drawn, blow, kHand), 2000u) << "the blow moved nothing before the eyes";
  ExpectGolden(run, kFrames[1], blow.png, blow.px, blow.w, blow.h);
  // Looking down where the crate stood, it is gone.
  EXPECT_GT(Differing(before, after, kCrate), 20000u) << "the crate still stands";
  ExpectGolden(run, kFrames[3], after.png, after.px, after.w, after.h);
}

}  // namespace
