// Internal: the one input state shared by the event feed and the devices.
#pragma once

#include <SDL.h>

#include <array>
#include <deque>
#include <mutex>
#include <vector>

#include "platform/dinput/dinput.h"
#include "platform/dinput/input_feed.h"

namespace platform::dinput {

enum class SourceKind : u8 { None, Keyboard, Mouse, SdlJoystick, ListedJoystick };

constexpr int kAxes = 8;
constexpr int kJoyButtons = 128;
constexpr int kPovs = 4;

// State of one injected joystick.
struct JoyInput {
  std::array<s32, kAxes> axes{};
  std::array<u8, kJoyButtons> buttons{};
  std::array<DWORD, kPovs> povs{0xFFFFFFFFu, 0xFFFFFFFFu, 0xFFFFFFFFu, 0xFFFFFFFFu};
};

// One created device.
class DeviceImpl {
 public:
  SourceKind kind = SourceKind::None;
  DWORD type = 0;
  std::string name;
  DWORD buttons = 0, axes = 0, povs = 0;
  int index = 0;  // ListedJoystick: joystick number; SdlJoystick: instance id
  SDL_Joystick* joystick = nullptr;
  SDL_GameController* controller = nullptr;

  DWORD cooperative = 0;
  DataFormat format = DataFormat::None;
  bool acquired = false;
  bool lost = false;
  DWORD buffer_size = 0;
  DWORD axis_mode = DIPROPAXISMODE_ABS;
  std::deque<DIDEVICEOBJECTDATA> queue;
  bool overflow = false;
  LONG mouse_pos[3] = {};  // absolute-mode positions
  LONG mouse_acc[3] = {};  // motion since the last state read
  std::array<LONG, kAxes> range_min{}, range_max{};
  std::array<LONG, kAxes> dead_zone{};
  DeviceImpl() {
    range_min.fill(0);
    range_max.fill(65535);
  }
};

struct Hub {
  std::mutex mutex;
  std::array<u8, 256> keys{};
  u8 mouse_buttons[8] = {};
  DWORD sequence = 0;
  std::vector<DeviceImpl*> live;  // created devices, for event distribution
  bool listed = false;            // SetAttachedDevices in force
  std::vector<AttachedDevice> devices;
  std::vector<JoyInput> joys;     // by joystick number of the list
  bool acquire_refused = false;
  bool layout_set = false;  // SetKeyboardLayout in force
  std::array<char32_t, 128> layout{};          // plain characters
  std::array<char32_t, 128> layout_shifted{};  // 0: derived from the plain one
  std::array<char32_t, 128> layout_alt_gr{};
  int objects = 0;                // live input objects (the event watch is installed while > 0)
};
Hub& GetHub();

// Feeds one event into every acquired, buffered device of the kind (lock held by caller).
void PostEvent(Hub& hub, SourceKind kind, DWORD offset, DWORD data, DWORD time_ms, DWORD sequence);

// The SDL event watch (events.cpp).
void InstallEventWatch();
void RemoveEventWatch();

// The character each key 0..127 types in the layout, 0 when the layout gives none: the
// injected layout, else SDL's key map (key_names.cpp). Takes the lock itself.
std::array<char32_t, 128> LayoutChars();
// The fixed English name of a key without the extended bit (key_names.cpp).
const char* PlainKeyName(int code);

// Scan code of an SDL scancode, 0 when it has none (events.cpp).
u8 ScanCodeOfSdl(int sdl_scancode);
int SdlOfScanCode(u8 code);

}  // namespace platform::dinput
