// The screen effects drawn over the world: the fade, the screen shake, the magic-sight veil,
// the flying-eye overlay and the flares of the level's lights. Main thread only.
#pragma once

#include "platform/base/types.h"

namespace platform::d3d {
class IDirect3DDevice7;
}

struct SCREEN_SHAKE {
  float intensity = 0;
  s32 start = 0, duration = 0;  // ms
  float frequency = 0;
  s32 flags = 0;  // bit 0: the rumble sample plays
};
extern SCREEN_SHAKE screen_shake;
constexpr s32 SHAKE_MAX_DURATION = 1500;
constexpr float SHAKE_MAX_INTENSITY = 220;

struct SCREEN_FADE {
  s32 direction = 0;  // > 0 fades in, < 0 fades out, 0 none
  float duration = 0; // ms
  s32 start = 0;      // game ms
  float colour[3] = {};
  float level = 0;    // the current cover, 0..1 (read by the flares)
};
extern SCREEN_FADE screen_fade;

struct FLYING_EYE {
  s32 state = 0;  // 0 off, 1 starting, 2 active, 3+ ending, negative counting down
  float fade = 0;
  float flash = 0;
};
extern FLYING_EYE flying_eye;

constexpr float FLARE_MAX_INTENSITY = 0.8f;
constexpr float FLARE_FAST_DISTANCE = 2200;

// A fade of the world from now (game time) over the duration in ms: direction -1 out toward
// the colour (0..1 each), 1 back in from it.
void KREPA_StartFade(s32 direction, float duration, const float colour[3]);
void KREPA_AddScreenShake(float intensity, s32 duration, float frequency, s32 flags);
// The rumble's volume for a total intensity: 1 - 0.5 x intensity, kept within 0..1.
float KREPA_RumbleVolume(float intensity);
// The fade's cover at game time now (0..1), or -1 when nothing is drawn; ends a fade-in
// that has run its time (direction 0).
float KREPA_FadeCover(float now);
void KREPA_DrawFade(platform::d3d::IDirect3DDevice7* device);
void KREPA_DrawMagicSightVeil(platform::d3d::IDirect3DDevice7* device);
void KREPA_DrawFlyingEyeOverlay(platform::d3d::IDirect3DDevice7* device);
// How the frame found a light's flare: not looked for (off the screen, in the cinemascope
// bands, behind the camera, or while the book is open), hidden or visible.
enum class FLARE_SIGHT { Untested, Hidden, Visible };
// One frame of a flare's intensity: down by step, then up by 2 x step when visible, down by
// 2 x step more when hidden, kept within 0..0.8.
float KREPA_StepFlare(float intensity, FLARE_SIGHT sight, float step);

void KREPA_ApplyScreenShake();
// The flares of the static lights with the flare flag (LIGHT_FLARE) that lie in the tiles the
// renderer treats this frame: their intensity steps by what the frame saw, then each with a
// positive intensity is drawn additively at its light, over everything, fading with a fade.
void KREPA_DrawLightFlares();
