// The event feed: SDL events and injected input become key states and buffered events.
#include <algorithm>
#include <utility>
#include <vector>

#include "platform/dinput/dik.h"
#include "platform/dinput/hub.h"

namespace platform::dinput {

namespace {

// Turns SDL events and injected input into the state and buffered events that devices read. SDL
// events enter through Watch and injected ones through the Inject functions; key and mouse input
// from both ends in the same helpers, which drop changes that change nothing, update the shared
// Hub and hand the rest to PostEvent. PostEvent copies an event into the queue of each live device
// that is acquired, not lost and buffered. Joystick injection only overwrites stored state and
// queues nothing. The Hub is guarded by its mutex: entry points lock it, while the helpers ending
// in Locked and PostEvent expect it to be held already.
struct ScanPair {
  SDL_Scancode sdl;
  u8 code;
};

// SDL scancodes (USB usages, the physical key) to keyboard scan codes.
constexpr ScanPair kScanTable[] = {
    {SDL_SCANCODE_A, DIK_A}, {SDL_SCANCODE_B, DIK_B}, {SDL_SCANCODE_C, DIK_C},
    {SDL_SCANCODE_D, DIK_D}, {SDL_SCANCODE_E, DIK_E}, {SDL_SCANCODE_F, DIK_F},
    {SDL_SCANCODE_G, DIK_G}, {SDL_SCANCODE_H, DIK_H}, {SDL_SCANCODE_I, DIK_I},
    {SDL_SCANCODE_J, DIK_J}, {SDL_SCANCODE_K, DIK_K}, {SDL_SCANCODE_L, DIK_L},
    {SDL_SCANCODE_M, DIK_M}, {SDL_SCANCODE_N, DIK_N}, {SDL_SCANCODE_O, DIK_O},
    {SDL_SCANCODE_P, DIK_P}, {SDL_SCANCODE_Q, DIK_Q}, {SDL_SCANCODE_R, DIK_R},
    {SDL_SCANCODE_S, DIK_S}, {SDL_SCANCODE_T, DIK_T}, {SDL_SCANCODE_U, DIK_U},
    {SDL_SCANCODE_V, DIK_V}, {SDL_SCANCODE_W, DIK_W}, {SDL_SCANCODE_X, DIK_X},
    {SDL_SCANCODE_Y, DIK_Y}, {SDL_SCANCODE_Z, DIK_Z}, {SDL_SCANCODE_1, DIK_1},
    {SDL_SCANCODE_2, DIK_2}, {SDL_SCANCODE_3, DIK_3}, {SDL_SCANCODE_4, DIK_4},
    {SDL_SCANCODE_5, DIK_5}, {SDL_SCANCODE_6, DIK_6}, {SDL_SCANCODE_7, DIK_7},
    {SDL_SCANCODE_8, DIK_8}, {SDL_SCANCODE_9, DIK_9}, {SDL_SCANCODE_0, DIK_0},
    {SDL_SCANCODE_RETURN, DIK_RETURN}, {SDL_SCANCODE_ESCAPE, DIK_ESCAPE},
    {SDL_SCANCODE_BACKSPACE, DIK_BACK}, {SDL_SCANCODE_TAB, DIK_TAB},
    {SDL_SCANCODE_SPACE, DIK_SPACE}, {SDL_SCANCODE_MINUS, DIK_MINUS},
    {SDL_SCANCODE_EQUALS, DIK_EQUALS}, {SDL_SCANCODE_LEFTBRACKET, DIK_LBRACKET},
    {SDL_SCANCODE_RIGHTBRACKET, DIK_RBRACKET}, {SDL_SCANCODE_BACKSLASH, DIK_BACKSLASH},
    {SDL_SCANCODE_NONUSHASH, DIK_BACKSLASH}, {SDL_SCANCODE_SEMICOLON, DIK_SEMICOLON},
    {SDL_SCANCODE_APOSTROPHE, DIK_APOSTROPHE}, {SDL_SCANCODE_GRAVE, DIK_GRAVE},
    {SDL_SCANCODE_COMMA, DIK_COMMA}, {SDL_SCANCODE_PERIOD, DIK_PERIOD},
    {SDL_SCANCODE_SLASH, DIK_SLASH}, {SDL_SCANCODE_CAPSLOCK, DIK_CAPITAL},
    {SDL_SCANCODE_F1, DIK_F1}, {SDL_SCANCODE_F2, DIK_F2}, {SDL_SCANCODE_F3, DIK_F3},
    {SDL_SCANCODE_F4, DIK_F4}, {SDL_SCANCODE_F5, DIK_F5}, {SDL_SCANCODE_F6, DIK_F6},
    {SDL_SCANCODE_F7, DIK_F7}, {SDL_SCANCODE_F8, DIK_F8}, {SDL_SCANCODE_F9, DIK_F9},
    {SDL_SCANCODE_F10, DIK_F10}, {SDL_SCANCODE_F11, DIK_F11}, {SDL_SCANCODE_F12, DIK_F12},
    {SDL_SCANCODE_F13, DIK_F13}, {SDL_SCANCODE_F14, DIK_F14}, {SDL_SCANCODE_F15, DIK_F15},
    {SDL_SCANCODE_PRINTSCREEN, DIK_SYSRQ}, {SDL_SCANCODE_SCROLLLOCK, DIK_SCROLL},
    {SDL_SCANCODE_PAUSE, DIK_PAUSE}, {SDL_SCANCODE_INSERT, DIK_INSERT},
    {SDL_SCANCODE_HOME, DIK_HOME}, {SDL_SCANCODE_PAGEUP, DIK_PRIOR},
    {SDL_SCANCODE_DELETE, DIK_DELETE}, {SDL_SCANCODE_END, DIK_END},
    {SDL_SCANCODE_PAGEDOWN, DIK_NEXT}, {SDL_SCANCODE_RIGHT, DIK_RIGHT},
    {SDL_SCANCODE_LEFT, DIK_LEFT}, {SDL_SCANCODE_DOWN, DIK_DOWN}, {SDL_SCANCODE_UP, DIK_UP},
    {SDL_SCANCODE_NUMLOCKCLEAR, DIK_NUMLOCK}, {SDL_SCANCODE_KP_DIVIDE, DIK_DIVIDE},
    {SDL_SCANCODE_KP_MULTIPLY, DIK_MULTIPLY}, {SDL_SCANCODE_KP_MINUS, DIK_SUBTRACT},
    {SDL_SCANCODE_KP_PLUS, DIK_ADD}, {SDL_SCANCODE_KP_ENTER, DIK_NUMPADENTER},
    {SDL_SCANCODE_KP_1, DIK_NUMPAD1}, {SDL_SCANCODE_KP_2, DIK_NUMPAD2},
    {SDL_SCANCODE_KP_3, DIK_NUMPAD3}, {SDL_SCANCODE_KP_4, DIK_NUMPAD4},
    {SDL_SCANCODE_KP_5, DIK_NUMPAD5}, {SDL_SCANCODE_KP_6, DIK_NUMPAD6},
    {SDL_SCANCODE_KP_7, DIK_NUMPAD7}, {SDL_SCANCODE_KP_8, DIK_NUMPAD8},
    {SDL_SCANCODE_KP_9, DIK_NUMPAD9}, {SDL_SCANCODE_KP_0, DIK_NUMPAD0},
    {SDL_SCANCODE_KP_PERIOD, DIK_DECIMAL}, {SDL_SCANCODE_NONUSBACKSLASH, DIK_OEM_102},
    {SDL_SCANCODE_APPLICATION, DIK_APPS}, {SDL_SCANCODE_POWER, DIK_POWER},
    {SDL_SCANCODE_KP_EQUALS, DIK_NUMPADEQUALS}, {SDL_SCANCODE_MUTE, DIK_MUTE},
    {SDL_SCANCODE_VOLUMEUP, DIK_VOLUMEUP}, {SDL_SCANCODE_VOLUMEDOWN, DIK_VOLUMEDOWN},
    {SDL_SCANCODE_KP_COMMA, DIK_NUMPADCOMMA}, {SDL_SCANCODE_INTERNATIONAL1, DIK_ABNT_C1},
    {SDL_SCANCODE_INTERNATIONAL2, DIK_KANA}, {SDL_SCANCODE_INTERNATIONAL3, DIK_YEN},
    {SDL_SCANCODE_INTERNATIONAL4, DIK_CONVERT}, {SDL_SCANCODE_INTERNATIONAL5, DIK_NOCONVERT},
    {SDL_SCANCODE_LCTRL, DIK_LCONTROL}, {SDL_SCANCODE_LSHIFT, DIK_LSHIFT},
    {SDL_SCANCODE_LALT, DIK_LMENU}, {SDL_SCANCODE_LGUI, DIK_LWIN},
    {SDL_SCANCODE_RCTRL, DIK_RCONTROL}, {SDL_SCANCODE_RSHIFT, DIK_RSHIFT},
    {SDL_SCANCODE_RALT, DIK_RMENU}, {SDL_SCANCODE_RGUI, DIK_RWIN},
    {SDL_SCANCODE_AUDIONEXT, DIK_NEXTTRACK}, {SDL_SCANCODE_AUDIOPREV, DIK_PREVTRACK},
    {SDL_SCANCODE_AUDIOSTOP, DIK_MEDIASTOP}, {SDL_SCANCODE_AUDIOPLAY, DIK_PLAYPAUSE},
    {SDL_SCANCODE_AUDIOMUTE, DIK_MUTE}, {SDL_SCANCODE_MEDIASELECT, DIK_MEDIASELECT},
    {SDL_SCANCODE_MAIL, DIK_MAIL}, {SDL_SCANCODE_CALCULATOR, DIK_CALCULATOR},
    {SDL_SCANCODE_COMPUTER, DIK_MYCOMPUTER}, {SDL_SCANCODE_AC_SEARCH, DIK_WEBSEARCH},
    {SDL_SCANCODE_AC_HOME, DIK_WEBHOME}, {SDL_SCANCODE_AC_BACK, DIK_WEBBACK},
    {SDL_SCANCODE_AC_FORWARD, DIK_WEBFORWARD}, {SDL_SCANCODE_AC_STOP, DIK_WEBSTOP},
    {SDL_SCANCODE_AC_REFRESH, DIK_WEBREFRESH}, {SDL_SCANCODE_AC_BOOKMARKS, DIK_WEBFAVORITES},
    {SDL_SCANCODE_SLEEP, DIK_SLEEP},
};

// Both directions of kScanTable as direct lookups, with 0 meaning no counterpart. The first row
// wins when a value occurs twice, so row order matters: SDL_SCANCODE_BACKSLASH and
// SDL_SCANCODE_NONUSHASH both give DIK_BACKSLASH, but DIK_BACKSLASH leads back to
// SDL_SCANCODE_BACKSLASH, the earlier row.
struct ScanMaps {
  u8 to_code[SDL_NUM_SCANCODES] = {};
  int to_sdl[256] = {};
  ScanMaps() {
    for (const ScanPair& p : kScanTable) {
      if (to_code[p.sdl] == 0) to_code[p.sdl] = p.code;
      if (to_sdl[p.code] == 0) to_sdl[p.code] = p.sdl;
    }
  }
};
// Built on the first call; the language makes that initialization safe even when two threads
// arrive together, and the maps are constant afterwards, so lookups need no lock.
const ScanMaps& Maps() {
  static const ScanMaps maps;
  return maps;
}

// Code 0 is what ScanCodeOfSdl gives for a key without a scan code, so such keys end here. The
// sequence number rises only for a real change of state: a held key that sends three key-downs
// yields one event.
void KeyLocked(Hub& hub, u8 code, bool down, u32 time_ms) {
  if (code == 0) return;
  u8 state = down ? 0x80 : 0x00;
  if (hub.keys[code] == state) return;  // repeats are not new events
  hub.keys[code] = state;
  PostEvent(hub, SourceKind::Keyboard, code, state, time_ms, ++hub.sequence);
}

// Totals change on every live mouse device, acquired or not, and before posting, because PostEvent
// reads mouse_pos for devices in absolute mode. From position (10, 5), a move of (3, -2) queues 3
// and -2 for a relative device but 13 and 3 for an absolute one. An axis that did not move gets no
// event.
void MotionLocked(Hub& hub, s32 dx, s32 dy, u32 time_ms) {
  if (dx == 0 && dy == 0) return;
  for (DeviceImpl* d : hub.live) {
    if (d->kind != SourceKind::Mouse) continue;
    d->mouse_acc[0] += dx;
    d->mouse_acc[1] += dy;
    d->mouse_pos[0] += dx;
    d->mouse_pos[1] += dy;
  }
  // The x and y parts of one movement share one sequence number.
  DWORD seq = ++hub.sequence;
  if (dx != 0) PostEvent(hub, SourceKind::Mouse, DIMOFS_X, static_cast<DWORD>(dx), time_ms, seq);
  if (dy != 0) PostEvent(hub, SourceKind::Mouse, DIMOFS_Y, static_cast<DWORD>(dy), time_ms, seq);
}

// As with motion, the totals must be updated before PostEvent, or an absolute device would queue
// the old wheel position. The delta is used unscaled; Watch multiplies SDL's steps beforehand.
void WheelLocked(Hub& hub, s32 delta, u32 time_ms) {
  if (delta == 0) return;
  for (DeviceImpl* d : hub.live) {
    if (d->kind != SourceKind::Mouse) continue;
    d->mouse_acc[2] += delta;
    d->mouse_pos[2] += delta;
  }
  PostEvent(hub, SourceKind::Mouse, DIMOFS_Z, static_cast<DWORD>(delta), time_ms, ++hub.sequence);
}

void ButtonLocked(Hub& hub, int button, bool down, u32 time_ms) {
  // Guards the array index and also swallows the -1 that ButtonOfSdl returns for unknown buttons.
  // The accepted 0..7 land on offsets 12..19.
  if (button < 0 || button > 7) return;
  u8 state = down ? 0x80 : 0x00;
  if (hub.mouse_buttons[button] == state) return;
  hub.mouse_buttons[button] = state;
  PostEvent(hub, SourceKind::Mouse, DIMOFS_BUTTON0 + static_cast<DWORD>(button), state, time_ms,
            ++hub.sequence);
}

// SDL mouse buttons 1 left, 2 middle, 3 right, 4.. side buttons.
int ButtonOfSdl(int b) {
  switch (b) {
    case SDL_BUTTON_LEFT: return 0;
    case SDL_BUTTON_RIGHT: return 1;
    case SDL_BUTTON_MIDDLE: return 2;
    // Side buttons follow the first three without a gap: SDL's 4 becomes 3 and 8 becomes 7, the
    // last index ButtonLocked accepts.
    default: return b >= 4 && b <= 8 ? b - 1 : -1;
  }
}

// SDL runs an event watch on whichever thread adds the event, hence the lock. SDL ignores a
// watch's return value, so the event reaches the normal queue whatever is returned here.
int SDLCALL Watch(void*, SDL_Event* e) {
  Hub& hub = GetHub();
  std::lock_guard<std::mutex> lock(hub.mutex);
  switch (e->type) {
    case SDL_KEYDOWN:
    case SDL_KEYUP:
      KeyLocked(hub, ScanCodeOfSdl(e->key.keysym.scancode), e->type == SDL_KEYDOWN, e->key.timestamp);
      break;
    case SDL_MOUSEMOTION:
      // SDL also makes mouse events out of touches and marks them with this id; they are left out
      // so that a touch does not move the mouse devices.
      if (e->motion.which != SDL_TOUCH_MOUSEID) MotionLocked(hub, e->motion.xrel, e->motion.yrel, e->motion.timestamp);
      break;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
      if (e->button.which != SDL_TOUCH_MOUSEID)
        ButtonLocked(hub, ButtonOfSdl(e->button.button), e->type == SDL_MOUSEBUTTONDOWN, e->button.timestamp);
      break;
    case SDL_MOUSEWHEEL: {
      s32 y = e->wheel.y;
      // With a flipped ("natural") wheel SDL reports the opposite sign, so negating it gives the
      // same direction on every setup. A flipped y of 2 becomes -2 and is passed on as -240.
      if (e->wheel.direction == SDL_MOUSEWHEEL_FLIPPED) y = -y;
      WheelLocked(hub, y * 120, e->wheel.timestamp);
      break;
    }
    default:
      break;
  }
  return 1;
}

}  // namespace

u8 ScanCodeOfSdl(int sdl_scancode) {
  // The argument indexes to_code directly, so values outside the table must be stopped here; they
  // give 0, the same as a key with no row.
  if (sdl_scancode <= 0 || sdl_scancode >= SDL_NUM_SCANCODES) return 0;
  return Maps().to_code[sdl_scancode];
}

// Any u8 fits the 256 entries, so no range check is needed. A code with no row gives 0, which is
// SDL_SCANCODE_UNKNOWN.
int SdlOfScanCode(u8 code) { return Maps().to_sdl[code]; }

Hub& GetHub() {
  static Hub hub;
  return hub;
}

// The caller holds hub.mutex and has already updated the hub's state and the mouse totals. Each
// device is judged on its own: with buffer_size 2 and two events waiting, a third is dropped and
// marks overflow for that device, while the others still receive it.
void PostEvent(Hub& hub, SourceKind kind, DWORD offset, DWORD data, DWORD time_ms, DWORD seq) {
  for (DeviceImpl* d : hub.live) {
    if (d->kind != kind || !d->acquired || d->lost || d->buffer_size == 0) continue;
    if (d->queue.size() >= d->buffer_size) {
      d->overflow = true;  // the newest events are dropped, as the platform does
      continue;
    }
    DWORD value = data;
    // Only the three axes have a position; button offsets start at 12 and keep their data.
    // Dividing the offset by 4 gives the index: 0, 4 and 8 become 0, 1 and 2. The choice is made
    // per device, since one may be relative and another absolute.
    if (kind == SourceKind::Mouse && offset <= DIMOFS_Z && d->axis_mode == DIPROPAXISMODE_ABS)
      value = static_cast<DWORD>(d->mouse_pos[offset / 4]);
    d->queue.push_back({offset, value, time_ms, seq});
  }
}

// Installs and removals must pair up: SDL keeps every added watch, so a second install would run
// Watch twice per event and count motion double. Removal finds the watch by the same function and
// null argument.
void InstallEventWatch() { SDL_AddEventWatch(Watch, nullptr); }
void RemoveEventWatch() { SDL_DelEventWatch(Watch, nullptr); }

// Takes a dik.h code, not an SDL scancode, and passes through the same repeat check as real keys.
// The two share one key state, so an injected press of a key already held does nothing.
void InjectKey(u8 code, bool down, u32 time_ms) {
  Hub& hub = GetHub();
  std::lock_guard<std::mutex> lock(hub.mutex);
  KeyLocked(hub, code, down, time_ms);
}

void InjectMouseMotion(s32 dx, s32 dy, u32 time_ms) {
  Hub& hub = GetHub();
  std::lock_guard<std::mutex> lock(hub.mutex);
  MotionLocked(hub, dx, dy, time_ms);
}

void InjectMouseWheel(s32 delta, u32 time_ms) {
  Hub& hub = GetHub();
  std::lock_guard<std::mutex> lock(hub.mutex);
  WheelLocked(hub, delta, time_ms);
}

void InjectMouseButton(int button, bool down, u32 time_ms) {
  Hub& hub = GetHub();
  std::lock_guard<std::mutex> lock(hub.mutex);
  ButtonLocked(hub, button, down, time_ms);
}

namespace {
// Returns null for an index outside hub.joys. The pointer is good only while the lock is held,
// because SetAttachedDevices and UseSystemDevices replace the vector's contents.
JoyInput* JoyLocked(Hub& hub, int joystick) {
  if (joystick < 0 || joystick >= static_cast<int>(hub.joys.size())) return nullptr;
  return &hub.joys[joystick];
}
}  // namespace

void InjectJoystickAxis(int joystick, int axis, s32 value) {
  Hub& hub = GetHub();
  std::lock_guard<std::mutex> lock(hub.mutex);
  if (JoyInput* j = JoyLocked(hub, joystick); j && axis >= 0 && axis < kAxes)
    j->axes[axis] = std::clamp(value, -32768, 32767);
}

void InjectJoystickButton(int joystick, int button, bool down) {
  Hub& hub = GetHub();
  std::lock_guard<std::mutex> lock(hub.mutex);
  if (JoyInput* j = JoyLocked(hub, joystick); j && button >= 0 && button < kJoyButtons)
    j->buttons[button] = down ? 0x80 : 0;
}

void InjectJoystickPov(int joystick, int pov, DWORD hundredths_of_degree) {
  Hub& hub = GetHub();
  std::lock_guard<std::mutex> lock(hub.mutex);
  if (JoyInput* j = JoyLocked(hub, joystick); j && pov >= 0 && pov < kPovs) j->povs[pov] = hundredths_of_degree;
}

// Marks only devices that are acquired at this moment. PostEvent then skips them, while key states
// and mouse totals go on changing.
void InjectInputLost() {
  Hub& hub = GetHub();
  std::lock_guard<std::mutex> lock(hub.mutex);
  for (DeviceImpl* d : hub.live)
    if (d->acquired) d->lost = true;
}

void SetAcquireRefused(bool refused) {
  Hub& hub = GetHub();
  std::lock_guard<std::mutex> lock(hub.mutex);
  hub.acquire_refused = refused;
}

// A shifted or AltGr character of 0 means none was given. The lock is not taken here because
// SetKeyboardLayoutKeys takes it, and std::mutex cannot be locked twice by one thread.
void SetKeyboardLayout(std::vector<std::pair<u8, char32_t>> characters) {
  std::vector<LayoutKey> keys;
  keys.reserve(characters.size());
  for (const auto& [code, ch] : characters) keys.push_back({code, ch, 0, 0});
  SetKeyboardLayoutKeys(std::move(keys));
}

void SetKeyboardLayoutKeys(std::vector<LayoutKey> keys) {
  Hub& hub = GetHub();
  std::lock_guard<std::mutex> lock(hub.mutex);
  // An empty list withdraws the injected layout. Otherwise the new list replaces the old one
  // whole: unlisted keys become 0, and for a code listed twice the last entry stands.
  hub.layout_set = !keys.empty();
  hub.layout.fill(0);
  hub.layout_shifted.fill(0);
  hub.layout_alt_gr.fill(0);
  for (const LayoutKey& k : keys) {
    if (k.code >= hub.layout.size()) continue;
    hub.layout[k.code] = k.plain;
    hub.layout_shifted[k.code] = k.shifted;
    hub.layout_alt_gr[k.code] = k.alt_gr;
  }
}

void SetAttachedDevices(std::vector<AttachedDevice> devices) {
  Hub& hub = GetHub();
  std::lock_guard<std::mutex> lock(hub.mutex);
  hub.listed = true;
  hub.devices = std::move(devices);
  size_t joysticks = 0;
  for (const AttachedDevice& d : hub.devices)
    if ((d.type & 0xFF) != DIDEVTYPE_MOUSE && (d.type & 0xFF) != DIDEVTYPE_KEYBOARD) ++joysticks;
  hub.joys.assign(joysticks, JoyInput{});
}

void UseSystemDevices() {
  Hub& hub = GetHub();
  std::lock_guard<std::mutex> lock(hub.mutex);
  hub.listed = false;
  hub.devices.clear();
  hub.joys.clear();
}

// Clears state silently: no release events are queued, and waiting ones are discarded. A key still
// held counts as newly pressed at its next key-down. Acquisition, the lost mark and the sequence
// counter stay as they were, so later events keep rising numbers.
void ResetInputState() {
  Hub& hub = GetHub();
  std::lock_guard<std::mutex> lock(hub.mutex);
  hub.keys.fill(0);
  std::fill(std::begin(hub.mouse_buttons), std::end(hub.mouse_buttons), 0);
  for (JoyInput& j : hub.joys) j = JoyInput{};
  for (DeviceImpl* d : hub.live) {
    d->queue.clear();
    d->overflow = false;
    for (int i = 0; i < 3; ++i) d->mouse_acc[i] = d->mouse_pos[i] = 0;
  }
}

}  // namespace platform::dinput
