// The per-character update of a frame: the answers of failed requests, idling, the target
// and the head, choosing the movement animation, turning, moving with the push, being stuck,
// re-pathing after a moving target, losing and reaching the target or the path's nodes, and
// handing over to the fight moves.
#include <algorithm>
#include <cmath>

#include "app/base/frame_times.h"
#include "app/base/game_clock.h"
#include "engine/render/level_renderer.h"
#include "game/characters/collision/collision.h"
#include "game/characters/npc/npc.h"
#include "game/characters/npc/npc_fight.h"
#include "game/characters/npc/npc_internal.h"
#include "game/characters/paths/paths.h"
#include "game/magic/combat_effects.h"
#include "game/objects/table/io_record.h"
#include "game/objects/treat_zone/object_draw.h"
#include "game/objects/table/objects.h"
#include "game/objects/scripts/script_events.h"

namespace {

constexpr float kMoveToThreshold = 220.0f;  // "MOVE_TO" walks only to a target farther than this
constexpr float kRunDistance = 450.0f;      // farther than this the character runs or walks
constexpr float kCloseDistance = 280.0f;
constexpr float kStuckLimit = 11.0f;
constexpr s32 kLevitate = 22;  // the spell type whose vertical move a character follows
constexpr float kFallPerMs = 1.5f;  // a character that does not rest falls this far a millisecond
constexpr float kRestTest = 10.0f;  // how far above its base the floor test's cylinder is raised

float Horizontal(const HOLVA_VEC3& a, const HOLVA_VEC3& b) {
  const float dx = a.x - b.x, dz = a.z - b.z;
  return std::sqrt(dx * dx + dz * dz);
}

u32 Now() { return static_cast<u32>(std::max(0.0f, GameClock.game_time)); }

bool PlaysAny(const IO_RECORD* io, std::initializer_list<s32> anims) {
  for (s32 a : anims)
    if (NPC_Plays(io, 0, a)) return true;
  return false;
}

bool HasAnim(const IO_RECORD* io, s32 a) { return NPC_Slot(io, a) != nullptr; }

// A character following a scripted path faces along it, 500 ms ahead (behind near its end).
void FaceAlongPath(IO_RECORD* io) {
  USE_PATH probe = *io->use_path;
  probe.current_time += 500.0f;
  float at[3];
  bool away = false;
  if (ORV_PATHS_Interpolate(&probe, at) == -2) {
    probe = *io->use_path;
    probe.current_time -= 500.0f;
    ORV_PATHS_Interpolate(&probe, at);
    away = true;
  }
  const float dx = at[0] - io->position.x, dz = at[2] - io->position.z;
  if (dx * dx + dz * dz < 1e-6f) return;
  float yaw = std::atan2(-dx, dz) * HOLVA_RAD2DEG;  // heading 0 looks along +z, 90 along -x
  if (away) yaw += 180.0f;
  io->angles.y = std::fmod(yaw + 720.0f, 360.0f);
}

// The movement animation of the character's mode at distance d: 0 "WALK", 1 "RUN" when far
// and it has one, 2 "WAIT", 3 "WALK_SNEAK".
s32 ModeAnimation(const IO_RECORD* io, const NPC_DATA* npc, float d) {
  const NPC_WALK_ANIMS& a = NPC_WalkAnims();
  switch (npc->move_mode) {
    case 1: return d > kRunDistance && HasAnim(io, a.run) ? a.run : a.walk;
    case 2: return a.wait;
    case 3: return a.walk_sneak;
    default: return a.walk;
  }
}

void Arrive(IO_RECORD* io, NPC_DATA* npc, s32 self, const char* params) {
  npc->reached_target = 1;
  npc->reached_time = Now();
  if (io->target != self) NPC_Send(io, ORV_INTERACTIVE_Get(io->target), SM_REACHEDTARGET, params);
}

// Whether the character stands on something: its cylinder raised by kRestTest (y grows
// downwards) finds the floor, or an obstacle, no lower than its own base. 0 is nothing found
// at all (a hole, the grid's edge).
bool RestsOnFloor(IO_RECORD* io) {
  COLLISION_CYLINDER raised;
  ORV_COLLISION_GetIOCylinder(io, &raised);
  raised.origin.y -= kRestTest;
  const float below = ORV_COLLISION_CylinderCollide(&raised, io, COLLIDE_SILENT);
  return below != 0.0f && below <= kRestTest;
}

// The movement of a frame: the push spent, falling unless on the floor, the cylinder moved,
// the stuck counter.
void Move(IO_RECORD* io, NPC_DATA* npc) {
  io->physics.start = io->position;
  io->previous_position = io->position;
  HOLVA_VEC3 push_step{0, 0, 0};
  const float push_len = std::sqrt(io->push_vector.x * io->push_vector.x + io->push_vector.y * io->push_vector.y +
                                   io->push_vector.z * io->push_vector.z);
  if (push_len > 0) {
    const float s = std::min(push_len, FrameDelta / 6.0f) / push_len;
    push_step = {io->push_vector.x * s, io->push_vector.y * s, io->push_vector.z * s};
  }
  HOLVA_VEC3 to{io->position.x + io->move.x + push_step.x, io->position.y, io->position.z + io->move.z + push_step.z};
  if (ORV_SPELLS_GetSpellOn(io, kLevitate) >= 0) {
    to.y += io->move.y;
  } else if (!RestsOnFloor(io)) {
    to.y += FrameDelta * kFallPerMs;
  }
  io->push_vector = {io->push_vector.x - push_step.x, io->push_vector.y - push_step.y, io->push_vector.z - push_step.z};
  io->physics.target = to;
  ORV_COLLISION_GetIOCylinder(io, &io->physics.cyl);
  const bool differs = !HOLVA_IsSamePosition(&io->physics.start, &to);
  const s32 moved = ORV_COLLISION_MoveCylinder(&io->physics, io, 40.0f, COLLIDE_STEP_LIMIT);
  if (differs && !moved) npc->stuck_counter += 3.0f;
  else if (moved) npc->stuck_counter = moved_straight ? 0.0f : npc->stuck_counter + 1.0f;
  io->position = io->physics.cyl.origin;
  io->room_update = 1;
}

}  // namespace

void ORV_NPC_Manage(IO_RECORD* io) {
  NPC_DATA* npc = IO_Npc(io);
  if (!npc || io->presence == IO_NOWHERE || (io->object_flags & IO_SCRIPT_STOPPED)) return;
  const NPC_WALK_ANIMS& A = NPC_WalkAnims();
  ANIM_LAYER& l0 = io->layers[0];
  const s32 self = ORV_INTERACTIVE_GetIndex(io);
  const bool l0_done = !l0.cur_anim || NPC_Ended(io, 0);

  // A scripted path, then death, then an action animation playing out.
  if (io->use_path && (io->use_path->flags & 0x2)) return FaceAlongPath(io);
  if (ORV_NPC_IsDead(io)) {
    io->object_flags |= IO_NO_COLLISIONS;
    for (ANIM_LAYER& l : io->layers) l = ANIM_LAYER{};
    return;
  }
  if (NPC_PlaysAction(io) && l0.cur_anim && !PlaysAny(io, {A.die, A.hit, A.hit_short}) && !NPC_Ended(io, 0)) {
    io->previous_position = io->position;
    io->position = {io->position.x + io->move.x, io->position.y + io->move.y, io->position.z + io->move.z};
    io->room_update = 1;
    return;
  }
  if (npc->path_node_count > 0 && !npc->path_nodes) npc->path_node_count = 0;

  // A request pending or failed.
  if (npc->pathfinder_busy || npc->path_node_count == -2) {
    bool asked_again = false;
    if (npc->path_node_count == -2 && !npc->pathfinder_busy) {
      if (!(npc->path_flags & 0x4)) {
        if (NPC_Plays(io, 0, A.wait) && NPC_Ended(io, 0)) {
          npc->path_node_count = -1;
          ORV_NPC_MoveToTarget(io, io->target);
          asked_again = true;
        }
      } else {
        Arrive(io, npc, self, "");  // every update, until a new request replaces the failed one
      }
    }
    if (!asked_again && !(npc->behavior & BEHAVIOUR_FIGHT)) {
      if (PlaysAny(io, {A.walk, A.run, A.walk_sneak})) return NPC_Switch(io, 0, A.wait, false, NPC_MISSING_KEEPS_LAYER);
      if (NPC_Plays(io, 0, A.wait)) {
        if (NPC_Ended(io, 0)) NPC_Switch(io, 0, A.wait, false, NPC_MISSING_KEEPS_LAYER);
        return;
      }
    }
  }

  if (npc->behavior & BEHAVIOUR_NONE) {
    ORV_NPC_DecideStrike(io, 0);
    if (!l0_done) return;
    NPC_Switch(io, 0, A.wait, false, NPC_MISSING_KEEPS_LAYER);
    return;
  }

  ORV_INTERACTIVE_ComputeTargetPos(io, static_cast<s32>(FrameDelta));
  ORV_NPC_EndFightMoves(io);
  if ((npc->behavior & BEHAVIOUR_LOOK_AROUND) && npc->path_node_count <= 0 && !npc->pathfinder_busy)
    ORV_NPC_MoveToTarget(io, io->target);
  if ((npc->behavior & BEHAVIOUR_FRIENDLY) &&
      PlaysAny(io, {A.walk, A.walk_sneak, A.fight_walk_forward, A.run, A.fight_strafe_left, A.fight_strafe_right,
                    A.fight_walk_backward}))
    NPC_Switch(io, 0, A.wait, false, NPC_MISSING_KEEPS_LAYER);
  if ((npc->behavior & BEHAVIOUR_LOOK_AROUND) && Horizontal(io->position, io->target_position) > 150.0f)
    ORV_NPC_LookAround(io);
  else
    ORV_NPC_HeadAtRest(io);

  const bool fight = npc->behavior & BEHAVIOUR_FIGHT;
  l0.flags &= ~ANIM_NO_MOVE;
  if (PlaysAny(io, {A.hit, A.hit_short})) {
    if (!NPC_Ended(io, 0)) return;
    NPC_Switch(io, 0, fight ? A.fight_wait : A.wait, fight, NPC_MISSING_KEEPS_LAYER);
  }

  // Distances: D to the target (the path's end with a path), Dn to the point walked to now
  // (the current node with a path); R1 reaches that point, R2 the path's end.
  auto measure = [&](float* d, float* dn, float* r1, float* r2) {
    const bool path = npc->path_node_count > 0 && npc->path_nodes && npc->current_node < npc->path_node_count;
    *dn = Horizontal(io->position, io->target_position);
    *d = path ? ORV_NPC_DistanceToTarget(io) : *dn;
    if (npc->behavior & BEHAVIOUR_FLEE) *d = 9999999.0f;
    if (!path) {
      ORV_NPC_ReachDistance(io, io->target, r1);
      *r2 = *r1;
    } else {
      ORV_NPC_ReachDistance(io, -1, r1);
      ORV_NPC_ReachDistance(io, npc->path_target, r2);
    }
    return path;
  };
  float D, Dn, R1, R2;
  bool has_path = measure(&D, &Dn, &R1, &R2);
  const s32 b = npc->behavior;

  // Walking start.
  if (!npc->pathfinder_busy && !has_path) {
    if (b & BEHAVIOUR_WANDER_AROUND) ORV_NPC_MoveToTarget(io, io->target);
    else if ((b & BEHAVIOUR_MOVE_TO) && !(b & (BEHAVIOUR_SNEAK | BEHAVIOUR_FIGHT | BEHAVIOUR_MAGIC)) &&
             D > kMoveToThreshold)
      ORV_NPC_MoveToTarget(io, io->target);
    has_path = measure(&D, &Dn, &R1, &R2);
  }

  // The movement animation.
  const bool at_target = npc->reached_target != 0;
  if (!has_path && (b & BEHAVIOUR_FLEE)) {
    if (!NPC_Plays(io, 0, A.wait)) NPC_Switch(io, 0, A.wait, false, NPC_MISSING_KEEPS_LAYER);
  } else if (!(b & BEHAVIOUR_FRIENDLY)) {
    if (!at_target) {
      if ((io->target != -2 || (b & (BEHAVIOUR_WANDER_AROUND | BEHAVIOUR_FLEE | BEHAVIOUR_GO_HOME))) && has_path &&
          !PlaysAny(io, {A.walk, A.fight_walk_forward, A.run, A.walk_sneak}) && !NPC_PlaysAction(io)) {
        npc->fight_walk_timer = 0;
        NPC_Switch(io, 0, D > kRunDistance || !fight ? ModeAnimation(io, npc, D) : A.fight_walk_forward, true, NPC_MISSING_KEEPS_LAYER);
      }
    } else if (!(b & (BEHAVIOUR_FIGHT | BEHAVIOUR_DISTANT | BEHAVIOUR_MAGIC)) || !HasAnim(io, A.fight_wait)) {
      if (NPC_Plays(io, 0, A.fight_walk_forward)) {
        NPC_Switch(io, 0, A.wait, true, NPC_MISSING_KEEPS_LAYER);
      } else if (PlaysAny(io, {A.walk, A.run, A.walk_sneak})) {
        l0.flags &= ~ANIM_LOOP;
        if (Now() - npc->reached_time > 500) NPC_Switch(io, 0, A.wait, false, NPC_MISSING_KEEPS_LAYER);
      } else if (l0.cur_anim && NPC_Ended(io, 0) && !(l0.flags & ANIM_LOOP) && !NPC_PlaysAction(io) &&
                 !PlaysAny(io, {A.wait, A.fight_wait})) {
        NPC_Switch(io, 0, A.wait, false, NPC_MISSING_KEEPS_LAYER);
      }
    } else if (!PlaysAny(io, {A.fight_wait, A.fight_walk_forward, A.fight_walk_backward, A.fight_strafe_left,
                              A.fight_strafe_right})) {
      NPC_Switch(io, 0, A.fight_wait, true, NPC_MISSING_KEEPS_LAYER);
    }
  }

  // Running, and a finished "WAIT" restarted.
  if (npc->move_mode == 1 && D > kRunDistance && NPC_Plays(io, 0, A.fight_walk_forward) && HasAnim(io, A.run))
    NPC_Switch(io, 0, A.run, true, NPC_MISSING_KEEPS_LAYER);
  if (NPC_Plays(io, 0, A.wait) && NPC_Ended(io, 0)) NPC_Switch(io, 0, A.wait, false, NPC_MISSING_KEEPS_LAYER);

  // Turning.
  const bool turnable = (NPC_Plays(io, 0, A.wait) && l0.ctime == 0) || !l0.cur_anim ||
                        PlaysAny(io, {A.fight_wait, A.fight_walk_forward, A.fight_walk_backward, A.fight_strafe_left,
                                      A.fight_strafe_right, A.walk, A.run, A.walk_sneak});
  if (turnable && !GameClock.held && !NPC_PlaysAction(io)) {
    if (b & BEHAVIOUR_STARE_AT) ORV_NPC_FaceTarget(io);
    else ORV_NPC_TurnToTarget(io);
  }

  Move(io, npc);

  // Stuck: asking again.
  has_path = measure(&D, &Dn, &R1, &R2);
  if (npc->stuck_counter > kStuckLimit) {
    if (!npc->pathfinder_busy && R1 < D) ORV_NPC_MoveToTarget(io, has_path ? npc->path_target : io->target);
    npc->stuck_counter = 0;
    has_path = measure(&D, &Dn, &R1, &R2);
  }

  // Re-pathing after a target that moved away from the path's end.
  if (frame_slice < 1 && !npc->pathfinder_busy && !(npc->path_flags & 0x6) && has_path &&
      (b & BEHAVIOUR_MOVE_TO) && !(b & BEHAVIOUR_FLEE)) {
    if (IO_RECORD* end = ORV_INTERACTIVE_Get(npc->path_target)) {
      COLLISION_CYLINDER cyl;
      ORV_COLLISION_GetIOCylinder(io, &cyl);
      const s32 nearest = ORV_NPC_NearestAnchor(&end->position, &cyl);
      const s32 last = npc->path_nodes[npc->path_node_count - 1];
      if (nearest >= 0 && nearest != last && active_background &&
          HOLVA_Distance(&active_background->anchors[nearest].pos, &active_background->anchors[last].pos) > 200.0f) {
        ORV_NPC_MoveToTarget(io, npc->path_target);
        has_path = measure(&D, &Dn, &R1, &R2);
      }
    }
  }

  if (!npc->pathfinder_busy) {
    // A fleeing character's path target is what it flees: near it is where the flight
    // starts, not its end. Its path ends past its last node.
    const float to_end = (b & BEHAVIOUR_FLEE) ? D : has_path ? ORV_NPC_DistanceToTarget(io) : D;
    const bool node_left = has_path ? R1 < Dn : R1 < D;
    if (node_left && R2 < to_end) {
      // Not arrived.
      if (npc->reached_target) {
        NPC_Send(io, ORV_INTERACTIVE_Get(io->target), SM_LOSTTARGET, "");
        npc->reached_target = 0;
      }
      if (has_path || !(b & BEHAVIOUR_FLEE) || (b & (BEHAVIOUR_WANDER_AROUND | BEHAVIOUR_GO_HOME))) {
        s32 wanted = -1;
        if (io->target == -2) {
          wanted = A.wait;
        } else if (D > kRunDistance || !fight || npc->move_mode == 1) {
          wanted = ModeAnimation(io, npc, D);
        } else {
          npc->fight_walk_timer = static_cast<u16>(std::min(65535.0f, npc->fight_walk_timer + FrameDelta));
          if (npc->fight_walk_timer >= 600) {
            npc->fight_walk_timer = 0;
            wanted = A.fight_walk_forward;
          }
        }
        if (wanted >= 0 && PlaysAny(io, {A.wait, A.fight_wait}) && !NPC_PlaysAction(io)) NPC_Switch(io, 0, wanted, true, NPC_MISSING_KEEPS_LAYER);
      }
    } else {
      if (has_path && R2 >= to_end) {
        // Arrived at the path's end.
        ORV_NPC_FreePathList(io);
        npc->pathfinder_busy = 0;
        if (NPC_Plays(io, 0, A.fight_walk_forward)) NPC_Switch(io, 0, A.wait, true, NPC_MISSING_KEEPS_LAYER);
        has_path = false;
      }
      if (!has_path) {
        if (!npc->reached_target) {
          if (NPC_Ended(io, 1)) io->layers[1].cur_anim = nullptr;
          Arrive(io, npc, self, "");
        }
      } else {
        // At the current node: on along the path.
        npc->current_node += std::max(1, ORV_NPC_PathShortcut(io));
        if (npc->current_node >= npc->path_node_count) {
          ORV_NPC_FreePathList(io);
          if ((b & BEHAVIOUR_FLEE) && !npc->pathfinder_busy) NPC_Send(io, nullptr, 0, "", "FLEE_END");
          if (!(npc->path_flags & 0x4) || npc->pathfinder_busy) {
            io->target = npc->path_target;
            ORV_INTERACTIVE_ComputeTargetPos(io, static_cast<s32>(FrameDelta));
            if (std::fabs(io->target_position.y - io->position.y) > 200.0f) npc->path_node_count = -2;
          } else if (io->target != self) {
            npc->reached_target = 1;
            npc->reached_time = Now();
            NPC_Send(io, ORV_INTERACTIVE_Get(io->target), SM_REACHEDTARGET, "FAKE");
            io->target = self;
          }
        }
      }
    }
  }

  // Close by: the fight moves.
  if (D < kCloseDistance) {
    if (!fight || (b & BEHAVIOUR_FLEE)) {
      if (NPC_Ended(io, 1)) io->layers[1].cur_anim = nullptr;
    } else {
      ORV_NPC_KeepFightReady(io);
    }
  }
  ORV_NPC_DecideStrike(io, R2);
  if (!l0.cur_anim) {
    if (b & (BEHAVIOUR_FIGHT | BEHAVIOUR_DISTANT | BEHAVIOUR_MAGIC)) NPC_Switch(io, 0, A.fight_wait, true, NPC_MISSING_KEEPS_LAYER);
    else NPC_Switch(io, 0, A.wait, false, NPC_MISSING_KEEPS_LAYER);
  }
  io->previous_position = io->position;
}
