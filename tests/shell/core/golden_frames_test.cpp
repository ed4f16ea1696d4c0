// The running game's frames on a fixed clock step: chosen presented frames of the start-up
// sequence, written by the frame capture, compare exactly with the golden frames under
// tests/shell/core/golden/ (ORV_UPDATE_GOLDEN=1 writes them; a mismatch keeps the frame in
// <build>/golden-failures/). The same run twice gives the same frames.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>

#include "tests/shell/core/golden_run.h"
#include "tests/support/sample_game.h"

namespace {
namespace stdfs = std::filesystem;
using namespace golden_run;

// Frames at 40 ms each: the set-up's frames, the movie's 75 frames, the maker's logo for just
// over 3.6 s, then the start-up level: its entry, and the hall looking down to the corridor.
const Chosen kFrames[] = {{10, "startup_movie_early", true},
                          {40, "startup_movie", true},
                          {120, "startup_maker_logo", true},
                          {210, "startup_level_entry", false},
                          {300, "startup_level", true}};

// Where the hall's portal shows on the start-up level's frame: the corridor's mouth (and through
// it the corridor, and the room behind the door).
constexpr u32 kMouth[4] = {205, 175, 360, 410};  // x0, y0, x1, y1

// Without a movie list: the start logo for just over 3.6 s, then the maker's logo.
const Chosen kNoListFrames[] = {{30, "startup_logo", true}, {150, "startup_maker_logo", true}};

TEST(GoldenFrames, TheStartUpSequenceDrawsTheSameFrames) {
  orv_test::TempDir a, b;
  for (orv_test::TempDir* d : {&a, &b}) {
    orv_test::CopySampleGame(d->path());
    ASSERT_TRUE(RunGame(d->path(), kFrames)) << d->Slurp("run.log");
  }
  // After the logos the start-up level's files are read.
  EXPECT_NE(a.Slurp("run.log").find("LOADLEVEL start"), std::string::npos);
  EXPECT_EQ(a.Slurp("run.log").find("Unable to find"), std::string::npos) << a.Slurp("run.log");
  std::vector<u32> movie_pixels;
  for (const Chosen& c : kFrames) {
    SCOPED_TRACE(c.name);
    Frame f, again;
    ReadFrame(a, c.frame, &f);
    ReadFrame(b, c.frame, &again);
    if (HasFatalFailure()) return;
    EXPECT_TRUE(f.px == again.px) << "two runs differ";
    if (c.frame == 40) movie_pixels = f.px;
    if (c.frame > 40) {
      EXPECT_FALSE(f.px == movie_pixels) << "the movie is over by frame " << c.frame;
    }
    // The rooms behind the hall's portal are drawn: the corridor's mouth is not black.
    if (c.frame == 300) {
      EXPECT_GT(LitFraction(f.px, f.w, kMouth), 0.9);
    }
    if (c.golden) ExpectGolden(a, c, f.png, f.px, f.w, f.h);
  }
}

// A logo frame covers the whole window whatever was drawn before it: the maker's logo after
// the start logo is the same frame as after the movie, corners and edges black.
TEST(GoldenFrames, WithoutAMovieListTheStartLogoShowsThenTheMakerLogo) {
  orv_test::TempDir run;
  orv_test::CopySampleGame(run.path());
  stdfs::remove(run.path() / "misc" / "startupvids.txt");
  ASSERT_TRUE(RunGame(run.path(), kNoListFrames)) << run.Slurp("run.log");
  for (const Chosen& c : kNoListFrames) {
    SCOPED_TRACE(c.name);
    Frame f;
    ReadFrame(run, c.frame, &f);
    if (HasFatalFailure()) return;
    const std::vector<u32>& px = f.px;
    const u32 w = f.w, h = f.h;
    for (const u32 at : {0u, w - 1, (h - 1) * w, h * w - 1, (h / 2) * w + w - 1, (h - 1) * w + w / 2})
      EXPECT_EQ(px[at] & 0xFFFFFFu, 0u) << "pixel " << at % w << "," << at / w << " is not black";
    EXPECT_NE(px[(h / 2) * w + w / 2] & 0xFFFFFFu, 0u) << "no logo in the middle";
    ExpectGolden(run, c, f.png, px, w, h);
  }
}

// Skipping the intro, on the first start or a later one (the settings say the sequence was
// seen), with Escape, Space or Enter during the movie or a logo: the start-up level shows at
// once, the main menu over it, and no new game starts (Enter is not taken twice).
TEST(GoldenFrames, ASkippedIntroShowsTheStartUpLevel) {
  const struct {
    const char* what;
    bool seen;          // a later start: the settings hold the first run as done
    const char* input;  // during the movie (frame 40) or the maker's logo (frame 100)
  } cases[] = {{"a later start, Escape at the maker's logo", true, "100:key:Escape"},
               {"a later start, Space in the movie", true, "40:key:Space"},
               {"a later start, Enter at the maker's logo", true, "100:key:Return"},
               {"the first start, Escape at the maker's logo", false, "100:key:Escape"}};
  const Chosen kAfter[] = {{160, "skipped_intro", false}};
  Frame logo;
  logo.png = Slurp(stdfs::path(ORV_SOURCE_DIR) / "tests/shell/core/golden/startup_maker_logo.png");
  ASSERT_TRUE(Decode(logo.png, &logo.w, &logo.h, &logo.px));
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    orv_test::TempDir run;
    orv_test::CopySampleGame(run.path());
    if (c.seen) {
      std::string cfg = run.Slurp("cfg_default.ini");
      const size_t at = cfg.find("[FIRSTRUN]\r\nint=0");
      ASSERT_NE(at, std::string::npos) << cfg;
      cfg[at + std::strlen("[FIRSTRUN]\r\nint=")] = '1';
      run.Put("cfg.ini", cfg);
    }
    ASSERT_TRUE(RunGame(run.path(), kAfter, c.input)) << run.Slurp("run.log");
    Frame f;
    ReadFrame(run, 160, &f);
    if (HasFatalFailure()) return;
    EXPECT_FALSE(f.px == logo.px) << "still the maker's logo";
    EXPECT_GT(LitFraction(f.px, f.w, kMouth), 0.9) << "the hall's corridor mouth is not drawn";
    const std::string log = run.Slurp("run.log");
    size_t loads = 0;
    for (size_t at = log.find("LOADLEVEL start"); at != std::string::npos; at = log.find("LOADLEVEL start", at + 1)) ++loads;
    EXPECT_EQ(loads, 1u) << "only the start-up level is entered\n" << log;
  }
}

// A new game played by injected input: Enter at the start-up level enters Level1, whose
// objects are drawn where its level file puts them (the levers, the humanoid, the torch, the
// sword, the platform...); the player walks to the south lever, a double click pulls it, its
// handle swings down and, once it has, the door at the corridor's end opens; the player walks
// down the corridor, through the doorway and into the fog room.
const Chosen kGameFrames[] = {{400, "level1_start", true},
                              {529, "level1_before_the_pull", false},
                              {545, "level1_lever_pulled", false},
                              {650, "level1_door_open", true},
                              {740, "level1_in_the_fog_room", true}};
const char kGameInput[] =
    "300:key:Return,"                              // a new game
    "400:key:Right:15,420:key:Up:34,"              // towards the south lever (the body walks at
                                                   // its walking animation's pace)
    "515:key:Left:10,528:move:327:330,530:click,533:click,"  // faced, and double-clicked
    "540:key:Left:15,560:key:Up:15,"               // to the corridor's mouth
    "605:key:Right:10,620:key:Up:60";              // down the corridor, into the fog room

// The doorway at the corridor's end, seen from the corridor.
constexpr u32 kDoorway[4] = {320, 250, 400, 470};
// Where the south lever's handle shows before and while it is pulled.
constexpr u32 kHandle[4] = {300, 280, 420, 400};

// One run (the golden frames hold it to the same pixels every time; the start-up test above
// runs twice).
TEST(GoldenFrames, ANewGameWalksLevel1PullsTheLeverAndEntersTheFogRoom) {
  orv_test::TempDir a;
  orv_test::CopySampleGame(a.path());
  ASSERT_TRUE(RunGame(a.path(), kGameFrames, kGameInput)) << a.Slurp("run.log");
  Frame before, pulled;
  ReadFrame(a, 529, &before);
  ReadFrame(a, 545, &pulled);
  if (HasFatalFailure()) return;
  // The handle swung: the pixels about it changed while nothing else moved.
  EXPECT_GT(Differing(before, pulled, kHandle), 200u) << "the lever's handle did not move";
  for (const Chosen& c : kGameFrames) {
    SCOPED_TRACE(c.name);
    Frame f;
    ReadFrame(a, c.frame, &f);
    if (HasFatalFailure()) return;
    // Through the open door the fog room shows (the shut door is a dark slab).
    if (c.frame == 650) {
      EXPECT_GT(LitFraction(f.px, f.w, kDoorway), 0.9);
    }
    if (c.golden) ExpectGolden(a, c, f.png, f.px, f.w, f.h);
  }
}

}  // namespace
