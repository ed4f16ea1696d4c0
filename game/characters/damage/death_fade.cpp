// The fade to black after the player's death: from 2000 ms after it the picture darkens,
// black at 7000 ms, when the main menu opens.
#include <cmath>

#include "app/base/screen_metrics.h"
#include "app/draw/draw.h"
#include "game/characters/character_hooks.h"
#include "game/characters/character_services.h"
#include "game/characters/damage/death_fade.h"
#include "platform/d3d/d3d.h"

namespace d3d = platform::d3d;

namespace {

constexpr float kFadeStartMs = 2000;
constexpr float kFadePerMs = 0.0002f;  // 5000 ms from nothing to black
constexpr float kFadeDepth = 0.000091f;

}  // namespace

void ORV_PLAYER_DrawTimedOverlay() {
  player_paralysed = false;
  float g = (player_death_time - kFadeStartMs) * kFadePerMs;
  if (g >= 1) {
    ORV_CHARACTERS_Hooks().open_main_menu();
    player_death_time = 0;
    g = 1;
  }
  d3d::IDirect3DDevice7* device = HOLVA_CurrentDevice();
  if (!device) return;
  const u32 grey = static_cast<u32>(std::lround(std::fmax(g, 0.0f) * 255.0f));
  DWORD blend = 0, src = 0, dst = 0, op = 0;
  device->GetRenderState(d3d::D3DRENDERSTATE_ALPHABLENDENABLE, &blend);
  device->GetRenderState(d3d::D3DRENDERSTATE_SRCBLEND, &src);
  device->GetRenderState(d3d::D3DRENDERSTATE_DESTBLEND, &dst);
  device->GetTextureStageState(0, d3d::D3DTSS_COLOROP, &op);
  // The screen times one minus the grey: the greyer the rectangle, the darker the picture.
  // The rectangle's own colour is taken as it is (no texture stage modulating it with
  // whatever stands for a missing texture), so the picture is half dark at g = 0.5.
  device->SetTextureStageState(0, d3d::D3DTSS_COLOROP, d3d::D3DTOP_SELECTARG2);
  HOLVA_SetAlphaBlendEnable(device, 1);
  HOLVA_SetBlendFunc(device, d3d::D3DBLEND_ZERO, d3d::D3DBLEND_INVSRCCOLOR);
  HOLVA_DrawTexturedRect(device, 0, 0, static_cast<float>(screen_metrics.width),
                         static_cast<float>(screen_metrics.height), kFadeDepth, nullptr,
                         0xFF000000u | grey << 16 | grey << 8 | grey);
  // The states go back for the interface drawn after it.
  device->SetRenderState(d3d::D3DRENDERSTATE_ALPHABLENDENABLE, blend);
  device->SetRenderState(d3d::D3DRENDERSTATE_SRCBLEND, src);
  device->SetRenderState(d3d::D3DRENDERSTATE_DESTBLEND, dst);
  device->SetTextureStageState(0, d3d::D3DTSS_COLOROP, op);
}
