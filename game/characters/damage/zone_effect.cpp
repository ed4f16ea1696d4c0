// The visual effect of a damage zone on what it hurts: sparks at a vertex of the object's
// mesh (or about the point) and the hit sound, at most every 200 ms.
#include <algorithm>

#include "app/base/game_clock.h"
#include "app/sound/sound_layer.h"
#include "app/sound/sound_tables.h"
#include "engine/objects/object.h"
#include "game/characters/damage/damage_zones.h"
#include "game/magic/particle_pool.h"
#include "game/objects/table/io_record.h"
#include "platform/random/random.h"

namespace {

float R() { return platform::random::RandUnit(); }

constexpr s32 kEffectParticles = 14;

// The vertex the sparks come from: one of every four from the second on; a mesh of fewer
// than four vertices has no such stride and takes any of its vertices. -1 when it has none.
s32 EffectVertex(const HV3DOBJ* mesh) {
  const s32 n = static_cast<s32>(mesh->vertexlist3.size());
  if (n <= 0) return -1;
  if (n < 4) return std::min(static_cast<s32>(R() * static_cast<float>(n)), n - 1);
  return static_cast<s32>(R() * static_cast<float>(n / 4 - 1)) * 4 + 1;
}

}  // namespace

void ORV_DAMAGE_ZoneEffect(DAMAGE_ZONE* zone, const HOLVA_VEC3* point, float size, IO_RECORD* io) {
  if (!zone || !point || !(zone->kind_flags & ZONE_KIND_VISUAL)) return;
  const HOLVA_VEC3* vertex = nullptr;
  if (io && io->mesh) {
    const s32 v = EffectVertex(io->mesh);
    if (v >= 0) vertex = &io->mesh->vertexlist3[static_cast<size_t>(v)].pos;
  }
  const u32 now = ORV_TIME_GetUInt();
  if (static_cast<u64>(now) > static_cast<u64>(zone->last_sound_time) + 200) {
    zone->last_sound_time = now;
    const s32 sample = ORV_SOUND_Fixed[(zone->kind_flags & ZONE_KIND_MAGIC) ? SND_MAGIC_SPELL_MAGICALHIT
                                                                            : SND_MAGIC_SPELL_FIREHIT];
    ORV_SOUND_PlayAtPoint(sample, point, 0.8f + 0.4f * R(), 1);
  }
  const bool magic = zone->kind_flags & ZONE_KIND_MAGIC;
  for (s32 i = 0; i < kEffectParticles; ++i) {
    PARTICLE_SLOT* p = ORV_PARTICLES_Spawn();
    if (!p) return;
    if (vertex) p->start = {vertex->x + 10 * R() - 5, vertex->y + 10 * R() - 5, vertex->z + 10 * R() - 5};
    else p->start = {point->x + 100 * R() - 50, point->y + 100 * R() - 50, point->z + 100 * R() - 50};
    p->size = std::clamp(size, 5.0f, 15.0f);
    p->scale = {-10, -10, -10};
    p->special = PARTICLE_FIRE_TO_SMOKE | PARTICLE_ROTATING | PARTICLE_OWN_SPIN;
    p->duration = 500 + static_cast<u32>(400 * R());
    p->velocity = {1 - 2 * R(), 2 - 16 * R(), 1 - 2 * R()};
    if (magic) p->r = 0.3f, p->g = 0.3f, p->b = 0.8f;
    else p->r = p->g = p->b = 0.5f;
    p->texture = particle_textures.fire;
    p->spin = 0.1f - 0.2f * R();
  }
}
