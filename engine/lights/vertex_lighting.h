// The vertex lighting: one light's contribution to the vertices of a background polygon, the
// routine the baking of the background and the dynamic lighting call for every light near a
// polygon. Main thread, or the editor's light worker.
#pragma once

#include "platform/base/types.h"

struct BKG_POLY;
struct LIGHT_RECORD;

// Adds the light's contribution to the red, green and blue sums (0..1 scale) of each vertex
// closer than the light's fall-off end: intensity x the global light factor, faded linearly
// from the fall-off start to 0 at its end, times the light's colour. The lighting mode
// (lighting_mode_flags) adds the facing term (LIGHTING_ANGLE) and the shadows of lights that
// cast them (LIGHTING_SHADOWS: the share HOLVA_LightRayBlocked sees with LIGHTING_RAY_SHADOWS,
// else the line of sight, 1 or 0). Nothing for a polygon marked never lit. The caller limits
// the sums.
void HOLVA_AddLightToPolygon(BKG_POLY* poly, float r[], float g[], float b[], const LIGHT_RECORD* light);
// The same, under the name and arguments the baking calls it by (the flag is not used).
void HOLVA_LightObjectVertex(BKG_POLY* poly, float r[4], float g[4], float b[4], const LIGHT_RECORD* light, s32 flag);
