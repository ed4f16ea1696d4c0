/*
 * Draws either of two logos through one shared routine, which clears the screen, fills the logo's
 * slot if it is empty and draws the texture in a single scene. A slot keeps its texture between
 * calls, so later shows reuse it, and freeing empties the slot so that the next show loads again.
 * The routine changes the device's filters, addressing and colour keying, and at the end sets
 * fixed values, not those it found.
 */
#include "game/interface/logos.h"

#include "app/base/screen_metrics.h"
#include "app/display/d3d_application.h"
#include "app/draw/draw.h"
#include "app/textures/texture.h"
#include "platform/d3d/d3d.h"

namespace d3d = platform::d3d;

namespace {

TEXTURE_ENTRY* g_logo = nullptr;
TEXTURE_ENTRY* g_maker_logo = nullptr;

// The logo's top-left corner and size on a screen of the given size: centred, unscaled.
void Place(const TEXTURE_ENTRY& logo, s32 screen_w, s32 screen_h, float* x, float* y, float* w, float* h) {
  *w = static_cast<float>(logo.width);
  *h = static_cast<float>(logo.height);
  *x = static_cast<float>((screen_w - logo.width) / 2);
  *y = static_cast<float>((screen_h - logo.height) / 2);
}

void Show(TEXTURE_ENTRY** slot, const char* path, bool maker) {
  d3d::IDirect3DDevice7* device = HOLVA_CurrentDevice();
  // This return comes before any state is touched, so there is nothing to put back.
  if (!device) return;
  device->SetTextureStageState(0, d3d::D3DTSS_MAGFILTER, d3d::D3DTFG_LINEAR);
  device->SetTextureStageState(0, d3d::D3DTSS_MINFILTER, d3d::D3DTFN_LINEAR);
  device->SetTextureStageState(0, d3d::D3DTSS_ADDRESS, d3d::D3DTADDRESS_CLAMP);
  device->SetRenderState(d3d::D3DRENDERSTATE_COLORKEYENABLE, 0);
  if (maker) {
    device->SetRenderState(d3d::D3DRENDERSTATE_ZWRITEENABLE, 1);
    HOLVA_EnableZBuffer();
  }
  // The whole target: the viewport covers the back buffer (the screen metrics follow its
  // real size), so nothing of the previous frame shows around a logo smaller than the screen.
  if (device->Clear(0, nullptr, d3d::D3DCLEAR_TARGET | d3d::D3DCLEAR_ZBUFFER, 0xFF000000u, 1.0f, 0) != 0)
    device->Clear(0, nullptr, d3d::D3DCLEAR_TARGET, 0xFF000000u, 1.0f, 0);  // no depth buffer
  // If the scene cannot begin, nothing is loaded or drawn, but the states below are still set.
  if (device->BeginScene() == 0) {
    // A slot still null after the load draws nothing, and the next show tries again.
    if (!*slot) *slot = HOLVA_LoadTextureNoRefinement(path, 0);
    // An entry can exist without its surface; it gets one restore here, and if that fails the
    // screen stays black.
    if (*slot && !(*slot)->surface) HOLVA_RestoreTexture(device, *slot);
    if (*slot && (*slot)->surface) {
      device->SetRenderState(d3d::D3DRENDERSTATE_FOGENABLE, 0);
      float x, y, w, h;
      // A 512 x 256 logo on an 800 x 600 screen lands at 144, 172.
      Place(**slot, screen_metrics.width, screen_metrics.height, &x, &y, &w, &h);
      HOLVA_DrawTexturedRect(device, x, y, w, h, 0.0001f, *slot, 0xFFFFFFFFu);
    }
    device->EndScene();
  }
  device->SetTextureStageState(0, d3d::D3DTSS_ADDRESS, d3d::D3DTADDRESS_WRAP);
  device->SetRenderState(d3d::D3DRENDERSTATE_COLORKEYENABLE, 1);
  device->SetTextureStageState(0, d3d::D3DTSS_MAGFILTER, d3d::D3DTFG_FLATCUBIC);
  device->SetTextureStageState(0, d3d::D3DTSS_MINFILTER, d3d::D3DTFN_ANISOTROPIC);
  if (maker) device->SetRenderState(d3d::D3DRENDERSTATE_ZWRITEENABLE, 1);
}

// Emptying the slot makes a second call harmless and keeps the loaded queries truthful.
void Free(TEXTURE_ENTRY** slot) {
  if (*slot) HOLVA_DeleteTexture(*slot);
  *slot = nullptr;
}

}  // namespace

void ORV_INTERFACE_ShowLogo() { Show(&g_logo, "misc\\logo.bmp", false); }
void ORV_INTERFACE_ShowMakerLogo() { Show(&g_maker_logo, "Graph\\Interface\\misc\\Brisom.bmp", true); }
void ORV_INTERFACE_FreeLogo() { Free(&g_logo); }
void ORV_INTERFACE_FreeMakerLogo() { Free(&g_maker_logo); }
bool ORV_INTERFACE_LogoLoaded() { return g_logo != nullptr; }
bool ORV_INTERFACE_MakerLogoLoaded() { return g_maker_logo != nullptr; }
