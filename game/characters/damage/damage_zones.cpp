// The damage zones' table and per-frame update.
#include "game/characters/damage/damage_zones.h"

#include <algorithm>
#include <vector>

#include "app/base/frame_times.h"
#include "app/base/game_clock.h"
#include "app/base/player_record.h"
#include "engine/objects/object.h"
#include "game/characters/collision/collision.h"
#include "game/characters/collision/collision_events.h"
#include "game/characters/damage/damage.h"
#include "game/characters/damage/fire.h"
#include "game/characters/npc/npc.h"
#include "game/magic/combat_effects.h"
#include "game/objects/table/objects.h"
#include "game/objects/scripts/script_events.h"
#include "platform/random/random.h"

DAMAGE_ZONE damage_zones[MAX_DAMAGE_ZONES];

namespace {

// The box of each object's mesh (its world vertices), found once per pass over the zones: a
// sphere that misses it by more than the mesh test's widest reach (its radius + 42) cannot
// touch the mesh, so the test is not run. A box is found again when the object's mesh or
// its vertices changed, and at every pass.
struct MESH_BOX {
  const void* vertices = nullptr;
  size_t count = 0;
  u32 pass = 0;
  HOLVA_VEC3 lo{}, hi{};
};
std::vector<MESH_BOX> mesh_boxes;
u32 zone_pass = 0;

const MESH_BOX& BoxOf(s32 index, const HV3DOBJ* mesh) {
  if (mesh_boxes.size() <= static_cast<size_t>(index)) mesh_boxes.resize(static_cast<size_t>(index) + 1);
  MESH_BOX& b = mesh_boxes[static_cast<size_t>(index)];
  const std::vector<OBJ_VERTEX>& v = mesh->vertexlist3;
  if (b.pass == zone_pass && b.vertices == v.data() && b.count == v.size()) return b;
  b.vertices = v.data(), b.count = v.size(), b.pass = zone_pass;
  b.lo = b.hi = v.empty() ? HOLVA_VEC3{} : v[0].pos;
  for (const OBJ_VERTEX& p : v) {
    b.lo = {std::min(b.lo.x, p.pos.x), std::min(b.lo.y, p.pos.y), std::min(b.lo.z, p.pos.z)};
    b.hi = {std::max(b.hi.x, p.pos.x), std::max(b.hi.y, p.pos.y), std::max(b.hi.z, p.pos.z)};
  }
  return b;
}

// The sphere touches the object's mesh (ORV_COLLISION_SphereTouchesIOMesh), its box tried first.
bool TouchesMesh(const HOLVA_SPHERE& sphere, s32 index, const IO_RECORD* io) {
  if (!io->mesh) return false;
  const MESH_BOX& b = BoxOf(index, io->mesh);
  if (b.count == 0) return false;
  const HOLVA_VEC3& c = sphere.origin;
  const float dx = std::max({b.lo.x - c.x, c.x - b.hi.x, 0.0f}), dy = std::max({b.lo.y - c.y, c.y - b.hi.y, 0.0f});
  const float dz = std::max({b.lo.z - c.z, c.z - b.hi.z, 0.0f});
  const float reach = std::max(sphere.radius + 42.0f, 1.0f) * 1.01f + 0.01f;
  if (dx * dx + dy * dy + dz * dz > reach * reach) return false;
  return ORV_COLLISION_SphereTouchesIOMesh(&sphere, index, 0);
}

float Roll() { return platform::random::RandUnit() * 100.0f; }

bool IsPlayerIndex(s32 index) { return index == 0; }

// The player's current mana, as the player's own code keeps it.
void SetPlayerMana(float mana) { player.base.mana = player.full.mana = mana; }

// The per-update damage: the zone's damage as it is, or its rate over the frame's time, of
// which only the part before the zone's end counts in the frame that passes it.
float UpdateDamage(const DAMAGE_ZONE& z, u32 now) {
  if ((z.zone_flags & ZONE_PER_UPDATE) || z.duration == ZONE_ONE_UPDATE) return z.damage;
  float ms = FrameDelta;
  const s64 end = static_cast<s64>(z.start_time) + z.duration;
  if (static_cast<s64>(now) > end) ms -= static_cast<float>(static_cast<s64>(now) - end);
  return z.damage * std::max(ms, 0.0f) * 0.001f;
}

// The share of the damage at dist from the centre: d x the ratio + 1 in the linear modes
// (a zone of no radius gives the edge's ratio 0), d for the others.
float FallOff(const DAMAGE_ZONE& z, float d, float dist) {
  float ratio;
  if (z.falloff_mode == ZONE_FALLOFF_LINEAR) ratio = z.radius > 0 ? (z.radius - dist) / z.radius : 0.0f;
  else if (z.falloff_mode == ZONE_FALLOFF_HALF) ratio = z.radius > 0 ? (z.radius - 0.5f * dist) / z.radius : 0.0f;
  else return d;
  return d * std::clamp(ratio, 0.0f, 1.0f) + 1.0f;
}

// Mana drained from a character or the player into the source.
void DrainMana(const DAMAGE_ZONE& z, IO_RECORD* io, bool is_player, float amount) {
  float taken;
  if (is_player) {
    taken = std::max(0.0f, std::min(amount, player.base.mana));
    SetPlayerMana(player.base.mana - taken);
  } else {
    NPC_DATA* npc = IO_Npc(io);
    taken = std::max(0.0f, std::min(amount, npc->mana));
    npc->mana -= taken;
  }
  if (IsPlayerIndex(z.source) && ORV_INTERACTIVE_ValidIONum(0)) {
    SetPlayerMana(std::min(player.base.mana + taken, player.full.max_mana));
  } else if (NPC_DATA* src = ORV_INTERACTIVE_ValidIONum(z.source) ? IO_Npc(ORV_INTERACTIVE_Get(z.source)) : nullptr) {
    src->mana = std::min(src->mana + taken, src->full_mana);
  }
}

// A character other than the player takes the zone's damage: the life (or poison) taken.
float HurtCharacter(const DAMAGE_ZONE& z, IO_RECORD* io, float amount, bool* done) {
  NPC_DATA* npc = IO_Npc(io);
  const u32 k = z.kind_flags;
  if (k & ZONE_KIND_POISON) {
    if (static_cast<float>(npc->resist_poison) >= Roll()) {
      *done = true;
      return 0.0f;
    }
    npc->poison += amount;
    return amount;
  }
  if (k & ZONE_KIND_FIRE) {
    amount = ORV_SPELLS_ApplyFireProtection(io, amount);
    ORV_DAMAGE_BurnIO(io, amount);
  }
  if ((k & ZONE_KIND_MAGIC) && !(k & (ZONE_KIND_FIRE | ZONE_KIND_COLD)))
    amount = std::max(0.0f, amount - amount * static_cast<float>(npc->resist_magic) * 0.01f);
  if (k & ZONE_KIND_COLD) amount = ORV_SPELLS_ApplyColdProtection(io, amount);
  return ORV_DAMAGE_DamageNPC(io, amount, z.source, 1, &z.position);
}

float HurtPlayer(const DAMAGE_ZONE& z, IO_RECORD* io, float amount) {
  const u32 k = z.kind_flags;
  if (k & ZONE_KIND_POISON) {
    if (Roll() <= static_cast<float>(player.resist_poison)) return 0.0f;
    player.poison += amount;
    return amount;
  }
  if ((k & ZONE_KIND_MAGIC) && !(k & (ZONE_KIND_FIRE | ZONE_KIND_COLD)))
    amount = std::max(0.0f, amount - amount * player.full.resist_magic * 0.01f);
  if (k & ZONE_KIND_FIRE) {
    amount = ORV_SPELLS_ApplyFireProtection(io, amount);
    ORV_DAMAGE_BurnIO(io, amount);
  }
  if (k & ZONE_KIND_COLD) amount = ORV_SPELLS_ApplyColdProtection(io, amount);
  return ORV_DAMAGE_DamagePlayer(amount, k, z.source);
}

// Blood runs down the character from the zone's centre.
void Bleed(const DAMAGE_ZONE& z, IO_RECORD* io, float taken) {
  HOLVA_VEC3 dir{z.position.x - io->position.x, (z.position.y - io->position.y) * 0.5f, z.position.z - io->position.z};
  HOLVA_FastNormalize(&dir);
  ORV_PARTICLES_SpawnBloodOnMesh(io, &z.position, &dir, taken, z.source);
}

// One character in the zone; false when the object left the table on the way.
void TouchCharacter(DAMAGE_ZONE& z, s32 index, IO_RECORD* io, float amount, u32 now) {
  const bool is_player = IsPlayerIndex(index);
  const u32 serial = io->serial;
  if (!is_player && !IsPlayerIndex(z.source) && ORV_INTERACTIVE_ValidIONum(z.source) &&
      ORV_INTERACTIVE_GroupsIntersect(io, ORV_INTERACTIVE_Get(z.source)))
    return;
  const HOLVA_SPHERE sphere{z.position, z.radius - 10.0f};
  if (!TouchesMesh(sphere, index, io)) return;
  const HOLVA_VEC3 chest{io->position.x, io->position.y - 60.0f, io->position.z};
  const float dist = HOLVA_FastDistance(&z.position, &chest);
  if ((z.kind_flags & ZONE_KIND_FIELD_REPORTS) && static_cast<s64>(now) > static_cast<s64>(io->collide_door_time) + 500) {
    io->collide_door_time = static_cast<s32>(now);
    const char* what = (z.kind_flags & ZONE_KIND_COLD) ? "COLD" : (z.kind_flags & ZONE_KIND_FIRE) ? "FIRE" : "";
    ORV_COLLISION_SendEvent(nullptr, io, SM_COLLIDE_FIELD, what, nullptr);
    if (!ORV_INTERACTIVE_StillInTable(io, serial)) return;
  }
  amount = FallOff(z, amount, dist);
  if (!(amount > 0)) return;
  if ((z.zone_flags & ZONE_DRAW_EFFECT) && !ORV_NPC_IsDead(io)) ORV_DAMAGE_ZoneEffect(&z, &io->position, amount, io);
  if (z.kind_flags & ZONE_KIND_DRAIN_MANA) {
    if (is_player || IO_Npc(io)) DrainMana(z, io, is_player, amount);
    return;
  }
  float taken;
  if (is_player) {
    taken = HurtPlayer(z, io, amount);
  } else {
    if (!IO_Npc(io)) return;
    bool done = false;
    taken = HurtCharacter(z, io, amount, &done);
    if (done || !ORV_INTERACTIVE_StillInTable(io, serial)) return;
    if ((z.zone_flags & ZONE_BLOOD) && taken > 0) Bleed(z, io, taken);
  }
  if ((z.kind_flags & ZONE_KIND_DRAIN_LIFE) && ORV_INTERACTIVE_ValidIONum(z.source))
    ORV_DAMAGE_HealIO(ORV_INTERACTIVE_Get(z.source), taken);
}

void UpdateZoneInPass(s32 zone, u32 now) {
  if (zone < 0 || zone >= MAX_DAMAGE_ZONES) return;
  DAMAGE_ZONE& z = damage_zones[zone];
  if (!z.exists || !z.active) return;
  if (z.zone_flags & ZONE_FOLLOW_SOURCE) {
    if (IsPlayerIndex(z.source) && ORV_INTERACTIVE_ValidIONum(0)) z.position = {player.pos[0], player.pos[1], player.pos[2]};
    else if (ORV_INTERACTIVE_ValidIONum(z.source)) z.position = ORV_INTERACTIVE_Get(z.source)->position;
  }
  const float d = UpdateDamage(z, now);
  // Scripts run on the way may add objects: the count is read afresh at every step.
  for (s32 i = 0; i < interactive_table.count; ++i) {
    IO_RECORD* io = interactive_table.io[i];
    if (!io || !(io->state_flags & IO_STATE_IN_ZONE) || io->presence != IO_IN_SCENE) continue;
    if (ORV_DAMAGE_ZoneSparesIO(zone, i) || ((z.zone_flags & ZONE_SPARE_SOURCE) && i == z.source)) continue;
    if (io->object_flags & IO_NPC) {
      TouchCharacter(z, i, io, d, now);
    } else if ((io->object_flags & IO_FIX) && !(z.kind_flags & ZONE_KIND_SPARE_FIXED)) {
      const HOLVA_SPHERE sphere{z.position, z.radius + 15.0f};
      if (TouchesMesh(sphere, i, io)) ORV_DAMAGE_DamageFix(io, d, z.source, 1);
    }
  }
  if (z.duration == ZONE_ONE_UPDATE || static_cast<s64>(now) > static_cast<s64>(z.start_time) + z.duration)
    z.exists = 0;
}

}  // namespace

void ORV_DAMAGE_ResetZones() {
  for (DAMAGE_ZONE& z : damage_zones) z = DAMAGE_ZONE{};
}

s32 ORV_DAMAGE_GetFreeZone() {
  for (s32 i = 0; i < MAX_DAMAGE_ZONES; ++i) {
    DAMAGE_ZONE& z = damage_zones[i];
    if (z.exists) continue;
    z.active = 1;
    z.radius = ZONE_DEFAULT_RADIUS;
    z.duration = ZONE_DEFAULT_DURATION;
    z.start_time = ORV_TIME_GetUInt();
    std::fill(std::begin(z.spared), std::end(z.spared), static_cast<s16>(-1));
    z.falloff_mode = 0;
    z.zone_flags = z.kind_flags = 0;
    z.last_sound_time = 0;
    return i;
  }
  return -1;
}

bool ORV_DAMAGE_ZoneSparesIO(s32 zone, s32 io_index) {
  if (zone < 0 || zone >= MAX_DAMAGE_ZONES) return false;
  for (const s16 s : damage_zones[zone].spared)
    if (s >= 0 && s == io_index) return true;
  return false;
}

void ORV_DAMAGE_UpdateZone(s32 zone, u32 now) {
  ++zone_pass;
  UpdateZoneInPass(zone, now);
}

void ORV_DAMAGE_UpdateAllZones() {
  const u32 now = ORV_TIME_GetUInt();
  ++zone_pass;
  for (s32 i = 0; i < MAX_DAMAGE_ZONES; ++i) UpdateZoneInPass(i, now);
}
