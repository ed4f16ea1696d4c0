// Damage by kind from one object to another, damage in a sphere, life and mana transfers and
// pushes.
#include <algorithm>
#include <cmath>

#include "app/base/frame_times.h"
#include "app/base/player_record.h"
#include "engine/objects/object.h"
#include "game/characters/character_services.h"
#include "game/characters/collision/collision.h"
#include "game/characters/damage/damage.h"
#include "game/characters/damage/damage_internal.h"
#include "game/characters/damage/fire.h"
#include "game/magic/combat_effects.h"

using namespace damage_detail;

namespace {

constexpr float kSphereReachBeyond = 30;  // a sphere hurts this far beyond its radius
constexpr size_t kPairsBelow = 120;       // meshes with fewer vertices also count vertex pairs

// How much of the mesh the sphere covers (0 to 2: vertices, or midpoints of vertex pairs,
// within the radius over half the vertex count) and its nearest measured point.
struct COVERAGE {
  float share = 0;
  float nearest = 999999.0f;
};

COVERAGE Coverage(const HV3DOBJ* mesh, const HOLVA_VEC3& centre, float radius) {
  COVERAGE c;
  const std::vector<OBJ_VERTEX>& v = mesh->vertexlist3;
  const size_t n = v.size();
  if (n == 0) return c;
  size_t within = 0, pairs_within = 0;
  for (size_t i = 0; i < n; ++i) {
    const float d = HOLVA_FastDistance(&centre, &v[i].pos);
    c.nearest = std::min(c.nearest, d);
    if (d <= radius) ++within;
  }
  if (n < kPairsBelow) {
    // Every ordered pair: each unordered pair counts twice.
    for (size_t i = 0; i < n; ++i)
      for (size_t j = i + 1; j < n; ++j) {
        const HOLVA_VEC3 mid{(v[i].pos.x + v[j].pos.x) * 0.5f, (v[i].pos.y + v[j].pos.y) * 0.5f,
                             (v[i].pos.z + v[j].pos.z) * 0.5f};
        const float d = HOLVA_FastDistance(&centre, &mid);
        c.nearest = std::min(c.nearest, d);
        if (d <= radius) pairs_within += 2;
      }
  }
  // Half the vertex count as a real number: a one-vertex mesh has 0.5, never 0.
  c.share = std::min(2.0f, static_cast<float>(std::max(within, pairs_within)) / (static_cast<float>(n) * 0.5f));
  return c;
}

}  // namespace

void ORV_DAMAGE_DealDamage(s32 target, float amount, s32 source, u32 kinds, const HOLVA_VEC3* hit_point) {
  IO_RECORD* io = At(target);
  IO_RECORD* src = At(source);
  if (!io || !src || std::isnan(amount)) return;
  // Only a loss of life may be infinite (it kills): poison and mana are amounts to keep.
  if (!std::isfinite(amount) && (kinds & (DAMAGE_KIND_POISON | DAMAGE_KIND_DRAIN_MANA))) return;
  const HELD held_source(src), held_target(io);
  if (kinds & DAMAGE_KIND_PER_SECOND) amount *= FrameDelta * 0.001f;
  if (IsPlayer(io)) {
    if (kinds & DAMAGE_KIND_POISON) {
      if (Roll() > player.resist_poison) player.poison += amount;
      else amount = 0;
    } else if (kinds & DAMAGE_KIND_DRAIN_MANA) {
      amount = ORV_DAMAGE_DrainIOMana(io, amount);
    } else {
      ORV_DAMAGE_DamageEquipment(amount);
      amount = ORV_DAMAGE_DamagePlayer(amount, kinds, source);
    }
    if ((kinds & DAMAGE_KIND_FIRE) && held_target.Alive()) ORV_DAMAGE_BurnIO(io, amount);
  } else if (NPC_DATA* npc = IO_Npc(io)) {
    if (kinds & DAMAGE_KIND_POISON) {
      if (Roll() > npc->resist_poison) npc->poison += amount;
      else amount = 0;
    } else {
      if (kinds & DAMAGE_KIND_FIRE) {
        if (npc->resist_fire >= Roll()) amount = 0;
        ORV_DAMAGE_BurnIO(io, amount);  // may run the target's scripts
        if (!held_target.Alive()) return;
      }
      if (kinds & DAMAGE_KIND_DRAIN_MANA) amount = ORV_DAMAGE_DrainIOMana(io, amount);
      else amount = ORV_DAMAGE_DamageNPC(io, amount, source, 1, hit_point);
    }
  } else {
    return;
  }
  if (!held_source.Alive()) return;
  if (kinds & DAMAGE_KIND_DRAIN_LIFE) ORV_DAMAGE_HealIO(src, amount);
  if (kinds & DAMAGE_KIND_DRAIN_MANA) ORV_DAMAGE_AddIOMana(src, amount);
  if ((kinds & DAMAGE_KIND_PUSH) && held_target.Alive()) ORV_DAMAGE_PushIO(io, source, amount * 0.5f);
}

bool ORV_DAMAGE_DamageInSphere(const HOLVA_VEC3* centre, float damage, float radius, s32 mode, u32 kinds,
                               s32 source) {
  // The fall-off modes divide by the radius: there a sphere of no size does nothing. A radius
  // that is no number would reach everything.
  if (!centre || !(damage > 0) || std::isnan(radius) || (radius == 0 && (mode == 0 || mode == 2))) return false;
  const HOLVA_VEC3 at = *centre;
  const HELD src(At(source));
  const float reach = radius + kSphereReachBeyond;
  bool result = false;
  // Scripts run by the damage may add or release objects: the table is read afresh each time.
  for (s32 i = 0; i < interactive_table.count; ++i) {
    IO_RECORD* io = interactive_table.io[i];
    if (!io || !io->mesh || i == source || (io->object_flags & (IO_CAMERA | IO_MARKER))) continue;
    if (i != 0 && source != 0 && src.Alive() && ORV_INTERACTIVE_GroupsIntersect(io, src.io)) continue;
    const HELD held(io);  // burning may run its scripts
    const COVERAGE c = Coverage(io->mesh, at, radius);
    if (c.nearest > reach) continue;
    const float a = c.share;
    if (io->object_flags & IO_NPC) {
      float share = damage;
      if (mode == 0) share = damage / radius * (reach - c.nearest);
      else if (mode == 2) share = damage / radius * (reach - 0.5f * c.nearest);
      float amount = share;
      if (!IsPlayer(io)) {
        // Fire and cold take the coverage before the protection, and again after it.
        if (kinds & DAMAGE_KIND_FIRE) {
          amount = ORV_SPELLS_ApplyFireProtection(io, amount * a);
          ORV_DAMAGE_BurnIO(io, amount);
          if (!held.Alive()) continue;
        }
        if (kinds & DAMAGE_KIND_COLD) amount = ORV_SPELLS_ApplyColdProtection(io, amount * a);
        amount *= a;
        ORV_DAMAGE_DamageNPC(io, amount, source, 1, &at);
      } else {
        if (kinds & DAMAGE_KIND_FIRE) {
          amount = ORV_SPELLS_ApplyFireProtection(io, amount);
          ORV_DAMAGE_BurnIO(io, amount);
        }
        if ((kinds & DAMAGE_KIND_COLD) && held.Alive()) amount = ORV_SPELLS_ApplyColdProtection(io, amount);
        ORV_DAMAGE_DamagePlayer(amount, kinds, source);
        ORV_DAMAGE_DamageEquipment(amount);
      }
      if (amount > 1) result = true;
    } else {
      float amount = damage * a;
      if (kinds & DAMAGE_KIND_FIRE) amount = ORV_SPELLS_ApplyFireProtection(io, amount);
      if (kinds & DAMAGE_KIND_COLD) amount = ORV_SPELLS_ApplyColdProtection(io, amount);
      if (io->object_flags & IO_FIX) ORV_DAMAGE_DamageFix(io, a * amount, source, 1);
      if (amount > 0.2f) result = true;
    }
  }
  if (kinds & DAMAGE_KIND_FIRE) ORV_DAMAGE_IgniteInSphere(&at, damage, true, 0);
  return result;
}

// ---- life, mana, push -------------------------------------------------------------------

void ORV_DAMAGE_HealPlayer(float amount) {
  if (player.life == 0 || !(amount > 0) || !std::isfinite(amount) || damage_life_frozen) return;
  player.life = std::min(player.life + amount, player.full.max_life);
}

void ORV_DAMAGE_HealIO(IO_RECORD* io, float amount) {
  NPC_DATA* npc = IO_Npc(io);
  if (!npc || npc->life <= 0) return;
  if (IsPlayer(io)) ORV_DAMAGE_HealPlayer(amount);
  if (amount > 0 && std::isfinite(amount)) npc->life = std::min(npc->life + amount, npc->full_life);
}

void ORV_DAMAGE_AddPlayerMana(float amount) {
  if (player.life == 0 || !(amount > 0) || !std::isfinite(amount)) return;
  player.base.mana = std::min(player.base.mana + amount, player.full.max_mana);
}

void ORV_DAMAGE_AddIOMana(IO_RECORD* io, float amount) {
  NPC_DATA* npc = IO_Npc(io);
  if (!npc || npc->life <= 0) return;
  if (IsPlayer(io)) ORV_DAMAGE_AddPlayerMana(amount);
  if (amount > 0 && std::isfinite(amount)) npc->mana = std::min(npc->mana + amount, npc->full_mana);
}

float ORV_DAMAGE_DrainIOMana(IO_RECORD* io, float amount) {
  if (!io || !(amount > 0) || !std::isfinite(amount)) return 0;
  if (IsPlayer(io)) {
    if (player.flags & PLAYER_FLAG_INVULNERABLE) return 0;
    const float taken = std::min(amount, player.base.mana);
    player.base.mana -= taken;
    return std::max(taken, 0.0f);
  }
  NPC_DATA* npc = IO_Npc(io);
  if (!npc) return 0;
  const float taken = std::max(std::min(amount, npc->mana), 0.0f);
  npc->mana -= taken;
  return taken;
}

void ORV_DAMAGE_PushIO(IO_RECORD* io, s32 source, float amount) {
  IO_RECORD* src = At(source);
  if (!io || !src || !(amount > 0) || !std::isfinite(amount)) return;
  HOLVA_VEC3 direction{io->position.x - src->position.x, io->position.y - src->position.y,
                       io->position.z - src->position.z};
  HOLVA_FastNormalize(&direction);
  const HOLVA_VEC3 v{direction.x * amount * 0.05f, direction.y * amount * 0.05f, direction.z * amount * 0.05f};
  if (IsPlayer(io)) {
    player_push[0] = v.x, player_push[1] = v.y, player_push[2] = v.z;
  } else {
    io->move.x += v.x, io->move.y += v.y, io->move.z += v.z;
  }
}
