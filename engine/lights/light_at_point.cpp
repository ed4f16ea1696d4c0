/*
 * Works out one colour for a point from the lights around it and the ground below it. The static
 * and dynamic lights are ranked in the shared near-lights list, the strongest value per channel is
 * taken, and the result is mixed with the freshly lit colours of the polygon underneath. Each call
 * replaces the contents of that list and rewrites the polygon's drawn colours, so neither should
 * be expected to survive it.
 */
#include "engine/lights/light_at_point.h"

#include <cmath>

#include "engine/background/queries.h"
#include "engine/lights/dynamic_lighting.h"
#include "engine/lights/near_lights.h"

namespace {

constexpr float kMinStart = 10.0f;   // lights with a smaller hot spot never count
constexpr float kMinEnd = 100.0f;    // nor those with a smaller reach
constexpr float kLevelScale = 102.0f;
constexpr float kFloorFade = 0.0033333334f;  // 1 / 300 units

void InsertList(const LIGHT_LIST& list, const HOLVA_VEC3& p) {
  for (s32 i = 0; i < list.count; ++i) {
    LIGHT_RECORD* l = list.light[i];
    // Lights are ranked by their distance beyond the hot spot: 150 units away with a hot spot of
    // 100 ranks as 50, and a point inside the hot spot ranks below 0.
    if (l->fall_start > kMinStart && l->fall_end > kMinEnd)
      HOLVA_InsertNearLight(l, HOLVA_FastDistance(&p, &l->pos) - l->fall_start);
  }
}

u32 Channel(float c, int shift) {
  s32 v;
  HOLVA_RoundToInt(c, &v);
  return static_cast<u32>(v < 0 ? 0 : (v > 255 ? 255 : v)) << shift;
}

}  // namespace

u32 HOLVA_LightAtPoint(float x, float y, float z) {
  const HOLVA_VEC3 p{x, y, z};
  NearLights_Reset();
  InsertList(selected_lights, p);
  InsertList(active_lights, p);

  float level[3] = {0, 0, 0};
  for (s32 i = 0; i < near_lights.capacity; ++i) {
    const LIGHT_RECORD* l = near_lights.light[i];
    // The first empty slot ends the list.
    if (!l) break;
    const float d = HOLVA_FastDistance(&p, &l->pos);
    if (d >= l->fall_end) continue;
    float v = l->intensity * global_light_factor;
    // Linear fall-off: with fall_start 100 and fall_end 300, a point at 200 gets (300 - 200) / 200
    // = 0.5. The divisor is positive here, because d lies between the two.
    if (d > l->fall_start) v *= (l->fall_end - d) * (1.0f / (l->fall_end - l->fall_start));
    if (v < 0.0f) v = 0.0f;
    // Lights do not add up. Each channel keeps its own maximum, so red may come from one light and
    // blue from another.
    level[0] = std::fmax(level[0], v * kLevelScale * l->rgb.r);
    level[1] = std::fmax(level[1], v * kLevelScale * l->rgb.g);
    level[2] = std::fmax(level[2], v * kLevelScale * l->rgb.b);
  }

  float h;
  if (BKG_POLY* poly = HOLVA_GetPolyBelow(x, y, z, &h)) {
    // Must run before the loop below, which averages the drawn colours that this call writes.
    HOLVA_LightBackgroundPolygon(poly);
    const int n = BKG_VertexCount(poly);
    float avg[3] = {0, 0, 0};
    for (int i = 0; i < n; ++i) {
      const u32 c = poly->tv[i].color;
      avg[0] += static_cast<float>((c >> 16) & 0xFF);
      avg[1] += static_cast<float>((c >> 8) & 0xFF);
      avg[2] += static_cast<float>(c & 0xFF);
    }
    // The floor's weight fades to 0 at 300 units above it and stays there higher up (the
    // lights' level alone), so a far floor never pushes a channel outside 0..255.
    float w = 1.0f - std::fabs(h - y) * kFloorFade;
    if (w < 0.0f) w = 0.0f;
    // At 75 units above the floor w is 0.75, so the result is a quarter lights and three quarters
    // floor average.
    for (int c = 0; c < 3; ++c) level[c] = (1.0f - w) * level[c] + w * (avg[c] / static_cast<float>(n));
  }
  return 0xFF000000u | Channel(level[0], 16) | Channel(level[1], 8) | Channel(level[2], 0);
}
