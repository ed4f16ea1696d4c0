/*
 * Checks the message boxes of the base layer: which buttons, words and owner each one has, what
 * its answer leads to, and whether the application is paused meanwhile. The fixture's hook stands
 * in for the user: it records each box in boxes_, runs during_box_ while the box is open, and
 * returns answer_. A test therefore sets answer_ before the call and reads boxes_ after it. Calls
 * that end the program run inside EXPECT_EXIT, in a child process, so the test itself goes on.
 */
#include "app/base/error_boxes.h"

#include <gtest/gtest.h>

#include <cstdio>

#include "app/base/build_config.h"
#include "app/base/exit_routine.h"
#include "app/base/game_clock.h"
#include "box_fixture.h"

namespace win = platform::window;

using ErrorBoxTest = BoxTest;

// Runs one table of levels and answers through ShowErrorBox. Levels 7 and -1 stand for values
// outside the known range, which must still show a plain OK box. Level 4 shows nothing and answers
// Ignore, even though the hook was ready to say OK.
TEST_F(ErrorBoxTest, EachLevelShowsItsButtonsAndReturnsTheAnswer) {
  struct Case {
    int level;
    int answer;    // given by the user (0: the non-blocking default)
    UINT buttons;  // expected set, or kNoBox
    int expected;
    const char* level_text;
  };
  // All bits set, a value that none of the button sets in the table has.
  constexpr UINT kNoBox = 0xFFFFFFFFu;
  const Case cases[] = {
      {0, win::IDOK, win::MB_OKCANCEL, win::IDOK, "Non-Fatal"},
      {0, 0, win::MB_OKCANCEL, win::IDOK, "Non-Fatal"},
      {1, win::IDRETRY, win::MB_ABORTRETRYIGNORE, win::IDRETRY, "Please Free Some Memory Then Click RETRY"},
      {1, win::IDIGNORE, win::MB_ABORTRETRYIGNORE, win::IDIGNORE, "Please Free Some Memory Then Click RETRY"},
      {1, 0, win::MB_ABORTRETRYIGNORE, win::IDIGNORE, "Please Free Some Memory Then Click RETRY"},
      {2, win::IDOK, win::MB_OK, win::IDOK, "Fatal with some recoverable datas"},
      {3, win::IDOK, win::MB_OK, win::IDOK, "Fatal"},
      {4, win::IDOK, kNoBox, win::IDIGNORE, nullptr},
      {7, win::IDOK, win::MB_OK, win::IDOK, "Unknown fatality level"},
      {-1, 0, win::MB_OK, win::IDOK, "Unknown fatality level"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "level " << c.level << " answer " << c.answer);
    // The fixture only appends, so without this the second case would already find two boxes.
    boxes_.clear();
    answer_ = c.answer;
    EXPECT_EQ(ShowErrorBox("Load", "a.bmp", c.level), c.expected);
    EXPECT_EQ(PauseCount, 0);
    // Leaves before the checks below, which would read boxes_[0] of an empty list.
    if (c.buttons == kNoBox) {
      EXPECT_TRUE(boxes_.empty());
      continue;
    }
    ASSERT_EQ(boxes_.size(), 1u);
    EXPECT_EQ(boxes_[0].type, c.buttons | win::MB_ICONERROR);
    EXPECT_EQ(boxes_[0].caption, "ORLI Error Message");
    EXPECT_EQ(boxes_[0].owner, kWindow);
    // Level 2 gives "Fatality Level: 2 - Fatal with some recoverable datas". It is searched for
    // rather than compared, since the function and text come before it and level 0 adds a hint
    // after it.
    const std::string tail = "Fatality Level: " + std::to_string(c.level) + " - " + c.level_text;
    EXPECT_NE(boxes_[0].text.find(tail), std::string::npos) << boxes_[0].text;
  }
}

// Compares whole texts. Only level 0 has the extra blank line and the OK/CANCEL hint, and null
// names are worded as empty strings.
TEST_F(ErrorBoxTest, MessagesAreWordedAsTheUserSeesThem) {
  ShowErrorBox("FileLoadMalloc", "GRAPH\\A.BMP", 0);
  ShowErrorBox("Tex_Load", "b.tga", 7);
  ShowErrorBox(nullptr, nullptr, 3);
  ASSERT_EQ(boxes_.size(), 3u);
  EXPECT_EQ(boxes_[0].text,
            "An ERROR occured in function: FileLoadMalloc\nGRAPH\\A.BMP\n\nFatality Level: 0 - Non-Fatal\n\n"
            "OK to continue, CANCEL to Quit");
  EXPECT_EQ(boxes_[1].text, "An ERROR occured in function: Tex_Load\nb.tga\nFatality Level: 7 - Unknown fatality level");
  EXPECT_EQ(boxes_[2].text, "An ERROR occured in function: \n\nFatality Level: 3 - Fatal");
}

// Levels 2, 3 and 7 answer OK when their box is shown; with no application object they too answer
// Ignore.
TEST_F(ErrorBoxTest, WithoutAnApplicationObjectEveryLevelAnswersIgnoreSilently) {
  ApplicationObject = nullptr;
  for (int level : {0, 1, 2, 3, 4, 7}) EXPECT_EQ(ShowErrorBox("f", "t", level), win::IDIGNORE);
  EXPECT_TRUE(boxes_.empty());
}

TEST_F(ErrorBoxTest, TheBoxHoldsTheApplicationAndTheGameClockWhileOpen) {
  ORV_TIME_Reset();
  platform::clock::AdvanceManualTime(100);
  // These checks run from the hook, in the middle of ShowErrorBox, the only moment at which the
  // pause can be seen.
  during_box_ = [this] {
    EXPECT_EQ(PauseCount, 1);
    EXPECT_EQ(app_.ready, 0);
    EXPECT_EQ(GameClock.held, 1);
    EXPECT_FLOAT_EQ(GameClock.game_time, 100.0f);  // refreshed at the pause
    platform::clock::AdvanceManualTime(30000);      // the user reads the box for 30 s
  };
  ShowErrorBox("f", "t", 2);
  EXPECT_EQ(PauseCount, 0);
  EXPECT_EQ(app_.ready, 1);
  EXPECT_EQ(GameClock.held, 0);
  // The 30000 ms spent in the box must not count: a clock that was not held would give 30100 here.
  EXPECT_FLOAT_EQ(ORV_TIME_Get(true), 100.0f);
}

TEST_F(ErrorBoxTest, AnsweredWithoutBlockingWhenNoOneIsThere) {
  win::SetMessageBoxHook(nullptr);  // the real box: the tests run headless
  // With a display the real box would wait for a user, so the test stops here rather than hang.
  ASSERT_FALSE(win::HasDisplay());
  EXPECT_EQ(ShowErrorBox("f", "t", 0), win::IDOK);
  EXPECT_EQ(ShowErrorBox("f", "t", 1), win::IDIGNORE);
  EXPECT_TRUE(AskOkCancel("go on?", "Q"));
}

namespace {
// Writes to standard error because that is the stream EXPECT_EXIT matches its pattern against.
void SayShutdown() { std::fputs("shutdown ran\n", stderr); }
}  // namespace

// Exit code 1 marks the failure, and the printed line proves that the registered shutdown routines
// ran on the way out.
TEST_F(ErrorBoxTest, CancelAtLevelZeroAndAbortAtLevelOneEndTheProgramCleanlyAsAFailure) {
  KREPA_RegisterShutdown("say", SayShutdown);
  answer_ = win::IDCANCEL;
  EXPECT_EXIT(ShowErrorBox("f", "t", 0), testing::ExitedWithCode(1), "shutdown ran");
  answer_ = win::IDABORT;
  EXPECT_EXIT(ShowErrorBox("f", "t", 1), testing::ExitedWithCode(1), "shutdown ran");
}

// Retry makes the call return 1. The 5000000000 case does not fit 32 bits: a size cut to 32 bits
// would print 705032704.
TEST_F(ErrorBoxTest, FatalAllocationBoxWordsAndRetry) {
  struct Case {
    s64 size;
    const char* detail;
    const char* text;
  };
  const Case cases[] = {
      {4096, nullptr, "FATAL ERROR: Unable To Allocate 4096 bytes..."},
      {4096, "Interactive_Object_Alloc", "FATAL ERROR: Unable To Allocate 4096 bytes... Interactive_Object_Alloc"},
      {5000000000, "HV3DOBJ", "FATAL ERROR: Unable To Allocate 5000000000 bytes... HV3DOBJ"},
  };
  answer_ = win::IDRETRY;
  for (const Case& c : cases) {
    boxes_.clear();
    // Each call gives the reserve block up, so every case needs a new one for the release to be
    // seen.
    ASSERT_TRUE(ReserveBlockAllocate(32000));
    EXPECT_EQ(FatalAllocationError(c.size, c.detail), 1);
    EXPECT_EQ(ReserveBlockSize(), 0u);  // released before the box
    ASSERT_EQ(boxes_.size(), 1u);
    EXPECT_EQ(boxes_[0].text, c.text);
    EXPECT_EQ(boxes_[0].caption, "ORV Doltrin");
    EXPECT_EQ(boxes_[0].type, win::MB_RETRYCANCEL | win::MB_ICONERROR);
    EXPECT_EQ(boxes_[0].owner, nullptr);
  }
  EXPECT_EQ(PauseCount, 0);  // a plain box: the application is not paused
}

TEST_F(ErrorBoxTest, FatalAllocationBoxEndsTheProgramUnlessRetryCanHelp) {
  KREPA_RegisterShutdown("say", SayShutdown);
  answer_ = win::IDRETRY;
  // Retry is the prepared answer, yet a size of zero or below ends the program, and the text then
  // names no byte count.
  EXPECT_EXIT(FatalAllocationError(0, nullptr), testing::ExitedWithCode(1), "Unable To Allocate Memory\\.\\.\\.");
  EXPECT_EXIT(FatalAllocationError(-5, "tag"), testing::ExitedWithCode(1), "Unable To Allocate Memory\\.\\.\\. tag");
  answer_ = win::IDCANCEL;
  EXPECT_EXIT(FatalAllocationError(64, nullptr), testing::ExitedWithCode(1), "shutdown ran");
  answer_ = 0;  // headless default: Cancel, so that nobody retries for ever
  // The empty pattern matches any output, so only the exit code is checked.
  EXPECT_EXIT(FatalAllocationError(64, nullptr), testing::ExitedWithCode(1), "");
}

// A request below the minimum is raised to it (32000 becomes 128000), a larger one is kept as
// asked. The last call frees with nothing held, which must do no harm.
TEST(ReserveBlock, HoldsAtLeast128000Bytes) {
  ASSERT_TRUE(ReserveBlockAllocate(32000));
  EXPECT_EQ(ReserveBlockSize(), 128000u);
  ASSERT_TRUE(ReserveBlockAllocate(300000));  // replaces the first block
  EXPECT_EQ(ReserveBlockSize(), 300000u);
  ReserveBlockFree();
  EXPECT_EQ(ReserveBlockSize(), 0u);
  ReserveBlockFree();
}

TEST_F(ErrorBoxTest, AskOkCancelIsAQuestionThatPausesTheApplication) {
  during_box_ = [this] { EXPECT_EQ(PauseCount, 1); };
  answer_ = win::IDOK;
  EXPECT_TRUE(AskOkCancel("Do you REALLY want to quit ?", "Krepa WARNING"));
  answer_ = win::IDCANCEL;
  EXPECT_FALSE(AskOkCancel("Do you REALLY want to quit ?", "Krepa WARNING"));
  ASSERT_EQ(boxes_.size(), 2u);
  EXPECT_EQ(boxes_[0].type, win::MB_OKCANCEL | win::MB_ICONQUESTION);
  EXPECT_EQ(boxes_[0].caption, "Krepa WARNING");
  EXPECT_EQ(boxes_[0].text, "Do you REALLY want to quit ?");
  EXPECT_EQ(PauseCount, 0);
}

TEST_F(ErrorBoxTest, InfoPopupIsSilentInTheGameConfiguration) {
  // The configuration is shared by the whole test process, so it is saved here and put back at the
  // end.
  const bool game = KREPA_IsGameConfiguration();
  KREPA_SetBuildConfiguration(true);
  ShowInfoPopup("Unable To Initialize ORV INPUT, Leaving...");
  EXPECT_TRUE(boxes_.empty());
  KREPA_SetBuildConfiguration(false);
  during_box_ = [this] { EXPECT_EQ(PauseCount, 1); };
  ShowInfoPopup("Unable To Initialize ORV INPUT, Leaving...");
  ASSERT_EQ(boxes_.size(), 1u);
  EXPECT_EQ(boxes_[0].caption, "ORLI popup");
  EXPECT_EQ(boxes_[0].type, win::MB_OK | win::MB_ICONINFORMATION);
  EXPECT_EQ(boxes_[0].owner, kWindow);
  KREPA_SetBuildConfiguration(game);
}
