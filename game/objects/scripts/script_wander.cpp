// The random wander: an object vanishes in smoke and, a few seconds later, its wandering
// timer makes it reappear about 100 units beyond the place it aims at, on a free place of
// the floor; while no place is free the timer tries again at shorter and shorter intervals.
#include <cmath>

#include "engine/render/level_renderer.h"
#include "game/characters/collision/collision.h"
#include "game/characters/npc/npc.h"
#include "game/magic/spell_services.h"
#include "game/objects/lifecycle/object_lifecycle.h"
#include "game/objects/scripts/script_wander.h"
#include "game/objects/treat_zone/object_collision.h"
#include "game/objects/table/objects.h"
#include "game/objects/scripts/script_timers.h"
#include "game/objects/treat_zone/object_draw.h"
#include "platform/random/random.h"

namespace {
constexpr s32 kWanderWaitMin = 3000;  // ms hidden, and up to as much again
constexpr float kWanderAhead = 100.0f;
constexpr float kWanderTurn = 30.0f;  // the direction turns by up to this either way
constexpr s32 kWanderRetryMin = 100;  // the shortest retry interval, ms
constexpr s32 kWanderTurns = 10;

// Half way up the object's collision cylinder (its height is negative: upwards).
HOLVA_VEC3 Middle(const IO_RECORD* io) {
  return {io->position.x, io->position.y + ORV_COLLISION_GetIOCylinderHeight(io) * 0.5f, io->position.z};
}
}  // namespace

void ORV_INTERACTIVE_StartRandomWander(IO_RECORD* io) {
  if (!io || ORV_TIMER_FindForObject(io, TIMER_WANDER_NAME) >= 0) return;
  const s32 interval = kWanderWaitMin + static_cast<s32>(platform::random::RandUnit() * kWanderWaitMin);
  if (ORV_TIMER_Start(io, nullptr, TIMER_WANDER_NAME, 1, interval, -1, false) < 0) return;  // table full
  io->presence = IO_HIDDEN_WANDER;
  io->state_flags |= IO_STATE_INVISIBLE;
  io->room = -1;
  io->room_update |= 1;
  ORV_PARTICLES_SpawnOnObject(io, 10);
  ORV_PARTICLES_SpawnSmokeAt(&io->position, 3, 20, nullptr);
  const HOLVA_VEC3 middle = Middle(io);
  ORV_PARTICLES_SpawnSmokeAt(&middle, 3, 20, nullptr);
  ORV_BOOM_AddDefaultExplosion(&io->position);
  frame_slice = 0;
}

bool ORV_TIMER_RandomWander(SCRIPT_TIMER* timer) {
  IO_RECORD* io = timer->object;
  if (!ORV_INTERACTIVE_ValidIOAddress(io)) return true;  // its object is gone: the timer ends
  ORV_INTERACTIVE_ComputeTargetPos(io, 0);
  HOLVA_VEC3 dir{io->target_position.x - io->position.x, io->target_position.y - io->position.y,
                 io->target_position.z - io->position.z};
  const float length = std::sqrt(dir.x * dir.x + dir.y * dir.y + dir.z * dir.z);
  if (length > 0.0f) dir = {dir.x / length, dir.y / length, dir.z / length};
  const float turn = (platform::random::RandUnit() * 2.0f - 1.0f) * kWanderTurn * 3.14159265f / 180.0f;
  const float c = std::cos(turn), s = std::sin(turn);
  const HOLVA_VEC3 turned{dir.x * c + dir.z * s, dir.y, dir.z * c - dir.x * s};
  HOLVA_VEC3 place{io->target_position.x + turned.x * kWanderAhead, io->target_position.y + turned.y * kWanderAhead,
                   io->target_position.z + turned.z * kWanderAhead};
  if (!ORV_INTERACTIVE_FindFreePlace(io, &place)) {
    timer->interval = timer->interval / 2 < kWanderRetryMin ? kWanderRetryMin : timer->interval / 2;
    return false;
  }
  ORV_INTERACTIVE_Teleport(io, place, false);
  const HOLVA_VEC3 middle = Middle(io);
  ORV_PARTICLES_SpawnSmokeAt(&middle, 0, 3, nullptr);
  ORV_PARTICLES_SpawnOnObject(io, 20);
  ORV_BOOM_AddDefaultExplosion(&io->position);
  io->presence = IO_IN_SCENE;
  for (s32 i = 0; i < kWanderTurns; ++i) ORV_NPC_TurnToTarget(io);
  io->state_flags &= ~IO_STATE_INVISIBLE;
  timer->count = 1;
  return true;
}
