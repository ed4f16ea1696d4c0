/*
 * Keeps a small insertion-sorted table shared through one global: a reset sets the capacity and
 * blanks that many slots, then insertions fill it from the front.
 */
#include "engine/lights/near_lights.h"

#include "app/base/config_values.h"

NEAR_LIGHTS near_lights{{}, {}, {}, 18, 0};

void NearLights_Reset() {
  s32 cap = g_menu_driven.lights_per_object;
  near_lights.capacity = cap < 0 ? 0 : (cap > NEAR_LIGHTS_MAX ? NEAR_LIGHTS_MAX : cap);
  for (s32 i = 0; i < near_lights.capacity; ++i) {
    near_lights.light[i] = nullptr;
    near_lights.distance[i] = 1e9f;
    near_lights.raw[i] = 1e9f;
  }
  near_lights.inserted = 0;
}

void HOLVA_InsertNearLight(LIGHT_RECORD* light, float x) {
  if (!light || light->fall_end + NEAR_LIGHT_REACH < x) return;
  // With a fall-off end of 1000, x = 1500 gives 500; anything inside the fall-off gives 0, so such
  // lights tie and the latest goes first.
  float d = x - light->fall_end;
  if (d < 0.0f) d = 0.0f;
  NEAR_LIGHTS& n = near_lights;
  s32 at = 0;
  while (at < n.capacity && n.light[at] && n.distance[at] < d) ++at;
  if (at >= n.capacity) return;
  if (n.light[at]) {
    for (s32 i = n.capacity - 1; i > at; --i) {
      n.light[i] = n.light[i - 1];
      n.distance[i] = n.distance[i - 1];
      n.raw[i] = n.raw[i - 1];
    }
  }
  n.light[at] = light;
  n.distance[at] = d;
  n.raw[at] = x;
  ++n.inserted;
}
