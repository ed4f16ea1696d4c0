// The one input object of the program: once per frame its poll reads the devices
// (app/input/devices.h) and turns them into per-key edge counters, the current key with its
// modifier, 32 mouse buttons with press/release transitions and double clicks, the wheel and
// the mouse position, and a trail of recent cursor positions. It also names keys and
// animates the menu cursor (input_object.cpp; the key names: key_names.cpp). The key actions
// of the game are tested over the configuration's bindings (ORV_INPUT_Action*, actions.h).
//
// direct_input is created at start-up and lives until exit. Main thread only.
#pragma once

#include <string>

#include "app/display/window_input.h"
#include "platform/base/types.h"

struct TEXTURE_ENTRY;  // a texture-list entry (app/textures/texture.h)

constexpr int INPUT_MOUSE_BUTTONS = 32;
constexpr int INPUT_TRAIL_MAX = 40;
constexpr int INPUT_CURSOR_FRAMES = 8;

// Binding codes (as the key bindings hold them).
constexpr s32 INPUT_CODE_NONE = -1;
constexpr s32 INPUT_CODE_MOUSE = static_cast<s32>(0x80000000u);  // + button 0..31
constexpr s32 INPUT_CODE_WHEEL_UP = 0x40000000;
constexpr s32 INPUT_CODE_WHEEL_DOWN = 0x40000001;

// Key codes of the modifiers.
bool ORV_INPUT_IsModifierKey(int code);

struct INPUT_MOUSE_BUTTON {
  u8 down = 0;
  u8 was_down = 0;
  s32 pending = 0;     // transitions still to show, one per poll
  s32 click_time = 0;  // ms: time of the first press, then the interval of a double click
  s32 click_stage = 0; // 0 none, 1 first press seen, 2 double click
};

class CDirectInput {
 public:
  CDirectInput();
  virtual ~CDirectInput();

  void Poll();
  void ClearState();
  void SetMouseSensitivity(int sensitivity);

  bool IsKeyDown(int code) const;
  bool IsKeyNowPressed(int code) const;
  bool IsKeyFirstFrameDown(int code) const { return IsKeyNowPressed(code); }
  bool IsKeyNowReleased(int code) const;
  bool IsMouseButtonDown(int button) const;
  bool IsMouseButtonNowPressed(int button) const;
  bool IsMouseButtonNowPressed2(int button) const { return IsMouseButtonNowPressed(button); }
  bool IsMouseButtonNowReleased(int button) const;
  // The button's second press of a double click is done, less than limit_ms after the first.
  bool HasDoubleClicked(int button, s32 limit_ms) const;

  // A new UTF-16 string (the caller frees it with delete[]) naming a binding code.
  char16_t* GetKeyName(s32 code) const;
  // Advances the cursor animation by the menu's frame time (the drawing itself belongs to
  // the drawing layer).
  void DrawMenuCursor(float frame_ms);

  u8 key_down = 0;
  s32 current_key = -1;
  s32 key_counters[256] = {};
  u8 mouse_moved = 0;
  s32 motion_x = 0, motion_y = 0, motion_wheel = 0;
  s32 mouse_x = 0, mouse_y = 0, wheel_total = 0;
  float mouse_fx = 0, mouse_fy = 0;
  s32 mouse_sensitivity = 2;
  INPUT_MOUSE_BUTTON buttons[INPUT_MOUSE_BUTTONS];
  s32 trail_count = 0;
  s32 trail_length = INPUT_TRAIL_MAX;
  POINT trail[INPUT_TRAIL_MAX];
  // The cursor frames, owned by the texture list; a frame whose image is missing stays null.
  TEXTURE_ENTRY* cursor_textures[INPUT_CURSOR_FRAMES] = {};
  s32 cursor_clock = 0;
  s32 hover_state = 0;
  s32 cursor_frame = 0;
  float cursor_width = 0, cursor_height = 0;
  u8 hover_request = 0;
  u8 cursor_visible = 1;
  s32 wheel = 0;

 private:
  void UpdateKeys();
  void UpdateButtons(s32 now);
  void UpdatePosition();
  void UpdateTrail();
  bool trail_started_ = false;
  // Per key: down at the last poll, and gone up at it. A key seen down by one poll only has
  // its counter back at 0 as it goes up, so its release is told from these.
  u8 key_seen_down_[256] = {};
  u8 key_released_[256] = {};
};

extern CDirectInput* direct_input;

// The name of a binding code (what GetKeyName gives, as a string).
std::u16string ORV_INPUT_KeyName(s32 code);

// The input layer's mouse settings: inversion, and the sensitivity factor (value / 10).
extern bool input_invert_mouse;
extern float input_sensitivity_factor;

// The sensitivity factor of device motion: 2 x 0.7^(2 - sensitivity x 1.8333333 / 10).
float ORV_INPUT_SensitivityFactor(int sensitivity);
