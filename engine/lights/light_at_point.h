// How bright the light is at a point, for objects placed there. Main thread only.
#pragma once

#include "platform/base/types.h"

// 0xFFrrggbb: the strongest of the nearest selected static and active dynamic lights at the
// point, blended with the lit colours of the polygon below by height (the floor's colour at
// the floor, the lights' level alone from 300 units above it). Fills the nearest-lights list.
u32 HOLVA_LightAtPoint(float x, float y, float z);
