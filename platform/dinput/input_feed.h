// Where the input devices get their input from, and how tests and the headless backend
// give it to them.
//
// Events: creating the input object (DirectInputCreateEx) installs an SDL event watch
// (SDL_AddEventWatch). Every SDL event that passes through SDL's queue, pumped by the
// window layer or pushed, is observed there; this layer never pumps events itself and never
// removes one from the queue. Key events become key states by the scan-code table of
// dik.h; mouse motion, buttons and wheel become buffered mouse events with the event's
// millisecond time stamp.
//
// Injection: the functions below feed the same state as SDL events do. They are the input
// of the headless backend and of tests; the game never calls them.
//
// Any thread may call these functions (the state is guarded).
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "platform/base/types.h"

namespace platform::dinput {

// A device of the list that EnumDevices gives. Keyboards read the one keyboard state, mice
// the one mouse stream; every other device (joysticks and devices of the "other" type) reads
// what InjectJoystick* gives it, numbered by its position among those other devices.
struct AttachedDevice {
  DWORD type = 0;  // type word: DIDEVTYPE_* in the low byte
  std::string name;
  DWORD buttons = 0;
  DWORD axes = 0;
  DWORD povs = 0;
};

// Replaces the attached devices with this list (an empty list is a machine without input
// devices). Devices created before keep working on what they were created for.
void SetAttachedDevices(std::vector<AttachedDevice> devices);
// Back to the machine's own devices: the system keyboard, the system mouse (5 buttons,
// 3 axes) and every SDL joystick.
void UseSystemDevices();

// Keys by scan code; time stamps in milliseconds.
void InjectKey(u8 code, bool down, u32 time_ms);
void InjectMouseMotion(s32 dx, s32 dy, u32 time_ms);
// Positive: turned forward (away from the user); 120 per notch.
void InjectMouseWheel(s32 delta, u32 time_ms);
// Buttons 0..7: 0 left, 1 right, 2 middle, 3 and 4 the side buttons.
void InjectMouseButton(int button, bool down, u32 time_ms);
// joystick: number among the devices of the list that are no keyboard or mouse. axis: 0 x, 1 y, 2 z, 3 x rotation,
// 4 y rotation, 5 z rotation, 6 and 7 sliders; value -32768..32767 (0 centred).
void InjectJoystickAxis(int joystick, int axis, s32 value);
void InjectJoystickButton(int joystick, int button, bool down);
void InjectJoystickPov(int joystick, int pov, DWORD hundredths_of_degree);  // 0xFFFFFFFF centred

// Every acquired device loses its input, as when another program takes it: its next read
// answers DIERR_INPUTLOST and it must be acquired again.
void InjectInputLost();
// While set, Acquire fails with DIERR_OTHERAPPHASPRIO.
void SetAcquireRefused(bool refused);

// The characters of the keyboard layout by scan code, for key names and typing (an empty
// list goes back to SDL's layout). Only character keys are named this way. Shift types what
// ToAscii derives from the plain character, AltGr nothing.
void SetKeyboardLayout(std::vector<std::pair<u8, char32_t>> characters);
// The same with what each key types with Shift and with AltGr (0: derived as above).
struct LayoutKey {
  u8 code = 0;
  char32_t plain = 0, shifted = 0, alt_gr = 0;
};
void SetKeyboardLayoutKeys(std::vector<LayoutKey> keys);

// Every key up, every button up, queues emptied, joysticks centred.
void ResetInputState();

}  // namespace platform::dinput
