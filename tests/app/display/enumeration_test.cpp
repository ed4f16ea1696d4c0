/*
 * Feeds hand-made driver lists to the device enumeration and checks which devices, modes and
 * defaults come out. The helpers build the input, HOLVA_EnumerateDriverList fills a program-wide
 * table from it, and HOLVA_GetDeviceTable and HOLVA_PickDefaultDevice read that table. Each test
 * enumerates anew and fetches its record pointers afterwards, so nothing relies on records from an
 * earlier list.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "app/display/device_enum.h"
#include "app/display/display_framework.h"
#include "app/sys/choosers.h"
#include "platform/window/window.h"

namespace d3d = platform::d3d;
namespace dd = platform::ddraw;

namespace {

DDSURFACEDESC2 Mode(DWORD w, DWORD h, DWORD bits) {
  DDSURFACEDESC2 m;
  // The flags tell a reader of the description which of its fields are filled in.
  m.dwFlags = dd::DDSD_WIDTH | dd::DDSD_HEIGHT | dd::DDSD_PIXELFORMAT;
  m.dwWidth = w;
  m.dwHeight = h;
  m.ddpfPixelFormat.dwFlags = dd::DDPF_RGB;
  m.ddpfPixelFormat.dwRGBBitCount = bits;
  return m;
}

ENUM_DEVICE Device(const char* name, const GUID& id, bool hardware, DWORD depths = d3d::DDBD_16 | d3d::DDBD_32) {
  ENUM_DEVICE d;
  d.description = name;
  d.name = name;
  d.desc.deviceGUID = id;
  d.desc.dwDevCaps = hardware ? d3d::D3DDEVCAPS_HWRASTERIZATION : 0;
  d.desc.dwDeviceRenderBitDepth = depths;
  return d;
}

ENUM_DRIVER Primary() {
  ENUM_DRIVER p;
  p.description = "Primary Display Driver";
  p.hardware_caps.dwCaps2 = dd::DDCAPS2_CANRENDERWINDOWED;
  // Given out of order, so that sorting shows: by width, height and bits the list becomes 640 x
  // 480 at 8, 16 and 32 bits, then 800 x 600 x 32.
  p.modes = {Mode(800, 600, 32), Mode(640, 480, 32), Mode(640, 480, 16), Mode(640, 480, 8)};
  return p;
}

ENUM_DRIVER Secondary() {
  ENUM_DRIVER s = Primary();
  s.has_guid = true;
  s.guid = GUID{7, 7, 7, {7}};
  s.description = "Second card with a rather long description text";
  return s;
}

}  // namespace

TEST(DeviceEnumeration, SecondaryDriversOnlyGiveHardwareDevicesAndNamesAreCut) {
  ENUM_DRIVER second = Secondary();
  second.devices = {Device("RGB", d3d::IID_IDirect3DRGBDevice, false), Device("HAL", d3d::IID_IDirect3DHALDevice, true)};
  ASSERT_EQ(HOLVA_EnumerateDriverList({second}, nullptr), S_OK);
  D3D_DEVICE_INFO* table = nullptr;
  DWORD count = 0;
  HOLVA_GetDeviceTable(&table, &count);
  ASSERT_EQ(count, 1u);
  // Offered devices are counted before filtering: two were offered, but the software one is left
  // out of the table because its driver is a secondary one.
  EXPECT_EQ(HOLVA_OfferedDeviceCount(), 2);
  EXPECT_TRUE(table[0].hardware);
  EXPECT_EQ(std::strlen(table[0].name), 39u);  // the driver's description, cut to the field
  EXPECT_EQ(std::string(table[0].name), std::string(second.description, 0, 39));
  // Secondary() keeps the windowed-rendering capability it copies from Primary(), so that
  // capability alone does not make a device desktop-compatible.
  EXPECT_FALSE(table[0].desktop_compatible);
  ASSERT_NE(table[0].driver_guid, nullptr);
  EXPECT_EQ(*table[0].driver_guid, second.guid);
  D3D_DEVICE_INFO* pick = nullptr;
  EXPECT_EQ(HOLVA_PickDefaultDevice(&pick, false), D3DENUMERR_NODEVICE);  // not desktop-compatible
  EXPECT_EQ(HOLVA_PickDefaultDevice(nullptr, false), E_INVALIDARG);
}

TEST(DeviceEnumeration, ModesAreSortedFilteredByDepthAndEightBitOnlyDevicesAreDropped) {
  ENUM_DRIVER p = Primary();
  p.devices = {Device("8 only", d3d::IID_IDirect3DRGBDevice, false, d3d::DDBD_8),
               Device("16 only", d3d::IID_IDirect3DRGBDevice, false, d3d::DDBD_16)};
  ASSERT_EQ(HOLVA_EnumerateDriverList({p}, nullptr), S_OK);
  D3D_DEVICE_INFO* table = nullptr;
  DWORD count = 0;
  HOLVA_GetDeviceTable(&table, &count);
  ASSERT_EQ(count, 1u);
  EXPECT_STREQ(table[0].name, "16 only");
  // Of the four modes in Primary() only 640 x 480 x 16 has a depth this device can render.
  ASSERT_EQ(table[0].mode_count, 1u);
  EXPECT_EQ(table[0].current_mode.dwWidth, 640u);
  EXPECT_EQ(table[0].current_mode_index, 0u);
  EXPECT_TRUE(table[0].windowed);

  p.devices = {Device("8 only", d3d::IID_IDirect3DRGBDevice, false, d3d::DDBD_8)};
  EXPECT_EQ(HOLVA_EnumerateDriverList({p}, nullptr), D3DENUMERR_NOCOMPATIBLEDEVICES);
  // An empty device list gives a different error from a list whose devices were all turned down.
  p.devices.clear();
  EXPECT_EQ(HOLVA_EnumerateDriverList({p}, nullptr), D3DENUMERR_ENUMERATIONFAILED);
}

TEST(DeviceEnumeration, DefaultPickPrefersTransformAndLightThenHardwareThenSoftware) {
  ENUM_DRIVER p = Primary();
  p.devices = {Device("HAL", d3d::IID_IDirect3DHALDevice, true), Device("TnL", d3d::IID_IDirect3DTnLHalDevice, true),
               Device("RGB", d3d::IID_IDirect3DRGBDevice, false), Device("Ref", d3d::IID_IDirect3DRefDevice, false),
               Device("RGB2", d3d::IID_IDirect3DRGBDevice, false)};
  ASSERT_EQ(HOLVA_EnumerateDriverList({p}, nullptr), S_OK);
  D3D_DEVICE_INFO* pick = nullptr;
  ASSERT_EQ(HOLVA_PickDefaultDevice(&pick, false), S_OK);
  EXPECT_STREQ(pick->name, "TnL");
  // Passing true asks for a software device, so both hardware records are passed over.
  ASSERT_EQ(HOLVA_PickDefaultDevice(&pick, true), S_OK);
  EXPECT_STREQ(pick->name, "RGB2");  // the last non-reference software record
  EXPECT_TRUE(pick->windowed);

  // Without a transform-and-light device the plain hardware one is picked. The reference device,
  // skipped above, is taken for a software request when it is the only software record.
  p.devices = {Device("Ref", d3d::IID_IDirect3DRefDevice, false), Device("HAL", d3d::IID_IDirect3DHALDevice, true)};
  ASSERT_EQ(HOLVA_EnumerateDriverList({p}, nullptr), S_OK);
  ASSERT_EQ(HOLVA_PickDefaultDevice(&pick, false), S_OK);
  EXPECT_STREQ(pick->name, "HAL");
  ASSERT_EQ(HOLVA_PickDefaultDevice(&pick, true), S_OK);
  EXPECT_STREQ(pick->name, "Ref");
}

TEST(DeviceEnumeration, ConfirmCallbackRejectsAndTheTableHoldsTwenty) {
  ENUM_DRIVER p = Primary();
  for (int i = 0; i < 25; ++i) p.devices.push_back(Device("RGB", d3d::IID_IDirect3DRGBDevice, false));
  // The odd texture width marks the first device so that the callback can recognise it.
  p.devices[0].desc.dwMaxTextureWidth = 13;
  auto reject_first = [](DDCAPS*, D3DDEVICEDESC7* desc) -> HRESULT { return desc->dwMaxTextureWidth == 13 ? E_FAIL : S_OK; };
  ASSERT_EQ(HOLVA_EnumerateDriverList({p}, reject_first), S_OK);
  DWORD count = 0;
  // The table pointer may be null when only the count is wanted.
  HOLVA_GetDeviceTable(nullptr, &count);
  // One of the 25 is rejected by the callback, and the remaining 24 are cut to the table's 20
  // places. The offered count still includes them all.
  EXPECT_EQ(count, 20u);
  EXPECT_EQ(HOLVA_OfferedDeviceCount(), 25);
}

TEST(DeviceEnumeration, WithoutA640x480x16ModeTheModeIsEmptyAndFullScreenSetUpFails) {
  ENUM_DRIVER p = Primary();
  p.modes = {Mode(800, 600, 16), Mode(640, 480, 32)};
  p.devices = {Device("RGB Emulation", d3d::IID_IDirect3DRGBDevice, false)};
  ASSERT_EQ(HOLVA_EnumerateDriverList({p}, nullptr), S_OK);
  D3D_DEVICE_INFO* dev = nullptr;
  ASSERT_EQ(HOLVA_PickDefaultDevice(&dev, false), S_OK);
  EXPECT_EQ(dev->current_mode.dwWidth, 0u);
  // Index 0 is also the first real mode, so the index alone does not tell that no mode was chosen;
  // the zero width does.
  EXPECT_EQ(dev->current_mode_index, 0u);
  // Mode order: width, height, bits.
  EXPECT_EQ(dev->modes[0].dwWidth, 640u);
  EXPECT_EQ(dev->modes[1].dwWidth, 800u);

  platform::window::WindowRequest r;
  HWND w = platform::window::CreateWindow(r);
  ASSERT_NE(w, nullptr);
  DisplayFramework fw;
  // The empty current mode is what makes the full-screen set-up fail.
  EXPECT_EQ(fw.Setup(w, nullptr, dev->device_guid, &dev->current_mode, D3DFW_FULLSCREEN | D3DFW_ZBUFFER),
            D3DFWERR_BADDISPLAYMODE);
  EXPECT_EQ(fw.ddraw, nullptr);  // released again
  EXPECT_EQ(fw.Present(), D3DFWERR_NOFRONTBUFFER);
  EXPECT_EQ(fw.Setup(w, nullptr, nullptr, &dev->current_mode, 0), E_INVALIDARG);
  platform::window::DestroyWindow(w);
  HOLVA_FreeDeviceModes();
}

TEST(DeviceEnumeration, ModeChangeDialogGoesThroughTheChoosers) {
  ENUM_DRIVER p = Primary();
  p.devices = {Device("RGB Emulation", d3d::IID_IDirect3DRGBDevice, false)};
  ASSERT_EQ(HOLVA_EnumerateDriverList({p}, nullptr), S_OK);
  D3D_DEVICE_INFO* dev = nullptr;
  ASSERT_EQ(HOLVA_PickDefaultDevice(&dev, false), S_OK);
  EXPECT_EQ(HOLVA_ChooseDeviceDialog(&dev), E_FAIL);  // no dialog installed: as Cancel
  CHOOSER_HOOKS& choosers = KREPA_ChooserHooks();
  choosers.choose_device_mode = [](const D3D_DEVICE_INFO*, DWORD, const D3D_DEVICE_INFO*, MODE_CHANGE_CHOICE& c) {
    c.ok = true;
    // Index into the sorted modes left after the 8-bit one is filtered out: 640 x 480 x 16, 640 x
    // 480 x 32, 800 x 600 x 32.
    c.mode = 2;  // 800 x 600 x 32
    c.windowed = false;
    return true;
  };
  ASSERT_EQ(HOLVA_ChooseDeviceDialog(&dev), S_OK);
  EXPECT_EQ(dev->current_mode.dwWidth, 800u);
  EXPECT_FALSE(dev->windowed);
  // The hook makes the same choice as before, which now equals the current settings, so the answer
  // is the same as for Cancel.
  EXPECT_EQ(HOLVA_ChooseDeviceDialog(&dev), E_FAIL);  // the same choice again changes nothing
  // The hooks are program-wide; emptying them restores the state without a dialog that the first
  // call of this test relies on.
  choosers = CHOOSER_HOOKS{};
  HOLVA_FreeDeviceModes();
}
