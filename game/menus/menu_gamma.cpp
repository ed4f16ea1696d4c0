// The gamma ramp of the gamma, luminosity and contrast settings.
#include <algorithm>
#include <cmath>

#include "app/display/d3d_application.h"
#include "game/menus/menu_config.h"
#include "game/menus/menu_display.h"

void ORV_MENU_BuildGammaRamp(s32 gamma, s32 luminosity, s32 contrast, platform::ddraw::DDGAMMARAMP* ramp) {
  if (!ramp) return;
  const float g = static_cast<float>(std::clamp(gamma, 0, 10));
  const float l = static_cast<float>(std::clamp(luminosity, 0, 10));
  const float c = static_cast<float>(std::clamp(contrast, 0, 10));
  // Gamma 5 gives exponent 1, a straight line; 0 gives about 1.83 (darker midtones) and 10 about
  // 0.17 (brighter). It stays positive, so the power of 0 is 0.
  const float exponent = 2.0f - (g + 1.0f) * 0.16666666621511633f;
  // Runs from about -0.16 at 0 to 0.2 at 10, shifting the whole curve.
  const float offset = (l + 1.0f) * 0.03636363690549677f - 0.20000000298023224f;
  const float k = 0.30000001192092896f - (c + 1.0f) * 0.05454545671289617f;
  // Contrast sets only the slope, since x starts at 0 and not at k: contrast 0 steps about 0.002,
  // 10 steps 0.00625.
  const float step = ((1.0f - k) - k) * 0.00390625f;
  float x = 0.0f;
  for (int i = 0; i < 256; ++i) {
    const float v = (std::pow(x, exponent) + offset) * 65536.0f;
    // Truncated toward zero and held to 0..65535 (compared before the cut: a float beyond
    // the integers has no whole value).
    WORD w = 0;
    // Negative sums, as at low luminosity, keep the 0.
    if (v >= 65535.0f) w = 65535;
    else if (v >= 1.0f) w = static_cast<WORD>(static_cast<s32>(v));
    ramp->red[i] = ramp->green[i] = ramp->blue[i] = w;
    x += step;
  }
}

void CMenuConfig::ApplyGammaRamp() const {
  CD3DApplication* app = ApplicationObject;
  if (!app) return;
  // The application's ramp is rebuilt even without a gamma control.
  ORV_MENU_BuildGammaRamp(gamma, luminosity, contrast, &app->gamma_ramp);
  if (app->gamma_control) app->gamma_control->SetGammaRamp(0, &app->gamma_ramp);
}

void ORV_MENU_ApplyGammaRamp() {
  if (g_menu_config) g_menu_config->ApplyGammaRamp();
}

void ORV_MENU_SetGamma(s32 value) {
  if (g_menu_config) g_menu_config->SetGamma(value);
}

s32 ORV_MENU_GetGamma() { return g_menu_config ? g_menu_config->gamma : 0; }
