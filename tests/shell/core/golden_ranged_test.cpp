// Level1 played in the real program by injected input on the fixed frame step: the bow taken
// and used where it lies, the arrows taken with the stealth key held, a shot at full charge
// stuck in the hall's south wall; and the hall's companion greeting the player on being
// spoken to while the hall's camera shows it, the view coming back when the speech ends.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "tests/shell/core/golden_run.h"
#include "tests/support/sample_game.h"

namespace {
namespace stdfs = std::filesystem;
using namespace golden_run;

// Turned to face the south wall and looking down at the bow and the arrows by the start: the
// mouse-look key over the bow equips it, a click with the left Shift held takes the arrows;
// Tab readies the bow, the view comes level and a click held for 40 frames shoots.
const Chosen kBowFrames[] = {{420, "level1_bow_ready", false}, {490, "level1_arrow_in_the_wall", true}};
const char kBowInput[] =
    "300:key:Return,305:key:Right:45,352:key:PageDown:12,"
    "368:move:272:290,370:key:F:2,"
    "376:move:205:366,378:key:Left Shift:6,380:click,"
    "388:key:Tab:2,392:key:PageUp:12,430:click:40";
// Where the arrow shows in the wall, before the view's centre.
constexpr u32 kArrowAt[4] = {290, 220, 350, 260};

TEST(GoldenRanged, TheBowIsTakenAndItsArrowSticksInTheWall) {
  orv_test::TempDir run;
  orv_test::CopySampleGame(run.path());
  ASSERT_TRUE(RunGame(run.path(), kBowFrames, kBowInput)) << run.Slurp("run.log");
  Frame ready, stuck;
  ReadFrame(run, 420, &ready);
  ReadFrame(run, 490, &stuck);
  if (HasFatalFailure()) return;
  EXPECT_GT(Differing(ready, stuck, kArrowAt), 3u) << "no arrow in the wall";
  ExpectGolden(run, kBowFrames[1], stuck.png, stuck.px, stuck.w, stuck.h);
}

// Walked towards the companion and double-clicked on it: it greets, the hall's camera taking
// the view for the speech; when the speech ends the rest of its line gives the view back.
const Chosen kGreetingFrames[] = {
    {346, "level1_before_the_greeting", false}, {355, "level1_companion_greets", true}, {420, "level1_after_the_greeting", false}};
const char kGreetingInput[] = "300:key:Return,320:key:Up:17,345:move:432:320,347:click,350:click";

TEST(GoldenRanged, TheCompanionGreetsWhileTheHallsCameraShowsIt) {
  orv_test::TempDir run;
  orv_test::CopySampleGame(run.path());
  ASSERT_TRUE(RunGame(run.path(), kGreetingFrames, kGreetingInput, "ORV_LOG=debug")) << run.Slurp("run.log");
  const std::string log = run.Slurp("run.log");
  EXPECT_NE(log.find("speech: [GUARD_GREETING]"), std::string::npos) << log;
  Frame before, camera, after;
  ReadFrame(run, 346, &before);
  ReadFrame(run, 355, &camera);
  ReadFrame(run, 420, &after);
  if (HasFatalFailure()) return;
  constexpr u32 kWhole[4] = {0, 0, 648, 552};
  EXPECT_GT(Differing(before, camera, kWhole), 648u * 552u / 2) << "the camera did not take the view";
  EXPECT_GT(Differing(camera, after, kWhole), 648u * 552u / 2) << "the view did not come back";
  ExpectGolden(run, kGreetingFrames[1], camera.png, camera.px, camera.w, camera.h);
}

}  // namespace
