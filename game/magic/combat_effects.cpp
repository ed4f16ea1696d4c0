// Blood, sparks, the paralysis launch and the protections of the damage and strikes.
#include "game/magic/combat_effects.h"

#include <algorithm>
#include <cmath>

#include "app/base/game_clock.h"
#include "engine/objects/object.h"
#include "game/magic/active_spells.h"
#include "game/magic/particle_pool.h"
#include "game/objects/table/objects.h"
#include "platform/random/random.h"

namespace {

float R() { return platform::random::RandUnit(); }

// Spawns one blood drop, or nothing when the pool gives no slot. The spread scales the speed on
// all three axes.
void Drop(const HOLVA_VEC3* point, u32 colour, float size, u32 duration, float spread) {
  PARTICLE_SLOT* p = ORV_PARTICLES_Spawn();
  if (!p) return;
  p->start = *point;
  // The sideways speeds are centred on zero while the vertical one has a single sign: with spread
  // 8, draws of 0.5 give 0, -4, 0.
  p->velocity = {(R() - 0.5f) * spread, -R() * spread, (R() - 0.5f) * spread};
  p->scale = {0.5f, 0.5f, 0.5f};
  p->size = size;
  p->duration = duration;
  p->texture = particle_textures.blood;
  p->special = PARTICLE_GRAVITY | PARTICLE_BLOOD_DROP | PARTICLE_SUBTRACTIVE;
  // The colour is read as 0xRRGGBB and its top byte is ignored: 0xFF0000 gives 1, 0, 0.
  p->r = static_cast<float>((colour >> 16) & 255) / 255.0f;
  p->g = static_cast<float>((colour >> 8) & 255) / 255.0f;
  p->b = static_cast<float>(colour & 255) / 255.0f;
}

// The -1 for no spell stays distinct from a running spell of level 0, so callers test for level >=
// 0.
float SpellLevel(const IO_RECORD* io, s32 type) {
  const s32 s = ORV_SPELLS_GetSpellOn(io, type);
  return s >= 0 ? active_spells[s].level : -1.0f;
}

}  // namespace

void ORV_PARTICLES_BloodBurst(const HOLVA_VEC3* point, float damage, u32 colour, s32, IO_RECORD*) {
  if (!point) return;
  // The damage is held to the range that changes the count before it becomes one (NaN and
  // below give the fewest drops).
  const s32 drops = static_cast<s32>(std::fmin(std::fmax(damage * 0.5f, 0.0f), 10.0f)) + 2;
  // A damage of 7 makes 5 drops (3.5 cut to 3, plus 2); 20 and above make 12.
  for (s32 i = 0; i < drops; ++i) Drop(point, colour, 3.0f + R() * 3.0f, 600 + static_cast<u32>(R() * 400), 8.0f);
}

void ORV_PARTICLES_SpawnBlood(const HOLVA_VEC3* point, float damage, u32 colour, s32, IO_RECORD*) {
  // A single drop whose size shows the damage: 10 gives 5, while 8 or less stays at 4 and 24 or
  // more at 12.
  if (point) Drop(point, colour, std::clamp(damage * 0.5f, 4.0f, 12.0f), 1200, 2.0f);
}

void ORV_PARTICLES_SpawnSparks(const HOLVA_VEC3* point, s32 count, s32) {
  if (!point) return;
  for (s32 i = 0; i < count; ++i) {
    PARTICLE_SLOT* p = ORV_PARTICLES_Spawn();
    // Without a free slot the burst ends early and keeps the sparks already made.
    if (!p) return;
    p->start = *point;
    p->velocity = {(R() - 0.5f) * 12.0f, -R() * 10.0f, (R() - 0.5f) * 12.0f};
    p->scale = {1, 1, 1};
    p->size = 1.0f;
    p->spin = 6.0f + R() * 10.0f;  // the streak's length
    p->duration = 300 + static_cast<u32>(R() * 400);
    p->special = PARTICLE_GRAVITY | PARTICLE_STREAK;
    p->r = 1.0f, p->g = 0.7f + R() * 0.3f, p->b = 0.3f;
  }
}

// Sprays drops from the mesh vertex nearest the given point. All are spawned in this call, and
// their growing delays spread them over time. An object without a table index or a mesh gets none.
void ORV_PARTICLES_SpawnBloodOnMesh(IO_RECORD* io, const HOLVA_VEC3* from, const HOLVA_VEC3*, float amount, s32) {
  const s32 owner = io ? ORV_INTERACTIVE_GetIndex(io) : -1;
  if (owner < 0 || !from || !io->mesh) return;
  const HV3DOBJ* mesh = io->mesh;
  const s32 vertices = mesh->nbvertex();
  // The even-numbered group whose origin lies nearest the point.
  const HOLVA_VEC3* source = nullptr;
  float nearest = 0;
  for (s32 g = 0; g < mesh->nbgroups(); g += 2) {
    const s32 v = mesh->grouplist[g].origin;
    // An origin outside the vertex list would index past it, so that group is passed over; if no
    // group is left, nothing is sprayed.
    if (v < 0 || v >= vertices) continue;
    const float d = HOLVA_FastDistance(&mesh->vertexlist3[v].pos, from);
    if (!source || d < nearest) source = &mesh->vertexlist3[v].pos, nearest = d;
  }
  if (!source) return;
  const float wanted = std::trunc(2.0f * amount);
  // An amount of 4 gives 8 drops, 2 gives the minimum of 5, and 13 or more gives 26.
  const s32 n = wanted >= 5.0f ? static_cast<s32>(std::fmin(wanted, 26.0f)) : 5;  // NaN: the fewest
  // The drop starts from the vertex and flies outwards from the body. It is aimed now, not
  // when its delay ends: the mesh may be gone by then (a severed part bursts and goes).
  HOLVA_VEC3 out{source->x - io->position.x, (source->y - io->position.y) * 0.5f, source->z - io->position.z};
  // The height was halved before this, so the direction is flatter than the line from the object's
  // position to the vertex.
  HOLVA_Normalize(&out);
  s32 delay = 0;
  for (s32 i = 0; i < n; ++i) {
    // The delay accumulates, so the drops leave one after another. With 8 drops and a draw of 0.5
    // the gap is 116; more drops shorten it.
    delay += static_cast<s32>((150 - n) * R() + 45);
    PARTICLE_SLOT* p = ORV_PARTICLES_Spawn();
    if (!p) return;
    p->start = *source;
    p->velocity = {R() + 18 * out.x - 0.5f, R() + 5 * out.y - 0.5f, R() + 18 * out.z - 0.5f};
    p->size = 0;
    p->scale = {static_cast<float>(n), static_cast<float>(n), static_cast<float>(n)};
    p->duration = static_cast<u32>(5 * n + 1200);
    p->delay = delay;
    p->texture = particle_textures.blood;
    p->r = 0.9f, p->g = 0, p->b = 0;
    p->special = PARTICLE_GRAVITY | PARTICLE_OWN_SPIN | PARTICLE_ROTATING;
    p->spin = 0.1f * R() - 0.05f;
    p->owner = owner;
    p->on_top = 0;
  }
}

void ORV_BOOM_AddDecal(const HOLVA_VEC3*, const float*, float, s32) {}

// Takes the first free slot and returns its index, or -1 when all are taken. An equal spell
// already running is neither looked for nor replaced, so two of one type can run together.
s32 ORV_SPELLS_Launch(s32 type, s32 caster, s32 flags, s32 level, s32 target, s32 duration) {
  for (s32 i = 0; i < ACTIVE_SPELL_COUNT; ++i) {
    ACTIVE_SPELL& s = active_spells[i];
    if (s.exist) continue;
    // The whole slot is reset first, so nothing of the spell that last used it, such as its sample
    // or effect, carries over.
    s = ACTIVE_SPELL{};
    s.exist = 1;
    s.type = type;
    s.caster = caster;
    s.target = target;
    s.flags = flags;
    s.level = static_cast<float>(level);
    s.start_time = s.last_time = static_cast<u32>(GameClock.game_time);
    s.ttl = duration;
    return i;
  }
  return -1;
}

// Looks in the object's own list first, then through the table for a spell aimed at it. The second
// pass is needed because a launch records the target but does not add the slot to the object's
// list.
s32 ORV_SPELLS_GetSpellOn(const IO_RECORD* io, s32 type) {
  if (!io) return -1;
  const s32 index = ORV_INTERACTIVE_GetIndex(io);
  // A listed slot may have ended or be out of range, so it is checked before the table is indexed
  // with it.
  for (s32 i = 0; i < io->spell_count && io->spells; ++i)
    if (ORV_SPELLS_InUse(io->spells[i]) && active_spells[io->spells[i]].type == type) return io->spells[i];
  // The index test keeps an object with a negative index from matching spells whose target is -1,
  // meaning none.
  for (s32 i = 0; i < ACTIVE_SPELL_COUNT; ++i)
    if (active_spells[i].exist && active_spells[i].type == type && active_spells[i].target == index && index >= 0)
      return i;
  return -1;
}

bool ORV_SPELLS_ExistAnyInstance(s32 type) {
  for (const ACTIVE_SPELL& s : active_spells)
    if (s.exist && s.type == type) return true;
  return false;
}

// The spell acts first and the character's resistance takes its percentage of what is left: 50 at
// level 3 becomes 35, and a resistance of 20 then makes it 28. A resistance above 100 ends at 0
// rather than healing.
float ORV_SPELLS_ApplyFireProtection(const IO_RECORD* io, float amount) {
  if (!io) return amount;
  const float level = SpellLevel(io, SPELL_FIRE_PROTECTION);
  if (level >= 0) amount *= std::clamp(1.0f - 0.1f * level, 0.0f, 1.0f);
  if (const NPC_DATA* npc = IO_Npc(io)) amount -= amount * static_cast<float>(npc->resist_fire) * 0.01f;
  return std::max(amount, 0.0f);
}

float ORV_SPELLS_ApplyColdProtection(const IO_RECORD* io, float amount) {
  if (!io) return amount;
  const float level = SpellLevel(io, SPELL_COLD_PROTECTION);
  // Each level takes a tenth: 50 at level 4 becomes 30, and from level 10 on nothing is left.
  if (level >= 0) amount *= std::clamp(1.0f - 0.1f * level, 0.0f, 1.0f);
  return amount;
}

void ORV_PARTICLES_FirePuff(const HOLVA_VEC3*, float, const HOLVA_VEC3*, const HOLVA_VEC3*) {}
