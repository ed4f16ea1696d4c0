/*
 * Checks the DirectInput layer for keyboard, mouse and joystick, mostly with injected input in
 * place of hardware. A test lists devices, opens one, injects events or pushes them through SDL,
 * and then reads either the current state or the buffered events. The device list, input state,
 * keyboard layout and acquire refusal are shared by the whole process, so the fixture resets them
 * before each test. The last two tests need no device: they check key names and typed characters
 * against an injected layout.
 */
#include <SDL.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/dinput/dik.h"
#include "platform/dinput/dinput.h"
#include "platform/dinput/input_feed.h"

namespace di = platform::dinput;

namespace {

std::vector<di::DIDEVICEINSTANCE> List(di::DirectInput* input, DWORD type = di::DIDEVTYPE_ALL) {
  std::vector<di::DIDEVICEINSTANCE> out;
  // The lambda captures nothing, so it can be passed as a plain function pointer, and the vector
  // travels through the ref argument instead.
  input->EnumDevices(
      type,
      [](const di::DIDEVICEINSTANCE* d, void* ref) -> BOOL {
        static_cast<std::vector<di::DIDEVICEINSTANCE>*>(ref)->push_back(*d);
        return di::DIENUM_CONTINUE;
      },
      &out, di::DIEDFL_ATTACHEDONLY);
  return out;
}

std::string KeyName(int code) {
  char buf[64];
  // Builds the lParam of a Windows key message: the low seven bits of the code go to bits 16 to
  // 22, and 0x80 becomes the extended flag in bit 24. DIK_UP, 0xC8, gives 0x01480000.
  LONG lparam = ((code & 0x7F) << 16) | (code & 0x80 ? 1 << 24 : 0);
  di::GetKeyNameTextA(lparam, buf, sizeof buf);
  // The buffer is not cleared beforehand, so a key without a name relies on the call to write an
  // empty string.
  return buf;
}

class DInput : public ::testing::Test {
 protected:
  void SetUp() override {
    // Earlier tests may have left a device list, pressed keys, a layout or a refusal behind, so
    // all of it is cleared before the input object exists.
    di::UseSystemDevices();
    di::ResetInputState();
    di::SetKeyboardLayout({});
    di::SetAcquireRefused(false);
    ASSERT_EQ(di::DirectInputCreateEx(nullptr, di::DIRECTINPUT_VERSION, &input_), di::DI_OK);
  }
  void TearDown() override {
    for (di::DirectInputDevice* d : devices_) d->Release();
    input_->Release();
    di::UseSystemDevices();
  }
  // Opens the first listed device of the type and leaves it acquired. Buffer size and data format
  // are set before Acquire because DirectInput refuses such changes on an acquired device. The
  // fixture keeps the pointer and releases it, so tests must not. Returns null when nothing is
  // listed.
  di::DirectInputDevice* Open(DWORD type, di::DataFormat format, DWORD buffer = 0) {
    auto list = List(input_, type);
    EXPECT_FALSE(list.empty());
    if (list.empty()) return nullptr;
    di::DirectInputDevice* d = nullptr;
    EXPECT_EQ(input_->CreateDeviceEx(list[0].guidInstance, &d), di::DI_OK);
    devices_.push_back(d);
    EXPECT_EQ(d->SetCooperativeLevel(nullptr, di::DISCL_NONEXCLUSIVE | di::DISCL_BACKGROUND), di::DI_OK);
    // With a size of 0 the property is left alone, which is enough for tests that only read the
    // current state.
    if (buffer) {
      EXPECT_EQ(d->SetProperty(di::Property::BufferSize, {0, static_cast<LONG>(buffer), 0}), di::DI_OK);
    }
    EXPECT_EQ(d->SetDataFormat(format), di::DI_OK);
    EXPECT_EQ(d->Acquire(), di::DI_OK);
    return d;
  }
  std::vector<di::DIDEVICEOBJECTDATA> Read(di::DirectInputDevice* d, DWORD flags = 0) {
    std::vector<di::DIDEVICEOBJECTDATA> ev(64);
    // Goes in as the capacity and comes back as the number of events read. An overflow is also a
    // success code and would pass unnoticed here, so the overflow test calls GetDeviceData itself.
    DWORD n = 64;
    EXPECT_TRUE(SUCCEEDED(d->GetDeviceData(sizeof(di::DIDEVICEOBJECTDATA), ev.data(), &n, flags)));
    ev.resize(n);
    return ev;
  }
  di::DirectInput* input_ = nullptr;
  std::vector<di::DirectInputDevice*> devices_;
};

TEST_F(DInput, SystemDevicesListKeyboardAndMouse) {
  auto list = List(input_);
  ASSERT_GE(list.size(), 2u);
  // The low byte holds the device type and the bits above it a subtype, which is masked off.
  EXPECT_EQ(list[0].dwDevType & 0xFF, di::DIDEVTYPE_KEYBOARD);
  EXPECT_EQ(list[1].dwDevType & 0xFF, di::DIDEVTYPE_MOUSE);
  di::DirectInputDevice* mouse = Open(di::DIDEVTYPE_MOUSE, di::DataFormat::Mouse2, 16);
  di::DIDEVCAPS caps;
  ASSERT_EQ(mouse->GetCapabilities(&caps), di::DI_OK);
  EXPECT_EQ(caps.dwButtons, 5u);
  EXPECT_EQ(caps.dwAxes, 3u);
}

TEST_F(DInput, EmptyListAndOldVersion) {
  di::SetAttachedDevices({});
  EXPECT_TRUE(List(input_).empty());
  di::DirectInputDevice* d = nullptr;
  EXPECT_EQ(input_->CreateDeviceEx(di::InstanceGuid{}, &d), di::DIERR_DEVICENOTREG);
  di::DirectInput* old = nullptr;
  EXPECT_EQ(di::DirectInputCreateEx(nullptr, 0x0500, &old), di::DIERR_OLDDIRECTINPUTVERSION);
  EXPECT_EQ(old, nullptr);
}

TEST_F(DInput, KeyboardStateFromInjectionAndFromSdlEvents) {
  di::DirectInputDevice* kb = Open(di::DIDEVTYPE_KEYBOARD, di::DataFormat::Keyboard);
  u8 keys[256];
  di::InjectKey(di::DIK_A, true, 10);
  ASSERT_EQ(kb->GetDeviceState(256, keys), di::DI_OK);
  // The high bit of a key's byte means that it is down.
  EXPECT_EQ(keys[di::DIK_A], 0x80);
  di::InjectKey(di::DIK_A, false, 20);

  // Events passing through SDL's queue are observed without anyone pumping.
  ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_EVENTS), 0);
  SDL_Event e{};
  e.type = SDL_KEYDOWN;
  e.key.keysym.scancode = SDL_SCANCODE_UP;
  e.key.state = SDL_PRESSED;
  // SDL calls its event watchers from inside the push, so the key is seen at once. A result of 1
  // means that the event was queued.
  ASSERT_EQ(SDL_PushEvent(&e), 1);
  ASSERT_EQ(kb->GetDeviceState(256, keys), di::DI_OK);
  EXPECT_EQ(keys[di::DIK_A], 0);
  EXPECT_EQ(keys[di::DIK_UP], 0x80);
  // Only the type changes and the state field still says pressed, so the release has to be
  // recognised by the event type.
  e.type = SDL_KEYUP;
  SDL_PushEvent(&e);
  ASSERT_EQ(kb->GetDeviceState(256, keys), di::DI_OK);
  EXPECT_EQ(keys[di::DIK_UP], 0);
  // Nobody polled the queue, so the pushed events are still in it and would otherwise be left for
  // later users of SDL.
  SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
  SDL_QuitSubSystem(SDL_INIT_EVENTS);
}

TEST_F(DInput, MouseBufferedEventsWithPeekAndOverflow) {
  di::DirectInputDevice* mouse = Open(di::DIDEVTYPE_MOUSE, di::DataFormat::Mouse2, 4);
  // Open returns an acquired device, and the axis mode can only be changed while it is not.
  ASSERT_EQ(mouse->Unacquire(), di::DI_OK);
  ASSERT_EQ(mouse->SetProperty(di::Property::AxisMode, {0, di::DIPROPAXISMODE_REL, 0}), di::DI_OK);
  ASSERT_EQ(mouse->Acquire(), di::DI_OK);
  di::InjectMouseMotion(3, -2, 100);
  di::InjectMouseButton(0, true, 110);
  di::InjectMouseWheel(-120, 120);
  auto peek = Read(mouse, di::DIGDD_PEEK);
  // One motion gives two events, X and Y, which with the button and the wheel exactly fill the
  // buffer of 4. Peeking must leave them there for the real read below.
  ASSERT_EQ(peek.size(), 4u);
  auto ev = Read(mouse);
  ASSERT_EQ(ev.size(), 4u);
  EXPECT_EQ(ev[0].dwOfs, di::DIMOFS_X);
  EXPECT_EQ(static_cast<s32>(ev[0].dwData), 3);
  EXPECT_EQ(ev[1].dwOfs, di::DIMOFS_Y);
  EXPECT_EQ(static_cast<s32>(ev[1].dwData), -2);
  // X and Y come from the same movement, so they share a sequence number and a reader can put them
  // together again.
  EXPECT_EQ(ev[0].dwSequence, ev[1].dwSequence);
  EXPECT_EQ(ev[2].dwOfs, di::DIMOFS_BUTTON0);
  EXPECT_EQ(ev[2].dwData, 0x80u);
  EXPECT_EQ(ev[2].dwTimeStamp, 110u);
  EXPECT_EQ(ev[3].dwOfs, di::DIMOFS_Z);
  EXPECT_EQ(static_cast<s32>(ev[3].dwData), -120);
  EXPECT_TRUE(Read(mouse).empty());

  // Six button changes, stamped 200 to 205, go into a buffer of 4. The first four stay, so the
  // last one kept is 203.
  for (int i = 0; i < 6; ++i) di::InjectMouseButton(1, i % 2 == 0, 200 + i);
  std::vector<di::DIDEVICEOBJECTDATA> buf(8);
  DWORD n = 8;
  EXPECT_EQ(mouse->GetDeviceData(16, buf.data(), &n, 0), di::DI_BUFFEROVERFLOW);
  EXPECT_EQ(n, 4u);  // the newest events were dropped
  EXPECT_EQ(buf[3].dwTimeStamp, 203u);
}

TEST_F(DInput, UnacquiredAndLostDevices) {
  di::DirectInputDevice* kb = Open(di::DIDEVTYPE_KEYBOARD, di::DataFormat::Keyboard);
  u8 keys[256];
  di::InjectInputLost();
  EXPECT_EQ(kb->GetDeviceState(256, keys), di::DIERR_INPUTLOST);
  // The loss is reported once and also unacquires the device, so from the second call on it is
  // simply not acquired.
  EXPECT_EQ(kb->GetDeviceState(256, keys), di::DIERR_NOTACQUIRED);
  di::SetAcquireRefused(true);
  EXPECT_EQ(kb->Acquire(), di::DIERR_OTHERAPPHASPRIO);
  di::SetAcquireRefused(false);
  EXPECT_EQ(kb->Acquire(), di::DI_OK);
  EXPECT_EQ(kb->GetDeviceState(256, keys), di::DI_OK);
  // The size must match the data format exactly: 256 bytes for the keyboard.
  EXPECT_EQ(kb->GetDeviceState(255, keys), di::DIERR_INVALIDPARAM);
}

TEST_F(DInput, ListedJoystickAxesRangeDeadZoneAndButtons) {
  di::SetAttachedDevices({{di::DIDEVTYPE_KEYBOARD, "Keyboard", 128, 0, 0},
                          {di::DIDEVTYPE_JOYSTICK | (2 << 8), "Stick", 14, 4, 1}});
  di::DirectInputDevice* joy = Open(di::DIDEVTYPE_JOYSTICK, di::DataFormat::Joystick2);
  ASSERT_NE(joy, nullptr);
  joy->Unacquire();
  ASSERT_EQ(joy->SetProperty(di::Property::Range, {di::DIJOFS_X, -100, 100}), di::DI_OK);
  // The dead zone is in ten-thousandths of the travel from the centre, so 5000 is half. A raw
  // 16000 of 32768 is about 49 percent and reads as 0.
  ASSERT_EQ(joy->SetProperty(di::Property::DeadZone, {di::DIJOFS_X, 5000, 0}), di::DI_OK);
  // The listed stick has no slider, so setting a range on one fails instead of being ignored.
  EXPECT_EQ(joy->SetProperty(di::Property::Range, {di::DIJOFS_SLIDER0, -100, 100}), di::DIERR_OBJECTNOTFOUND);
  ASSERT_EQ(joy->Acquire(), di::DI_OK);
  di::DIJOYSTATE2 s{};
  // Injects a raw axis value in SDL's range of -32768 to 32767, polls, and returns the scaled X.
  // The whole state stays in s, so the Y check further down reads what the last call fetched.
  auto x_at = [&](s32 raw) {
    di::InjectJoystickAxis(0, 0, raw);
    EXPECT_EQ(joy->Poll(), di::DI_OK);
    EXPECT_EQ(joy->GetDeviceState(sizeof s, &s), di::DI_OK);
    return s.lX;
  };
  EXPECT_EQ(x_at(0), 0);
  EXPECT_EQ(x_at(16000), 0);  // inside the dead zone
  EXPECT_EQ(x_at(32767), 100);
  EXPECT_EQ(x_at(-32768), -100);
  EXPECT_EQ(s.lY, 32768);  // default range 0..65535, centred
  di::InjectJoystickButton(0, 13, true);
  di::InjectJoystickButton(0, 14, true);  // beyond the device's 14 buttons
  joy->GetDeviceState(sizeof s, &s);
  EXPECT_EQ(s.rgbButtons[13], 0x80);
  EXPECT_EQ(s.rgbButtons[14], 0);
  // All bits set means that the hat is centred. Zero would mean pushed forward.
  EXPECT_EQ(s.rgdwPOV[0], 0xFFFFFFFFu);
}

TEST_F(DInput, SdlJoysticksListAndReadWithNoLockOfOursAroundSdl) {
  // A virtual SDL joystick: attaching it makes SDL call our event watch with its own locks
  // held, and listing and reading it call SDL; under ThreadSanitizer the two orders of the
  // locks would be reported.
  const int index = SDL_JoystickAttachVirtual(SDL_JOYSTICK_TYPE_ARCADE_STICK, 2, 3, 1);
  if (index < 0) GTEST_SKIP() << "no virtual joysticks: " << SDL_GetError();
  const std::vector<di::DIDEVICEINSTANCE> list = List(input_, di::DIDEVTYPE_JOYSTICK);
  // Expects the virtual stick to be the only joystick, so a real one plugged into the machine
  // would fail this.
  ASSERT_EQ(list.size(), 1u);
  di::DirectInputDevice* joy = nullptr;
  ASSERT_EQ(input_->CreateDeviceEx(list[0].guidInstance, &joy), di::DI_OK);
  // Handed to the fixture at once, so the device is released even if a later ASSERT ends the test.
  devices_.push_back(joy);
  ASSERT_EQ(joy->SetDataFormat(di::DataFormat::Joystick), di::DI_OK);
  ASSERT_EQ(joy->Acquire(), di::DI_OK);
  di::DIDEVCAPS caps;
  ASSERT_EQ(joy->GetCapabilities(&caps), di::DI_OK);
  EXPECT_EQ(caps.dwAxes, 2u);
  EXPECT_EQ(caps.dwButtons, 3u);
  // SDL finds a stick by instance id only once it is open, so a result here also shows that the
  // device layer opened it.
  SDL_Joystick* stick = SDL_JoystickFromInstanceID(SDL_JoystickGetDeviceInstanceID(index));
  ASSERT_NE(stick, nullptr);
  SDL_JoystickSetVirtualAxis(stick, 0, 32767);
  SDL_JoystickSetVirtualButton(stick, 2, SDL_PRESSED);
  SDL_JoystickSetVirtualHat(stick, 0, SDL_HAT_RIGHT);
  // The values set above reach the stick's state only with this update.
  SDL_JoystickUpdate();
  di::DIJOYSTATE s{};
  ASSERT_EQ(joy->GetDeviceState(sizeof s, &s), di::DI_OK);
  // The raw maximum 32767 maps to the top of the default range, and the hat gives hundredths of a
  // degree clockwise from forward, so right is 9000.
  EXPECT_EQ(s.lX, 65535);
  EXPECT_EQ(s.rgbButtons[2], 0x80);
  EXPECT_EQ(s.rgdwPOV[0], 9000u);
  for (di::DirectInputDevice* d : devices_) d->Release();
  // The devices had to go before the stick is detached. Clearing the list keeps TearDown from
  // releasing them a second time.
  devices_.clear();
  SDL_JoystickDetachVirtual(index);
}

TEST_F(DInput, KeyNamesAreUniqueAndFollowTheLayout) {
  EXPECT_EQ(KeyName(di::DIK_SPACE), "Space");
  EXPECT_EQ(KeyName(di::DIK_A), "A");
  EXPECT_EQ(KeyName(di::DIK_UP), "Up");
  EXPECT_EQ(KeyName(di::DIK_NUMPAD8), "Num 8");
  EXPECT_EQ(KeyName(0x59), "");
  std::vector<std::string> seen;
  for (int code = 1; code < 256; ++code) {
    std::string n = KeyName(code);
    if (n.empty()) continue;
    // Compares each name with all earlier ones, so two keys can never look the same to a user.
    // Codes without a name are left out.
    for (const std::string& s : seen) EXPECT_NE(s, n) << "code " << code;
    seen.push_back(n);
  }
  // A French-style layout: the key right of 0 types ')', the first letter key 'a'.
  di::SetKeyboardLayout({{di::DIK_MINUS, U')'}, {di::DIK_Q, U'a'}, {di::DIK_A, U'q'}, {di::DIK_2, U'\u00e9'},
                         {di::DIK_3, U'\u20ac'}, {di::DIK_P, U'a'}});
  EXPECT_EQ(KeyName(di::DIK_MINUS), ")");
  EXPECT_EQ(KeyName(di::DIK_Q), "A");
  EXPECT_EQ(KeyName(di::DIK_A), "Q");
  EXPECT_EQ(KeyName(di::DIK_2), "\xC9");  // upper-case e acute, Latin-1
  EXPECT_EQ(KeyName(di::DIK_3), "3");     // outside Latin-1: the key's own name
  EXPECT_EQ(KeyName(di::DIK_P), "P");     // 'a' is already the Q key's
  char small[3];
  // Two characters and the terminator fill the buffer of 3. The result counts the characters
  // without the terminator.
  EXPECT_EQ(di::GetKeyNameTextA(di::DIK_SPACE << 16, small, sizeof small), 2);
  EXPECT_STREQ(small, "Sp");
}

// Typing: what a key types with Shift and AltGr in the injected layout, and what the keypad
// and the keys without a character give.
TEST_F(DInput, KeysTypeTheLayoutsCharactersWithShiftAndAltGr) {
  // Each entry gives a key's plain, shifted and AltGr characters, where 0 means that the layout
  // names none.
  di::SetKeyboardLayoutKeys({{di::DIK_Q, U'a', 0, 0},
                             {di::DIK_2, U'\u00e9', U'2', U'~'},
                             {di::DIK_E, U'e', 0, U'\u20ac'},
                             {di::DIK_1, U'1', 0, 0},
                             {di::DIK_MINUS, U')', 0, 0},
                             {di::DIK_SEMICOLON, U'\u00f6', 0, 0}});
  struct Case {
    u8 code;
    bool shift, alt_gr;
    char32_t typed;
  } cases[] = {
      {di::DIK_Q, false, false, U'a'},        {di::DIK_Q, true, false, U'A'},
      {di::DIK_2, false, false, U'\u00e9'},   {di::DIK_2, true, false, U'2'},  // the layout's own shifted key
      {di::DIK_2, false, true, U'~'},         {di::DIK_E, false, true, U'\u20ac'},
      {di::DIK_Q, false, true, 0},            // AltGr types only what the layout gives it
      {di::DIK_1, true, false, U'!'},         // as on the US layout, whose key it matches
      {di::DIK_MINUS, true, false, U')'},     // a character of its own: no US shift
      {di::DIK_SEMICOLON, true, false, U'\u00d6'},
      {di::DIK_W, false, false, 0},           // not in the injected layout
      {di::DIK_SPACE, true, false, U' '},     {di::DIK_MULTIPLY, false, false, U'*'},
      {di::DIK_SUBTRACT, false, false, U'-'}, {di::DIK_ADD, false, false, U'+'},
      {di::DIK_NUMPAD7, false, false, 0},     {di::DIK_DECIMAL, false, false, 0},
      {di::DIK_F5, false, false, 0},          {0xB5, false, false, 0},  // keypad / (extended)
  };
  // With Shift, the layout's own shifted character comes first, then the capital of a letter
  // (U+00F6 gives U+00D6), then the US one if the plain character matches that US key, as 1 gives
  // '!'. Otherwise the plain character stays. The code is printed as an int because a u8 would
  // come out as a character.
  for (const Case& c : cases)
    EXPECT_EQ(di::ToAscii(c.code, c.shift, c.alt_gr), c.typed)
        << "code 0x" << std::hex << int{c.code} << " shift " << c.shift << " altgr " << c.alt_gr;
}

}  // namespace
