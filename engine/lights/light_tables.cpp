// The static and dynamic light pools, their selections and the per-frame update.
#include <climits>
#include <new>

#include "app/base/frame_times.h"
#include "app/base/game_clock.h"
#include "engine/objects/prax.h"
#include "engine/background/background.h"
#include "engine/lights/lights.h"
#include "app/math/camera.h"
#include "app/math/transform.h"
#include "platform/random/random.h"

// Keeps the placed lights on the heap and the short-lived ones in a fixed array, and builds from
// both the pointer lists that name the lights in use. A burning fire light stays in the static
// pool and holds the index of a dynamic copy, which is refilled from it on every update with a
// newly flickered colour. The per-frame pass runs that update first, then gathers the dynamic
// lights within the tile rectangle and clip depth and fades those whose time is up. The static
// selection is rebuilt only once the position has moved far enough or a rebuild was forced.
LIGHT_RECORD* static_lights[MAX_STATIC_LIGHTS];
LIGHT_RECORD dynamic_lights[MAX_DYNAMIC_LIGHTS];
LIGHT_LIST selected_lights;
LIGHT_LIST active_lights;
float global_light_factor = 0.85f;
s32 lighting_mode_flags = 0;
bool fire_halo_wide = false;
namespace {
LIGHT_HOOKS g_hooks;
}  // namespace

LIGHT_HOOKS& HOLVA_LightHooks() { return g_hooks; }

namespace {

constexpr float kReselectDistance = 100.0f;
constexpr float kFireNoticeDistance = 300.0f;

// Starts far outside any usual position, so the first selection passes the distance test.
HOLVA_VEC3 selection_pos{99999.0f, 99999.0f, 99999.0f};

// The count stops at 499 while the array has 500 entries, so a full list keeps writing to entry
// 499 and never past the end.
void Append(LIGHT_LIST* list, LIGHT_RECORD* light) {
  list->light[list->count] = light;
  if (list->count < LIGHT_LIST_MAX) ++list->count;
}

void Notify(const LIGHT_RECORD* light, const char* parameter) {
  g_hooks.notify_markers(&light->pos, kFireNoticeDistance, parameter);
}

s32 GameTimeMs() { return static_cast<s32>(ORV_TIME_GetUInt()); }

}  // namespace

// For example, a fall-off from 100 to 300 gives a range of 200 and an inverse of 0.005; intensity
// 1.3 at factor 0.85 scales to 1.105. Call it again after changing any of the source fields, as
// these results are stored.
LIGHT_RECORD* HOLVA_PrecalcLight(LIGHT_RECORD* l) {
  l->rgb255 = {l->rgb.r * 255.0f, l->rgb.g * 255.0f, l->rgb.b * 255.0f};
  l->fall_range = l->fall_end - l->fall_start;
  l->inv_range = 1.0f / l->fall_range;  // infinite when start equals end
  l->scaled_intensity = l->intensity * global_light_factor;
  return l;
}

void HOLVA_InitLights() { HOLVA_FreeAllLights(); }

s32 HOLVA_AllocLight() {
  for (s32 i = 0; i < MAX_STATIC_LIGHTS; ++i) {
    if (static_lights[i]) continue;
    LIGHT_RECORD* l = new (std::nothrow) LIGHT_RECORD{};
    if (!l) return -1;
    l->dyn_slot = -1;
    l->last = -1;
    static_lights[i] = l;
    return i;
  }
  return -1;
}

void HOLVA_AddLightCopy(const LIGHT_RECORD* light) {
  const s32 i = HOLVA_AllocLight();
  if (i < 0) return;
  *static_lights[i] = *light;
  // The source's slot must not be shared: freeing either record would release the other's dynamic
  // copy.
  static_lights[i]->dyn_slot = -1;
  static_lights[i]->last = -1;
}

void HOLVA_FreeDynLight(s32 slot) {
  if (slot >= 0 && slot < MAX_DYNAMIC_LIGHTS) dynamic_lights[slot].exists = 0;
}

void HOLVA_FreeLight(s32 index) {
  if (index < 0 || index >= MAX_STATIC_LIGHTS || !static_lights[index]) return;
  // The flickering copy is released first, because its index is known only through this record.
  if (static_lights[index]->dyn_slot != -1) HOLVA_FreeDynLight(static_lights[index]->dyn_slot);
  delete static_lights[index];
  static_lights[index] = nullptr;
}

void HOLVA_FreeAllLights() {
  for (s32 i = 0; i < MAX_STATIC_LIGHTS; ++i) HOLVA_FreeLight(i);
  // The selection may point at freed records: empty it and select again next time.
  selected_lights.count = 0;
  selection_pos = {99999.0f, 99999.0f, 99999.0f};
}

void HOLVA_FreeSelectedLights() {
  for (s32 i = 0; i < MAX_STATIC_LIGHTS; ++i)
    if (static_lights[i] && static_lights[i]->selected) HOLVA_FreeLight(i);
  selected_lights.count = 0;
  selection_pos = {99999.0f, 99999.0f, 99999.0f};
}

s32 HOLVA_CountSavedLights() {
  s32 n = 0;
  for (LIGHT_RECORD* l : static_lights)
    if (l && !(l->type & LIGHT_TYPE_TEMPORARY)) ++n;
  return n;
}

void HOLVA_AddSceneLight(const SCENE_LIGHT& s) {
  LIGHT_RECORD l{};
  l.exists = s.flags[0];
  l.type = s.flags[1];
  l.treat = s.flags[2];
  l.selected = s.flags[3];
  l.status = 1;  // on: a scene file has no off state
  l.pos = {s.pos[0], s.pos[1], s.pos[2]};
  l.rgb = {s.rgb[0], s.rgb[1], s.rgb[2]};
  l.fall_start = s.fallstart;
  l.fall_end = s.fallend;
  l.intensity = s.intensity;
  l.dyn_slot = -1;
  l.last = -1;
  // Computed before the copy is made, since the copy takes the derived fields as they stand.
  HOLVA_PrecalcLight(&l);
  HOLVA_AddLightCopy(&l);
}

void HOLVA_TranslateAllLights(const HOLVA_VEC3* by) {
  for (LIGHT_RECORD* l : static_lights)
    if (l) HOLVA_VecAdd(&l->pos, &l->pos, by);
}

void HOLVA_TranslateSelectedLights(const HOLVA_VEC3* by) {
  for (LIGHT_RECORD* l : static_lights) {
    if (!l || !l->selected) continue;
    // A lit fire light gets a new slot at the next update, and its copy is then filled from the
    // new position.
    if (l->dyn_slot != -1) HOLVA_FreeDynLight(l->dyn_slot);
    l->dyn_slot = -1;
    HOLVA_VecAdd(&l->pos, &l->pos, by);
  }
}

// Clears the selected mark of lights whose treat is set; treat itself is left alone.
void HOLVA_ClearLightTreat() {
  for (LIGHT_RECORD* l : static_lights)
    if (l && l->exists && l->treat) l->selected = 0;
}

s32 HOLVA_GetFreeDynLight() {
  // Starting at 1 leaves 0 free to mean "no copy", the value a reset writes into static lights.
  for (s32 i = 1; i < MAX_DYNAMIC_LIGHTS; ++i) {
    LIGHT_RECORD* l = &dynamic_lights[i];
    if (l->exists) continue;
    *l = LIGHT_RECORD{};
    l->intensity = NEW_DYN_LIGHT_INTENSITY;
    l->treat = 1;
    l->creation_time = GameTimeMs();
    l->dyn_slot = -1;
    l->last = -1;
    // Taken at once: two callers asking before either fills its slot get different slots.
    l->exists = 1;
    return i;
  }
  return -1;
}

s32 HOLVA_DynLightIsActive(s32 slot) {
  return slot >= 0 && slot < MAX_DYNAMIC_LIGHTS && dynamic_lights[slot].exists ? 1 : 0;
}

void HOLVA_ResetDynLights() {
  for (LIGHT_RECORD& l : dynamic_lights) l.exists = 0;
  for (LIGHT_RECORD* l : static_lights)
    if (l && l->dyn_slot != -1) l->dyn_slot = 0;
  selected_lights.count = 0;
  active_lights.count = 0;
}

void HOLVA_SelectLightsForPos(const HOLVA_VEC3* pos, float radius, s32 flags) {
  if (flags & SELECT_LIGHTS_FORCE) {
    // Only spoils the remembered position, so the current list stays until the next call finds
    // itself over 100 units away and rebuilds it.
    selection_pos.x += 99999.0f, selection_pos.y += 99999.0f, selection_pos.z += 99999.0f;
    return;
  }
  if (HOLVA_FastDistance(&selection_pos, pos) < kReselectDistance) return;
  selection_pos = *pos;
  selected_lights.count = 0;
  for (LIGHT_RECORD* l : static_lights) {
    if (!l || !l->exists || !l->status || (l->extras & LIGHT_SEMI_DYNAMIC)) continue;
    // A square around the position in x and z, edges included; height is not considered.
    if (l->pos.x < pos->x - radius || l->pos.x > pos->x + radius) continue;
    if (l->pos.z < pos->z - radius || l->pos.z > pos->z + radius) continue;
    Append(&selected_lights, HOLVA_PrecalcLight(l));
  }
}

namespace {

void FireHalo(LIGHT_RECORD* l, float reach) {
  // Works on a copy, so the transform cannot alter the light's own position.
  HOLVA_VEC3 p = l->pos;
  HOLVA_SCREEN_POINT s;
  HOLVA_TransformPointToCamera(&p, &s);
  if (p.z <= 0.0f || p.z >= 1000.0f || s.rhw <= 0.0f) return;
  // Half the box's side in pixels, growing with rhw: at reach 300, an rhw of 0.01 gives about
  // 43.3, and 1/300 gives 10.
  const float e = (1.0f - 1.0f / (s.rhw * reach)) * 50.0f + 10.0f;
  l->box_min = {s.sx - e, s.sy - e, 0.0f};
  l->box_max = {s.sx + e, s.sy + e, 0.0f};
}

// Channel of a flickering copy: c less a random share of its flicker, never negative.
float Flicker(float c, float flicker) {
  // With c 0.8, flicker 0.5 and a draw of 32767, the result is 0.8 - 0.4 * 0.5 = 0.6.
  const float v = c - static_cast<float>(platform::random::Rand()) * (1.0f / 32767.0f) * (flicker * c) * 0.5f;
  return v < 0.0f ? 0.0f : v;
}

void FillFireCopy(const LIGHT_RECORD* l) {
  LIGHT_RECORD* d = &dynamic_lights[l->dyn_slot];
  d->pos = l->pos;
  d->exists = 1;
  d->type = LIGHT_TYPE_TEMPORARY;
  d->fall_start = l->fall_start;
  d->fall_end = l->fall_end;
  d->intensity = l->intensity;
  d->flare_size = l->flare_size;
  d->extras = l->extras;
  d->duration = INT_MAX;
  // Drawn from the static light's colour, not the copy's last one, so the flicker does not build
  // up from frame to frame.
  d->rgb.r = Flicker(l->rgb.r, l->flicker.r);
  d->rgb.g = Flicker(l->rgb.g, l->flicker.g);
  d->rgb.b = Flicker(l->rgb.b, l->flicker.b);
  HOLVA_PrecalcLight(d);
}

}  // namespace

void HOLVA_UpdateLights() {
  const float reach = fire_halo_wide ? 850.0f : 300.0f;
  for (LIGHT_RECORD* l : static_lights) {
    if (!l || !(l->extras & LIGHT_SEMI_DYNAMIC)) continue;
    if (HOLVA_FastDistance(&l->pos, &active_camera->transform.pos) <= reach) FireHalo(l, reach);
    if (l->status) {
      // Covers both -1 and the 0 left by a reset.
      if (l->dyn_slot < 1) {
        Notify(l, "FIRE");
        l->dyn_slot = HOLVA_GetFreeDynLight();  // -1 when full: tried (and notified) again
      }
      if (l->dyn_slot >= 1 && l->dyn_slot < MAX_DYNAMIC_LIGHTS) FillFireCopy(l);
    } else if (l->dyn_slot > 0) {
      HOLVA_FreeDynLight(l->dyn_slot);
      // Forgetting the slot also keeps the "DOUSE" notice to one per extinguishing.
      l->dyn_slot = -1;
      Notify(l, "DOUSE");
    }
  }
}

void HOLVA_ApplyDynLights(s32 x0, s32 z0, s32 x1, s32 z1) {
  HOLVA_UpdateLights();
  active_lights.count = 0;
  const BKG_GRID* g = active_background;
  const float tx = g ? g->tile_size_x : 0.0f, tz = g ? g->tile_size_z : 0.0f;
  const float frame_ms = FrameDelta;
  const u32 now = static_cast<u32>(GameTimeMs());
  for (LIGHT_RECORD& l : dynamic_lights) {
    if (!l.exists || l.rgb.r < 0.0f) continue;
    // x1 and z1 name the far edge: with tiles of 100 units, x0 2 and x1 5 keep x from 200 to 500.
    const bool outside = l.pos.x < x0 * tx || l.pos.x > x1 * tx || l.pos.z < z0 * tz || l.pos.z > z1 * tz ||
                         HOLVA_FastDistance(&l.pos, &active_camera->transform.pos) >= active_camera->clip_depth;
    if (outside) {
      l.treat = 0;
    } else {
      l.treat = 1;
      Append(&active_lights, HOLVA_PrecalcLight(&l));
    }
    // Unsigned subtraction gives the right age even when the millisecond clock wraps. Created at
    // 1000 with duration 500, a light begins to fade at 1500.
    if (l.duration != 0 && now - static_cast<u32>(l.creation_time) >= static_cast<u32>(l.duration)) {
      // A 16 ms frame takes 0.016 off each channel, so a full channel lasts about a second and the
      // slot is freed once all three reach zero.
      const float drop = frame_ms * 0.001f;
      l.rgb.r = l.rgb.r - drop > 0.0f ? l.rgb.r - drop : 0.0f;
      l.rgb.g = l.rgb.g - drop > 0.0f ? l.rgb.g - drop : 0.0f;
      l.rgb.b = l.rgb.b - drop > 0.0f ? l.rgb.b - drop : 0.0f;
      if (l.rgb.r == 0.0f && l.rgb.g == 0.0f && l.rgb.b == 0.0f) {
        l.exists = 0;
        l.duration = 0;
      }
    }
  }
}
