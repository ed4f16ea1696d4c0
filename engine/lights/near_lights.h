// The nearest-lights list that lights one object at a time: up to 32 entries sorted by
// effective distance (the distance beyond the light's fall-off end), nearest first, empty
// entries after the used ones. Its capacity follows the detail setting (6, 10 or 15; 18
// before the settings are applied). Reset and refilled for each lit object; main thread only.
#pragma once

#include "engine/lights/lights.h"

constexpr s32 NEAR_LIGHTS_MAX = 32;
constexpr float NEAR_LIGHT_REACH = 560.0f;  // beyond its fall-off end a light is not listed

struct NEAR_LIGHTS {
  LIGHT_RECORD* light[NEAR_LIGHTS_MAX];
  float distance[NEAR_LIGHTS_MAX];  // effective: beyond the fall-off end, at least 0
  float raw[NEAR_LIGHTS_MAX];       // as given
  s32 capacity;
  s32 inserted;
};
extern NEAR_LIGHTS near_lights;

// Empties the list for the current capacity (the detail setting's lights per object).
void NearLights_Reset();
// Puts the light in distance order (in front of equal ones); the last entry falls off a full
// list. Nothing for a null light, one farther than its fall-off end + 560, or a full list whose
// entries are all nearer.
void HOLVA_InsertNearLight(LIGHT_RECORD* light, float distance);
