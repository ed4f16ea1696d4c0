/*
 * Drives the input layer through injected device events and checks what the input object, the
 * action queries and the device calls then report. An injected event changes nothing in the object
 * until a poll, so a test injects, polls and then reads counters, edges or actions. The clock is
 * manual and moves when a test advances it, which makes click intervals exact. The layer, the
 * input object, the settings object and the window state are program-wide, so the fixture builds
 * them before each test and takes them down after it. The last test stands apart from the fixture
 * and makes an input object of its own.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/base/game_clock.h"
#include "app/input/actions.h"
#include "app/input/devices.h"
#include "app/input/input_object.h"
#include "app/textures/texture.h"
#include "game/menus/menu_config.h"
#include "platform/clock/clock.h"
#include "platform/dinput/dik.h"
#include "platform/dinput/input_feed.h"
#include "tests/app/input/input_fixture.h"

namespace di = platform::dinput;

namespace {

// Each unit is narrowed to one char, which keeps the text intact for ASCII names such as the key
// names compared here.
std::string Narrow(const std::u16string& s) { return std::string(s.begin(), s.end()); }

class Input : public ::testing::Test {
 protected:
  // A refused acquire and the window state outlive a test, so both are reset before the layer
  // starts. The toggles are cleared last, because a forced toggle left on by one test would show
  // as a pressed action in the next.
  void SetUp() override {
    di::SetAcquireRefused(false);
    input_window = INPUT_WINDOW_STATE{};
    inputtest::StartInput();
    ORV_INPUT_ResetToggles();
  }
  void TearDown() override { inputtest::StopInput(); }
  void Key(int code, bool down) { di::InjectKey(static_cast<u8>(code), down, 0); }
  // The clock moves before the reading, so each poll sees a later time than the one before; 16 ms
  // stands for one frame unless a test needs an exact gap.
  void Poll(double advance_ms = 16) {
    platform::clock::AdvanceManualTime(advance_ms);
    direct_input->Poll();
  }
  CDirectInput& in() { return *direct_input; }
};

// A held key's counter climbs to 2 and stays there, and after the release it steps back down: 1,
// 2, 2 while held, then 1, 0. The pressed edge shows at the first poll of the hold and the
// released edge at the first poll after it.
TEST_F(Input, KeyEdgeCounters) {
  Key(di::DIK_A, true);
  std::vector<int> counters;
  for (int i = 0; i < 3; ++i) {
    Poll();
    counters.push_back(in().key_counters[di::DIK_A]);
    EXPECT_EQ(in().IsKeyNowPressed(di::DIK_A), i == 0);
    EXPECT_TRUE(in().IsKeyDown(di::DIK_A));
  }
  Key(di::DIK_A, false);
  for (int i = 0; i < 2; ++i) {
    Poll();
    counters.push_back(in().key_counters[di::DIK_A]);
    EXPECT_EQ(in().IsKeyNowReleased(di::DIK_A), i == 0);
  }
  EXPECT_EQ(counters, (std::vector<int>{1, 2, 2, 1, 0}));
  EXPECT_FALSE(in().IsKeyDown(300));  // every key index is bounded
  EXPECT_FALSE(in().IsKeyNowReleased(-1));
}

// A key down at one poll only goes 1, 0 on its counter: its release is still seen, once, at
// the poll after (else an action waiting for the release stays held).
TEST_F(Input, AKeyDownForOnePollIsSeenReleasedAtTheNext) {
  Key(di::DIK_A, true);
  Poll();
  EXPECT_TRUE(in().IsKeyNowPressed(di::DIK_A));
  EXPECT_FALSE(in().IsKeyNowReleased(di::DIK_A));
  Key(di::DIK_A, false);
  Poll();
  EXPECT_EQ(in().key_counters[di::DIK_A], 0);
  EXPECT_TRUE(in().IsKeyNowReleased(di::DIK_A));
  Poll();
  EXPECT_FALSE(in().IsKeyNowReleased(di::DIK_A));
  // Cleared state forgets a key seen down.
  Key(di::DIK_A, true);
  // This poll sees the key down, so without ClearState the next poll would report a release, as in
  // the first half of the test.
  Poll();
  in().ClearState();
  Key(di::DIK_A, false);
  Poll();
  EXPECT_FALSE(in().IsKeyNowReleased(di::DIK_A));
}

// The current key packs the key code into the low 16 bits and a modifier into the high 16: left
// shift (42) with A (30) gives 30 | 42 << 16 = 2752542. With modifiers alone, one of them takes
// the key's place: control with shift gives control as the key and shift as its modifier, and
// adding left alt changes nothing. With no key held the value is -1.
TEST_F(Input, CurrentKeyWithModifiers) {
  struct Case {
    std::vector<int> held;
    s32 expected;
  } cases[] = {
      {{}, -1},
      {{di::DIK_LSHIFT}, 42},
      {{di::DIK_LSHIFT, di::DIK_A}, 30 | 42 << 16},
      {{di::DIK_LCONTROL, di::DIK_A}, 30 | 29 << 16},
      {{di::DIK_LCONTROL, di::DIK_LSHIFT}, 29 | 42 << 16},
      {{di::DIK_LCONTROL, di::DIK_LSHIFT, di::DIK_LMENU}, 29 | 42 << 16},
      {{di::DIK_RMENU, di::DIK_RSHIFT, di::DIK_F1}, 0x3B | 54 << 16},
  };
  for (const Case& c : cases) {
    di::ResetInputState();
    // Two polls are needed because a held key's counter stands at 2 at most and drops by one per
    // poll; with one poll the keys of the previous case could still count.
    Poll();
    Poll();  // every counter back to 0
    for (int k : c.held) Key(k, true);
    Poll();
    EXPECT_EQ(in().current_key, c.expected) << c.held.size();
    EXPECT_EQ(in().key_down, c.expected >= 0);
  }
}

// While the clock is held, polling must not move game time: 1000 ms pass in two polls, yet both
// the reading and the start value stay as they were. Otherwise a held clock would drift merely
// because input was read.
TEST_F(Input, PollKeepsAHeldClock) {
  ORV_TIME_Reset();
  Poll(100);
  EXPECT_FLOAT_EQ(GameClock.game_time, 100.0f);  // a running clock shows the poll's reading
  ORV_TIME_Hold();
  float held = ORV_TIME_Get(true);
  float start = GameClock.start;
  Poll(500);
  Poll(500);
  EXPECT_TRUE(GameClock.held);
  EXPECT_FLOAT_EQ(GameClock.game_time, held);
  EXPECT_FLOAT_EQ(GameClock.start, start);
  ORV_TIME_Resume();
}

// Both events arrive before the first poll. Taking just the final state would lose the click, so
// the press shows at the first poll, the release at the second, and the third is quiet. Button 40
// is out of range and reads as up.
TEST_F(Input, PressAndReleaseInOneReadingShowOnTwoPolls) {
  di::InjectMouseButton(0, true, 1000);
  di::InjectMouseButton(0, false, 1010);
  Poll();
  EXPECT_TRUE(in().IsMouseButtonNowPressed(0));
  Poll();
  EXPECT_TRUE(in().IsMouseButtonNowReleased(0));
  EXPECT_FALSE(in().IsMouseButtonDown(0));
  Poll();
  EXPECT_FALSE(in().IsMouseButtonNowReleased(0));
  EXPECT_FALSE(in().IsMouseButtonDown(40));
}

TEST_F(Input, DoubleClicks) {
  // Two presses read together: the interval of their time stamps.
  int ms = -1;
  di::InjectMouseButton(0, true, 5000);
  di::InjectMouseButton(0, false, 5050);
  di::InjectMouseButton(0, true, 5180);
  // The interval runs from press to press, 5180 - 5000 = 180 ms; the release stamped 5050 between
  // them does not enter into it.
  ORV_INPUT_ReadDevices(true);
  EXPECT_TRUE(ORV_INPUT_MousePressInterval(0, 0, &ms));
  EXPECT_EQ(ms, 180);
  Poll();
  EXPECT_EQ(in().buttons[0].click_stage, 2);
  EXPECT_EQ(in().buttons[0].click_time, 180);
  // The three events of that reading show as three transitions, one per poll.
  di::InjectMouseButton(0, false, 5200);
  // Five polls give the queued transitions and the last release time to show one by one, and the
  // long steps let the click stage run out to 0.
  for (int i = 0; i < 5; ++i) Poll(1000);
  EXPECT_EQ(in().buttons[0].click_stage, 0);
  EXPECT_FALSE(in().IsMouseButtonDown(0));

  // The same check with one event per poll and no useful stamps, so the gap comes from the clock.
  // The second press is polled 16 + (gap - 32) + 16 = gap ms after the first: 250 makes a double
  // click at stage 2, while 350 starts again at stage 1.
  for (int gap : {250, 350}) {
    Poll(1000);
    di::InjectMouseButton(0, true, 0);
    Poll();
    di::InjectMouseButton(0, false, 0);
    Poll();
    Poll(gap - 32);
    di::InjectMouseButton(0, true, 0);
    Poll();
    EXPECT_EQ(in().buttons[0].click_stage, gap == 250 ? 2 : 1) << gap;
    if (gap == 250) {
      EXPECT_EQ(in().buttons[0].click_time, 250);
    }
    di::InjectMouseButton(0, false, 0);
    // The release and a full second keep this round's clicks from pairing with the next round's
    // first press.
    Poll(1000);
  }
  // A reading without a new press has no interval to report. A single press does succeed, with an
  // interval of 0, so callers must tell 0 apart from a true double click.
  ORV_INPUT_ReadDevices(false);
  EXPECT_FALSE(ORV_INPUT_MousePressInterval(0, 0, &ms));
  di::InjectMouseButton(1, true, 0);
  ORV_INPUT_ReadDevices(false);
  EXPECT_TRUE(ORV_INPUT_MousePressInterval(0, 1, &ms));
  EXPECT_EQ(ms, 0);
}

// In full screen the cursor is moved by device motion times the sensitivity factor times 2 at 1280
// x 960, cut to whole pixels: 100 * 1.117 * 2 gives 223. In a window the position is taken from
// the window state instead.
TEST_F(Input, MotionInFullScreenWithSensitivity) {
  EXPECT_NEAR(ORV_INPUT_SensitivityFactor(2), 1.117, 0.001);  // about 1.1
  EXPECT_NEAR(ORV_INPUT_SensitivityFactor(10), 1.885, 0.005);
  input_window.full_screen = true;
  input_window.screen_width = 1280;
  input_window.screen_height = 960;
  di::InjectMouseMotion(100, 50, 0);
  Poll();
  float f = ORV_INPUT_SensitivityFactor(2);
  EXPECT_EQ(in().mouse_x, static_cast<int>(100 * f * 2.0f));
  EXPECT_EQ(in().mouse_y, static_cast<int>(50 * f * 2.0f));
  EXPECT_EQ(in().mouse_moved, 1);
  EXPECT_EQ(input_window.window_motion_x, static_cast<int>(100 * f * 2.0f));
  // Motion far past the edges is clamped to the screen, so x stops at 0 and y at 960 - 1 = 959.
  // Wheel and moved flag describe one poll and fall back to 0 at the next.
  di::InjectMouseMotion(-100000, 100000, 0);
  di::InjectMouseWheel(-120, 0);
  Poll();
  EXPECT_EQ(in().mouse_x, 0);
  EXPECT_EQ(in().mouse_y, 959);
  EXPECT_EQ(in().wheel, -120);
  Poll();
  EXPECT_EQ(in().mouse_moved, 0);
  EXPECT_EQ(in().wheel, 0);
  // Windowed: the window's position.
  input_window.full_screen = false;
  input_window.mouse_x = 33;
  Poll();
  EXPECT_EQ(in().mouse_x, 33);
  EXPECT_EQ(in().mouse_moved, 1);
  // The newest position is the last entry of the trail, so its index is the count less one.
  EXPECT_EQ(in().trail[in().trail_count - 1].x, 33);
}

// With forced toggling the action flips at each new press and ignores holding and release. The
// first press turns it on, it stays on through the release, and the second press at the fourth
// poll turns it off. Without the flag the action follows the key, and the right control key serves
// as well as the left.
TEST_F(Input, ForcedToggleOfMagicMode) {
  g_menu_config->force_toggle = true;
  std::vector<bool> seen;
  for (bool down : {true, true, false, true, true, false, false}) {
    Key(di::DIK_LCONTROL, down);
    Poll();
    seen.push_back(ORV_INPUT_ActionPressed(1));
  }
  EXPECT_EQ(seen, (std::vector<bool>{true, true, true, false, false, false, false}));
  g_menu_config->force_toggle = false;
  Key(di::DIK_RCONTROL, true);
  Poll();
  EXPECT_TRUE(ORV_INPUT_ActionPressed(1));
  Key(di::DIK_RCONTROL, false);
  Poll();
  EXPECT_FALSE(ORV_INPUT_ActionPressed(1));
}

// A wheel notch has no held state: three notches in three polls give three fresh presses and no
// release between them. A notch the other way does not fire the action.
TEST_F(Input, WheelBindingAndModifierBinding) {
  ASSERT_TRUE(g_menu_config->SetActionKey(0, 0, INPUT_CODE_WHEEL_DOWN));
  ASSERT_TRUE(g_menu_config->SetActionKey(20, 0, di::DIK_T | (di::DIK_LSHIFT << 16)));
  for (int i = 0; i < 3; ++i) {
    di::InjectMouseWheel(-120, 0);
    Poll();
    EXPECT_TRUE(ORV_INPUT_ActionNowPressed(0));
    EXPECT_FALSE(ORV_INPUT_ActionNowReleased(0));
  }
  Poll();
  EXPECT_FALSE(ORV_INPUT_ActionNowPressed(0));
  di::InjectMouseWheel(120, 0);
  Poll();
  EXPECT_FALSE(ORV_INPUT_ActionNowPressed(0));

  Key(di::DIK_T, true);
  Poll();
  EXPECT_FALSE(ORV_INPUT_ActionNowPressed(20));  // needs its shift
  Key(di::DIK_T, false);
  // Shift goes down and is polled first, so that the next T is a new press with its modifier
  // already held.
  Key(di::DIK_LSHIFT, true);
  Poll();
  Key(di::DIK_T, true);
  Poll();
  EXPECT_TRUE(ORV_INPUT_ActionNowPressed(20));
  // Action numbers outside the table, here -1 and 40, read as not pressed.
  EXPECT_FALSE(ORV_INPUT_ActionNowPressed(-1));
  EXPECT_FALSE(ORV_INPUT_ActionNowPressed(40));
}

// Takes each bound code of each action through a whole cycle: pressed edge, held, released edge,
// quiet. The final poll also leaves the device at rest for the next code, which may belong to the
// same action.
TEST_F(Input, EveryActionOfTheDefaultBinding) {
  for (int action = 0; action < MENU_KEY_ACTIONS; ++action) {
    const KEY_BINDING& b = g_menu_config->keys[action];
    for (s32 code : {b.key0, b.key1}) {
      if (code == -1) continue;
      SCOPED_TRACE(std::string(MENU_ACTION_NAMES[action]) + " " + std::to_string(code));
      // The top bit marks a mouse code and the rest is the button number, so 0x80000001 is button
      // 1. The cast to unsigned keeps the test and the subtraction clear of signed overflow.
      bool mouse = (static_cast<u32>(code) & 0x80000000u) != 0;
      auto press = [&](bool down) {
        if (mouse) {
          di::InjectMouseButton(static_cast<int>(static_cast<u32>(code) - 0x80000000u), down, 0);
        } else {
          Key(code & 0xFFFF, down);
        }
      };
      bool live = action != 10 && action != 11;  // mouse look and combine are not tested here
      press(true);
      Poll();
      EXPECT_EQ(ORV_INPUT_ActionNowPressed(action), live);
      EXPECT_EQ(ORV_INPUT_ActionPressed(action), live);
      Poll();
      EXPECT_FALSE(ORV_INPUT_ActionNowPressed(action));
      EXPECT_EQ(ORV_INPUT_ActionPressed(action), live);
      press(false);
      Poll();
      EXPECT_EQ(ORV_INPUT_ActionNowReleased(action), live);
      EXPECT_FALSE(ORV_INPUT_ActionPressed(action));
      Poll();
      EXPECT_FALSE(ORV_INPUT_ActionNowReleased(action));
    }
  }
}

// Names are cut to eight characters, so "Page Down" becomes "Page Dow". Mouse buttons count from 1
// (code + 31 is "b32"), wheel directions from 0, an unbound code gives "---", and a key without a
// name of its own shows its decimal code, as in "Key_160".
TEST_F(Input, KeyNames) {
  struct Case {
    s32 code;
    const char* name;
  } cases[] = {
      {-1, "---"},
      {INPUT_CODE_MOUSE, "b1"},
      {INPUT_CODE_MOUSE + 31, "b32"},
      {INPUT_CODE_WHEEL_UP, "w0"},
      {INPUT_CODE_WHEEL_DOWN, "w1"},
      {55, "_x_"},
      {181, "_/_"},
      {183, "?"},
      {di::DIK_LSHIFT, "LShift"},
      {di::DIK_RSHIFT, "Right Sh"},
      {di::DIK_LCONTROL, "LCtrl"},
      {di::DIK_RCONTROL, "Ctrl"},
      {di::DIK_NUMPADENTER, "Enter0"},
      {di::DIK_UP, "Up"},
      {di::DIK_NEXT, "Page Dow"},
      {di::DIK_CAPITAL, "Caps Loc"},
      {di::DIK_SCROLL, "Scroll L"},                   // cut to 8
      {di::DIK_RWIN, "Right Wi"},
      {di::DIK_PAUSE, "Pause"},
      {di::DIK_MUTE, "Key_160"},
      {di::DIK_A | (di::DIK_LSHIFT << 16), "LShift+A"},
  };
  for (const Case& c : cases) {
    char16_t* name = in().GetKeyName(c.code);
    EXPECT_EQ(Narrow(name), c.name) << c.code;
    // The caller owns the returned array and must free it with delete[].
    delete[] name;
  }
}

// Key names must be distinct and complete, since reading a name back has to give the same code,
// combinations with a modifier included. Reading ignores case, and an unknown name gives -1, the
// same value as an unbound key.
TEST_F(Input, EveryCodeHasANameThatReadsBack) {
  for (s32 code = 0; code < 256; ++code)
    EXPECT_EQ(g_menu_config->KeyCodeFromName(Narrow(ORV_INPUT_KeyName(code)).c_str()), code) << code;
  for (s32 code : {INPUT_CODE_MOUSE, INPUT_CODE_MOUSE + 7, INPUT_CODE_WHEEL_UP, INPUT_CODE_WHEEL_DOWN,
                   di::DIK_F1 | (di::DIK_RMENU << 16), di::DIK_LCONTROL | (di::DIK_LSHIFT << 16)})
    EXPECT_EQ(g_menu_config->KeyCodeFromName(Narrow(ORV_INPUT_KeyName(code)).c_str()), code) << code;
  EXPECT_EQ(g_menu_config->KeyCodeFromName("lshift+a"), di::DIK_A | (di::DIK_LSHIFT << 16));
  EXPECT_EQ(g_menu_config->KeyCodeFromName("no such key"), -1);
}

TEST_F(Input, DevicesAsThePartsOpenThem) {
  // The fixture has already started the layer, so it is shut down before the device list is
  // replaced; Startup then works from the new list.
  ORV_INPUT_Shutdown();
  di::SetAttachedDevices({});
  EXPECT_EQ(ORV_INPUT_Startup(nullptr, nullptr), 0);  // no keyboard, no start

  di::SetAttachedDevices({{di::DIDEVTYPE_DEVICE, "Some Controller", 8, 3, 0},
                          {di::DIDEVTYPE_KEYBOARD, "Keyboard", 128, 0, 0},
                          {di::DIDEVTYPE_MOUSE, "Mouse", 8, 3, 0},
                          {di::DIDEVTYPE_JOYSTICK, "Small Pad", 12, 4, 0},
                          {di::DIDEVTYPE_JOYSTICK, "Big Pad", 16, 6, 1}});
  ASSERT_EQ(ORV_INPUT_Startup(nullptr, nullptr), 1);
  EXPECT_EQ(ORV_INPUT_MouseSlot(0)->format, INPUT_FMT_MOUSE2);
  EXPECT_FALSE(ORV_INPUT_NamedControllerPresent());
  ASSERT_TRUE(ORV_INPUT_JoystickPresent());
  EXPECT_EQ(ORV_INPUT_JoystickSlot(0)->name, "Big Pad");
  // Record 3 is "Small Pad" in list order; with two joysticks attached, just "Big Pad" is opened.
  EXPECT_FALSE(ORV_INPUT_GetDeviceRecord(3)->open);
  EXPECT_EQ(ORV_INPUT_JoystickSlot(0)->format, INPUT_FMT_JOYSTICK2);
  di::InjectJoystickAxis(2, 0, 32767);  // the third device that is no keyboard or mouse
  ORV_INPUT_ReadDevices(false);
  di::DIJOYSTATE s;
  // The state is raw bytes, so it is copied into a structure instead of being read through a cast
  // pointer. The shorter DIJOYSTATE suffices because the longer joystick format begins with the
  // same fields.
  memcpy(&s, ORV_INPUT_JoystickSlot(0)->state.data(), sizeof s);
  // The full raw deflection of 32767 reads as 100, so the axis has been scaled to the layer's own
  // range.
  EXPECT_EQ(s.lX, 100);
  EXPECT_FALSE(ORV_INPUT_SetJoystickAxisRange(0, 8, 100));
  ORV_INPUT_Shutdown();

  di::SetAttachedDevices({{di::DIDEVTYPE_KEYBOARD, "Keyboard", 128, 0, 0},
                          {di::DIDEVTYPE_MOUSE, "Mouse", 3, 3, 0},
                          {di::DIDEVTYPE_DEVICE, ORV_INPUT_NAMED_CONTROLLER, 8, 3, 0}});
  ASSERT_EQ(ORV_INPUT_Startup(nullptr, nullptr), 1);
  EXPECT_EQ(ORV_INPUT_MouseSlot(0)->format, INPUT_FMT_MOUSE);
  EXPECT_TRUE(ORV_INPUT_NamedControllerPresent());
  int x = 1, y = 1, z = 1;
  EXPECT_EQ(ORV_INPUT_GetNamedControllerState(&x, &y, &z), 1);
}

// A lost device is acquired again within the reading, so a held key is not missed for a frame. If
// the acquire is refused, the reading fails and the keys read as up, rather than keeping stale
// state that would leave W held.
TEST_F(Input, LostKeyboardIsAcquiredAgainInTheSameReading) {
  Key(di::DIK_W, true);
  di::InjectInputLost();
  ORV_INPUT_ReadDevices(false);
  EXPECT_TRUE(ORV_INPUT_DeviceKeyDown(0, di::DIK_W));
  di::InjectInputLost();
  di::SetAcquireRefused(true);
  EXPECT_FALSE(ORV_INPUT_ReadDevices(false));
  EXPECT_FALSE(ORV_INPUT_DeviceKeyDown(0, di::DIK_W));
  EXPECT_EQ(ORV_INPUT_FirstKeyDown(0), -1);
  di::SetAcquireRefused(false);
  // Once acquiring is allowed again, W is seen without a new injection, because the simulated key
  // was never released.
  ORV_INPUT_AcquireAll();
  EXPECT_TRUE(ORV_INPUT_ReadDevices(false));
  EXPECT_TRUE(ORV_INPUT_DeviceKeyDown(0, di::DIK_W));
  EXPECT_FALSE(ORV_INPUT_DeviceKeyDown(0, 256));
  EXPECT_FALSE(ORV_INPUT_DeviceKeyDown(1, di::DIK_W));
}

}  // namespace

// The cursor frames come from the texture list: a listed frame is taken, a missing one stays
// null.
TEST(InputCursor, FramesAreTakenFromTheTextureList) {
  ASSERT_EQ(Tex_CreateBlank("GRAPH\\INTERFACE\\CURSORS\\CURSOR03.BMP", 32, 32, 0, 0, "", 0), 0);
  TEXTURE_ENTRY* listed = HOLVA_FindTextureInPath("GRAPH\\INTERFACE\\CURSORS\\CURSOR03.BMP");
  ASSERT_NE(listed, nullptr);
  // The constructor looks the frames up, so the texture has to be listed before this object is
  // made.
  CDirectInput in;
  for (int i = 0; i < INPUT_CURSOR_FRAMES; ++i) EXPECT_EQ(in.cursor_textures[i], i == 3 ? listed : nullptr) << i;
  HOLVA_DeleteTexture(listed);
}
