// The game's input devices: every attached device listed once in a program-wide table, one
// keyboard, up to two mice and two joysticks and one named controller opened into slots,
// read once per frame (the mouse as buffered events, the others as whole states), and
// questions on the last reading.
//
// The table and slots are owned here, from ORV_INPUT_DeviceLayerInit to
// ORV_INPUT_DeviceLayerRelease. Main thread only.
#pragma once

#include <string>
#include <vector>

#include "platform/base/types.h"
#include "platform/dinput/dinput.h"

constexpr int ORV_INPUT_MAX_DEVICES = 127;
constexpr int ORV_INPUT_KEYBOARD_SLOTS = 1;
constexpr int ORV_INPUT_MOUSE_SLOTS = 2;
constexpr int ORV_INPUT_JOYSTICK_SLOTS = 2;
// The only device of the "other" type that is opened, as the named controller.
constexpr const char* ORV_INPUT_NAMED_CONTROLLER = "Microsoft SideWinder Strategic Commander";

// Object kinds found on a device.
enum : u32 {
  INPUT_OBJ_X = 0x1, INPUT_OBJ_Y = 0x2, INPUT_OBJ_Z = 0x4, INPUT_OBJ_RX = 0x8, INPUT_OBJ_RY = 0x10,
  INPUT_OBJ_RZ = 0x20, INPUT_OBJ_SLIDER = 0x40, INPUT_OBJ_BUTTON = 0x80, INPUT_OBJ_KEY = 0x100,
  INPUT_OBJ_POV = 0x200, INPUT_OBJ_OTHER = 0x400,
};

// Data format kinds.
enum : s32 { INPUT_FMT_MOUSE = 0, INPUT_FMT_MOUSE2 = 1, INPUT_FMT_KEYBOARD = 2, INPUT_FMT_JOYSTICK = 3, INPUT_FMT_JOYSTICK2 = 4 };

// Cooperative kinds of the open functions.
enum : s32 {
  INPUT_COOP_EXCLUSIVE_FOREGROUND = 0,
  INPUT_COOP_EXCLUSIVE_BACKGROUND = 1,
  INPUT_COOP_NONEXCLUSIVE_FOREGROUND = 2,
  INPUT_COOP_NONEXCLUSIVE_BACKGROUND = 3,
};

struct INPUT_DEVICE_RECORD {
  bool open = false;
  std::string name;
  platform::dinput::InstanceGuid guid;
  DWORD type = 0;  // low byte: 1 other, 2 mouse, 3 keyboard, 4 joystick
  s32 buttons = 0;
  s32 axes = 0;
  u32 object_kinds = 0;
  s32 format = INPUT_FMT_MOUSE;
  s32 events_read = 0;  // mouse: buffered events of the last reading
  platform::dinput::DirectInputDevice* device = nullptr;
  std::vector<u8> state;                                     // keyboard 256, joystick 80 or 272 bytes
  std::vector<platform::dinput::DIDEVICEOBJECTDATA> events;  // mouse: axes + buttons + 512
};

int ORV_INPUT_DeviceLayerInit(void* instance, void* application_info);
void ORV_INPUT_DeviceLayerRelease();
INPUT_DEVICE_RECORD* ORV_INPUT_GetDeviceRecord(int index);  // null outside the table

int ORV_INPUT_OpenDevice(HWND window, int slot, int record, int cooperative);
void ORV_INPUT_CloseDevice(INPUT_DEVICE_RECORD* record);
int ORV_INPUT_OpenKeyboard(HWND window, int slot, int cooperative);
int ORV_INPUT_OpenMouse(HWND window, int slot, int cooperative, int min_buttons, int min_axes);
int ORV_INPUT_OpenJoystick(HWND window, int slot, int cooperative, int min_buttons, int min_axes);
int ORV_INPUT_OpenNamedController(HWND window, int slot, int cooperative, int min_buttons, int min_axes);

bool ORV_INPUT_SetMouseRelative(int mouse_slot);
// axis: 1 x, 2 y, 4 z, 32 z rotation, 64 first slider.
bool ORV_INPUT_SetJoystickAxisRange(int joystick_slot, int axis, int half_range);
void ORV_INPUT_AcquireAll();
void ORV_INPUT_UnacquireAll();

// Reads every open device; true when every reading succeeded.
bool ORV_INPUT_ReadDevices(bool peek);

// Questions on the last reading. Slots, keys and buttons out of range answer nothing.
bool ORV_INPUT_DeviceKeyDown(int keyboard_slot, int code);
int ORV_INPUT_FirstKeyDown(int keyboard_slot);
bool ORV_INPUT_MouseMotion(int mouse_slot, int* x, int* y, int* wheel);
void ORV_INPUT_MouseButtonCounts(int mouse_slot, int button, int* presses, int* releases);
bool ORV_INPUT_MousePressInterval(int mouse_slot, int button, int* ms);
int ORV_INPUT_GetNamedControllerState(int* x, int* y, int* z);

// The devices in the slots (null when empty).
INPUT_DEVICE_RECORD* ORV_INPUT_MouseSlot(int slot);
INPUT_DEVICE_RECORD* ORV_INPUT_JoystickSlot(int slot);
