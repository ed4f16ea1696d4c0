// The vertex lighting that the baking of the background calls for every light near a polygon
// (the lights' hook light_vertices). Main thread, or the editor's light worker.
#pragma once

#include "platform/base/types.h"

struct BKG_POLY;
struct LIGHT_RECORD;

// Adds one light's contribution to every vertex's red, green and blue sums (0..1 scale):
// facing factor x fall-off x scaled intensity x the share of the light that reaches the
// vertex (HOLVA_LightRayBlocked), times the light's colour. The caller limits the sums.
void HOLVA_LightObjectVertex(BKG_POLY* poly, float r[4], float g[4], float b[4], const LIGHT_RECORD* light, s32 flag);
