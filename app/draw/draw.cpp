// The drawing layer's state, render-state setters, the counted draw and texture binding.
#include "app/draw/draw.h"

#include "app/draw/dynamic_vb.h"

using namespace platform::d3d;

// Holds the drawing layer's shared state and turns small requests into device calls. A shape binds
// its texture with HOLVA_BindTexture, then draws through HOLVA_DrawPrimitiveCounted, which picks
// the route: the dynamic vertex buffers or the device itself. Only the depth bias is cached, so
// that cache has to match the device in use.
u32 holva_draw_count = 0;
HOLVA_SPRITE_RECT holva_last_sprite;

namespace {
IDirect3DDevice7* g_device = nullptr;
platform::ddraw::IDirectDrawSurface7* g_back_buffer = nullptr;
int g_display_bits = 16;
s32 g_depth_bias = 0;
u8 g_clipper_bypass = 0;
}  // namespace

void HOLVA_SetCurrentDevice(IDirect3DDevice7* device, platform::ddraw::IDirectDrawSurface7* back_buffer,
                            int display_bits) {
  // The pointers are stored without taking a reference, so the caller keeps both objects alive
  // while they are current.
  g_device = device;
  g_back_buffer = back_buffer;
  g_display_bits = display_bits;
}
IDirect3DDevice7* HOLVA_CurrentDevice() { return g_device; }
platform::ddraw::IDirectDrawSurface7* HOLVA_BackBuffer() { return g_back_buffer; }
int HOLVA_DisplayBitDepth() { return g_display_bits; }

void HOLVA_SetTextureAddressing(IDirect3DDevice7* device, DWORD mode) {
  device->SetTextureStageState(0, D3DTSS_ADDRESS, mode);
}
void HOLVA_SetCullMode(IDirect3DDevice7* device, DWORD mode) { device->SetRenderState(D3DRENDERSTATE_CULLMODE, mode); }
void HOLVA_SetZWriteEnable(IDirect3DDevice7* device, DWORD on) {
  device->SetRenderState(D3DRENDERSTATE_ZWRITEENABLE, on);
}
void HOLVA_SetAlphaBlendEnable(IDirect3DDevice7* device, DWORD on) {
  device->SetRenderState(D3DRENDERSTATE_ALPHABLENDENABLE, on);
}
void HOLVA_SetBlendFunc(IDirect3DDevice7* device, DWORD source, DWORD destination) {
  device->SetRenderState(D3DRENDERSTATE_SRCBLEND, source);
  device->SetRenderState(D3DRENDERSTATE_DESTBLEND, destination);
}

void HOLVA_SetDepthBias(IDirect3DDevice7* device, s32 bias) {
  // With 3 cached, a request for -4 leaves 3 in force; with 0 cached it becomes 0 and sends
  // nothing. The cache therefore never goes below 0.
  if (bias < 0) {
    if (g_depth_bias > 0) return;  // kept: a positive bias stays in force
    bias = 0;
  }
  if (bias == g_depth_bias) return;
  g_depth_bias = bias;
  device->SetRenderState(D3DRENDERSTATE_ZBIAS, static_cast<DWORD>(bias));
}
s32 HOLVA_CachedDepthBias() { return g_depth_bias; }
// Needed apart from HOLVA_SetCurrentDevice, which leaves the cache alone: with 5 still cached,
// asking a new device for 5 would send nothing.
void HOLVA_ResetDepthBiasCache() { g_depth_bias = 0; }

// The byte is copied here, so later changes to it have no effect until the next call; null means
// off.
void HOLVA_SetClipperBypass(const u8* on) { g_clipper_bypass = on ? *on : 0; }
u8 HOLVA_GetClipperBypass() { return g_clipper_bypass; }

HRESULT HOLVA_DrawPrimitiveCounted(IDirect3DDevice7* device, D3DPRIMITIVETYPE type, DWORD fvf, void* vertices,
                                   DWORD count, DWORD flags) {
  // Counted before the route is chosen, so a draw the device refuses counts too.
  if (!(flags & HOLVA_DRAW_UNCOUNTED)) ++holva_draw_count;
  if ((flags & HOLVA_DRAW_THROUGH_VB) && !g_clipper_bypass)
    return HOLVA_DrawPrimitiveVBByFormat(device, type, fvf, vertices, &count, flags);
  return device->DrawPrimitive(type, fvf, vertices, count, flags);
}

void HOLVA_BindTexture(IDirect3DDevice7* device, const TEXTURE_ENTRY* texture) {
  // This path leaves the colour-key state as the last bind set it.
  if (!texture || !texture->surface) {
    device->SetTexture(0, nullptr);
    return;
  }
  // Sent for unkeyed entries too, so that keying does not carry over from the previous texture.
  device->SetRenderState(D3DRENDERSTATE_COLORKEYENABLE, texture->colour_keyed ? 1 : 0);
  if (texture->colour_keyed && g_display_bits == 16 && !texture->keyed_without_bias) HOLVA_SetDepthBias(device, -4);
  device->SetTexture(0, texture->surface);
}

void HOLVA_InitSurfaceDesc(platform::ddraw::DDSURFACEDESC2* desc, DWORD flags, DWORD caps) {
  *desc = platform::ddraw::DDSURFACEDESC2{};
  desc->dwSize = 124;
  desc->dwFlags = flags;
  desc->ddsCaps.dwCaps = caps;
  desc->ddpfPixelFormat.dwSize = 32;
}

void HOLVA_InitMaterial(D3DMATERIAL7* material, float r, float g, float b, float a) {
  *material = D3DMATERIAL7{};
  material->diffuse = {r, g, b, a};
  material->ambient = {r, g, b, a};
}
