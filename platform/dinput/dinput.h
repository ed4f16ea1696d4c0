// The input-device interface the game's device layer talks to: an input object that lists
// the attached devices and creates them, and devices with capabilities, cooperative level,
// objects, properties, data formats, acquisition, polling, whole-state reads and buffered
// data. Built over SDL2 events (see input_feed.h for where events come from) and over SDL
// joysticks and game controllers.
//
// Devices listed: one system keyboard, one system mouse and every SDL joystick, or the list
// set by SetAttachedDevices (input_feed.h). Key states are indexed by the keyboard scan
// codes of dik.h. Mouse buffered events carry millisecond time stamps.
//
// Main thread only, except that the event feed may be called from any thread.
#pragma once

#include <string>

#include "platform/base/types.h"

namespace platform::dinput {

// Result codes.
constexpr HRESULT DI_OK = 0;
constexpr HRESULT DI_NOEFFECT = 1;
constexpr HRESULT DI_BUFFEROVERFLOW = 1;
constexpr HRESULT DI_POLLEDDEVICE = 2;
constexpr HRESULT DIERR_INVALIDPARAM = static_cast<HRESULT>(0x80070057u);
constexpr HRESULT DIERR_NOTINITIALIZED = static_cast<HRESULT>(0x80070015u);
constexpr HRESULT DIERR_DEVICENOTREG = static_cast<HRESULT>(0x80040154u);
constexpr HRESULT DIERR_NOTACQUIRED = static_cast<HRESULT>(0x8007000Cu);
constexpr HRESULT DIERR_INPUTLOST = static_cast<HRESULT>(0x8007001Eu);
constexpr HRESULT DIERR_OTHERAPPHASPRIO = static_cast<HRESULT>(0x80070005u);
constexpr HRESULT DIERR_NOTBUFFERED = static_cast<HRESULT>(0x80040207u);
constexpr HRESULT DIERR_OBJECTNOTFOUND = static_cast<HRESULT>(0x80070002u);
constexpr HRESULT DIERR_UNSUPPORTED = static_cast<HRESULT>(0x80004001u);
constexpr HRESULT DIERR_OLDDIRECTINPUTVERSION = static_cast<HRESULT>(0x8007047Eu);

constexpr DWORD DIRECTINPUT_VERSION = 0x0700;

// Device types: the low byte of the type word.
constexpr DWORD DIDEVTYPE_DEVICE = 1;
constexpr DWORD DIDEVTYPE_MOUSE = 2;
constexpr DWORD DIDEVTYPE_KEYBOARD = 3;
constexpr DWORD DIDEVTYPE_JOYSTICK = 4;
constexpr DWORD DIDEVTYPE_ALL = 0;  // EnumDevices: every type
constexpr DWORD DIEDFL_ALLDEVICES = 0;
constexpr DWORD DIEDFL_ATTACHEDONLY = 1;
constexpr BOOL DIENUM_STOP = 0;
constexpr BOOL DIENUM_CONTINUE = 1;

// Cooperative level.
constexpr DWORD DISCL_EXCLUSIVE = 0x1;
constexpr DWORD DISCL_NONEXCLUSIVE = 0x2;
constexpr DWORD DISCL_FOREGROUND = 0x4;
constexpr DWORD DISCL_BACKGROUND = 0x8;

// GetDeviceData flag.
constexpr DWORD DIGDD_PEEK = 0x1;

// Mouse buffered-event offsets.
constexpr DWORD DIMOFS_X = 0;
constexpr DWORD DIMOFS_Y = 4;
constexpr DWORD DIMOFS_Z = 8;
constexpr DWORD DIMOFS_BUTTON0 = 12;  // buttons 0..7 at 12..19

// An instance identifier: opaque, compared whole.
struct InstanceGuid {
  u8 bytes[16] = {};
  bool operator==(const InstanceGuid&) const = default;
};

struct DIDEVICEINSTANCE {
  InstanceGuid guidInstance;
  DWORD dwDevType = 0;
  std::string tszInstanceName;
  std::string tszProductName;
};
using EnumDevicesCallback = BOOL (*)(const DIDEVICEINSTANCE* instance, void* ref);

struct DIDEVCAPS {
  DWORD dwSize = 44;
  DWORD dwFlags = 0;
  DWORD dwDevType = 0;
  DWORD dwAxes = 0;
  DWORD dwButtons = 0;
  DWORD dwPOVs = 0;
};

// Object types reported by EnumObjects (they stand for the platform's type identifiers).
enum class ObjectGuid { XAxis, YAxis, ZAxis, RxAxis, RyAxis, RzAxis, Slider, Button, Key, POV, Unknown };
struct DIDEVICEOBJECTINSTANCE {
  ObjectGuid guidType = ObjectGuid::Unknown;
  DWORD dwOfs = 0;  // offset in the device's data format
  std::string tszName;
};
using EnumObjectsCallback = BOOL (*)(const DIDEVICEOBJECTINSTANCE* object, void* ref);
constexpr DWORD DIDFT_ALL = 0;

// Properties. Range and dead zone address one axis by its data-format offset.
enum class Property { BufferSize, AxisMode, Range, DeadZone };
constexpr DWORD DIPROPAXISMODE_ABS = 0;
constexpr DWORD DIPROPAXISMODE_REL = 1;
struct DIPROPERTY {
  DWORD object_offset = 0;  // axis offset for Range and DeadZone; ignored otherwise
  LONG value = 0;           // BufferSize, AxisMode, DeadZone (0..10000), Range minimum
  LONG max = 0;             // Range maximum
};

// The predefined data formats.
enum class DataFormat { None, Mouse, Mouse2, Keyboard, Joystick, Joystick2 };

struct DIMOUSESTATE {
  LONG lX, lY, lZ;
  BYTE rgbButtons[4];
};
struct DIMOUSESTATE2 {
  LONG lX, lY, lZ;
  BYTE rgbButtons[8];
};
struct DIJOYSTATE {
  LONG lX, lY, lZ, lRx, lRy, lRz;
  LONG rglSlider[2];
  DWORD rgdwPOV[4];
  BYTE rgbButtons[32];
};
struct DIJOYSTATE2 {
  LONG lX, lY, lZ, lRx, lRy, lRz;
  LONG rglSlider[2];
  DWORD rgdwPOV[4];
  BYTE rgbButtons[128];
  LONG lVX, lVY, lVZ, lVRx, lVRy, lVRz;
  LONG rglVSlider[2];
  LONG lAX, lAY, lAZ, lARx, lARy, lARz;
  LONG rglASlider[2];
  LONG lFX, lFY, lFZ, lFRx, lFRy, lFRz;
  LONG rglFSlider[2];
};
static_assert(sizeof(DIJOYSTATE) == 80 && sizeof(DIJOYSTATE2) == 272);
// Joystick axis offsets in both joystick formats.
constexpr DWORD DIJOFS_X = 0, DIJOFS_Y = 4, DIJOFS_Z = 8, DIJOFS_RX = 12, DIJOFS_RY = 16, DIJOFS_RZ = 20;
constexpr DWORD DIJOFS_SLIDER0 = 24, DIJOFS_SLIDER1 = 28;

// One buffered event: 16 bytes.
struct DIDEVICEOBJECTDATA {
  DWORD dwOfs = 0;
  DWORD dwData = 0;  // motion: signed delta (relative) or position (absolute); button: 0x80 pressed
  DWORD dwTimeStamp = 0;  // milliseconds
  DWORD dwSequence = 0;
};
static_assert(sizeof(DIDEVICEOBJECTDATA) == 16);

class DeviceImpl;
class DirectInputDevice {
 public:
  HRESULT GetCapabilities(DIDEVCAPS* caps);
  HRESULT SetCooperativeLevel(HWND window, DWORD flags);
  HRESULT EnumObjects(EnumObjectsCallback callback, void* ref, DWORD flags);
  HRESULT SetProperty(Property property, const DIPROPERTY& value);
  HRESULT SetDataFormat(DataFormat format);
  HRESULT Acquire();
  HRESULT Unacquire();
  HRESULT Poll();
  // Copies the whole state (size must match the format). Fails when not acquired.
  HRESULT GetDeviceState(DWORD size, void* data);
  // Takes up to *count buffered events (removes them unless DIGDD_PEEK); *count becomes the
  // number given. event_size must be 16. data may be null to just drop *count events.
  HRESULT GetDeviceData(DWORD event_size, DIDEVICEOBJECTDATA* data, DWORD* count, DWORD flags);
  // Frees the device (unacquires it first).
  void Release();

 private:
  friend class DirectInput;
  explicit DirectInputDevice(DeviceImpl* impl) : impl_(impl) {}
  ~DirectInputDevice();
  DeviceImpl* impl_;
};

class DirectInput {
 public:
  HRESULT EnumDevices(DWORD type, EnumDevicesCallback callback, void* ref, DWORD flags);
  HRESULT CreateDeviceEx(const InstanceGuid& guid, DirectInputDevice** out);
  void Release();

 private:
  friend HRESULT DirectInputCreateEx(void*, DWORD, DirectInput**);
  DirectInput() = default;
  ~DirectInput();
};

// Creates the input object (version must be DIRECTINPUT_VERSION). It starts observing SDL
// events and opens the SDL joystick subsystem.
HRESULT DirectInputCreateEx(void* instance, DWORD version, DirectInput** out);

// The keyboard's name for a key, as the platform's key-name function gives it: the scan
// code in bits 16..23 of lparam, bit 24 for the extended keys (codes 128..255 of dik.h).
// Character keys are named by the current keyboard layout (the SDL layout when the video
// subsystem runs, or the layout set by SetKeyboardLayout), the others by fixed English names.
// Writes at most size-1 characters and a terminator; returns the length (0: no name).
int GetKeyNameTextA(LONG lparam, char* out, int size);

// The character a key types with Shift and AltGr as given (the platform's ToAscii over the
// key's scan code and the keyboard state), 0 when it types none. The layout is the injected
// one, else SDL's (else, without SDL's video, the US layout). Letters take their capital with
// Shift; other keys take the injected shifted character, else the US layout's shifted one
// when the key types what it types there, else their plain character. AltGr types only what
// an injected layout gives it. The space bar types a space and the keypad's *, - and + their
// signs; other keypad keys and the extended keys type nothing.
char32_t ToAscii(u8 scan_code, bool shift, bool alt_gr);

}  // namespace platform::dinput
