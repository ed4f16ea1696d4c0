#include "game/interface/logos.h"

#include "app/base/screen_metrics.h"
#include "app/display/d3d_application.h"
#include "app/draw/draw.h"
#include "engine/mesh/textures/texture.h"
#include "platform/d3d/d3d.h"

namespace {

TEXTURE_ENTRY* g_logo = nullptr;
TEXTURE_ENTRY* g_maker_logo = nullptr;

void Show(TEXTURE_ENTRY** slot, const char* path) {
  platform::d3d::IDirect3DDevice7* device = HOLVA_CurrentDevice();
  if (!device) return;
  if (!*slot) *slot = HOLVA_LoadTextureNoRefinement(path, 0);
  if (*slot && !(*slot)->surface) HOLVA_RestoreTexture(device, *slot);
  device->Clear(0, nullptr, platform::d3d::D3DCLEAR_TARGET, 0xFF000000u, 1.0f, 0);
  CD3DApplication* app = ApplicationObject;
  const float w = app && app->framework ? static_cast<float>(app->framework->width) : 640.0f;
  const float h = app && app->framework ? static_cast<float>(app->framework->height) : 480.0f;
  if (*slot && (*slot)->surface && device->BeginScene() == 0) {
    HOLVA_DrawTexturedRect(device, 0, 0, w, h, 0.0001f, *slot, 0xFFFFFFFFu);
    device->EndScene();
  }
}

void Free(TEXTURE_ENTRY** slot) {
  if (*slot) HOLVA_DeleteTexture(*slot);
  *slot = nullptr;
}

}  // namespace

void ORV_INTERFACE_ShowLogo() { Show(&g_logo, "misc\\logo.bmp"); }
void ORV_INTERFACE_ShowMakerLogo() { Show(&g_maker_logo, "Graph\\Interface\\misc\\Brisom.bmp"); }
void ORV_INTERFACE_FreeLogo() { Free(&g_logo); }
void ORV_INTERFACE_FreeMakerLogo() { Free(&g_maker_logo); }
bool ORV_INTERFACE_LogoLoaded() { return g_logo != nullptr; }
bool ORV_INTERFACE_MakerLogoLoaded() { return g_maker_logo != nullptr; }
