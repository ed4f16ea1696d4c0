// The fit of a cylinder onto the floor under the step rules, the cylinder mover with its
// step-ups and slides, and the lift that elevators give to what stands on them.
#include <algorithm>
#include <cmath>

#include "app/base/player_record.h"
#include "engine/objects/object.h"
#include "engine/background/queries.h"
#include "game/characters/collision/collision.h"
#include "game/characters/collision/collision_internal.h"
#include "game/characters/player/player_movement.h"
#include "game/objects/table/objects.h"

namespace {

// Lifts the copy by the contact found until nothing sinks into it any more: false when it
// has not cleared after COLLIDE_MAX_LIFTS lifts (it counts as blocked), or once the total
// lift (from `base`) is below `refused`, where the step rules refuse it whatever follows.
bool LiftUntilFree(COLLISION_CYLINDER* copy, float first, IO_RECORD* io, u32 flags, float base = 0.0f,
                   float refused = -1e30f) {
  float lift = first;
  for (int i = 0; i < COLLIDE_MAX_LIFTS; ++i) {
    copy->origin.y += lift;
    if (copy->origin.y - base < refused) return false;
    lift = ORV_COLLISION_CylinderCollide(copy, io, flags);
    if (!(lift < 0.0f)) return true;
  }
  return false;
}

// A copy of the cylinder lifted by b with its radius scaled floats more than 50 above the
// floor, and one wider raised 30 more sinks in: the cylinder hangs on an edge.
bool HangsOnEdge(const COLLISION_CYLINDER* cyl, float b, IO_RECORD* io, u32 flags, float narrow, float wide) {
  COLLISION_CYLINDER thin = *cyl;
  thin.origin.y += b;
  thin.radius *= narrow;
  if (!(ORV_COLLISION_CylinderCollide(&thin, io, flags | COLLIDE_SILENT) > 50.0f)) return false;
  COLLISION_CYLINDER broad = *cyl;
  broad.origin.y += b - 30.0f;
  broad.radius *= wide;
  return ORV_COLLISION_CylinderCollide(&broad, io, flags | COLLIDE_SILENT) < 0.0f;
}

// The step limit of a move (flag 0x40) without and with a character touched: a lift below
// it is refused.
float StepLimit(const COLLISION_CYLINDER* cyl, IO_RECORD* io, u32 flags, bool touching) {
  if (touching) return cyl->height * 0.5f;
  if (!io || ((flags & COLLIDE_PLAYER) && player.jump_state != 0)) return 0.0f;
  const NPC_DATA* npc = IO_Npc(io);
  const float stuck = npc ? npc->stuck_counter : 0.0f;
  const bool on_path = npc && npc->path_node_count > 0 && npc->current_node < npc->path_node_count;
  return (on_path ? -65.0f : -55.0f) - stuck;
}

// The step rules of a move (flags 0x40 and 0x80): false refuses the lift b (negative).
bool StepAllowed(const COLLISION_CYLINDER* cyl, IO_RECORD* io, u32 flags, float b) {
  if ((flags & COLLIDE_STEP_LIMIT) && StepLimit(cyl, io, flags, npc_contact) > b) return false;
  if (!io || !(flags & COLLIDE_PLAYER) || !(b < 0.0f)) return true;
  if (flags & COLLIDE_SILENT) return !HangsOnEdge(cyl, b, io, flags, 0.7f, 1.4f);
  if (ORV_COLLISION_ClimbRefuses(io, b, HOLVA_Length(&substep_move))) return false;
  return !HangsOnEdge(cyl, b, io, flags, 0.65f, 1.45f);
}

// One attempt of the mover: the cylinder moved by (dx, dy, dz) fitted; a slide's attempt
// puts the object's climb accumulator back when it fails.
bool TryAt(const COLLISION_CYLINDER& from, float dx, float dy, float dz, IO_RECORD* io, u32 flags,
           COLLISION_CYLINDER* out, bool keep_climb = false) {
  NPC_DATA* npc = keep_climb ? IO_Npc(io) : nullptr;
  const float saved = npc ? npc->climb_accumulator : 0.0f;
  *out = from;
  out->origin = {from.origin.x + dx, from.origin.y + dy, from.origin.z + dz};
  if (ORV_COLLISION_FitCylinderToFloor(out, io, flags)) return true;
  if (npc) npc->climb_accumulator = saved;
  return false;
}

}  // namespace

bool ORV_COLLISION_MayClimb(const IO_RECORD* io) {
  const NPC_DATA* npc = IO_Npc(io);
  return npc && npc->climb_accumulator < static_cast<float>(CLIMB_ACCUMULATOR_CAP);
}

bool ORV_COLLISION_ClimbRefuses(IO_RECORD* io, float b, float step_length) {
  NPC_DATA* npc = IO_Npc(io);
  const float cap = static_cast<float>(CLIMB_ACCUMULATOR_CAP);
  if (player.jump_state != 0 || b < -55.0f) {
    if (npc) npc->climb_accumulator = cap;
    return true;
  }
  if (npc) npc->climb_accumulator = std::min(cap, npc->climb_accumulator + std::fabs(b) * 0.5f / std::max(1.0f, step_length));
  return false;
}

s32 ORV_COLLISION_FitCylinderToFloor(COLLISION_CYLINDER* cyl, IO_RECORD* io, u32 flags) {
  const COLLISION_OBJECTS_SCOPE objects;
  last_contact_npc = nullptr;
  float b = ORV_COLLISION_CylinderCollide(cyl, io, flags);
  if ((flags & COLLIDE_ZERO_FITS) && b == 0.0f) return 1;
  if (b >= 0.0f) {
    if (flags & COLLIDE_WRITE_Y) cyl->origin.y += b;
    return 1;
  }
  if (!(b < 0.0f)) return 0;  // NaN: nothing sound to stand on
  if (!(flags & COLLIDE_NO_LIFT)) {
    // During a move with the step limit, a lift beyond both limits is refused at once: the
    // lifts left could only make it higher.
    float refused = -1e30f;
    if (mover_active && (flags & COLLIDE_STEP_LIMIT))
      refused = std::min(StepLimit(cyl, io, flags, false), StepLimit(cyl, io, flags, true));
    COLLISION_CYLINDER copy = *cyl;
    if (!LiftUntilFree(&copy, b, io, flags, cyl->origin.y, refused)) return 0;
    b = copy.origin.y - cyl->origin.y;
  }
  if (mover_active) {
    if (!StepAllowed(cyl, io, flags, b)) return 0;
  } else if (b < -45.0f) {
    return 0;
  }
  if ((flags & COLLIDE_REFUSE_LIFT_40) && b < -40.0f) {
    if (flags & COLLIDE_WRITE_Y) cyl->origin.y += b;
    return 0;
  }
  COLLISION_CYLINDER copy = *cyl;
  copy.origin.y += b;
  const float again = ORV_COLLISION_CylinderCollide(&copy, io, flags);
  if (!(again < 0.0f)) {
    cyl->origin.y = copy.origin.y;
    return 1;
  }
  if ((flags & COLLIDE_WRITE_Y) && LiftUntilFree(&copy, again, io, flags)) cyl->origin.y = copy.origin.y;
  return 0;
}

s32 ORV_COLLISION_MoveCylinder(IO_PHYSICS_BLOCK* block, IO_RECORD* io, float step, u32 flags) {
  mover_active = true;
  platform_inside = climb_contact = false;
  moved_straight = true;
  struct EndOfMove {
    ~EndOfMove() { mover_active = false; }
  } end_of_move;
  const COLLISION_OBJECTS_SCOPE objects;
  if (!block) return 0;
  HOLVA_VEC3 dir;
  HOLVA_VecSub(&dir, &block->target, &block->start);
  const float length = HOLVA_Length(&dir);
  if (!(length >= 0.1f)) return length == 0.0f ? 1 : 0;
  if (!std::isfinite(length) || !(step > 0.0f)) return 0;  // no sub-step would shorten the way
  dir = {dir.x / length, dir.y / length, dir.z / length};
  const bool fine = flags & COLLIDE_FINE_SLIDE;
  const float turn = fine ? 10.0f : 30.0f, widest = fine ? 70.0f : 90.0f;
  float remaining = length;
  for (int sub = 0; sub < 100 && remaining > 0.0f; ++sub) {
    const float len = std::min(step, remaining);
    remaining -= len;
    substep_move = {dir.x * len, dir.y * len, dir.z * len};
    last_contact_npc = nullptr;
    COLLISION_CYLINDER next;
    if (flags & COLLIDE_REFUSE_INVALID) {
      next = block->cyl;
      next.origin = {next.origin.x + substep_move.x, next.origin.y + substep_move.y, next.origin.z + substep_move.z};
      if (Cyl_AboveInvalidZone(&next)) return 0;
    }
    if (TryAt(block->cyl, substep_move.x, substep_move.y, substep_move.z, io, flags, &next)) {
      block->cyl = next;
    } else if (dir.x == 0.0f && dir.z == 0.0f) {
      return 1;
    } else if ((flags & COLLIDE_VERTICAL_FIRST) && TryAt(block->cyl, 0, substep_move.y, 0, io, flags, &next)) {
      block->cyl = next;
    } else {
      moved_straight = false;
      bool slid = false;
      for (float a = turn; a <= widest && !slid; a += turn) {
        float px, pz, mx, mz;
        ORV_COLLISION_RotateXZ(dir.x, dir.z, a, &px, &pz);
        ORV_COLLISION_RotateXZ(dir.x, dir.z, 360.0f - a, &mx, &mz);
        COLLISION_CYLINDER plus, minus;
        const bool plus_fits = TryAt(block->cyl, px * len, dir.y * len, pz * len, io, flags, &plus, true);
        const bool minus_fits = TryAt(block->cyl, mx * len, dir.y * len, mz * len, io, flags, &minus, true);
        if (plus_fits || minus_fits) {
          block->cyl.origin = plus_fits ? plus.origin : minus.origin;
          remaining -= len;  // a slide costs its length twice
          slid = true;
        }
      }
      if (!slid) {
        block->velocity = {0, 0, 0};
        return 0;
      }
    }
    if ((flags & COLLIDE_KEEP_HEIGHT) && std::fabs(block->cyl.origin.y - block->start.y) > 30.0f) return 0;
  }
  return 1;
}

void ORV_COLLISION_PushIOsFromMovingObject(IO_RECORD* io, float dy) {
  if (!io || !io->mesh || dy == 0.0f || !std::isfinite(dy)) return;
  const HV3DOBJ* mesh = io->mesh;
  if (mesh->vertexlist3.empty()) return;
  float top = mesh->vertexlist3[0].pos.y, bottom = top;
  for (const OBJ_VERTEX& v : mesh->vertexlist3) top = std::min(top, v.pos.y), bottom = std::max(bottom, v.pos.y);
  for (s32 i = 0; i < interactive_table.count; ++i) {
    IO_RECORD* o = interactive_table.io[i];
    if (!o || o == io || (o->object_flags & (IO_NO_COLLISIONS | IO_FIX | IO_CAMERA | IO_MARKER)) ||
        o->presence != IO_IN_SCENE || !o->mesh)
      continue;
    if (!(ORV_COLLISION_HorizontalFast(o->position, io->position) <= 450.0f)) continue;
    const bool is_player = i == 0;
    const float foot = is_player ? player.pos[1] + 170.0f : o->position.y;
    if (!(foot <= bottom && (foot >= top || (dy > 0.0f && foot >= top - 20.0f)))) continue;
    const float x = is_player ? player.pos[0] : o->position.x, z = is_player ? player.pos[2] : o->position.z;
    if (!ORV_COLLISION_FaceOutlineHolds(mesh, mesh->vertexlist3, {0, 0, 0}, 1.1f, x, z)) continue;
    if (is_player) {
      COLLISION_CYLINDER c{{player.pos[0], 0, player.pos[2]}, PLAYER_CYLINDER_RADIUS, -170.0f};
      // The move target the player's movement walks to rides with him.
      if (dy <= 0.0f) {
        player.pos[1] += dy;
        player_move.target.y += dy;
        c.origin.y = player.pos[1] + 170.0f + dy;
        const float r = ORV_COLLISION_CylinderCollide(&c, o, 0);
        if (r < 0.0f) player.pos[1] += r + dy;
      } else {
        c.origin.y = player.pos[1] + 170.0f + dy;
        if (ORV_COLLISION_CylinderCollide(&c, o, 0) >= 0.0f) {
          player.pos[1] += dy;
          player_move.target.y += dy;
        }
      }
    } else if (dy <= 0.0f) {
      o->position.y += dy;
    } else {
      COLLISION_CYLINDER c;
      ORV_COLLISION_GetIOCylinder(o, &c);
      c.origin.y += dy;
      if (ORV_COLLISION_CylinderCollide(&c, o, 0) >= 0.0f) o->position.y += dy;
    }
  }
}
