// MEDITATION's glowing hands: while a flying eye is out, a violet light follows each of the
// player's hands (the mesh's primary and left attach points) and flames rise from them.
#include "app/base/game_clock.h"
#include "app/base/player_record.h"
#include "engine/objects/object.h"
#include "engine/lights/lights.h"
#include "game/characters/player/player_internal.h"
#include "game/magic/particle_pool.h"
#include "game/objects/table/io_record.h"
#include "platform/random/random.h"

namespace {

// Puts a coloured light and rising flames at the two attach points of the player's mesh. The light
// slots stay in player_avatar.hand_lights between calls, so each call moves the lights it already
// holds, and PLAYER_ReleaseHandLights must run to give them back.
const char* const kHands[2] = {"PRIMARY_ATTACH", "LEFT_ATTACH"};
constexpr s32 kFlamesPerHand = 2;

bool HandPosition(const HV3DOBJ* mesh, s32 hand, HOLVA_VEC3* out) {
  const s32 v = HOLVA_GetActionPointVertex(mesh, kHands[hand]);
  if (v < 0 || v >= static_cast<s32>(mesh->vertexlist3.size())) return false;
  *out = mesh->vertexlist3[v].pos;
  return true;
}

void Flame(const HOLVA_VEC3& at) {
  const s32 slot = ORV_PARTICLES_GetFreeSlot();
  if (slot < 0) return;
  PARTICLE_SLOT& p = particles[slot];
  const auto r = [] { return platform::random::RandUnit(); };
  p.exist = 1;
  // The pool's live count is kept by hand, so it has to rise together with exist.
  ++live_particles;
  p.created = static_cast<s32>(ORV_TIME_GetUInt());
  p.on_top = 0;
  p.start = {at.x + (r() - 0.5f) * 4, at.y, at.z + (r() - 0.5f) * 4};
  // Upward is negative y, so the flames climb at 2 to 5 while drifting sideways by at most 1.
  p.velocity = {(r() - 0.5f) * 2, -2 - r() * 3, (r() - 0.5f) * 2};
  p.scale = {-0.3f, -0.3f, -0.3f};
  p.size = 3 + r() * 2;
  p.duration = static_cast<u32>(1500 + r() * 2000);
  p.texture = particle_textures.fire;
  p.r = 0.7f, p.g = 0.3f, p.b = 1.0f;
  p.special = PARTICLE_FIRE_TO_SMOKE;
}

}  // namespace

bool PLAYER_GlowHands(IO_RECORD* io) {
  const HV3DOBJ* mesh = io ? io->mesh : nullptr;
  if (!mesh) return false;
  bool glowed = false;
  for (s32 hand = 0; hand < 2; ++hand) {
    HOLVA_VEC3 at{};
    if (!HandPosition(mesh, hand, &at)) continue;
    glowed = true;
    s32& slot = player_avatar.hand_lights[hand];
    // A held slot is reused while its light is active. If no slot is free the value stays negative
    // and the flames still rise without a light.
    if (slot < 0 || !HOLVA_DynLightIsActive(slot)) slot = HOLVA_GetFreeDynLight();
    if (slot >= 0) {
      LIGHT_RECORD& l = dynamic_lights[slot];
      l.pos = at;
      l.fall_start = 50, l.fall_end = 180;
      l.intensity = 1.3f;
      l.rgb = {0.7f, 0.3f, 1.0f};
      l.status = 1;
    }
    for (s32 k = 0; k < kFlamesPerHand; ++k) Flame(at);
  }
  return glowed;
}

void PLAYER_ReleaseHandLights() {
  for (s32& slot : player_avatar.hand_lights) {
    if (slot >= 0) HOLVA_FreeDynLight(slot);
    // Forgetting the slot keeps a second call from freeing a light that may by then belong to
    // something else.
    slot = -1;
  }
}
