// The Direct3D devices of every display driver with their display modes, the default pick,
// and the editing configuration's "Mode Change" dialog.
//
// The table of 20 records is filled once by HOLVA_EnumerateDevices (the display framework's
// Create) and lives until exit; only the mode arrays are freed at clean-up. The enumeration's
// rules are pure logic over driver descriptions (HOLVA_EnumerateDriverList), so they are
// tested with made-up drivers; HOLVA_EnumerateDevices describes the platform's drivers and
// hands them over. Main thread only.
#pragma once

#include <string>
#include <vector>

#include "platform/d3d/d3d_defs.h"
#include "platform/ddraw/display.h"

using platform::d3d::D3DDEVICEDESC7;
using platform::d3d::GUID;
using platform::ddraw::DDCAPS;
using platform::ddraw::DDSURFACEDESC2;

constexpr int D3D_MAX_DEVICES = 20;
constexpr int D3D_DEVICE_NAME_MAX = 39;  // characters; longer names are cut

// Enumeration and set-up results of the framework.
constexpr HRESULT D3DENUMERR_NODIRECTDRAW = static_cast<HRESULT>(0x81000001u);
constexpr HRESULT D3DENUMERR_ENUMERATIONFAILED = static_cast<HRESULT>(0x81000002u);
constexpr HRESULT D3DENUMERR_NOCOMPATIBLEDEVICES = static_cast<HRESULT>(0x81000003u);
constexpr HRESULT D3DENUMERR_NODEVICE = static_cast<HRESULT>(0x81000004u);

struct D3D_DEVICE_INFO {
  char name[D3D_DEVICE_NAME_MAX + 1] = {};
  GUID* device_guid = nullptr;  // points at device_guid_copy
  D3DDEVICEDESC7 desc;
  BOOL hardware = 0;  // the description's hardware-rasterisation bit
  WORD max_texture_blend_stages = 0;
  WORD max_simultaneous_textures = 0;
  DWORD texture_op_caps = 0;
  GUID* driver_guid = nullptr;  // points at driver_guid_copy; null for the primary display driver
  DDCAPS hardware_caps, emulation_caps;
  DDSURFACEDESC2 current_mode;  // empty (all zero) when no default mode fitted
  BOOL windowed = 0;
  BOOL stereo = 0;
  GUID device_guid_copy, driver_guid_copy;
  DDSURFACEDESC2* modes = nullptr;  // sorted; freed by HOLVA_FreeDeviceModes
  DWORD mode_count = 0;
  DWORD current_mode_index = 0;
  BOOL desktop_compatible = 0;
  BOOL stereo_capable = 0;
};

// Given a driver's hardware capabilities and a device description; negative rejects.
using D3D_CONFIRM_DEVICE = HRESULT (*)(DDCAPS* hardware, D3DDEVICEDESC7* device);

// One driver as the platform offers it.
struct ENUM_DEVICE {
  std::string description, name;
  D3DDEVICEDESC7 desc;
};
struct ENUM_DRIVER {
  bool has_guid = false;  // a secondary display or non-display driver
  GUID guid;
  std::string description;
  bool create_fails = false;  // the display object or Direct3D cannot be had: skipped
  DDCAPS hardware_caps, emulation_caps;
  std::vector<DDSURFACEDESC2> modes;  // in the platform's order
  std::vector<ENUM_DEVICE> devices;
};

// Fills the device table from the platform: 0, 0x81000002 when no device was offered at all,
// 0x81000003 when none was recorded.
HRESULT HOLVA_EnumerateDevices(D3D_CONFIRM_DEVICE confirm);
// The same rules over described drivers (replaces the table).
HRESULT HOLVA_EnumerateDriverList(const std::vector<ENUM_DRIVER>& drivers, D3D_CONFIRM_DEVICE confirm);
// Devices the platform offered during the last enumeration.
int HOLVA_OfferedDeviceCount();

// Preference among the desktop-compatible records: transform-and-light, hardware, software,
// reference; with software_only, software then reference. The choice runs windowed.
// E_INVALIDARG for a null out pointer, 0x81000004 when nothing fits.
HRESULT HOLVA_PickDefaultDevice(D3D_DEVICE_INFO** out, bool software_only);
void HOLVA_GetDeviceTable(D3D_DEVICE_INFO** table, DWORD* count);
void HOLVA_FreeDeviceModes();

// What the "Mode Change" dialog answers (the editor's interface shows it).
struct MODE_CHANGE_CHOICE {
  bool ok = false;
  DWORD device = 0;  // table index
  DWORD mode = 0;    // mode index of that device
  bool windowed = false;
  bool stereo = false;
};
// Runs the dialog (ChooseDeviceMode of the choosers, app/sys/choosers.h, which the editor's
// interface supplies; none in the game configuration): 0 when it ended with OK and changed
// something (current then names the new device with its mode), else E_FAIL.
HRESULT HOLVA_ChooseDeviceDialog(D3D_DEVICE_INFO** current);
