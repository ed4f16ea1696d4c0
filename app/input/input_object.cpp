// The input object: construction, the poll and the key and button tests.
#include "app/input/input_object.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "app/base/game_clock.h"
#include "app/input/devices.h"
#include "app/textures/texture.h"

CDirectInput* direct_input = nullptr;
bool input_invert_mouse = false;
float input_sensitivity_factor = 0.4f;

namespace {

constexpr int kModifiers[] = {29, 42, 54, 56, 157, 184};
constexpr s32 kDoubleClickMs = 300;

// Real milliseconds since the game clock's start, truncated. The reading becomes the game time
// only while the clock runs: a held clock keeps the time it was held at.
s32 ClockRealMs() {
  float now = ORV_TIME_NowMs() - GameClock.start;
  if (!GameClock.held) GameClock.game_time = now;
  return static_cast<s32>(now);
}

bool InKeyRange(int code) { return code >= 0 && code <= 255; }
bool InButtonRange(int button) { return button >= 0 && button < INPUT_MOUSE_BUTTONS; }

}  // namespace

bool ORV_INPUT_IsModifierKey(int code) {
  return std::find(std::begin(kModifiers), std::end(kModifiers), code) != std::end(kModifiers);
}

float ORV_INPUT_SensitivityFactor(int sensitivity) {
  return 2.0f * std::pow(0.7f, 2.0f - static_cast<float>(sensitivity) * 1.8333333f / 10.0f);
}

CDirectInput::CDirectInput() {
  // The cursor frames "graph\interface\cursors\cursor00.bmp" .. "cursor07.bmp"; the cursor's
  // size is the first frame's image size.
  for (int i = 0; i < INPUT_CURSOR_FRAMES; ++i) {
    char path[64];
    std::snprintf(path, sizeof(path), "graph\\interface\\cursors\\cursor%02d.bmp", i);
    cursor_textures[i] = HOLVA_LoadTexture(path, 0);
  }
  if (const TEXTURE_ENTRY* first = cursor_textures[0]) {
    cursor_width = static_cast<float>(first->image_width);
    cursor_height = static_cast<float>(first->image_height);
  }
}

CDirectInput::~CDirectInput() = default;

void CDirectInput::SetMouseSensitivity(int sensitivity) { mouse_sensitivity = std::clamp(sensitivity, 0, 10); }

void CDirectInput::ClearState() {
  std::fill(std::begin(key_counters), std::end(key_counters), 0);
  std::fill(std::begin(key_seen_down_), std::end(key_seen_down_), u8{0});
  std::fill(std::begin(key_released_), std::end(key_released_), u8{0});
  current_key = -1;
  key_down = 0;
  for (INPUT_MOUSE_BUTTON& b : buttons) b = INPUT_MOUSE_BUTTON{};
  wheel = 0;
  input_window.mouse_button_flags = 0;
  input_window.previous_mouse_button_flags = 0;
}

// Steps 1 to 3: the key counters and the current key with its modifier. Only one modifier
// is ever put into the high 16 bits, and a modifier found as the lowest key moves there
// when another key is pressed with it, so that every code is one the bindings can hold.
void CDirectInput::UpdateKeys() {
  int low = ORV_INPUT_FirstKeyDown(0);
  key_down = low >= 0;
  int modifier = 0;
  for (int code = 0; code < 256; ++code) {
    const bool down = ORV_INPUT_DeviceKeyDown(0, code);
    key_released_[code] = key_seen_down_[code] && !down;
    key_seen_down_[code] = down;
    if (down) {
      if (ORV_INPUT_IsModifierKey(code) && code != low && modifier == 0) modifier = code;
      key_counters[code] = std::min(key_counters[code] + 1, 2);
    } else {
      key_counters[code] = std::max(key_counters[code] - 1, 0);
    }
  }
  if (key_down && ORV_INPUT_IsModifierKey(low)) {
    for (int code = 0; code < 256; ++code) {
      if (key_counters[code] != 0 && !ORV_INPUT_IsModifierKey(code)) {
        modifier = low;  // the lowest modifier held
        low = code;
        break;
      }
    }
  }
  current_key = low < 0 ? -1 : (low | (modifier << 16));
}

void CDirectInput::UpdateButtons(s32 now) {
  for (int n = 0; n < INPUT_MOUSE_BUTTONS; ++n) {
    INPUT_MOUSE_BUTTON& b = buttons[n];
    int presses = 0, releases = 0;
    ORV_INPUT_MouseButtonCounts(0, n, &presses, &releases);
    b.pending += presses + releases;
    if (!b.down && b.pending == releases) b.pending = 0;  // releases of a button already up
    b.was_down = b.down;
    if (b.pending > 0) {  // at most one transition per poll
      b.down = !b.down;
      --b.pending;
    }
    int interval = 0;
    ORV_INPUT_MousePressInterval(0, n, &interval);
    if (interval != 0) {
      b.click_time = interval;
      b.click_stage = 2;
      continue;
    }
    if (b.click_stage > 0 && now - b.click_time > kDoubleClickMs) {
      b.click_time = 0;
      b.click_stage = 0;
    }
    if (b.down && !b.was_down) {
      if (b.click_stage == 0) {
        b.click_time = now;
        b.click_stage = 1;
      } else if (b.click_stage == 1) {
        b.click_time = now - b.click_time;
        b.click_stage = 2;
      }
    }
  }
}

void CDirectInput::UpdatePosition() {
  INPUT_WINDOW_STATE& w = input_window;
  if (w.full_screen && w.dinput_mouse_position) {
    int x = 0, y = 0, z = 0;
    if (!ORV_INPUT_MouseMotion(0, &x, &y, &z)) {
      mouse_moved = 0;
      return;
    }
    motion_x = x;
    motion_y = y;
    motion_wheel = z;
    float f = ORV_INPUT_SensitivityFactor(mouse_sensitivity);
    float dx = static_cast<float>(x) * f * (static_cast<float>(w.screen_width) / 640.0f);
    float dy = static_cast<float>(y) * f * (static_cast<float>(w.screen_height) / 480.0f);
    float max_x = static_cast<float>(std::max(w.screen_width - 1, 0));
    float max_y = static_cast<float>(std::max(w.screen_height - 1, 0));
    mouse_fx = std::clamp(mouse_fx + dx, 0.0f, max_x);
    mouse_fy = std::clamp(mouse_fy + dy, 0.0f, max_y);
    mouse_x = static_cast<s32>(mouse_fx);
    mouse_y = static_cast<s32>(mouse_fy);
    wheel_total += z;
    mouse_moved = 1;
    if (w.dinput_feeds_window_motion) {
      w.window_motion_x = static_cast<s32>(dx);
      w.window_motion_y = static_cast<s32>(dy);
      w.last_window_x = mouse_x;
      w.last_window_y = mouse_y;
    }
    return;
  }
  mouse_moved = w.mouse_x != mouse_x || w.mouse_y != mouse_y;
  mouse_x = w.mouse_x;
  mouse_y = w.mouse_y;
  mouse_fx = static_cast<float>(mouse_x);
  mouse_fy = static_cast<float>(mouse_y);
  wheel_total = 0;
}

void CDirectInput::UpdateTrail() {
  // Every cursor frame has the size of cursor00, whatever the hover state.
  POINT p{mouse_x + static_cast<s32>(cursor_width * 0.5f), mouse_y + static_cast<s32>(cursor_height * 0.5f)};
  if (!trail_started_) {  // until the trail has filled, its points lie at the first position
    std::fill(std::begin(trail), std::end(trail), p);
    trail_started_ = true;
  }
  int length = std::clamp(trail_length, 1, INPUT_TRAIL_MAX);
  trail_count = std::clamp(trail_count, 0, length - 1);
  trail[trail_count++] = p;
  if (trail_count >= length) {
    trail_count = length - 1;
    std::copy(trail + 1, trail + length, trail);
  }
}

void CDirectInput::Poll() {
  ORV_INPUT_ReadDevices(false);
  UpdateKeys();
  UpdateButtons(ClockRealMs());
  int wheel_sum = 0;
  ORV_INPUT_MouseMotion(0, nullptr, nullptr, &wheel_sum);
  wheel = wheel_sum;
  UpdatePosition();
  UpdateTrail();
}

bool CDirectInput::IsKeyDown(int code) const { return InKeyRange(code) && ORV_INPUT_DeviceKeyDown(0, code); }

bool CDirectInput::IsKeyNowPressed(int code) const { return IsKeyDown(code) && key_counters[code] == 1; }

// The key went up at the last poll: after a hold its counter is then 1, and after a single
// poll down it is already 0.
bool CDirectInput::IsKeyNowReleased(int code) const {
  return InKeyRange(code) && !ORV_INPUT_DeviceKeyDown(0, code) && key_released_[code];
}

bool CDirectInput::IsMouseButtonDown(int button) const { return InButtonRange(button) && buttons[button].down; }

bool CDirectInput::IsMouseButtonNowPressed(int button) const {
  return InButtonRange(button) && buttons[button].down && !buttons[button].was_down;
}

bool CDirectInput::IsMouseButtonNowReleased(int button) const {
  return InButtonRange(button) && !buttons[button].down && buttons[button].was_down;
}

bool CDirectInput::HasDoubleClicked(int button, s32 limit_ms) const {
  return InButtonRange(button) && buttons[button].click_stage == 2 && buttons[button].click_time < limit_ms;
}

void CDirectInput::DrawMenuCursor(float frame_ms) {
  if (!cursor_visible) return;
  cursor_clock += static_cast<s32>(frame_ms);
  if (cursor_clock <= 70) return;
  if (hover_request) {
    if (cursor_frame < 4) ++cursor_frame;
    else if (cursor_frame > 4) --cursor_frame;
    hover_state = 0;
    hover_request = 0;
  } else if (cursor_frame > 0) {
    cursor_frame = (cursor_frame + 1) % INPUT_CURSOR_FRAMES;  // runs out to the rest frame 0
  }
  cursor_clock = 0;
}
