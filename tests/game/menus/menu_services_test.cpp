// The stand-in main menu: Enter starts a new game wherever the main menu stands.
#include <gtest/gtest.h>

#include "app/input/actions.h"
#include "app/input/input_object.h"
#include "game/menus/menu_services.h"
#include "platform/clock/clock.h"
#include "platform/dinput/dik.h"
#include "platform/dinput/input_feed.h"

namespace di = platform::dinput;

namespace {

// Runs the menu's frame against the input object with injected keys and a hand-driven clock. Each
// case sets the global menu_state, presses Enter through PressEnter and reads the outcome back
// from menu_state.
class MainMenu : public ::testing::Test {
 protected:
  void SetUp() override {
    di::UseSystemDevices();
    di::ResetInputState();
    platform::clock::SetManualTime(true);
    ASSERT_EQ(ORV_INPUT_Startup(nullptr, nullptr), 1);
    direct_input = new CDirectInput();
    menu_state = MENU_STATE{};
  }
  void TearDown() override {
    delete direct_input;
    direct_input = nullptr;
    ORV_INPUT_Shutdown();
    di::ResetInputState();
    platform::clock::SetManualTime(false);
    menu_state = MENU_STATE{};
  }
  // Enter pressed in this frame, then the menu's frame.
  void PressEnter() {
    // The key must be injected before the poll and the poll must come before the render, or the
    // menu's frame would not see this press.
    di::InjectKey(di::DIK_RETURN, true, 0);
    platform::clock::AdvanceManualTime(16);
    direct_input->Poll();
    ORV_MENU_Render();
  }
};

TEST_F(MainMenu, EnterStartsANewGameAtTheStartUpLevelAndFromTheMenu) {
  // Enter starts a game in menu mode 1 in either case, and in mode 0 only with no game running;
  // mode 2 ignores it even then.
  struct Case {
    const char* where;
    s32 menu_mode;
    bool no_game_running;
    bool starts;
  } cases[] = {
      {"the start-up level, no menu called up", 0, true, true},
      {"the main menu called up with Escape", 1, true, true},
      {"the main menu over a running game", 1, false, true},
      {"a running game", 0, false, false},
      {"the credits", 2, true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.where);
    menu_state = MENU_STATE{};
    menu_state.menu_mode = c.menu_mode;
    menu_state.no_game_running = c.no_game_running;
    PressEnter();
    EXPECT_EQ(menu_state.new_game_request, c.starts);
    if (c.starts) {
      EXPECT_EQ(menu_state.menu_mode, 0);
    }
    // The release is polled too, so that the next case's Enter counts as a new press and not as a
    // held key.
    di::InjectKey(di::DIK_RETURN, false, 0);
    direct_input->Poll();
  }
}

}  // namespace
