// The per-frame driver of the treat zone's items and characters: the pathfinder's answers
// taken, poison, the burst of severed parts, lava, water, falling objects, and each
// character's update, with one character a frame looking for the player.
#include <algorithm>
#include <cmath>

#include "app/base/frame_times.h"
#include "app/base/game_clock.h"
#include "app/sound/sound_layer.h"
#include "app/sound/sound_tables.h"
#include "engine/background/queries.h"
#include "game/characters/damage/fire.h"
#include "game/characters/npc/npc_fight.h"
#include "game/characters/npc/npc_internal.h"
#include "game/characters/player/player.h"
#include "game/magic/particle_pool.h"
#include "game/objects/treat_zone/object_draw.h"
#include "game/objects/object_hooks.h"
#include "game/objects/scripts/script_events.h"
#include "engine/objects/object.h"
#include "game/characters/physics/falling_physics.h"
#include "game/characters/damage/damage_zones.h"
#include "game/characters/physics/material_sounds.h"
#include "game/characters/npc/npc.h"
#include "game/characters/npc/perception.h"
#include "game/characters/damage/damage.h"
#include "game/magic/combat_effects.h"
#include "game/objects/lifecycle/object_lifecycle.h"
#include "platform/random/random.h"
#include "game/objects/table/io_record.h"
#include "game/objects/table/objects.h"
#include "game/objects/treat_zone/treat_zone.h"

namespace {

constexpr s32 kMaxFallSounds = 12;  // more collision sounds than this put the box at rest

// One frame of a falling object: its box advanced, the damage zone it carries fired once on
// an impact, rest after too many collision sounds; the object follows the box's first point.
// False when the object has no falling box.
bool AdvanceFall(IO_RECORD* io, s32 index) {
  PHYS_BOX* box = io->mesh ? io->mesh->pbox.get() : nullptr;
  if (!box || box->active != PHYS_BOX_FALLING || box->points.empty()) return false;
  physics_moving_object = io;
  const s32 impact = ORV_PHYSICS_AdvanceBox(io->mesh, FrameDelta, io->box_factor, io->state_flags & IO_STATE_FALLING,
                                            index);
  physics_moving_object = nullptr;
  if (impact && io->damage_zone >= 0 && io->damage_zone < MAX_DAMAGE_ZONES) {
    DAMAGE_ZONE& zone = damage_zones[io->damage_zone];
    zone.active = 1;
    ORV_DAMAGE_UpdateZone(io->damage_zone, static_cast<u32>(std::fmax(0.0f, GameClock.game_time)));
    zone.exists = 0;
    io->damage_zone = -1;
  }
  if (io->fall_sound_count > kMaxFallSounds) {
    for (PHYS_POINT& p : box->points) p.velocity = {0, 0, 0};
    box->active = PHYS_BOX_AT_REST;
    io->fall_sound_count = 0;
    io->fall_sound_time = 0;
  }
  io->position = box->points[0].pos;
  io->room_update = 1;
  return true;
}

constexpr float kSeveredLifeMs = 300;  // a severed part bursts this long after it was cut

// A severed part bursts in blood from ten of its vertices and goes, once its time is over;
// false while it lives on (or for another object).
bool BurstSeveredPart(IO_RECORD* io) {
  if (!(io->object_flags & IO_ITEM) || !(io->state_flags & IO_STATE_SEVERED) || io->presence == IO_DESTROYED ||
      !io->mesh || io->mesh->vertexlist3.empty() || !(GameClock.game_time - static_cast<float>(io->anim_stamp) > kSeveredLifeMs))
    return false;
  const std::vector<OBJ_VERTEX>& v = io->mesh->vertexlist3;
  const s32 n = static_cast<s32>(v.size());
  auto r = [] { return platform::random::RandUnit(); };
  for (int k = 0; k < 10; ++k) {
    const s32 i = std::min(n - 1, static_cast<s32>(std::lround(r() * static_cast<float>(n))));
    HOLVA_VEC3 dir{v[i].pos.x - v[0].pos.x + 3 * (r() - r()), v[i].pos.y - v[0].pos.y + 3 * (r() - r()),
                   v[i].pos.z - v[0].pos.z + 3 * (r() - r())};
    HOLVA_Normalize(&dir);
    ORV_PARTICLES_SpawnBloodOnMesh(io, &v[i].pos, &dir, 20, -1);
  }
  ORV_INTERACTIVE_DestroyIO(io);
  return true;
}

constexpr float kLavaReach = 40.0f;  // lava burns what stands within this of it

// Lava under the object within reach: smoke, and a character burns a little.
void LavaCheck(IO_RECORD* io) {
  float height = 0;
  const BKG_POLY* poly = HOLVA_GetPolyBelowV(&io->position, &height);
  if (!poly || !(poly->type & BKG_LAVA) || std::fabs(height - io->position.y) > kLavaReach) return;
  ORV_PARTICLES_SpawnBodySmoke(&io->position, 1.0f, io);
  if (IO_Npc(io)) ORV_DAMAGE_DamageNPC(io, FrameDelta * 0.1f, -1, 0, nullptr);
}

// A character that is not physical turns but never walks.
void TurnInPlace(IO_RECORD* io) {
  const NPC_WALK_ANIMS& a = NPC_WalkAnims();
  ANIM_LAYER& l0 = io->layers[0];
  if (!l0.cur_anim || NPC_Ended(io, 0)) NPC_Switch(io, 0, a.wait, false, NPC_MISSING_KEEPS_LAYER);
  ORV_INTERACTIVE_ComputeTargetPos(io, static_cast<s32>(FrameDelta));
  if (GameClock.held || NPC_PlaysAction(io)) return;
  if (IO_Npc(io)->behavior & BEHAVIOUR_STARE_AT) ORV_NPC_FaceTarget(io);
  else ORV_NPC_TurnToTarget(io);
}

// The pathfinder's answer, once written: a failure event, or the path taken with its
// shortcut.
void TakeAnswer(IO_RECORD* io, NPC_DATA* npc) {
  if (!npc->pathfinder_busy || npc->path_node_count == -1) return;
  if (npc->path_node_count == 0) {
    npc->pathfinder_busy = 0;
    ORV_NPC_FreePathList(io);
    npc->path_node_count = -2;
    NPC_Send(io, nullptr, SM_PATHFINDER_FAILURE, "");
  } else {
    npc->pathfinder_busy = 0;
    NPC_Send(io, nullptr, SM_PATHFINDER_SUCCESS, "");
    if (!npc->path_nodes || npc->path_node_count <= 0) return;  // the event may have dropped it
    npc->current_node += ORV_NPC_PathShortcut(io);
    if (npc->current_node >= npc->path_node_count) npc->current_node = 0;
  }
}

s32 perception_turn = 0;  // the treat-zone entry that looks for the player this frame

}  // namespace

void ORV_NPC_PoisonTick(IO_RECORD* io) {
  NPC_DATA* npc = IO_Npc(io);
  if (!npc || npc->poison <= 0) return;
  const float p = npc->poison;
  float e = p * FrameDelta * 0.00025f;
  if (platform::random::RandUnit() * 100.0f > static_cast<float>(npc->resist_poison) + std::max(0.0f, 10.0f - p)) {
    const float g = e / 3.0f;
    if (npc->life > 0 && npc->life - g <= 0) {
      ORV_DAMAGE_DamageNPC(io, g, -1, 0, nullptr);
      ORV_PLAYER_AddXP(npc->xp_value);
    } else {
      npc->life -= g;
    }
    e *= 0.1f;
  }
  npc->poison -= e;
  if (npc->poison < 0.1f) npc->poison = 0;
}

void ORV_NPC_WaterCheck(IO_RECORD* io) {
  if (!io) return;
  const bool in = HOLVA_GetWaterPoly(&io->position) != nullptr;
  if (in == ((io->object_flags & IO_IN_WATER) != 0)) return;
  const SOUND_VEC at{io->position.x, io->position.y, io->position.z};
  ORV_PARTICLES_WaterSplash(&io->position);  // going in and coming out alike
  if (in) {
    io->object_flags |= IO_IN_WATER;
    ORV_SOUND_PlayAtPoint(ORV_SOUND_Fixed[SND_FISHING_PLOUF], &at, 1.0f, 1);
    if (io->ignition > 0) {
      ORV_SOUND_PlayAtPoint(ORV_SOUND_Fixed[SND_TORCH_END], &at, 1.0f, 1);
      ORV_DAMAGE_ReleaseFire(io);
      io->ignition = 0;
    }
  } else {
    io->object_flags &= ~IO_IN_WATER;
  }
}

void ORV_NPC_RestartPerceptionRound() { perception_turn = 0; }

void ORV_NPC_ManageAll() {
  NPC_TakePathAnswers();
  const s32 count = treat_zone.count;
  if (++perception_turn > count) perception_turn = 1;
  if (count < 2) return;
  const bool editing = ORV_OBJECTS_Hooks().editing_mode();
  for (s32 i = 1; i < treat_zone.count; ++i) {
    const TREAT_ZONE_ENTRY& e = treat_zone.entries[i];
    IO_RECORD* io = e.io;
    if (!io || e.presence != IO_IN_SCENE || (e.flags & (IO_FIX | TREATZONE_NEIGHBOUR))) continue;
    NPC_DATA* npc = IO_Npc(io);
    if (npc && npc->poison > 0) ORV_NPC_PoisonTick(io);
    if (BurstSeveredPart(io)) continue;
    LavaCheck(io);
    ORV_NPC_WaterCheck(io);
    if (AdvanceFall(io, e.index)) continue;
    if (!npc || ORV_NPC_IsDead(io)) continue;
    if (io->object_flags & IO_NOT_PHYSICAL) {
      TurnInPlace(io);
    } else if (!editing) {
      npc->climb_accumulator = std::max(0.0f, npc->climb_accumulator - FrameDelta * 12.0f * 0.001f);
      TakeAnswer(io, npc);
      ORV_NPC_Manage(io);
      ORV_NPC_ClearDeadLayers(io);
      if (i == perception_turn) ORV_NPC_CheckPlayerDetection(io);
    }
  }
}
