// The flash over the screen when the player is hurt: red, or green while poisoned.
#include <cmath>

#include "app/base/frame_times.h"
#include "app/base/player_record.h"
#include "app/base/screen_metrics.h"
#include "app/draw/draw.h"
#include "game/characters/damage/damage.h"
#include "platform/d3d/d3d.h"

namespace d3d = platform::d3d;

// Tints the whole screen from one shared phase. Each draw turns the phase into a colour,
// multiplies the screen by it, then steps the phase by the frame time, so a frame shows the phase
// as it stood before its step. A phase of 0 stays at 0 here: damage to the player has to start the
// flash. Past 2, the next draw clears the whole state.
DAMAGE_FLASH damage_flash;

namespace {

constexpr float kRisePerMs = 0.025f;   // 40 ms from nothing to full
constexpr float kFadeMs = 300.0f;      // from full back to nothing
constexpr float kFlashDepth = 0.00009f;

void Advance(float ms) {
  DAMAGE_FLASH& f = damage_flash;
  f.previous_phase = f.phase;
  if (f.phase > 0 && f.phase <= 1) {
    f.phase += ms * kRisePerMs;
    if (f.phase > 1) {
      // Overshoot is dropped: a 100 ms frame would add 2.5 and skip both hold and fade. The value
      // sits just above 1 because exactly 1 still counts as rising.
      f.phase = 1.0001f;
      f.held = 0;
      return;
    }
  } else if (f.phase > 1) {
    // With hold 0 and 16 ms frames, the first step after the peak only counts time; the next adds
    // 16 / 300, about 0.053.
    if (f.held > f.hold) f.phase += ms / kFadeMs;
  }
  if (f.phase > 1) f.held += static_cast<s32>(std::lround(ms));
}

}  // namespace

bool ORV_DAMAGE_FlashColour(u32* colour) {
  const float phase = damage_flash.phase;
  if (!(phase > 0) || phase > 2) return false;
  // Strength of the channels being dimmed, where 255 leaves the screen unchanged: phase 0.25 gives
  // 191, 1 gives 0, 1.5 gives 128.
  const float b = phase > 1 ? (phase - 1) * 255.0f : (1 - phase) * 255.0f;
  const u32 v = static_cast<u32>(std::lround(std::fmin(std::fmax(b, 0.0f), 255.0f)));
  *colour = player.poison > 1 ? 0xFF000000u | (v << 16) | 0xFF00u | v : 0xFFFF0000u | (v << 8) | v;
  return true;
}

void ORV_DAMAGE_DrawFlash(d3d::IDirect3DDevice7* device) {
  if (damage_flash.phase > 2) {
    ORV_DAMAGE_ResetFlash();
    return;
  }
  u32 colour = 0;
  if (!ORV_DAMAGE_FlashColour(&colour)) return;
  if (device) {
    // Saved so that later drawing does not inherit the multiplying blend or the disabled depth
    // writes.
    DWORD blend = 0, src = 0, dst = 0, zwrite = 0;
    device->GetRenderState(d3d::D3DRENDERSTATE_ALPHABLENDENABLE, &blend);
    device->GetRenderState(d3d::D3DRENDERSTATE_SRCBLEND, &src);
    device->GetRenderState(d3d::D3DRENDERSTATE_DESTBLEND, &dst);
    device->GetRenderState(d3d::D3DRENDERSTATE_ZWRITEENABLE, &zwrite);
    // The screen multiplied by the colour.
    device->SetRenderState(d3d::D3DRENDERSTATE_ALPHABLENDENABLE, 1);
    device->SetRenderState(d3d::D3DRENDERSTATE_SRCBLEND, d3d::D3DBLEND_ZERO);
    device->SetRenderState(d3d::D3DRENDERSTATE_DESTBLEND, d3d::D3DBLEND_SRCCOLOR);
    device->SetRenderState(d3d::D3DRENDERSTATE_ZWRITEENABLE, 0);
    HOLVA_DrawTexturedRect(device, 0, 0, static_cast<float>(screen_metrics.width),
                           static_cast<float>(screen_metrics.height), kFlashDepth, nullptr, colour);
    device->SetRenderState(d3d::D3DRENDERSTATE_ALPHABLENDENABLE, blend);
    device->SetRenderState(d3d::D3DRENDERSTATE_SRCBLEND, src);
    device->SetRenderState(d3d::D3DRENDERSTATE_DESTBLEND, dst);
    device->SetRenderState(d3d::D3DRENDERSTATE_ZWRITEENABLE, zwrite);
  }
  Advance(FrameDelta);
}

void ORV_DAMAGE_ResetFlash() { damage_flash = DAMAGE_FLASH{}; }
