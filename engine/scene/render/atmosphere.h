// The level's atmosphere: the current fog colour and clip depth that the device states and
// the renderers use (main thread only).
#pragma once

struct ATMOSPHERE_STATE {
  float fog_colour[3] = {0.0f, 0.0f, 0.0f};  // red, green, blue, 0..1
};
extern ATMOSPHERE_STATE CurrentAtmosphere;
