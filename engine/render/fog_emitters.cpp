/*
 * Turns a fixed table of fog emitters into smoke puffs in a particle pool that is reached only
 * through the hooks. Each update gives every existing emitter a number of attempts that grows with
 * the frame time; an attempt asks for a free particle, rolls against the frequency and hands a
 * filled puff to the spawn hook. ORV_FOG_EmitAt takes the same path for a bare position without a
 * table entry. A slot is in use while exists is set, and freeing it resets the whole record. The
 * hooks are called without a null check, so they must be callable before anything is emitted or
 * drawn.
 */
#include "engine/render/fog_emitters.h"

#include "app/base/config_values.h"
#include "app/base/frame_times.h"
#include "app/base/game_clock.h"
#include "app/draw/draw.h"
#include "platform/random/random.h"

FOG_EMITTER fog_emitters[MAX_FOG_EMITTERS];
FOG_EMITTER fog_default;
TEXTURE_ENTRY* fog_smoke_texture = nullptr;

namespace {

FOG_HOOKS g_hooks;
HV3DOBJ* marker_mesh = nullptr;

float R() { return platform::random::RandUnit(); }

bool OnTable(s32 i) { return i >= 0 && i < MAX_FOG_EMITTERS; }

u32 NowMs() { return ORV_TIME_GetUInt(); }

// Takes a free particle and, when the chance says so, fills it. False when the pool is full.
template <class Fill>
bool Attempt(float frequency, bool may_emit, Fill fill) {
  const s32 slot = g_hooks.get_free_particle();
  if (slot < 0) return false;
  // may_emit is tested first, so no random number is drawn when emission is off. If the roll
  // fails, the slot is simply not spawned into.
  if (may_emit && R() * FOG_CHANCE_RANGE < frequency) {
    // Zeroed first, so whatever fill leaves alone reaches the hook as zero.
    FOG_PUFF puff{};
    puff.special_flags = FOG_PARTICLE_FLAGS;
    puff.texture = fog_smoke_texture;
    fill(&puff);
    g_hooks.spawn_particle(slot, &puff);
  }
  return true;
}

}  // namespace

FOG_HOOKS& ORV_FOG_Hooks() { return g_hooks; }

void ORV_FOG_Init() {}

// Besides setting the template it empties the emitter table, so call it before placing emitters.
void ORV_FOG_SetDefault() {
  fog_default = FOG_EMITTER{};
  fog_default.frequency = 17;
  fog_default.r = 0.3f, fog_default.g = 0.3f, fog_default.b = 0.5f;
  fog_default.lifetime = 4500;
  fog_default.rotation = 0.001f;
  fog_default.scale = 8;
  fog_default.size = 80;
  fog_default.speed = 1;
  ORV_FOG_Clear();
}

void ORV_FOG_Clear() {
  for (FOG_EMITTER& f : fog_emitters) f = FOG_EMITTER{};
}

// Does not reserve the slot: until the caller sets exists, the next call returns the same index. A
// full table gives -1.
s32 ORV_FOG_GetFree() {
  for (s32 i = 0; i < MAX_FOG_EMITTERS; ++i)
    if (!fog_emitters[i].exists) return i;
  return -1;
}

s32 ORV_FOG_Count() {
  s32 n = 0;
  for (const FOG_EMITTER& f : fog_emitters) n += f.exists ? 1 : 0;
  return n;
}

void ORV_FOG_Free(s32 index) {
  if (OnTable(index)) fog_emitters[index] = FOG_EMITTER{};
}

void ORV_FOG_FreeSelected() {
  for (FOG_EMITTER& f : fog_emitters)
    if (f.selected) f = FOG_EMITTER{};
}

void ORV_FOG_UnselectAll() {
  for (FOG_EMITTER& f : fog_emitters) f.selected = 0;
}

void ORV_FOG_ToggleSelect(s32 index) {
  if (OnTable(index)) fog_emitters[index].selected = !fog_emitters[index].selected;
}

void ORV_FOG_TranslateSelected(const HOLVA_VEC3* by) {
  for (FOG_EMITTER& f : fog_emitters)
    if (f.selected) HOLVA_VecAdd(&f.pos, &f.pos, by);
}

void ORV_FOG_SetMarkerObject(HV3DOBJ* mesh) { marker_mesh = mesh; }

// Divides the frame time by 2 to the power (4 - detail): a 32 ms frame gives 2 attempts at detail
// 0, 8 at detail 2 and 32 at detail 4. Details above 4 count as 4, and even the shortest frame
// gets one attempt.
s32 ORV_FOG_Attempts() {
  const s32 a = g_config ? 4 - g_config->other_details : 2;
  const float ms = FrameDelta;
  const s32 n = static_cast<s32>(ms / static_cast<float>(1 << (a < 0 ? 0 : a)));
  return n < 1 ? 1 : n;
}

void ORV_FOG_Update(s32) {
  if (GameClock.held) return;
  const s32 attempts = ORV_FOG_Attempts();
  for (FOG_EMITTER& f : fog_emitters) {
    if (!f.exists) continue;
    for (s32 i = 0; i < attempts; ++i) {
      Attempt(f.frequency, true, [&f](FOG_PUFF* p) {
        if (f.flags & FOG_DIRECTIONAL) {
          p->start = f.pos;
          // The direction is not normalised here, so its length scales the puff's speed too.
          const float k = f.speed * 0.1f;
          p->velocity = {f.direction.x * k, f.direction.y * k, f.direction.z * k};
        } else {
          // Scatters the start around the emitter on each axis: R() of 0 gives +100, 0.5 the
          // centre, 1 gives -100.
          p->start.x = f.pos.x + 100.0f - 200.0f * R();
          p->start.y = f.pos.y + 100.0f - 200.0f * R();
          p->start.z = f.pos.z + 100.0f - 200.0f * R();
          // At speed 1 the sideways drift is centred on zero: R() of 0 gives 0.2, 0.5 gives 0 and
          // 1 gives -0.2. The speed enters twice in x and z but once in y.
          p->velocity.x = (f.speed - 2.0f * R()) * f.speed * 0.2f;
          p->velocity.y = (f.speed - 2.0f * R()) * 0.06666667f;
          p->velocity.z = (f.speed - 2.0f * R()) * f.speed * 0.2f;
        }
        p->scale = {f.scale, f.scale, f.scale};
        p->creation_time = NowMs();
        // Between one and two lifetimes: with 4500 and R() of 0.5 it is 6750.
        p->duration = static_cast<u32>(static_cast<float>(f.lifetime) + R() * static_cast<float>(f.lifetime));
        // From a third of the size up to the full size; 80 with R() of 0.5 gives about 53.
        p->size = (f.size + f.size * 2.0f * R()) / 3.0f;
        p->r = f.r, p->g = f.g, p->b = f.b;
        p->rotation = f.rotation;
      });
      f.last_emission = static_cast<s32>(NowMs());
    }
  }
}

void ORV_FOG_EmitAt(const HOLVA_VEC3* pos, float frequency) {
  const s32 attempts = ORV_FOG_Attempts();
  for (s32 i = 0; i < attempts; ++i) {
    Attempt(frequency, !GameClock.held, [pos](FOG_PUFF* p) {
      p->start = {pos->x + 100.0f - 200.0f * R(), pos->y + 100.0f - 200.0f * R(), pos->z + 100.0f - 200.0f * R()};
      p->velocity = {(1.0f - R()) * 0.2f, (1.0f - R()) * 0.06666667f, (1.0f - R()) * 0.2f};
      p->scale = {8, 8, 10};
      ORV_TIME_Get(true);
      p->creation_time = NowMs();
      p->duration = static_cast<u32>(4500.0f + R() * 4500.0f);
      p->size = (80.0f + 160.0f * R()) / 3.0f;
      p->r = R() / 3.0f, p->g = 1.0f, p->b = 0.1f * R();
      p->rotation = 0.001f;
    });
  }
}

void ORV_FOG_RenderMarkers(platform::d3d::IDirect3DDevice7* device) {
  if (!device) return;
  HOLVA_SetAlphaBlendEnable(device, 0);
  for (FOG_EMITTER& f : fog_emitters) {
    if (!f.exists) continue;
    // Must precede the outline below, which reads the marker_min and marker_max handed over here.
    if (marker_mesh) g_hooks.draw_marker(device, marker_mesh, &f.pos, &f.marker_min, &f.marker_max);
    if (f.flags & FOG_DIRECTIONAL) {
      const HOLVA_VEC3 to{f.pos.x + f.direction.x * 50, f.pos.y + f.direction.y * 50, f.pos.z + f.direction.z * 50};
      HOLVA_DrawWorldLine(device, &f.pos, &to, 0xFFFFFFFFu);
    }
    if (f.selected)
      HOLVA_DrawRectOutline(device, f.marker_min.x, f.marker_min.y, f.marker_max.x, f.marker_max.y, 0.01f,
                            0xFFFFFF00u);
  }
}
