// The device table, opening devices into slots and reading them.
#include "app/input/devices.h"

#include <algorithm>
#include <cstring>

namespace di = platform::dinput;

namespace {

// Events the device itself may hold between two readings; OpenDevice sets it as the buffer size.
constexpr DWORD kMouseBufferEvents = 128;
// Added to the axes and buttons when a record's event array is sized, so one reading has room for
// more than the device buffers.
constexpr int kMouseExtraEvents = 512;
constexpr size_t kJoystickState = sizeof(di::DIJOYSTATE);
constexpr size_t kJoystick2State = sizeof(di::DIJOYSTATE2);

// The records own the opened devices; the slots only point into the records array. That array has
// a fixed size so the pointers stay valid, and only its first count entries are in use.
struct DeviceLayer {
  di::DirectInput* input = nullptr;
  HRESULT last_result = di::DI_OK;  // kept for diagnosis only
  int count = 0;
  INPUT_DEVICE_RECORD records[ORV_INPUT_MAX_DEVICES];
  INPUT_DEVICE_RECORD* keyboard[ORV_INPUT_KEYBOARD_SLOTS] = {};
  INPUT_DEVICE_RECORD* mouse[ORV_INPUT_MOUSE_SLOTS] = {};
  INPUT_DEVICE_RECORD* joystick[ORV_INPUT_JOYSTICK_SLOTS] = {};
  INPUT_DEVICE_RECORD* named = nullptr;
};
DeviceLayer g_layer;

// Keeps the result of each call passed through it and turns it into a yes or no; a later call
// overwrites the kept result.
bool Ok(HRESULT hr) {
  g_layer.last_result = hr;
  return SUCCEEDED(hr);
}

// The bytes above the lowest carry subtype and flags, which would spoil a comparison with the
// plain device types.
DWORD TypeOf(const INPUT_DEVICE_RECORD& r) { return r.type & 0xFF; }
bool IsJoystickFormat(const INPUT_DEVICE_RECORD& r) { return r.format == INPUT_FMT_JOYSTICK || r.format == INPUT_FMT_JOYSTICK2; }

// Enumeration callback, run once per device found. The order of the calls becomes the table index,
// and so the order in which OpenFirst tries the devices.
BOOL AddDevice(const di::DIDEVICEINSTANCE* instance, void*) {
  if (g_layer.count >= ORV_INPUT_MAX_DEVICES) return di::DIENUM_CONTINUE;  // not recorded
  INPUT_DEVICE_RECORD& r = g_layer.records[g_layer.count++];
  r = INPUT_DEVICE_RECORD{};
  r.name = instance->tszInstanceName;
  r.guid = instance->guidInstance;
  r.type = instance->dwDevType;
  return di::DIENUM_CONTINUE;
}

// Enumeration callback that collects kinds as bits in the u32 behind ref. It only adds bits, so
// the caller has to clear the value first; two sliders still give one bit.
BOOL AddObjectKind(const di::DIDEVICEOBJECTINSTANCE* object, void* ref) {
  u32& kinds = *static_cast<u32*>(ref);
  switch (object->guidType) {
    case di::ObjectGuid::XAxis: kinds |= INPUT_OBJ_X; break;
    case di::ObjectGuid::YAxis: kinds |= INPUT_OBJ_Y; break;
    case di::ObjectGuid::ZAxis: kinds |= INPUT_OBJ_Z; break;
    case di::ObjectGuid::RxAxis: kinds |= INPUT_OBJ_RX; break;
    case di::ObjectGuid::RyAxis: kinds |= INPUT_OBJ_RY; break;
    case di::ObjectGuid::RzAxis: kinds |= INPUT_OBJ_RZ; break;
    case di::ObjectGuid::Slider: kinds |= INPUT_OBJ_SLIDER; break;
    case di::ObjectGuid::Button: kinds |= INPUT_OBJ_BUTTON; break;
    case di::ObjectGuid::Key: kinds |= INPUT_OBJ_KEY; break;
    case di::ObjectGuid::POV: kinds |= INPUT_OBJ_POV; break;
    case di::ObjectGuid::Unknown: kinds |= INPUT_OBJ_OTHER; break;
  }
  return di::DIENUM_CONTINUE;
}

// A kind outside the four listed gives no flags at all.
DWORD CooperativeFlags(int kind) {
  switch (kind) {
    case INPUT_COOP_EXCLUSIVE_FOREGROUND: return di::DISCL_EXCLUSIVE | di::DISCL_FOREGROUND;
    case INPUT_COOP_EXCLUSIVE_BACKGROUND: return di::DISCL_EXCLUSIVE | di::DISCL_BACKGROUND;
    case INPUT_COOP_NONEXCLUSIVE_FOREGROUND: return di::DISCL_NONEXCLUSIVE | di::DISCL_FOREGROUND;
    case INPUT_COOP_NONEXCLUSIVE_BACKGROUND: return di::DISCL_NONEXCLUSIVE | di::DISCL_BACKGROUND;
    default: return 0;
  }
}

// Format and state size are chosen together because ReadJoystick passes the vector's size to the
// device as the size of the format. Two axes give the 80-byte state, three or more the 272-byte
// one.
void ChooseJoystickFormat(INPUT_DEVICE_RECORD& r) {
  bool extended = r.axes >= 3;
  r.format = extended ? INPUT_FMT_JOYSTICK2 : INPUT_FMT_JOYSTICK;
  r.state.assign(extended ? kJoystick2State : kJoystickState, 0);
}

// Empties a slot: the device in it is closed.
void EmptySlot(INPUT_DEVICE_RECORD*& slot) {
  if (slot) ORV_INPUT_CloseDevice(slot);
  slot = nullptr;
}

// Tries the records in table order: the first of the type (and name) that opens and has
// enough buttons and axes stays open in the slot.
int OpenFirst(HWND window, INPUT_DEVICE_RECORD*& slot, int slot_index, DWORD type, const char* name,
              int cooperative, int min_buttons, int min_axes) {
  // Emptying comes first, so the device that was in this slot counts as closed and can be chosen
  // again. If nothing fits, the slot stays empty.
  EmptySlot(slot);
  for (int i = 0; i < g_layer.count; ++i) {
    INPUT_DEVICE_RECORD& r = g_layer.records[i];
    // An open device belongs to another slot; opening it here would close it there.
    if (TypeOf(r) != type || r.open) continue;
    if (name && r.name != name) continue;
    if (!ORV_INPUT_OpenDevice(window, slot_index, i, cooperative)) continue;
    // The counts are known only once the device has been opened, so one that falls short is closed
    // again and the search goes on. With minimums of 13 buttons and 4 axes, a joystick with 10
    // buttons is passed over.
    if (r.buttons >= min_buttons && r.axes >= min_axes) return 1;
    ORV_INPUT_CloseDevice(&r);
    slot = nullptr;
  }
  return 0;
}

// Null means either an empty slot or an index out of range; callers treat both alike.
INPUT_DEVICE_RECORD* Slot(INPUT_DEVICE_RECORD* const* slots, int count, int index) {
  return index >= 0 && index < count ? slots[index] : nullptr;
}

// The events of the mouse in a slot, by the last reading.
const di::DIDEVICEOBJECTDATA* MouseEvents(int slot, int* count) {
  // With no mouse the count is 0, so the callers' loops never touch the null pointer. The clamp
  // keeps the count inside the array.
  INPUT_DEVICE_RECORD* m = Slot(g_layer.mouse, ORV_INPUT_MOUSE_SLOTS, slot);
  *count = m ? std::clamp<int>(m->events_read, 0, static_cast<int>(m->events.size())) : 0;
  return m ? m->events.data() : nullptr;
}

// Fetches the buffered events in up to three tries. One failure followed by a success still counts
// as a good reading; two failures make it a failed one even if the third try delivers events. With
// peek the events stay in the device's buffer and come again at the next reading.
bool ReadMouse(INPUT_DEVICE_RECORD& r, bool peek) {
  DWORD flags = peek ? di::DIGDD_PEEK : 0;
  bool ok = true;
  HRESULT hr = di::DIERR_NOTACQUIRED;
  DWORD n = 0;
  for (int attempt = 0; attempt < 3; ++attempt) {
    // The call takes n as the room in the array and returns in it the number of events, so it must
    // be set anew for each try.
    n = static_cast<DWORD>(r.events.size());
    hr = r.device->GetDeviceData(sizeof(di::DIDEVICEOBJECTDATA), r.events.data(), &n, flags);
    if (Ok(hr)) break;
    if (attempt == 1) ok = false;  // the third try is made, but the reading counts as failed
  }
  // When the last try failed too, the count drops to 0, so the events of an earlier frame are not
  // counted again.
  r.events_read = SUCCEEDED(hr) ? static_cast<s32>(n) : 0;
  return ok;
}

bool ReadKeyboard(INPUT_DEVICE_RECORD& r) {
  if (Ok(r.device->GetDeviceState(256, r.state.data()))) return true;
  // The usual cause is lost access, for example after a switch to another window. This acquires
  // every open device again, not just the keyboard, before the one retry.
  ORV_INPUT_AcquireAll();
  if (Ok(r.device->GetDeviceState(256, r.state.data()))) return true;
  std::fill(r.state.begin(), r.state.end(), 0);  // a lost keyboard reads as no key down
  return false;
}

bool ReadJoystick(INPUT_DEVICE_RECORD& r) {
  // Some joysticks refresh their data only when polled, so this comes before the state is fetched.
  // A failed poll returns early and leaves the previous state in the record.
  if (!Ok(r.device->Poll())) return false;
  return Ok(r.device->GetDeviceState(static_cast<DWORD>(r.state.size()), r.state.data()));
}

}  // namespace

int ORV_INPUT_DeviceLayerInit(void* instance, void*) {
  // Starting again first closes everything from an earlier start, so the table is filled from
  // index 0.
  ORV_INPUT_DeviceLayerRelease();
  if (!Ok(di::DirectInputCreateEx(instance, di::DIRECTINPUT_VERSION, &g_layer.input))) return 0;
  // Only devices attached at this moment are listed; one plugged in later appears after the next
  // init.
  if (!Ok(g_layer.input->EnumDevices(di::DIDEVTYPE_ALL, AddDevice, nullptr, di::DIEDFL_ATTACHEDONLY))) return 0;
  std::fill(std::begin(g_layer.keyboard), std::end(g_layer.keyboard), nullptr);
  std::fill(std::begin(g_layer.mouse), std::end(g_layer.mouse), nullptr);
  std::fill(std::begin(g_layer.joystick), std::end(g_layer.joystick), nullptr);
  g_layer.named = nullptr;
  return 1;
}

// Closes the devices before releasing the interface that created them, and resets the records to
// drop names and identifiers. A second call finds count 0 and no interface and does nothing.
void ORV_INPUT_DeviceLayerRelease() {
  for (int i = 0; i < g_layer.count; ++i) {
    ORV_INPUT_CloseDevice(&g_layer.records[i]);
    g_layer.records[i] = INPUT_DEVICE_RECORD{};
  }
  g_layer.count = 0;
  std::fill(std::begin(g_layer.keyboard), std::end(g_layer.keyboard), nullptr);
  std::fill(std::begin(g_layer.mouse), std::end(g_layer.mouse), nullptr);
  std::fill(std::begin(g_layer.joystick), std::end(g_layer.joystick), nullptr);
  g_layer.named = nullptr;
  if (g_layer.input) g_layer.input->Release();
  g_layer.input = nullptr;
}

// The pointer leads into the table itself, so its contents change with the next init or release.
INPUT_DEVICE_RECORD* ORV_INPUT_GetDeviceRecord(int index) {
  return index >= 0 && index < g_layer.count ? &g_layer.records[index] : nullptr;
}

// Sets a device up completely before the record is marked open: limits, sharing, objects, buffers,
// data format, acquisition. Any failure on the way returns 0 with the record closed. Another
// device already in the slot is not closed here; OpenFirst empties the slot before it calls.
int ORV_INPUT_OpenDevice(HWND window, int slot, int record, int cooperative) {
  if (!g_layer.input || record < 0 || record >= g_layer.count) return 0;
  INPUT_DEVICE_RECORD& r = g_layer.records[record];
  // Reopening a record closes its old device first, which also frees the slot it was in.
  ORV_INPUT_CloseDevice(&r);
  di::DirectInputDevice* device = nullptr;
  if (!Ok(g_layer.input->CreateDeviceEx(r.guid, &device))) return 0;
  // Until the end the device is known only to this local pointer, so CloseDevice would not release
  // it; each failure after creation has to go through here.
  auto fail = [&]() {
    device->Release();
    r.state.clear();
    r.events.clear();
    return 0;
  };
  di::DIDEVCAPS caps;
  if (!Ok(device->GetCapabilities(&caps))) return fail();
  r.buttons = static_cast<s32>(caps.dwButtons);
  r.axes = static_cast<s32>(caps.dwAxes);
  if (!Ok(device->SetCooperativeLevel(window, CooperativeFlags(cooperative)))) return fail();
  // AddObjectKind only adds bits, so those of an earlier opening must go.
  r.object_kinds = 0;
  if (!Ok(device->EnumObjects(AddObjectKind, &r.object_kinds, di::DIDFT_ALL))) return fail();

  di::DataFormat format;
  INPUT_DEVICE_RECORD** place = nullptr;
  switch (TypeOf(r)) {
    case di::DIDEVTYPE_MOUSE:
      if (slot < 0 || slot >= ORV_INPUT_MOUSE_SLOTS) return fail();
      // Without a buffer size the mouse would deliver no buffered events, and the size must be set
      // before the device is acquired.
      if (!Ok(device->SetProperty(di::Property::BufferSize, {0, static_cast<LONG>(kMouseBufferEvents), 0}))) return fail();
      // A mouse with 3 axes and 5 buttons gets 3 + 5 + 512 = 520 entries, well above the 128 the
      // device buffers.
      r.events.assign(static_cast<size_t>(std::max(r.axes, 0) + std::max(r.buttons, 0) + kMouseExtraEvents), {});
      r.events_read = 0;
      // The first mouse format has room for four buttons, the second for eight.
      r.format = r.buttons < 5 ? INPUT_FMT_MOUSE : INPUT_FMT_MOUSE2;
      format = r.buttons < 5 ? di::DataFormat::Mouse : di::DataFormat::Mouse2;
      place = &g_layer.mouse[slot];
      break;
    case di::DIDEVTYPE_KEYBOARD:
      if (slot < 0 || slot >= ORV_INPUT_KEYBOARD_SLOTS) return fail();
      r.format = INPUT_FMT_KEYBOARD;
      r.state.assign(256, 0);
      format = di::DataFormat::Keyboard;
      place = &g_layer.keyboard[slot];
      break;
    case di::DIDEVTYPE_JOYSTICK:
      if (slot < 0 || slot >= ORV_INPUT_JOYSTICK_SLOTS) return fail();
      ChooseJoystickFormat(r);
      format = r.format == INPUT_FMT_JOYSTICK2 ? di::DataFormat::Joystick2 : di::DataFormat::Joystick;
      place = &g_layer.joystick[slot];
      break;
    default:
      // Any other type of device is accepted by its exact name alone, and the slot number plays no
      // part.
      if (r.name != ORV_INPUT_NAMED_CONTROLLER) return fail();
      ChooseJoystickFormat(r);
      format = r.format == INPUT_FMT_JOYSTICK2 ? di::DataFormat::Joystick2 : di::DataFormat::Joystick;
      place = &g_layer.named;
      break;
  }
  // The data format cannot be changed on an acquired device, so it precedes Acquire.
  if (!Ok(device->SetDataFormat(format))) return fail();
  device->Acquire();  // its result does not matter: reading acquires again when needed
  r.device = device;
  r.open = true;
  *place = &r;
  return 1;
}

// Does nothing for null or a closed record, so callers need not check. Name, identifier and type
// stay, which lets the same record be opened again.
void ORV_INPUT_CloseDevice(INPUT_DEVICE_RECORD* record) {
  if (!record || !record->open) return;
  record->open = false;
  record->device->Unacquire();
  record->device->Release();
  record->device = nullptr;
  record->state.clear();
  record->events.clear();
  record->events_read = 0;
  // A record does not know its slot, so all slots are searched; a pointer left behind would lead
  // to a record without a device.
  for (INPUT_DEVICE_RECORD*& s : g_layer.keyboard) if (s == record) s = nullptr;
  for (INPUT_DEVICE_RECORD*& s : g_layer.mouse) if (s == record) s = nullptr;
  for (INPUT_DEVICE_RECORD*& s : g_layer.joystick) if (s == record) s = nullptr;
  if (g_layer.named == record) g_layer.named = nullptr;
}

int ORV_INPUT_OpenKeyboard(HWND window, int slot, int cooperative) {
  // The range is checked here because the slot is indexed to form the reference for OpenFirst.
  if (slot < 0 || slot >= ORV_INPUT_KEYBOARD_SLOTS) return 0;
  return OpenFirst(window, g_layer.keyboard[slot], slot, di::DIDEVTYPE_KEYBOARD, nullptr, cooperative, 0, 0);
}

int ORV_INPUT_OpenMouse(HWND window, int slot, int cooperative, int min_buttons, int min_axes) {
  if (slot < 0 || slot >= ORV_INPUT_MOUSE_SLOTS) return 0;
  return OpenFirst(window, g_layer.mouse[slot], slot, di::DIDEVTYPE_MOUSE, nullptr, cooperative, min_buttons, min_axes);
}

int ORV_INPUT_OpenJoystick(HWND window, int slot, int cooperative, int min_buttons, int min_axes) {
  if (slot < 0 || slot >= ORV_INPUT_JOYSTICK_SLOTS) return 0;
  return OpenFirst(window, g_layer.joystick[slot], slot, di::DIDEVTYPE_JOYSTICK, nullptr, cooperative, min_buttons,
                   min_axes);
}

int ORV_INPUT_OpenNamedController(HWND window, int slot, int cooperative, int min_buttons, int min_axes) {
  // There is a single named controller, so only slot 0 exists.
  if (slot != 0) return 0;
  return OpenFirst(window, g_layer.named, slot, di::DIDEVTYPE_DEVICE, ORV_INPUT_NAMED_CONTROLLER, cooperative,
                   min_buttons, min_axes);
}

bool ORV_INPUT_SetMouseRelative(int mouse_slot) {
  INPUT_DEVICE_RECORD* m = Slot(g_layer.mouse, ORV_INPUT_MOUSE_SLOTS, mouse_slot);
  if (!m) return false;
  // The axis mode can be set only while the device is not acquired. If the change is refused, the
  // mouse stays unacquired until something acquires it again.
  m->device->Unacquire();
  if (!Ok(m->device->SetProperty(di::Property::AxisMode, {0, di::DIPROPAXISMODE_REL, 0}))) return false;
  return Ok(m->device->Acquire());
}

bool ORV_INPUT_SetJoystickAxisRange(int joystick_slot, int axis, int half_range) {
  INPUT_DEVICE_RECORD* j = Slot(g_layer.joystick, ORV_INPUT_JOYSTICK_SLOTS, joystick_slot);
  if (!j) return false;
  DWORD offset;
  // The axis numbers are the values of the matching object kind bits, such as 32 for INPUT_OBJ_RZ.
  switch (axis) {
    case 1: offset = di::DIJOFS_X; break;
    case 2: offset = di::DIJOFS_Y; break;
    case 4: offset = di::DIJOFS_Z; break;
    case 32: offset = di::DIJOFS_RZ; break;
    case 64: offset = di::DIJOFS_SLIDER0; break;
    default: return false;
  }
  // A half range of 100 makes the axis report -100 to 100. The dead zone is in hundredths of a
  // percent, so 5000 makes the inner half of the travel read as centre. It is set only if the
  // range was accepted.
  return Ok(j->device->SetProperty(di::Property::Range, {offset, -half_range, half_range})) &&
         Ok(j->device->SetProperty(di::Property::DeadZone, {offset, 5000, 0}));
}

// A device that refuses is passed over; callers get no word of it, only the last result is kept.
void ORV_INPUT_AcquireAll() {
  for (int i = 0; i < g_layer.count; ++i)
    if (g_layer.records[i].open) Ok(g_layer.records[i].device->Acquire());
}

// The devices stay open in their slots, so AcquireAll is enough to bring them back.
void ORV_INPUT_UnacquireAll() {
  for (int i = 0; i < g_layer.count; ++i)
    if (g_layer.records[i].open) Ok(g_layer.records[i].device->Unacquire());
}

bool ORV_INPUT_ReadDevices(bool peek) {
  bool ok = true;
  for (int i = 0; i < g_layer.count; ++i) {
    INPUT_DEVICE_RECORD& r = g_layer.records[i];
    if (!r.open) continue;
    // In each branch the reading stands before ok, so an earlier failure does not keep the
    // remaining devices from being read.
    if (r.format == INPUT_FMT_MOUSE || r.format == INPUT_FMT_MOUSE2)
      ok = ReadMouse(r, peek) && ok;
    else if (r.format == INPUT_FMT_KEYBOARD)
      ok = ReadKeyboard(r) && ok;
    else if (IsJoystickFormat(r))
      ok = ReadJoystick(r) && ok;
  }
  return ok;
}

bool ORV_INPUT_DeviceKeyDown(int keyboard_slot, int code) {
  INPUT_DEVICE_RECORD* k = Slot(g_layer.keyboard, ORV_INPUT_KEYBOARD_SLOTS, keyboard_slot);
  // The size test covers a state that has not been allocated, which would otherwise be read out of
  // bounds.
  if (!k || code < 0 || code > 255 || k->state.size() < 256) return false;
  // The high bit of a key's byte says that it is down.
  return (k->state[static_cast<size_t>(code)] & 0x80) != 0;
}

// The lowest code wins: with 30 and 42 both down the answer is 30. No key, or no keyboard, gives
// -1.
int ORV_INPUT_FirstKeyDown(int keyboard_slot) {
  for (int code = 0; code < 256; ++code)
    if (ORV_INPUT_DeviceKeyDown(keyboard_slot, code)) return code;
  return -1;
}

// Adds up the movement events of the last reading, so +5 and -2 give 3. The result tells whether
// there was any such event, and is true even when the sums cancel to 0. Each output may be null.
bool ORV_INPUT_MouseMotion(int mouse_slot, int* x, int* y, int* wheel) {
  int sx = 0, sy = 0, sz = 0, n = 0;
  bool moved = false;
  const di::DIDEVICEOBJECTDATA* ev = MouseEvents(mouse_slot, &n);
  for (int i = 0; i < n; ++i) {
    // Movement arrives as an unsigned value; the cast restores the sign, so 0xFFFFFFFF is one step
    // back.
    s32 v = static_cast<s32>(ev[i].dwData);
    switch (ev[i].dwOfs) {
      case di::DIMOFS_X: sx += v; moved = true; break;
      case di::DIMOFS_Y: sy += v; moved = true; break;
      case di::DIMOFS_Z: sz += v; moved = true; break;
      default: break;
    }
  }
  if (x) *x = sx;
  if (y) *y = sy;
  if (wheel) *wheel = sz;
  return moved;
}

void ORV_INPUT_MouseButtonCounts(int mouse_slot, int button, int* presses, int* releases) {
  int p = 0, r = 0, n = 0;
  if (button >= 0 && button <= 7) {
    const di::DIDEVICEOBJECTDATA* ev = MouseEvents(mouse_slot, &n);
    for (int i = 0; i < n; ++i) {
      // The offset names the button, and the high bit of the data tells a press from a release.
      // Press, release, press in one reading counts as 2 presses and 1 release.
      if (ev[i].dwOfs != di::DIMOFS_BUTTON0 + static_cast<DWORD>(button)) continue;
      if (ev[i].dwData & 0x80)
        ++p;
      else
        ++r;
    }
  }
  if (presses) *presses = p;
  if (releases) *releases = r;
}

// Measures from the first to the last press within one reading: presses at 100, 180 and 260 ms
// give 160. A single press returns true with 0 ms, no press returns false with 0 ms.
bool ORV_INPUT_MousePressInterval(int mouse_slot, int button, int* ms) {
  if (ms) *ms = 0;
  if (button < 0 || button > 7) return false;
  int n = 0, presses = 0;
  DWORD first = 0, last = 0;
  const di::DIDEVICEOBJECTDATA* ev = MouseEvents(mouse_slot, &n);
  for (int i = 0; i < n; ++i) {
    if (ev[i].dwOfs != di::DIMOFS_BUTTON0 + static_cast<DWORD>(button) || !(ev[i].dwData & 0x80)) continue;
    if (presses++ == 0) first = ev[i].dwTimeStamp;
    last = ev[i].dwTimeStamp;
  }
  if (presses == 0) return false;
  if (ms) *ms = presses >= 2 ? static_cast<int>(last - first) : 0;
  return true;
}

int ORV_INPUT_GetNamedControllerState(int* x, int* y, int* z) {
  int sx = 0, sy = 0, sz = 0, found = 0;
  // Closing the controller empties this slot, so a closed one reports 0 and zero axes.
  if (INPUT_DEVICE_RECORD* c = g_layer.named; c && c->state.size() >= kJoystickState) {
    di::DIJOYSTATE s;
    // The larger joystick state begins with the same fields as the smaller one, so this copy
    // serves both formats.
    std::memcpy(&s, c->state.data(), sizeof s);
    sx = s.lX;
    sy = s.lY;
    // With three or more axes the third value is the rotation about z, otherwise the z axis
    // itself.
    sz = c->format == INPUT_FMT_JOYSTICK2 ? s.lRz : s.lZ;
    found = 1;
  }
  if (x) *x = sx;
  if (y) *y = sy;
  if (z) *z = sz;
  return found;
}

INPUT_DEVICE_RECORD* ORV_INPUT_MouseSlot(int slot) { return Slot(g_layer.mouse, ORV_INPUT_MOUSE_SLOTS, slot); }
INPUT_DEVICE_RECORD* ORV_INPUT_JoystickSlot(int slot) { return Slot(g_layer.joystick, ORV_INPUT_JOYSTICK_SLOTS, slot); }
