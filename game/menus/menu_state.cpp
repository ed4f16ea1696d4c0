#include "game/menus/menu_state.h"

#include <algorithm>
#include <cmath>

#include "app/display/d3d_application.h"

void ORV_MENU_SetGamma(int gamma) {
  CD3DApplication* app = ApplicationObject;
  if (!app) return;
  // A power curve around the neutral setting 5: higher settings lighten the mid tones.
  const double exponent = 1.0 / (0.5 + std::clamp(gamma, 0, 10) * 0.1);
  for (int i = 0; i < 256; ++i) {
    const double v = std::pow(i / 255.0, exponent) * 65535.0;
    const WORD w = static_cast<WORD>(std::clamp(v, 0.0, 65535.0));
    app->gamma_ramp.red[i] = app->gamma_ramp.green[i] = app->gamma_ramp.blue[i] = w;
  }
  if (app->gamma_control) app->gamma_control->SetGammaRamp(0, &app->gamma_ramp);
}
