/*
 * Holds the device shared by the drawing code and forwards two render settings to it, doing
 * nothing while the device is null.
 */
#include "app/drawing_layer.h"

namespace d3d = platform::d3d;

d3d::IDirect3DDevice7* HOLVA_Device = nullptr;

namespace {
DWORD g_depth_bias = 0xFFFFFFFFu;  // unknown: the first call always sets it
d3d::IDirect3DDevice7* g_depth_bias_device = nullptr;
}  // namespace

void HOLVA_SetTextureAddressing(DWORD mode) {
  if (HOLVA_Device) HOLVA_Device->SetTextureStageState(0, d3d::D3DTSS_ADDRESS, mode);
}

void HOLVA_SetDepthBias(DWORD bias) {
  if (!HOLVA_Device) return;
  // The device is compared as well as the value, because a new device has not been told the cached
  // bias.
  if (bias == g_depth_bias && HOLVA_Device == g_depth_bias_device) return;
  g_depth_bias = bias;
  g_depth_bias_device = HOLVA_Device;
  HOLVA_Device->SetRenderState(d3d::D3DRENDERSTATE_ZBIAS, bias);
}
