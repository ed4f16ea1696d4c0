// Input start-up and shutdown, and the key actions of the game over the bindings in use.
#include "app/input/actions.h"

#include <algorithm>

#include "app/base/config_values.h"
#include "app/input/devices.h"
#include "app/input/input_object.h"

namespace {

bool g_named_controller = false;
bool g_joystick = false;
s32 g_toggle[3] = {};  // toggle states of magic_mode (1) and stealth_mode (2)
s32 g_default_keys[17][3] = {};

enum class Test { NowPressed, Pressed, NowReleased };

const KEY_BINDING* BindingOf(int action) {
  if (!g_config || action < 0 || action >= MENU_KEY_ACTIONS) return nullptr;
  return &g_config->keys[action];
}

bool IsMouseCode(s32 code) { return code != INPUT_CODE_NONE && (static_cast<u32>(code) & 0x80000000u); }
bool IsWheelCode(s32 code) { return code == INPUT_CODE_WHEEL_UP || code == INPUT_CODE_WHEEL_DOWN; }
int KeyOf(s32 code) { return code & 0xFFFF; }  // out of 0..255 never tests as down
int ModifierOf(s32 code) { return (code >> 16) & 0x7FFF; }

// A keyboard code together with its modifier, if it has one.
bool ModifierHeld(const CDirectInput& in, s32 code) { return ModifierOf(code) == 0 || in.IsKeyDown(ModifierOf(code)); }

// Mouse-button and wheel codes: 1 true, 0 not this code's turn, -1 not such a code.
int TestPointerCode(const CDirectInput& in, s32 code, Test test) {
  if (IsMouseCode(code)) {
    int button = static_cast<int>(static_cast<u32>(code) - 0x80000000u);
    bool hit = test == Test::NowPressed  ? in.IsMouseButtonNowPressed(button)
               : test == Test::Pressed   ? in.IsMouseButtonDown(button)
                                         : in.IsMouseButtonNowReleased(button);
    return hit ? 1 : 0;
  }
  if (IsWheelCode(code)) {
    if (test == Test::NowReleased) return 0;
    return (code == INPUT_CODE_WHEEL_UP ? in.wheel > 0 : in.wheel < 0) ? 1 : 0;
  }
  return -1;
}

bool TestAction(int action, Test test) {
  const KEY_BINDING* b = BindingOf(action);
  if (!b || !direct_input || action == ACTION_MOUSELOOK || action == ACTION_ACTION_COMBINE) return false;
  const CDirectInput& in = *direct_input;
  for (s32 code : {b->key0, b->key1}) {
    if (code == INPUT_CODE_NONE) continue;
    int pointer = TestPointerCode(in, code, test);
    if (pointer == 1) return true;
    if (pointer == 0) continue;
    int key = KeyOf(code);
    bool hit = test == Test::NowPressed ? in.IsKeyNowPressed(key)
               : test == Test::Pressed  ? in.IsKeyDown(key)
                                        : in.IsKeyNowReleased(key);
    if (hit) return ModifierHeld(in, code);  // decides at once
  }
  return false;
}

// Magic and stealth mode with forced toggling: one press switches the action on, the next
// off. The state moves up (0 -> 1, 2 -> 3) while a bound key is held and down (1 -> 2,
// 3 -> 0) once no bound key is held, so holding a key keeps the state where the press put it.
bool ToggleAction(int action) {
  const KEY_BINDING* b = BindingOf(action);
  const CDirectInput& in = *direct_input;
  bool held = false;
  for (s32 code : {b->key0, b->key1}) {
    if (code == INPUT_CODE_NONE) continue;
    int pointer = TestPointerCode(in, code, Test::Pressed);
    if (pointer == 1) return true;
    if (pointer == 0) continue;
    if (in.IsKeyDown(KeyOf(code)) && ModifierHeld(in, code)) held = true;
  }
  s32& state = g_toggle[action];
  if (held) {
    if (state == 0) state = 1;
    else if (state == 2) state = 3;
  } else {
    if (state == 1) state = 2;
    else if (state == 3) state = 0;
  }
  return state == 1 || state == 2;
}

}  // namespace

bool ORV_INPUT_ActionNowPressed(int action) { return TestAction(action, Test::NowPressed); }

bool ORV_INPUT_ActionPressed(int action) {
  if ((action == ACTION_MAGIC_MODE || action == ACTION_STEALTH_MODE) && g_config && g_config->force_toggle &&
      direct_input)
    return ToggleAction(action);
  return TestAction(action, Test::Pressed);
}

bool ORV_INPUT_ActionNowReleased(int action) { return TestAction(action, Test::NowReleased); }

void ORV_INPUT_ResetToggles() { g_toggle[ACTION_MAGIC_MODE] = g_toggle[ACTION_STEALTH_MODE] = 0; }

int ORV_INPUT_Startup(void* instance, HWND window) {
  if (!ORV_INPUT_DeviceLayerInit(instance, nullptr)) return 0;
  if (!ORV_INPUT_OpenKeyboard(window, 0, INPUT_COOP_NONEXCLUSIVE_BACKGROUND)) return 0;
  if (!ORV_INPUT_OpenMouse(window, 0, INPUT_COOP_NONEXCLUSIVE_FOREGROUND, 2, 2)) return 0;
  g_named_controller = ORV_INPUT_OpenNamedController(window, 0, INPUT_COOP_EXCLUSIVE_BACKGROUND, 2, 2) != 0;
  if (!ORV_INPUT_SetMouseRelative(0)) return 0;
  g_joystick = ORV_INPUT_OpenJoystick(window, 0, INPUT_COOP_EXCLUSIVE_FOREGROUND, 13, 4) != 0;
  if (g_joystick) {
    for (int axis : {1, 2, 32, 64}) ORV_INPUT_SetJoystickAxisRange(0, axis, 100);
  }
  return 1;
}

void ORV_INPUT_Shutdown() {
  ORV_INPUT_DeviceLayerRelease();
  g_named_controller = false;
  g_joystick = false;
}

bool ORV_INPUT_NamedControllerPresent() { return g_named_controller; }
bool ORV_INPUT_JoystickPresent() { return g_joystick; }

// Kept for its callers: this table is read by nothing; the bindings in use are the
// configuration's.
void ORV_INPUT_SetDefaultKeys() {
  for (auto& entry : g_default_keys) std::fill(std::begin(entry), std::end(entry), -1);
}

void ORV_INPUT_ClearLevelHook() {}
void ORV_INPUT_RenderHook() {}
