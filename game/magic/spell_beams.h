// The beams the spell effects and the thrown objects' trails draw: two crossed quads between
// two world points (one upright, one turned across the player's heading), through the active
// camera and the near-plane clipper onto the current device. The caller binds the texture and
// sets the render states. Main thread only.
#pragma once

#include "platform/base/types.h"
#include "platform/d3d/d3d.h"

// One half width at both ends; the corners at from carry colour_from, those at to colour_to
// (both 0x00RRGGBB or ARGB as the caller's blending wants).
void ORV_SPELLFX_DrawBeamGradient(platform::d3d::IDirect3DDevice7* device, float from_x, float from_y, float from_z,
                                  float to_x, float to_y, float to_z, float half_width, u32 colour_from,
                                  u32 colour_to);
