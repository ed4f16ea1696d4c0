// The book's switch with the player's book flag, and the return to the main menu through the
// menus' hook.
#include "game/interface/interface_staging.h"

#include <gtest/gtest.h>

#include "app/base/interface_values.h"
#include "app/base/player_record.h"
#include "game/interface/interface_hooks.h"

namespace {

// The steps run in order on one book, each starting from the state the last one left. They show
// that 1 opens, 2 closes and 0 toggles.
TEST(InterfaceStaging, TheBookFlagFollowsOpeningClosingAndToggling) {
  player.interface_flags = 0x38;
  const struct {
    s32 open;
    bool after;
  } steps[] = {{1, true}, {1, true}, {2, false}, {0, true}, {0, false}, {2, false}};
  for (const auto& s : steps) {
    ORV_INTERFACE_BookOpenClose(s.open, 0);
    EXPECT_EQ(interface_book.open, s.after) << s.open;
    EXPECT_EQ(player.interface_flags, 0x38 | (s.after ? INTERFACE_FLAG_BOOK_OPEN : 0)) << s.open;
  }
  // The book is already closed here, yet the page is still taken over.
  ORV_INTERFACE_BookOpenClose(2, 3);
  EXPECT_EQ(interface_book.page, 3);
  interface_book = INTERFACE_BOOK{};
}

TEST(InterfaceStaging, ReturningToTheMainMenuStartsItThroughTheHook) {
  // Static, so that the hook's lambda can count without a capture; it is zeroed below because it
  // outlives a repeated run.
  static int started = 0;
  started = 0;
  ORV_INTERFACE_Hooks().menu_start = [] { ++started; };
  ORV_INTERFACE_ReturnToMainMenu();
  EXPECT_EQ(started, 1);
  ORV_INTERFACE_Hooks() = INTERFACE_HOOKS{};
}

}  // namespace
