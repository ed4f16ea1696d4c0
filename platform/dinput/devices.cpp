// The input object and its devices.
#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstring>
#include <memory>

#include "platform/base/log.h"
#include "platform/dinput/hub.h"

namespace platform::dinput {

namespace {

// The low byte is the device type and the next byte its subtype. Code that compares types masks
// with 0xFF first.
constexpr DWORD kKeyboardType = DIDEVTYPE_KEYBOARD | (4u << 8);  // enhanced keyboard
constexpr DWORD kMouseType = DIDEVTYPE_MOUSE | (2u << 8);
constexpr DWORD kJoystickType = DIDEVTYPE_JOYSTICK | (2u << 8);
constexpr DWORD kGamepadType = DIDEVTYPE_JOYSTICK | (3u << 8);

// The same kind and index always give the same identifier, which lets CreateDeviceEx find a device
// that EnumDevices reported earlier. The index is stored low byte first, so 0x00010003 becomes 03
// 00 01 00.
InstanceGuid MakeGuid(SourceKind kind, u32 index) {
  InstanceGuid g;
  g.bytes[0] = 0x4F;  // a tag, so that a zeroed identifier never matches
  g.bytes[1] = static_cast<u8>(kind);
  for (int i = 0; i < 4; ++i) g.bytes[4 + i] = static_cast<u8>(index >> (8 * i));
  return g;
}

struct Listing {
  DIDEVICEINSTANCE instance;
  SourceKind kind;
  u32 index;              // list position, or SDL device index for SDL joysticks
  // Points into hub.devices, so it may be followed only while the hub's lock is held; null for
  // devices not taken from that list.
  const AttachedDevice* listed = nullptr;
};

// Set while this module holds SDL's game-controller subsystem (the first input object to the
// last); read without the hub's lock.
std::atomic<bool> g_sdl_joysticks{false};

// SDL is called with no lock of ours held: SDL calls our event watch with its own locks held,
// so holding the hub's mutex around an SDL call would take the two in both orders.

// The joysticks SDL sees now (SDL calls only; the hub is not touched).
std::vector<Listing> ListSdlJoysticks() {
  std::vector<Listing> out;
  if (!g_sdl_joysticks.load()) return out;
  const int n = SDL_NumJoysticks();
  for (int i = 0; i < n; ++i) {
    const bool pad = SDL_IsGameController(i);
    const char* name = pad ? SDL_GameControllerNameForIndex(i) : SDL_JoystickNameForIndex(i);
    // The identifier uses the instance id because device indexes shift as joysticks come and go.
    // The current index is kept separately in the listing, for opening the device.
    const SDL_JoystickID id = SDL_JoystickGetDeviceInstanceID(i);
    const std::string label = name ? name : "Joystick";
    Listing l{{MakeGuid(SourceKind::SdlJoystick, static_cast<u32>(id)), pad ? kGamepadType : kJoystickType, label, label},
              SourceKind::SdlJoystick, static_cast<u32>(i), nullptr};
    out.push_back(l);
  }
  return out;
}

// Every device in listing order: the attached-device list when one is set, else the
// keyboard, the mouse and the SDL joysticks listed before (hub's lock held).
std::vector<Listing> ListDevices(Hub& hub, const std::vector<Listing>& sdl_joysticks) {
  std::vector<Listing> out;
  auto add = [&](SourceKind kind, u32 index, DWORD type, const std::string& name) {
    Listing l{{MakeGuid(kind, index), type, name, name}, kind, index, nullptr};
    out.push_back(l);
  };
  // An attached-device list replaces the real devices entirely, SDL joysticks included.
  if (hub.listed) {
    u32 joystick = 0;
    for (size_t i = 0; i < hub.devices.size(); ++i) {
      const AttachedDevice& d = hub.devices[i];
      // Any type other than keyboard or mouse is treated as a joystick.
      DWORD t = d.type & 0xFF;
      SourceKind kind = t == DIDEVTYPE_KEYBOARD ? SourceKind::Keyboard
                        : t == DIDEVTYPE_MOUSE  ? SourceKind::Mouse
                                                : SourceKind::ListedJoystick;
      // The identifier carries the list position; joysticks also their joystick number.
      u32 index = static_cast<u32>(i) | (kind == SourceKind::ListedJoystick ? (joystick++ << 16) : 0);
      // A joystick at list position 3 that is the second joystick gets (1 << 16) | 3 = 0x00010003.
      // CreateDeviceEx shifts right by 16 to recover the joystick number, so positions must fit in
      // 16 bits.
      add(kind, index, d.type, d.name);
      out.back().listed = &d;
    }
    return out;
  }
  add(SourceKind::Keyboard, 0, kKeyboardType, "Keyboard");
  add(SourceKind::Mouse, 0, kMouseType, "Mouse");
  out.insert(out.end(), sdl_joysticks.begin(), sdl_joysticks.end());
  return out;
}

// An axis reading -32768..32767 in the device's range with its dead zone (0..10000).
LONG ScaleAxis(s32 raw, LONG lo, LONG hi, LONG dead_zone) {
  // The half steps make the uneven raw range symmetric: -32768 becomes exactly -1 and 32767
  // exactly 1.
  double n = std::clamp((raw + 0.5) / 32767.5, -1.0, 1.0);
  double dz = std::clamp(dead_zone, 0, 10000) / 10000.0;
  double a = std::fabs(n);
  // Travel outside the dead zone is stretched to start at 0, so there is no jump at its edge: with
  // dz 0.2, a reading of 0.6 becomes 0.4 / 0.8 = 0.5. When dz is 1 the first branch always
  // applies, so the division by zero is never reached.
  n = a <= dz ? 0.0 : std::copysign((a - dz) / (1.0 - dz), n);
  // Maps -1..1 onto lo..hi; for 0..1000 a value of 0.5 gives 750. The subtraction is done in
  // double because hi - lo could overflow a LONG.
  return static_cast<LONG>(std::lround(lo + (n + 1.0) * 0.5 * (static_cast<double>(hi) - lo)));
}

// Directions are hundredths of a degree clockwise from up. The centre, and impossible combinations
// such as up with down, give the centred value 0xFFFFFFFF.
DWORD PovOfHat(Uint8 hat) {
  switch (hat) {
    case SDL_HAT_UP: return 0;
    case SDL_HAT_RIGHTUP: return 4500;
    case SDL_HAT_RIGHT: return 9000;
    case SDL_HAT_RIGHTDOWN: return 13500;
    case SDL_HAT_DOWN: return 18000;
    case SDL_HAT_LEFTDOWN: return 22500;
    case SDL_HAT_LEFT: return 27000;
    case SDL_HAT_LEFTUP: return 31500;
    default: return 0xFFFFFFFFu;
  }
}

// The raw input of an SDL joystick now (SDL calls only; the device's SDL handles are fixed
// from its creation to its destruction).
JoyInput ReadSdlJoystick(const DeviceImpl& d) {
  JoyInput in;
  if (d.controller) {
    // The order matches the state fields GetDeviceState fills: left stick and left trigger go to
    // X, Y, Z, right stick and right trigger to Rx, Ry, Rz. SDL triggers read 0 when released, so
    // a released trigger sits near the middle of the axis range.
    static constexpr SDL_GameControllerAxis kAxisOrder[6] = {
        SDL_CONTROLLER_AXIS_LEFTX,  SDL_CONTROLLER_AXIS_LEFTY,  SDL_CONTROLLER_AXIS_TRIGGERLEFT,
        SDL_CONTROLLER_AXIS_RIGHTX, SDL_CONTROLLER_AXIS_RIGHTY, SDL_CONTROLLER_AXIS_TRIGGERRIGHT};
    for (int i = 0; i < 6; ++i) in.axes[i] = SDL_GameControllerGetAxis(d.controller, kAxisOrder[i]);
    for (int b = 0; b < SDL_CONTROLLER_BUTTON_MAX; ++b)
      in.buttons[b] = SDL_GameControllerGetButton(d.controller, static_cast<SDL_GameControllerButton>(b)) ? 0x80 : 0;
    // The D-pad is also presented as a hat, in addition to its entries among the buttons above.
    Uint8 hat = SDL_HAT_CENTERED;
    if (SDL_GameControllerGetButton(d.controller, SDL_CONTROLLER_BUTTON_DPAD_UP)) hat |= SDL_HAT_UP;
    if (SDL_GameControllerGetButton(d.controller, SDL_CONTROLLER_BUTTON_DPAD_DOWN)) hat |= SDL_HAT_DOWN;
    if (SDL_GameControllerGetButton(d.controller, SDL_CONTROLLER_BUTTON_DPAD_LEFT)) hat |= SDL_HAT_LEFT;
    if (SDL_GameControllerGetButton(d.controller, SDL_CONTROLLER_BUTTON_DPAD_RIGHT)) hat |= SDL_HAT_RIGHT;
    in.povs[0] = PovOfHat(hat);
  } else if (d.joystick) {
    // The counts are clamped because a device may report more inputs than the fixed arrays hold.
    int axes = std::min(SDL_JoystickNumAxes(d.joystick), kAxes);
    for (int i = 0; i < axes; ++i) in.axes[i] = SDL_JoystickGetAxis(d.joystick, i);
    int buttons = std::min(SDL_JoystickNumButtons(d.joystick), kJoyButtons);
    for (int b = 0; b < buttons; ++b) in.buttons[b] = SDL_JoystickGetButton(d.joystick, b) ? 0x80 : 0;
    int hats = std::min(SDL_JoystickNumHats(d.joystick), kPovs);
    for (int h = 0; h < hats; ++h) in.povs[h] = PovOfHat(SDL_JoystickGetHat(d.joystick, h));
  }
  return in;
}

// Reports a loss once: the first call returns DIERR_INPUTLOST and drops the acquisition, and later
// calls return DIERR_NOTACQUIRED until Acquire succeeds. It changes the device, so the hub's lock
// must be held.
HRESULT CheckReadable(DeviceImpl& d) {
  if (d.lost) {
    d.lost = false;
    d.acquired = false;
    return DIERR_INPUTLOST;
  }
  return d.acquired ? DI_OK : DIERR_NOTACQUIRED;
}

}  // namespace

// ---- DirectInput ----

HRESULT DirectInputCreateEx(void*, DWORD version, DirectInput** out) {
  if (!out) return DIERR_INVALIDPARAM;
  *out = nullptr;
  if (version != DIRECTINPUT_VERSION) return DIERR_OLDDIRECTINPUTVERSION;
  Hub& hub = GetHub();
  bool first;
  {
    std::lock_guard<std::mutex> lock(hub.mutex);
    // Counted under the lock so that exactly one creator sees zero and does the SDL setup, which
    // then runs after the lock is dropped.
    first = hub.objects++ == 0;
  }
  if (first) {
    // A failure here is not fatal: the input object is still created, and ListSdlJoysticks returns
    // an empty list.
    g_sdl_joysticks = SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) == 0;
    if (!g_sdl_joysticks.load()) plog::Once("dinput-joysticks", std::string("no joysticks: ") + SDL_GetError());
    InstallEventWatch();
  }
  *out = new DirectInput();
  return DI_OK;
}

DirectInput::~DirectInput() = default;

// There is no reference count per object, so one call destroys it. The hub counts live input
// objects, and the last one to go undoes the setup of the first.
void DirectInput::Release() {
  Hub& hub = GetHub();
  bool last;
  {
    std::lock_guard<std::mutex> lock(hub.mutex);
    last = --hub.objects == 0;
  }
  if (last) {
    RemoveEventWatch();
    // SDL counts subsystem starts, so this quits only when our own start succeeded.
    if (g_sdl_joysticks.load()) SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
    g_sdl_joysticks = false;
  }
  delete this;
}

// The joysticks are listed before the lock is taken and the callbacks run after it is released. A
// callback can therefore call CreateDeviceEx, which locks the same non-recursive mutex.
HRESULT DirectInput::EnumDevices(DWORD type, EnumDevicesCallback callback, void* ref, DWORD) {
  if (!callback) return DIERR_INVALIDPARAM;
  const std::vector<Listing> sdl_joysticks = ListSdlJoysticks();
  std::vector<Listing> list;
  {
    Hub& hub = GetHub();
    std::lock_guard<std::mutex> lock(hub.mutex);
    list = ListDevices(hub, sdl_joysticks);
  }
  for (const Listing& l : list) {
    // The filter compares the low byte, so a gamepad matches DIDEVTYPE_JOYSTICK despite its
    // subtype.
    if (type != DIDEVTYPE_ALL && (l.instance.dwDevType & 0xFF) != type) continue;
    if (callback(&l.instance, ref) == DIENUM_STOP) break;
  }
  return DI_OK;
}

// Lists the devices afresh and looks for the identifier, so a joystick unplugged since enumeration
// gives DIERR_DEVICENOTREG. Details are copied under the lock and SDL handles opened after it.
HRESULT DirectInput::CreateDeviceEx(const InstanceGuid& guid, DirectInputDevice** out) {
  if (!out) return DIERR_INVALIDPARAM;
  *out = nullptr;
  Hub& hub = GetHub();
  const std::vector<Listing> sdl_joysticks = ListSdlJoysticks();
  // Owned here until the device is complete, so the early error returns free it.
  auto d = std::make_unique<DeviceImpl>();
  // Stays -1 unless the match is an SDL joystick; it carries the index out of the locked block to
  // where SDL may be called.
  int sdl_index = -1;
  {
    std::lock_guard<std::mutex> lock(hub.mutex);
    std::vector<Listing> list = ListDevices(hub, sdl_joysticks);
    auto it = std::find_if(list.begin(), list.end(), [&](const Listing& l) { return l.instance.guidInstance == guid; });
    if (it == list.end()) return DIERR_DEVICENOTREG;
    d->kind = it->kind;
    d->type = it->instance.dwDevType;
    d->name = it->instance.tszInstanceName;
    if (it->listed) {
      d->buttons = it->listed->buttons;
      d->axes = it->listed->axes;
      d->povs = it->listed->povs;
      // The upper half of the index is the joystick number, which GetDeviceState uses to pick an
      // entry in hub.joys. It is 0 for a listed keyboard or mouse.
      d->index = static_cast<int>(it->index >> 16);
    } else if (d->kind == SourceKind::Keyboard) {
      d->buttons = 128;
    } else if (d->kind == SourceKind::Mouse) {
      d->buttons = 5;
      d->axes = 3;
    } else {
      sdl_index = static_cast<int>(it->index);
    }
  }
  if (sdl_index >= 0) {
    if (SDL_IsGameController(sdl_index)) d->controller = SDL_GameControllerOpen(sdl_index);
    // If opening as a game controller fails, the plain joystick is tried. A joystick obtained from
    // a controller belongs to that controller and must not be closed separately.
    d->joystick = d->controller ? SDL_GameControllerGetJoystick(d->controller) : SDL_JoystickOpen(sdl_index);
    if (!d->joystick) return DIERR_DEVICENOTREG;
    if (d->controller) {
      // Six matches the axis order read in ReadSdlJoystick, and the one hat is the D-pad.
      d->axes = 6;
      for (int b = 0; b < SDL_CONTROLLER_BUTTON_MAX; ++b)
        if (SDL_GameControllerHasButton(d->controller, static_cast<SDL_GameControllerButton>(b))) ++d->buttons;
      d->povs = 1;
    } else {
      // Uses the same limits as ReadSdlJoystick, so the reported counts never exceed what is read.
      d->axes = static_cast<DWORD>(std::min(SDL_JoystickNumAxes(d->joystick), kAxes));
      d->buttons = static_cast<DWORD>(std::min(SDL_JoystickNumButtons(d->joystick), kJoyButtons));
      d->povs = static_cast<DWORD>(std::min(SDL_JoystickNumHats(d->joystick), kPovs));
    }
  }
  // The DirectInputDevice takes ownership and the hub's live list merely refers to it. It is added
  // once its handles and counts are final, so code going through the list sees a finished device.
  DeviceImpl* impl = d.release();
  {
    std::lock_guard<std::mutex> lock(hub.mutex);
    hub.live.push_back(impl);
  }
  *out = new DirectInputDevice(impl);
  return DI_OK;
}

// ---- DirectInputDevice ----

DirectInputDevice::~DirectInputDevice() {
  // The device leaves the live list before its handles are closed and its memory freed, so nothing
  // holding the lock can find it there half destroyed.
  Hub& hub = GetHub();
  {
    std::lock_guard<std::mutex> lock(hub.mutex);
    hub.live.erase(std::remove(hub.live.begin(), hub.live.end(), impl_), hub.live.end());
  }
  // Closing the controller also closes the joystick taken from it, so just one of the two calls is
  // made.
  if (impl_->controller)
    SDL_GameControllerClose(impl_->controller);
  else if (impl_->joystick)
    SDL_JoystickClose(impl_->joystick);
  delete impl_;
}

// Destroys the device at once, as there is no reference count. Neither the pointer nor the state
// behind it may be used afterwards.
void DirectInputDevice::Release() {
  Unacquire();
  delete this;
}

HRESULT DirectInputDevice::GetCapabilities(DIDEVCAPS* caps) {
  // The caller must set dwSize to 44 before the call.
  if (!caps || caps->dwSize != 44) return DIERR_INVALIDPARAM;
  caps->dwFlags = 1;  // attached
  caps->dwDevType = impl_->type;
  caps->dwAxes = impl_->axes;
  caps->dwButtons = impl_->buttons;
  caps->dwPOVs = impl_->povs;
  return DI_OK;
}

HRESULT DirectInputDevice::SetCooperativeLevel(HWND, DWORD flags) {
  bool excl = flags & DISCL_EXCLUSIVE, nonexcl = flags & DISCL_NONEXCLUSIVE;
  bool fore = flags & DISCL_FOREGROUND, back = flags & DISCL_BACKGROUND;
  // Exactly one flag of each pair is required. Exclusive with foreground passes; exclusive alone
  // fails because foreground and background are then equally false.
  if (excl == nonexcl || fore == back) return DIERR_INVALIDPARAM;
  impl_->cooperative = flags;
  return DI_OK;
}

// Collects the objects first, then reports them until the callback stops it. The offsets reported
// are byte positions in the state that GetDeviceState returns.
HRESULT DirectInputDevice::EnumObjects(EnumObjectsCallback callback, void* ref, DWORD) {
  if (!callback) return DIERR_INVALIDPARAM;
  std::vector<DIDEVICEOBJECTINSTANCE> objects;
  const DeviceImpl& d = *impl_;
  if (d.kind == SourceKind::Keyboard) {
    for (int k = 1; k < 256; ++k) {
      // A key's offset is its scan code, which is also its index in the 256-byte keyboard state.
      // Codes with no SDL key are left out.
      if (SdlOfScanCode(static_cast<u8>(k)) != 0) objects.push_back({ObjectGuid::Key, static_cast<DWORD>(k), "Key"});
    }
  } else if (d.kind == SourceKind::Mouse) {
    static constexpr ObjectGuid kMouseAxes[3] = {ObjectGuid::XAxis, ObjectGuid::YAxis, ObjectGuid::ZAxis};
    // Mouse layout: axes at 0, 4 and 8, then one byte per button from 12, so the third button is
    // at 14.
    for (DWORD a = 0; a < std::min<DWORD>(d.axes, 3); ++a) objects.push_back({kMouseAxes[a], a * 4, "Axis"});
    for (DWORD b = 0; b < std::min<DWORD>(d.buttons, 8); ++b) objects.push_back({ObjectGuid::Button, 12 + b, "Button"});
  } else {
    static constexpr ObjectGuid kJoyAxes[kAxes] = {ObjectGuid::XAxis,  ObjectGuid::YAxis,  ObjectGuid::ZAxis,
                                                   ObjectGuid::RxAxis, ObjectGuid::RyAxis, ObjectGuid::RzAxis,
                                                   ObjectGuid::Slider, ObjectGuid::Slider};
    // Joystick layout: eight 4-byte axes from 0, four hats from 32, then one byte per button from
    // 48. The second hat is at 36 and the fourth button at 51.
    for (DWORD a = 0; a < std::min<DWORD>(d.axes, kAxes); ++a) objects.push_back({kJoyAxes[a], a * 4, "Axis"});
    for (DWORD p = 0; p < std::min<DWORD>(d.povs, kPovs); ++p) objects.push_back({ObjectGuid::POV, 32 + p * 4, "Hat"});
    for (DWORD b = 0; b < std::min<DWORD>(d.buttons, kJoyButtons); ++b)
      objects.push_back({ObjectGuid::Button, 48 + b, "Button"});
  }
  for (const DIDEVICEOBJECTINSTANCE& o : objects)
    if (callback(&o, ref) == DIENUM_STOP) break;
  return DI_OK;
}

HRESULT DirectInputDevice::SetProperty(Property property, const DIPROPERTY& value) {
  DeviceImpl& d = *impl_;
  switch (property) {
    case Property::BufferSize:
      // Buffer size and axis mode can change only while the device is not acquired; range and dead
      // zone have no such limit. A size of 0 makes GetDeviceData return DIERR_NOTBUFFERED.
      if (d.acquired || value.value < 0) return DIERR_INVALIDPARAM;
      d.buffer_size = static_cast<DWORD>(value.value);
      return DI_OK;
    case Property::AxisMode:
      if (d.acquired || (value.value != 0 && value.value != 1)) return DIERR_INVALIDPARAM;
      d.axis_mode = static_cast<DWORD>(value.value);
      return DI_OK;
    case Property::Range:
    case Property::DeadZone: {
      bool is_joystick = d.kind == SourceKind::SdlJoystick || d.kind == SourceKind::ListedJoystick;
      if (!is_joystick) return DIERR_UNSUPPORTED;
      // Offsets are in bytes and axes take 4 each, so offset 8 is axis 2. Offsets inside an axis,
      // or past the axes this device has, are refused.
      DWORD axis = value.object_offset / 4;
      if (value.object_offset % 4 != 0 || axis >= d.axes || axis >= kAxes) return DIERR_OBJECTNOTFOUND;
      if (property == Property::Range) {
        if (value.value >= value.max) return DIERR_INVALIDPARAM;
        d.range_min[axis] = value.value;
        d.range_max[axis] = value.max;
      } else {
        // In ten-thousandths of the travel from the centre, so 1000 ignores the inner 10 percent.
        if (value.value < 0 || value.value > 10000) return DIERR_INVALIDPARAM;
        d.dead_zone[axis] = value.value;
      }
      return DI_OK;
    }
  }
  return DIERR_INVALIDPARAM;
}

// Must succeed before Acquire, which refuses a device without a format. A format of the wrong kind
// leaves the previous one in place.
HRESULT DirectInputDevice::SetDataFormat(DataFormat format) {
  DeviceImpl& d = *impl_;
  if (d.acquired) return DIERR_INVALIDPARAM;
  bool fits = false;
  switch (format) {
    case DataFormat::Mouse:
    case DataFormat::Mouse2: fits = d.kind == SourceKind::Mouse; break;
    case DataFormat::Keyboard: fits = d.kind == SourceKind::Keyboard; break;
    case DataFormat::Joystick:
    case DataFormat::Joystick2: fits = d.kind == SourceKind::SdlJoystick || d.kind == SourceKind::ListedJoystick; break;
    case DataFormat::None: break;
  }
  if (!fits) return DIERR_INVALIDPARAM;
  d.format = format;
  return DI_OK;
}

HRESULT DirectInputDevice::Acquire() {
  Hub& hub = GetHub();
  std::lock_guard<std::mutex> lock(hub.mutex);
  DeviceImpl& d = *impl_;
  if (d.format == DataFormat::None) return DIERR_INVALIDPARAM;
  if (hub.acquire_refused) return DIERR_OTHERAPPHASPRIO;
  // Cleared before the acquired test, so a device that was lost while still acquired becomes
  // readable again even though the call returns DI_NOEFFECT.
  d.lost = false;
  if (d.acquired) return DI_NOEFFECT;
  d.acquired = true;
  // Discards movement gathered earlier, so the first relative read covers only motion since this
  // point.
  d.mouse_acc[0] = d.mouse_acc[1] = d.mouse_acc[2] = 0;
  return DI_OK;
}

HRESULT DirectInputDevice::Unacquire() {
  Hub& hub = GetHub();
  std::lock_guard<std::mutex> lock(hub.mutex);
  DeviceImpl& d = *impl_;
  if (!d.acquired) return DI_NOEFFECT;
  d.acquired = false;
  d.lost = false;
  // Unread events and the overflow mark do not survive, so the next acquisition starts with an
  // empty queue.
  d.queue.clear();
  d.overflow = false;
  return DI_OK;
}

// Reads no input itself; joysticks are sampled in GetDeviceState. It tells the caller whether the
// device is readable, and answers DI_NOEFFECT for a keyboard or mouse.
HRESULT DirectInputDevice::Poll() {
  Hub& hub = GetHub();
  std::lock_guard<std::mutex> lock(hub.mutex);
  HRESULT hr = CheckReadable(*impl_);
  if (FAILED(hr)) return hr;
  bool polled = impl_->kind == SourceKind::SdlJoystick || impl_->kind == SourceKind::ListedJoystick;
  return polled ? DI_OK : DI_NOEFFECT;
}

HRESULT DirectInputDevice::GetDeviceState(DWORD size, void* data) {
  if (!data) return DIERR_INVALIDPARAM;
  // An SDL joystick is read before the hub's lock is taken (its kind is fixed at creation).
  const JoyInput sdl_input = impl_->kind == SourceKind::SdlJoystick ? ReadSdlJoystick(*impl_) : JoyInput{};
  Hub& hub = GetHub();
  std::lock_guard<std::mutex> lock(hub.mutex);
  DeviceImpl& d = *impl_;
  HRESULT hr = CheckReadable(d);
  if (FAILED(hr)) return hr;
  // Each format accepts only its exact structure size, so the copies below cannot run past a
  // buffer of the size the caller stated.
  switch (d.format) {
    case DataFormat::Keyboard:
      if (size != 256) return DIERR_INVALIDPARAM;
      std::memcpy(data, hub.keys.data(), 256);
      return DI_OK;
    case DataFormat::Mouse:
    case DataFormat::Mouse2: {
      int buttons = d.format == DataFormat::Mouse ? 4 : 8;
      if (size != (d.format == DataFormat::Mouse ? sizeof(DIMOUSESTATE) : sizeof(DIMOUSESTATE2)))
        return DIERR_INVALIDPARAM;
      DIMOUSESTATE2 s{};
      // Relative mode returns the movement gathered since the last read, absolute mode the running
      // position.
      const LONG* src = d.axis_mode == DIPROPAXISMODE_REL ? d.mouse_acc : d.mouse_pos;
      s.lX = src[0];
      s.lY = src[1];
      s.lZ = src[2];
      for (int b = 0; b < buttons; ++b) s.rgbButtons[b] = hub.mouse_buttons[b];
      // Reading consumes the movement, so a second read with no motion between gives zeros in
      // relative mode.
      d.mouse_acc[0] = d.mouse_acc[1] = d.mouse_acc[2] = 0;
      // The short mouse structure is the start of the long one, so copying size bytes serves both.
      std::memcpy(data, &s, size);
      return DI_OK;
    }
    case DataFormat::Joystick:
    case DataFormat::Joystick2: {
      if (size != (d.format == DataFormat::Joystick ? sizeof(DIJOYSTATE) : sizeof(DIJOYSTATE2)))
        return DIERR_INVALIDPARAM;
      JoyInput in = sdl_input;
      // Listed joysticks take their input from the hub. If the hub has no entry for this number,
      // the default input is used.
      if (d.kind == SourceKind::ListedJoystick && d.index >= 0 && d.index < static_cast<int>(hub.joys.size()))
        in = hub.joys[d.index];
      DIJOYSTATE2 s{};
      LONG* axes[kAxes] = {&s.lX, &s.lY, &s.lZ, &s.lRx, &s.lRy, &s.lRz, &s.rglSlider[0], &s.rglSlider[1]};
      for (int a = 0; a < kAxes; ++a)
        *axes[a] = a < static_cast<int>(d.axes) ? ScaleAxis(in.axes[a], d.range_min[a], d.range_max[a], d.dead_zone[a]) : 0;
      // Hats the device lacks read as centred, since 0 would mean pointing up; missing axes read
      // 0.
      for (int p = 0; p < kPovs; ++p) s.rgdwPOV[p] = p < static_cast<int>(d.povs) ? in.povs[p] : 0xFFFFFFFFu;
      int buttons = d.format == DataFormat::Joystick ? 32 : kJoyButtons;
      for (int b = 0; b < buttons && b < static_cast<int>(d.buttons); ++b) s.rgbButtons[b] = in.buttons[b];
      std::memcpy(data, &s, size);  // the first 80 bytes are the short format
      return DI_OK;
    }
    case DataFormat::None: break;
  }
  return DIERR_NOTINITIALIZED;
}

// On entry *count is the room in data, on return the number of events delivered. With 10 queued
// and room for 4, the first 4 are copied and removed and 6 remain; a peek leaves all 10.
HRESULT DirectInputDevice::GetDeviceData(DWORD event_size, DIDEVICEOBJECTDATA* data, DWORD* count, DWORD flags) {
  if (!count || event_size != sizeof(DIDEVICEOBJECTDATA)) return DIERR_INVALIDPARAM;
  Hub& hub = GetHub();
  std::lock_guard<std::mutex> lock(hub.mutex);
  DeviceImpl& d = *impl_;
  HRESULT hr = CheckReadable(d);
  if (FAILED(hr)) {
    *count = 0;
    return hr;
  }
  if (d.buffer_size == 0) {
    *count = 0;
    return DIERR_NOTBUFFERED;
  }
  DWORD n = std::min<DWORD>(*count, static_cast<DWORD>(d.queue.size()));
  // With null data nothing is copied, but the events are still counted and removed, which lets a
  // caller flush the queue.
  if (data) std::copy_n(d.queue.begin(), n, data);
  if (!(flags & DIGDD_PEEK)) d.queue.erase(d.queue.begin(), d.queue.begin() + n);
  *count = n;
  // Overflow is reported alongside valid events, so callers must still process them. The mark
  // lasts until a read that is not a peek.
  hr = d.overflow ? DI_BUFFEROVERFLOW : DI_OK;
  if (!(flags & DIGDD_PEEK)) d.overflow = false;
  return hr;
}

}  // namespace platform::dinput
