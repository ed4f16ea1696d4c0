/*
 * Builds a fixed table of Direct3D device records and picks devices from it. Platform callbacks
 * first copy the drivers, modes and devices into plain descriptions; the rules then sort the
 * modes, filter the devices and fill the records. The default pick and the dialog work on the
 * filled table, so an enumeration has to come first. Table, counts and confirm callback are shared
 * file state, and a new enumeration overwrites records that callers may still point at.
 */
#include "app/display/device_enum.h"

#include <algorithm>
#include <cstring>
#include <new>

#include "app/sys/choosers.h"
#include "platform/d3d/d3d.h"

namespace dd = platform::ddraw;
namespace d3d = platform::d3d;

namespace {

// A filled record points into itself (device_guid, driver_guid), so a plain copy of one would
// still refer to the GUIDs in this table.
D3D_DEVICE_INFO g_devices[D3D_MAX_DEVICES];
DWORD g_device_count = 0;
// Also counts devices that were rejected or found the table full, which lets the result tell
// "nothing offered" from "nothing fitted".
int g_offered = 0;
D3D_CONFIRM_DEVICE g_confirm = nullptr;

void CopyName(char (&out)[D3D_DEVICE_NAME_MAX + 1], const std::string& text) {
  // Cut to the field: a longer name never runs past it.
  const size_t n = std::min<size_t>(text.size(), D3D_DEVICE_NAME_MAX);
  std::memcpy(out, text.data(), n);
  out[n] = '\0';
}

// A depth other than 16, 24 or 32 bits answers false, so 8-bit palette modes drop out of the
// records.
bool RendersDepth(const D3DDEVICEDESC7& desc, DWORD bits) {
  switch (bits) {
    case 32: return (desc.dwDeviceRenderBitDepth & d3d::DDBD_32) != 0;
    case 24: return (desc.dwDeviceRenderBitDepth & d3d::DDBD_24) != 0;
    case 16: return (desc.dwDeviceRenderBitDepth & d3d::DDBD_16) != 0;
    default: return false;
  }
}

void FreeModes(D3D_DEVICE_INFO& d) {
  delete[] d.modes;
  d.modes = nullptr;
  d.mode_count = 0;
}

// Fills record from the device and its driver; false when the device is not recorded.
bool FillRecord(D3D_DEVICE_INFO& r, const ENUM_DRIVER& driver, const std::vector<DDSURFACEDESC2>& sorted_modes,
                const ENUM_DEVICE& device) {
  // The old mode array goes first: the assignment below nulls the pointer and would leak it.
  FreeModes(r);
  r = D3D_DEVICE_INFO{};
  D3DDEVICEDESC7 desc = device.desc;
  r.desc = desc;
  r.hardware = (desc.dwDevCaps & d3d::D3DDEVCAPS_HWRASTERIZATION) != 0;
  // Software devices are recorded from the primary driver only, the one without a GUID.
  if (driver.has_guid && !r.hardware) return false;
  // The callback takes non-const pointers, so it gets local copies and the driver description
  // stays as it was.
  DDCAPS hw = driver.hardware_caps;
  if (g_confirm && g_confirm(&hw, &desc) < 0) return false;

  // Filtering keeps the sorted order, so mode indices rise with width, then height, then depth.
  std::vector<DDSURFACEDESC2> kept;
  for (const DDSURFACEDESC2& m : sorted_modes) {
    if (!RendersDepth(desc, m.ddpfPixelFormat.dwRGBBitCount)) continue;
    kept.push_back(m);
    if (m.ddsCaps.dwCaps2 & dd::DDSCAPS2_STEREOSURFACELEFT) r.stereo_capable = 1;
  }
  if (kept.empty()) return false;

  CopyName(r.name, driver.has_guid ? driver.description : device.name);
  // The GUID is copied into the record before the pointer is set; a pointer to the local desc
  // would dangle after the return.
  r.device_guid_copy = desc.deviceGUID;
  r.device_guid = &r.device_guid_copy;
  r.max_texture_blend_stages = desc.wMaxTextureBlendStages;
  r.max_simultaneous_textures = desc.wMaxSimultaneousTextures;
  r.texture_op_caps = desc.dwTextureOpCaps;
  if (driver.has_guid) {
    r.driver_guid_copy = driver.guid;
    r.driver_guid = &r.driver_guid_copy;
  }
  r.hardware_caps = driver.hardware_caps;
  r.emulation_caps = driver.emulation_caps;
  r.desktop_compatible = !driver.has_guid && (driver.hardware_caps.dwCaps2 & dd::DDCAPS2_CANRENDERWINDOWED) != 0;
  r.modes = new (std::nothrow) DDSURFACEDESC2[kept.size()];
  if (!r.modes) return false;
  std::copy(kept.begin(), kept.end(), r.modes);
  r.mode_count = static_cast<DWORD>(kept.size());
  // The default is the first 640x480 mode at 16 bits. Without one the index stays 0 and
  // current_mode stays empty, though the record is still kept.
  for (DWORD i = 0; i < r.mode_count; ++i) {
    const DDSURFACEDESC2& m = r.modes[i];
    if (m.dwWidth == 640 && m.dwHeight == 480 && m.ddpfPixelFormat.dwRGBBitCount == 16) {
      r.current_mode = m;
      r.current_mode_index = i;
      break;
    }
  }
  r.windowed = r.desktop_compatible;
  return true;
}

bool IsGuid(const GUID* g, const GUID& id) { return g && *g == id; }

}  // namespace

HRESULT HOLVA_EnumerateDriverList(const std::vector<ENUM_DRIVER>& drivers, D3D_CONFIRM_DEVICE confirm) {
  HOLVA_FreeDeviceModes();
  g_confirm = confirm;
  g_device_count = 0;
  g_offered = 0;
  for (const ENUM_DRIVER& driver : drivers) {
    if (driver.create_fails) continue;
    std::vector<DDSURFACEDESC2> modes = driver.modes;
    // Modes 800x600x16, 640x480x32, 640x480x16 come out as 640x480x16, 640x480x32, 800x600x16. The
    // sort is stable, so modes that differ only in refresh rate keep the platform's order.
    std::stable_sort(modes.begin(), modes.end(), [](const DDSURFACEDESC2& a, const DDSURFACEDESC2& b) {
      if (a.dwWidth != b.dwWidth) return a.dwWidth < b.dwWidth;
      if (a.dwHeight != b.dwHeight) return a.dwHeight < b.dwHeight;
      return a.ddpfPixelFormat.dwRGBBitCount < b.ddpfPixelFormat.dwRGBBitCount;
    });
    for (const ENUM_DEVICE& device : driver.devices) {
      ++g_offered;
      // Goes on rather than stopping, so the offered count stays complete: 25 acceptable devices
      // give 20 records and a count of 25.
      if (g_device_count >= D3D_MAX_DEVICES) continue;
      if (FillRecord(g_devices[g_device_count], driver, modes, device)) {
        ++g_device_count;
      } else {
        FreeModes(g_devices[g_device_count]);  // the record is reused by the next device
      }
    }
  }
  // Tested before the record count, which is 0 in this case too and would give the less exact
  // code.
  if (g_offered == 0) return D3DENUMERR_ENUMERATIONFAILED;
  if (g_device_count == 0) return D3DENUMERR_NOCOMPATIBLEDEVICES;
  return S_OK;
}

namespace {

struct DriverEntry {
  bool has_guid;
  GUID guid;
  std::string description;
};

// A null GUID marks the primary display driver. GUID and text are copied, so the entries do not
// depend on the callback's pointers.
BOOL CollectDriver(GUID* guid, char* description, char*, void* context, void*) {
  auto* list = static_cast<std::vector<DriverEntry>*>(context);
  list->push_back({guid != nullptr, guid ? *guid : GUID{}, description ? description : ""});
  return dd::DDENUMRET_OK;
}

HRESULT CollectMode(DDSURFACEDESC2* mode, void* context) {
  static_cast<std::vector<DDSURFACEDESC2>*>(context)->push_back(*mode);
  return dd::DDENUMRET_OK;
}

HRESULT CollectDevice(char* description, char* name, D3DDEVICEDESC7* desc, void* context) {
  static_cast<std::vector<ENUM_DEVICE>*>(context)->push_back({description ? description : "", name ? name : "", *desc});
  return d3d::D3DENUMRET_OK;
}

}  // namespace

HRESULT HOLVA_EnumerateDevices(D3D_CONFIRM_DEVICE confirm) {
  std::vector<DriverEntry> entries;
  dd::DirectDrawEnumerateEx(CollectDriver, &entries,
                            dd::DDENUM_ATTACHEDSECONDARYDEVICES | dd::DDENUM_DETACHEDSECONDARYDEVICES |
                                dd::DDENUM_NONDISPLAYDEVICES);
  std::vector<ENUM_DRIVER> drivers;
  for (const DriverEntry& e : entries) {
    ENUM_DRIVER d;
    d.has_guid = e.has_guid;
    d.guid = e.guid;
    d.description = e.description;
    dd::IDirectDraw7* ddraw = nullptr;
    d3d::IDirect3D7* direct3d = nullptr;
    // When the first call fails the second is not made and direct3d stays null, hence the null
    // tests before the releases. The driver is still listed, marked as failed, and the rules skip
    // it.
    if (FAILED(dd::DirectDrawCreateEx(e.has_guid ? &e.guid : nullptr, &ddraw)) ||
        FAILED(d3d::CreateDirect3D(&direct3d))) {
      d.create_fails = true;
    } else {
      ddraw->GetCaps(&d.hardware_caps, &d.emulation_caps);
      ddraw->EnumDisplayModes(0, nullptr, &d.modes, CollectMode);
      direct3d->EnumDevices(CollectDevice, &d.devices);
    }
    if (direct3d) direct3d->Release();
    if (ddraw) ddraw->Release();
    drivers.push_back(std::move(d));
  }
  return HOLVA_EnumerateDriverList(drivers, confirm);
}

int HOLVA_OfferedDeviceCount() { return g_offered; }

// Keeps one candidate per kind. For plain hardware, software and reference devices a later record
// replaces an earlier one: with hardware records A then B, B is chosen unless a
// transform-and-light device turns up.
HRESULT HOLVA_PickDefaultDevice(D3D_DEVICE_INFO** out, bool software_only) {
  if (!out) return E_INVALIDARG;
  D3D_DEVICE_INFO *tnl = nullptr, *hw = nullptr, *sw = nullptr, *ref = nullptr;
  for (DWORD i = 0; i < g_device_count; ++i) {
    D3D_DEVICE_INFO& d = g_devices[i];
    if (!d.desktop_compatible) continue;
    if (d.hardware) {
      if (IsGuid(d.device_guid, d3d::IID_IDirect3DTnLHalDevice)) {
        tnl = &d;
        // Ends the scan, except for the software fallback: a failed transform-and-light
        // device must still find the software records behind it.
        if (!software_only) break;
        continue;
      }
      hw = &d;
    } else if (IsGuid(d.device_guid, d3d::IID_IDirect3DRefDevice)) {
      ref = &d;
    } else {
      sw = &d;
    }
  }
  D3D_DEVICE_INFO* chosen = software_only ? (sw ? sw : ref) : (tnl ? tnl : hw ? hw : sw ? sw : ref);
  if (!chosen) return D3DENUMERR_NODEVICE;
  // Written into the table record itself. The scan let only desktop-compatible records through, so
  // windowed is possible here.
  chosen->windowed = 1;
  *out = chosen;
  return S_OK;
}

void HOLVA_GetDeviceTable(D3D_DEVICE_INFO** table, DWORD* count) {
  if (table) *table = g_devices;
  if (count) *count = g_device_count;
}

// Walks all the slots, not just the counted ones. Pointers are nulled and counts zeroed, so a
// repeated call frees nothing twice.
void HOLVA_FreeDeviceModes() {
  for (D3D_DEVICE_INFO& d : g_devices) FreeModes(d);
}

HRESULT HOLVA_ChooseDeviceDialog(D3D_DEVICE_INFO** current) {
  if (!current || !*current) return E_FAIL;
  D3D_DEVICE_INFO* before = *current;
  MODE_CHANGE_CHOICE choice;
  // The subtraction gives a table index only if *current points into g_devices.
  choice.device = static_cast<DWORD>(before - g_devices);
  choice.mode = before->current_mode_index;
  choice.windowed = before->windowed != 0;
  choice.stereo = before->stereo != 0;
  if (!ChooseDeviceMode(g_devices, g_device_count, before, choice) || !choice.ok) return E_FAIL;
  // The answered indices are checked before they are used on the table and on the mode array.
  if (choice.device >= g_device_count) return E_FAIL;
  D3D_DEVICE_INFO& chosen = g_devices[choice.device];
  if (choice.mode >= chosen.mode_count) return E_FAIL;
  // Windowed wins over stereo: with both asked for on a device capable of both, the result is
  // windowed without stereo.
  const bool windowed = choice.windowed && chosen.desktop_compatible;
  const bool stereo = choice.stereo && chosen.stereo_capable && !windowed;
  // Compares the corrected switches, not the raw answer, so asking for stereo on a device that
  // lacks it counts as no change.
  if (&chosen == before && choice.mode == before->current_mode_index && windowed == (before->windowed != 0) &&
      stereo == (before->stereo != 0))
    return E_FAIL;  // nothing changed: as Cancel
  // The two boxes are kept as shown (the device runs windowed or in stereo as chosen).
  chosen.current_mode_index = choice.mode;
  // Index and mode copy are set together; they must name the same mode.
  chosen.current_mode = chosen.modes[choice.mode];
  chosen.windowed = windowed;
  chosen.stereo = stereo;
  *current = &chosen;
  return S_OK;
}
