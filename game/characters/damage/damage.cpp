// Damage to the player, to characters and to fixed objects, and death.
#include "game/characters/damage/damage.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>

#include "app/base/game_clock.h"
#include "app/base/player_record.h"
#include "app/math/camera.h"
#include "app/sound/sound_layer.h"
#include "app/sound/sound_tables.h"
#include "app/sound/speech.h"
#include "engine/animation/animation.h"
#include "engine/objects/object.h"
#include "game/characters/damage/damage_internal.h"
#include "game/characters/damage/dismemberment.h"
#include "game/characters/inventory/equipment.h"
#include "game/characters/inventory/inventory.h"
#include "game/characters/npc/npc.h"
#include "game/characters/player/player.h"
#include "game/magic/active_spells.h"
#include "game/magic/combat_effects.h"
#include "game/objects/lifecycle/object_creation.h"
#include "game/objects/lifecycle/object_free.h"
#include "game/objects/object_hooks.h"
#include "game/objects/lifecycle/object_lifecycle.h"
#include "game/objects/scripts/script_events.h"
#include "game/objects/scripts/commands/script_staging.h"
#include "game/objects/scripts/script_timers.h"
#include "platform/strings/strings.h"

using namespace damage_detail;
namespace ps = platform::strings;

DAMAGE_LAST_TARGET damage_last_target;
bool damage_life_frozen = false;

namespace {

constexpr s32 kOuchInterval = 500;  // ms between two ON OUCH reports of one object
constexpr float kFarCorpse = 3200;  // beyond this from the camera the death animation is skipped

constexpr float kMostShake = 1.0e6f;  // the most a report's shake is figured from

// A whole number of milliseconds from a float, held to the range of s32 (an infinite blow's
// flash holds the longest).
s32 Ms(double v) { return static_cast<s32>(std::lround(std::clamp(v, -2147483647.0, 2147483647.0))); }

// The name a TARGET_DEATH notice gives for the killer.
void KillerName(const IO_RECORD* killer, char* out, size_t size) {
  out[0] = 0;
  if (!killer) return;
  if (IsPlayer(killer)) {
    ps::CopyBounded(out, size, "PLAYER");
    return;
  }
  if (killer->model_path[0]) ORV_INTERACTIVE_GetScriptName(killer, out, size);
}

// The per-hit text of ON HIT: the sender's way of striking.
void HitText(const IO_RECORD* sender, float damage, s32 spell, char* out, size_t size) {
  const char* kind = "";
  if (IsPlayer(sender)) {
    if (spell) {
      kind = " SPELL";
    } else {
      static const char* const kKinds[] = {" BARE", " DAGGER", " 1H", " 2H", " ARROW"};
      const s32 k = ORV_EQUIPMENT_GetPlayerWeaponKind();
      kind = k >= 0 && k <= 4 ? kKinds[k] : "";
    }
  }
  std::snprintf(out, size, "%f%s", static_cast<double>(damage), kind);
}

// The object whose poison a blow from the source carries: the player's weapon (not for
// spells), a character's weapon, else the source itself.
IO_RECORD* Poisoner(IO_RECORD* source, s32 spell) {
  if (IsPlayer(source)) {
    IO_RECORD* weapon = ORV_EQUIPMENT_GetSlotItem(EQUIP_SLOT_WEAPON);
    if (!spell && Poisonous(weapon)) return weapon;
  } else if (const NPC_DATA* npc = IO_Npc(source)) {
    if (ORV_INTERACTIVE_ValidIOAddress(npc->weapon) && Poisonous(npc->weapon)) return npc->weapon;
  }
  return source;
}

// One charge of the poisoner's poison: true when the victim's resistance did not stop it
// (a roll above it); the charges drop by one unless unlimited.
bool PoisonCharge(IO_RECORD* poisoner, float resistance) {
  if (!Poisonous(poisoner)) return false;
  const bool took = Roll() > resistance;
  if (poisoner->poison_count != -1) --poisoner->poison_count;
  return took;
}

// A limb may be cut by a blow of at least that share of the maximum life, given where it
// landed, when it came from a character or the armed player.
void MaybeCut(IO_RECORD* io, const NPC_DATA* npc, float damage, s32 source, const HOLVA_VEC3* hit, float share) {
  const bool armed = source != 0 || ORV_EQUIPMENT_GetSlotItem(EQUIP_SLOT_WEAPON) != nullptr;
  if (armed && hit && damage >= share * npc->full_life) ORV_NPC_TryCutMember(io, hit);
}

// The flash starts, or grows longer, with the share of the maximum life lost.
void StartFlash(float damage) {
  const float max_life = player.full.max_life;
  if (max_life > 0) {
    const double ratio = static_cast<double>(damage) / max_life;
    if (damage_flash.phase == 0) {
      damage_flash.phase = 0.000001f;
      damage_flash.hold = Ms(ratio * 200 + 100);
    } else {
      damage_flash.hold = Ms(static_cast<double>(damage_flash.hold) + ratio * 800);
    }
    ORV_OBJECTS_Hooks().reset_hud_slide_timer();
  }
}

// The player's death: the death state, the sample of a death by fire or lava, ON DIE, and the
// notice to every character after the player (posted: it reaches them after the frame).
void PlayerDies(IO_RECORD* body, u32 kinds, s32 source) {
  ORV_PLAYER_OnDeath();
  if (kinds & (DAMAGE_KIND_FIRE | DAMAGE_KIND_LAVA))
    ORV_SOUND_PlayAtPoint(ORV_SOUND_Fixed[SND_LAVA_DEATH], nullptr, 1.0f, 1);
  if (!body) return;
  const HELD held(body);
  ORV_SCRIPT_SendObjectEvent(body, SM_DIE, "", nullptr);
  if (!held.Alive()) return;
  char killer[IO_NAME_SIZE + 8] = "NONE";
  if (source == 0) ps::CopyBounded(killer, sizeof killer, "PLAYER");
  else if (source > 0) KillerName(At(source), killer, sizeof killer);
  IO_RECORD* const previous = event_sender;
  event_sender = body;
  for (s32 i = 1; i < interactive_table.count; ++i) {
    IO_RECORD* io = interactive_table.io[i];
    if (io && (io->object_flags & IO_NPC) && io->target == 0) ORV_SCRIPT_PostEvent(io, SM_NULL, killer, "TARGET_DEATH");
  }
  event_sender = previous;
}

}  // namespace

namespace damage_detail {

bool Report(IO_RECORD* io, float damage, IO_RECORD* sender, const char* suffix, float* reported, s32* answer) {
  io->ouch_sum += damage;
  const s64 now = static_cast<s64>(GameClock.game_time);
  if (now - static_cast<s64>(io->ouch_time) <= kOuchInterval) return false;
  event_sender = sender;
  io->ouch_time = static_cast<s32>(now);
  char text[64];
  std::snprintf(text, sizeof text, "%5.2f%s", static_cast<double>(io->ouch_sum), suffix ? suffix : "");
  *reported = io->ouch_sum;
  io->ouch_sum = 0;
  *answer = ORV_SCRIPT_SendObjectEvent(io, SM_OUCH, text, nullptr);
  return true;
}

}  // namespace damage_detail

float ORV_DAMAGE_DamagePlayer(float damage, u32 kinds, s32 source) {
  // Damage that is no number is ignored; an infinite one kills.
  if (std::isnan(damage) || (player.flags & PLAYER_FLAG_INVULNERABLE) || player.life == 0) return 0;
  IO_RECORD* body = PlayerObject();
  if (body) {
    IO_RECORD* const previous = event_sender;
    float sum = 0;
    s32 answer = 0;
    if (Report(body, damage, At(source), nullptr, &sum, &answer)) {
      const float max_life = player.full.max_life;
      // Held where the shake still means something (an infinite blow's sum is infinite).
      const float v = max_life > 0 ? std::fmin(sum / max_life * 220.0f, kMostShake) : 0.0f;
      ORV_OBJECTS_Hooks().add_screen_shake(v * 3.5f, static_cast<s32>(std::fmin(std::fmax(3.0f * v + 500.0f, 0.0f), 1.0e6f)),
                                           Roll() + v + 200.0f, 0);
    }
    event_sender = ORV_INTERACTIVE_ValidIOAddress(previous) ? previous : nullptr;
    if (!ORV_INTERACTIVE_ValidIOAddress(body)) body = nullptr;
  }
  float taken = 0;
  if (damage > 0) {
    if (IO_RECORD* src = At(source)) {
      // The source character's weapon when poisonous, else the source itself.
      IO_RECORD* poisoner = src;
      const NPC_DATA* npc = IO_Npc(src);
      if (npc && ORV_INTERACTIVE_ValidIOAddress(npc->weapon) && Poisonous(npc->weapon)) poisoner = npc->weapon;
      const s16 level = poisoner->poison_amount;
      if (PoisonCharge(poisoner, player.resist_poison)) player.poison += level;
    }
    const float before = player.life;
    taken = std::min(damage, before);
    if (!damage_life_frozen) player.life -= damage;
    if (player.life <= 0) {
      player.life = 0;
      if (before > 0) PlayerDies(body, kinds, source);
    }
  }
  StartFlash(damage);
  return taken;
}

float ORV_DAMAGE_DamageNPC(IO_RECORD* io, float damage, s32 source, s32 spell, const HOLVA_VEC3* hit_point) {
  if (!io || io->presence == IO_NOWHERE || (io->object_flags & IO_INVULNERABLE) || std::isnan(damage)) return 0;
  NPC_DATA* npc = IO_Npc(io);
  if (!npc) return 0;
  if (npc->life <= 0) {
    MaybeCut(io, npc, damage, source, hit_point, 0.4f);
    return 0;
  }
  const HELD held(io);
  IO_RECORD* sender = At(source);
  const bool summoned = sender && !IsPlayer(sender) && sender->summoner == 0;
  if (summoned) sender = PlayerObject();
  float sum = 0;
  s32 answer = 0;
  Report(io, damage, sender, summoned ? " SUMMONED" : nullptr, &sum, &answer);
  if (!held.Alive()) return 0;
  if (const s32 confusion = ORV_SPELLS_GetSpellOn(io, SPELL_CONFUSE); confusion >= 0) active_spells[confusion].ttl = 0;
  if (damage < 0) return 0;
  if (IO_RECORD* src = At(source)) {
    IO_RECORD* poisoner = Poisoner(src, spell);
    const s16 level = poisoner->poison_amount;
    if (PoisonCharge(poisoner, npc->resist_poison)) npc->poison += level;
  }
  if (HasClassScript(io) && source >= 0) {
    IO_RECORD* hitter = At(source);
    char text[64];
    if (hitter && !IsPlayer(hitter) && hitter->summoner == 0) {
      hitter = PlayerObject();
      std::snprintf(text, sizeof text, "%f SUMMONED", static_cast<double>(damage));
    } else {
      HitText(hitter, damage, spell, text, sizeof text);
    }
    event_sender = hitter;
    // Any answer but 1 (refused, or a return with nowhere to go) cancels the hit.
    if (ORV_SCRIPT_SendObjectEvent(io, SM_HIT, text, nullptr) != SCRIPT_ACCEPTED) return 0;
    if (!held.Alive()) return 0;
  }
  const float taken = std::min(damage, npc->life);
  npc->life -= damage;
  damage_last_target.shown = true;
  damage_last_target.ratio = npc->life > 0 && npc->full_life > 0 ? npc->life / npc->full_life : 0.0f;
  if (npc->life <= 0) {
    npc->life = 0;
    MaybeCut(io, npc, damage, source, hit_point, 0.5f);
    const s32 xp = npc->xp_value;
    if (IO_RECORD* killer = At(source)) {
      ORV_DAMAGE_ForceDeath(io, killer);
      if (source == 0) ORV_PLAYER_AddXP(xp);
    } else {
      ORV_DAMAGE_ForceDeath(io, nullptr);
    }
  }
  return taken;
}

s32 ORV_DAMAGE_DamageFix(IO_RECORD* io, float damage, s32 source, s32 spell) {
  // A broken object its ON BREAK destroyed can still be touched by the strike tests until the
  // treat zone is rebuilt without it: it takes no more hits, nor breaks twice.
  if (!io || io->presence == IO_NOWHERE || io->presence == IO_DESTROYED || !(io->object_flags & IO_FIX) ||
      (io->object_flags & IO_INVULNERABLE) || !HasClassScript(io) || std::isnan(damage))
    return 0;
  const HELD held(io);
  float sum = 0;
  s32 answer = 0;
  Report(io, damage, At(source), nullptr, &sum, &answer);
  if (!held.Alive()) return answer;
  if (io->durability < Roll()) io->durability -= damage * 0.5f;
  if (io->durability <= 0) {
    io->durability = 0;
    return ORV_SCRIPT_SendObjectEvent(io, SM_BREAK, "", nullptr);
  }
  if (source < 0) return answer;
  IO_RECORD* hitter = At(source);
  char text[64];
  HitText(hitter, damage, spell, text, sizeof text);
  event_sender = hitter;
  return ORV_SCRIPT_SendObjectEvent(io, SM_HIT, text, nullptr);
}

void ORV_DAMAGE_ForceDeath(IO_RECORD* io, IO_RECORD* killer) {
  if (!io || !ORV_INTERACTIVE_ValidIOAddress(io) || ps::EqualsNoCase(io->main_event, "DEAD")) return;
  IO_RECORD* const previous = event_sender;
  event_sender = killer;
  if (dragged_object == io) ORV_INTERACTIVE_SetDragIO(nullptr);
  if (inventory_state.open_container && inventory_state.open_container->owner == io)
    inventory_state.open_container = nullptr;
  ORV_SCRIPT_ForgetStagedObject(io);
  IO_FreeLight(&io->halo.light);
  IO_FreeLight(&io->ignition_light);
  ORV_NPC_ResetBehaviour(io);
  ORV_SPEECH_StopForObject(io);
  ORV_TIMER_ClearForObject(io);
  // Killed while vanished by a random wander (its ON HIT may start one on the killing blow),
  // it would never come back with its wander timer gone: the body stays where it vanished.
  if (io->presence == IO_HIDDEN_WANDER) {
    io->presence = IO_IN_SCENE;
    io->state_flags &= ~IO_STATE_INVISIBLE;
  }
  const HELD held(io);
  ORV_SCRIPT_SendAndResetOnDie(io, SM_DIE);
  if (!held.Alive()) {
    event_sender = ORV_INTERACTIVE_ValidIOAddress(previous) ? previous : nullptr;
    return;
  }
  ORV_SCRIPT_SetMainEvent(io, "DEAD");
  if (active_camera && HOLVA_FastDistance(&io->position, &active_camera->compact.pos) > kFarCorpse) {
    io->layers[0].ctime = 9999999;
    HOLVA_StampActiveAnimation(io);
  }
  NPC_DATA* npc = IO_Npc(io);
  if (npc) npc->weapon_state = 0;
  ORV_INTERACTIVE_Detach(io);
  char name[IO_NAME_SIZE + 8];
  KillerName(killer, name, sizeof name);
  event_sender = io;
  for (s32 i = 1; i < interactive_table.count; ++i) {
    IO_RECORD* other = interactive_table.io[i];
    NPC_DATA* other_npc = IO_Npc(other);
    if (!other_npc || other == io) continue;
    const s32 dead = ORV_INTERACTIVE_GetIndex(io);
    if (other->target == dead) {
      ORV_SCRIPT_PostEvent(other, SM_NULL, name, "TARGET_DEATH");
      other->target = -2;
      other_npc->reached_target = 0;
    }
    if (other_npc->path_target == dead) {
      ORV_SCRIPT_PostEvent(other, SM_NULL, name, "TARGET_DEATH");
      other_npc->path_target = -2;
      other_npc->reached_target = 0;
    }
  }
  ORV_INTERACTIVE_DropLinkedObjects(io);
  for (s32 layer = 1; layer < 4 && layer < ANIM_LAYERS_PER_OBJECT; ++layer) io->layers[layer] = ANIM_LAYER{};
  if (npc) {
    npc->life = 0;
    IO_RECORD* weapon = npc->weapon;
    if (weapon && ORV_INTERACTIVE_ValidIOAddress(weapon)) {
      weapon->object_flags |= IO_DROPPED_WEAPON;
      weapon->presence = IO_IN_SCENE;
      if (io->mesh && io->mesh->origin >= 0 && io->mesh->origin < static_cast<s32>(io->mesh->vertexlist3.size()))
        weapon->position = io->mesh->vertexlist3[static_cast<size_t>(io->mesh->origin)].pos;
      else
        weapon->position = io->position;
      weapon->velocity = HOLVA_VEC3{0, 13, 0};
      weapon->physics_state = 0;
    }
  }
  event_sender = ORV_INTERACTIVE_ValidIOAddress(previous) ? previous : nullptr;
}
