// The splash of an object entering or leaving water.
#include "game/magic/particle_pool.h"
#include "platform/random/random.h"

namespace {

float R() { return platform::random::RandUnit(); }

}  // namespace

void ORV_PARTICLES_WaterSplash(const HOLVA_VEC3* at) {
  if (!at) return;
  // The limit is drawn afresh before each drop, so the splash ends somewhere from 20 to 35.
  for (s32 made = 0; static_cast<float>(made) < 15.0f * R() + 20.0f; ++made) {
    PARTICLE_SLOT* p = ORV_PARTICLES_SpawnEvenPaused();
    if (!p) continue;  // a full pool drops this drop; the splash goes on trying
    p->start = {at->x + 30.0f * R(), at->y - 20.0f * R(), at->z + 30.0f * R()};
    p->velocity = {(1.0f - 2.0f * R()) * 6.5f, -11.5f * R(), (1.0f - 2.0f * R()) * 6.5f};
    p->size = 0.4f;
    p->scale = {1, 1, 1};
    p->duration = static_cast<u32>(300.0f * R() + 1000.0f);
    p->texture = particle_textures.water_drops[static_cast<s32>(2.0f * R())];  // the third only for r = 1
    const float g = R();
    p->r = p->g = p->b = g;
    p->special = PARTICLE_SMALL_DROP | PARTICLE_GRAVITY | PARTICLE_NEAR_FADE | PARTICLE_OWN_SPIN |
                 PARTICLE_FADE_IN_OUT | PARTICLE_ROTATING;
    p->on_top = 1;
  }
}
