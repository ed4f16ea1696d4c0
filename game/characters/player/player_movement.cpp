// The player's movement passes: jump requests and take-off, levitation, the ground and fall
// tests, landing and fall damage, the walking speed, forces, gravity and lava, integration,
// the cylinder move with climbing, footsteps and the light at the player.
#include "game/characters/player/player_movement.h"

#include <algorithm>
#include <cmath>

#include "app/base/frame_times.h"
#include "app/base/game_clock.h"
#include "app/base/player_record.h"
#include "app/sound/speech.h"
#include "engine/animation/animation.h"
#include "engine/background/queries.h"
#include "engine/lights/light_at_point.h"
#include "game/characters/player/attractors.h"
#include "game/characters/character_services.h"
#include "game/characters/collision/collision.h"
#include "game/characters/damage/damage.h"
#include "game/characters/physics/material_sounds.h"
#include "game/characters/npc/perception.h"
#include "game/characters/player/player.h"
#include "game/magic/active_spells.h"
#include "game/magic/particle_pool.h"
#include "game/magic/combat_effects.h"
#include "game/magic/spell_services.h"
#include "game/objects/table/io_record.h"
#include "game/objects/object_hooks.h"
#include "game/objects/table/objects.h"

PLAYER_PHYSICS player_physics;
PLAYER_MOVEMENT player_move;

namespace {

constexpr float kRadius = 52.0f;
constexpr float kFeet = 170.0f;
constexpr float kFallDamageFreeHeight = 400.0f;
constexpr float kFallDamagePerUnit = 0.06666667f;
constexpr u32 kJumpWindowMs = 350;
constexpr float kPassMs = 25.0f;

// The record stores the eye, but collision cylinders stand on the feet. As y grows downwards, the
// feet are at plus 170.
HOLVA_VEC3 Feet() { return {player.pos[0], player.pos[1] + kFeet, player.pos[2]}; }
HOLVA_VEC3 Eye() { return {player.pos[0], player.pos[1], player.pos[2]}; }
void SetEye(const HOLVA_VEC3& p) { player.pos[0] = p.x, player.pos[1] = p.y, player.pos[2] = p.z; }
COLLISION_CYLINDER Cylinder(const HOLVA_VEC3& at, float radius, float height) { return {at, radius, height}; }
bool EditingMode() { return ORV_OBJECTS_Hooks().editing_mode(); }
u32 Now() { return ORV_TIME_GetUInt(); }

bool SpellOnPlayer(s32 type) { return ORV_SPELLS_GetSpellOn(ORV_INTERACTIVE_Get(0), type) >= 0; }
void EndLevitation() {
  for (ACTIVE_SPELL& s : active_spells)
    if (s.exist && s.type == SPELL_LEVITATE && (s.caster == 0 || s.target == 0)) s.ttl = 0;
}

// Damage of a fall that went more than 400 units down; none for less.
void FallDamage(float new_start) {
  // One point for every 15 units beyond the free 400: a fall from 100 to 700 gives (600 - 400) /
  // 15, about 13.3.
  const float damage = (player.pos[1] - player_move.fall_start_height - kFallDamageFreeHeight) * kFallDamagePerUnit;
  if (damage <= 0) return;
  // The start moves and its time is cleared before the damage is dealt, so the same drop is not
  // charged twice.
  player_move.fall_start_height = new_start;
  player_move.fall_start_time = 0;
  ORV_DAMAGE_DamagePlayer(damage, DAMAGE_KIND_GENERIC, -1);
  ORV_DAMAGE_DamageEquipment(damage);
}

void TakeOffRequest(IO_RECORD* io) {
  PLAYER_MOVEMENT& m = player_move;
  if ((player.move_flags & PLAYER_MOVE_CROUCH) || player.cylinder_height > PLAYER_STANDING_HEIGHT) {
    const COLLISION_CYLINDER standing = Cylinder(Feet(), kRadius, PLAYER_STANDING_HEIGHT);
    // A negative answer from the collision test means that the cylinder does not fit there, here
    // and in the tests below.
    if (ORV_COLLISION_CylinderCollide(&standing, io, COLLIDE_SILENT) >= 0) {
      player.move_flags &= ~PLAYER_MOVE_CROUCH;
      player.cylinder_height = PLAYER_STANDING_HEIGHT;
    } else {
      m.jump_request = 0;  // no room to stand up: the crouch stays
      return;
    }
  }
  if (!ORV_PLAYER_CanJump()) {
    m.jump_request = 0;
    return;
  }
  const u32 now = Now();
  // The first comparison keeps the unsigned difference from wrapping when the request's time lies
  // ahead of the clock.
  if (now >= m.jump_request && now - m.jump_request <= kJumpWindowMs) {
    m.jump_request = 0;
    const HOLVA_VEC3 eye = Eye();
    ORV_NPC_EmitAudibleSound(&eye, io, 1.0f, 1.0f);
    ORV_SPEECH_Speak(io, "[Player_Jump]", 0, 0, 0);
    // Firm ground must go, or Integrate would hold the vertical speed to the floor.
    player.firm_ground = 0;
    player.jump_state = 1;
  }
}

// Levitation's taller cylinder; true while it holds the player (no gravity).
bool Levitation(IO_RECORD* io) {
  if (player.levitating) {
    if (player.cylinder_height != PLAYER_LEVITATING_HEIGHT) {
      const float before = player.cylinder_height;
      const COLLISION_CYLINDER tall = Cylinder(Feet(), kRadius, PLAYER_LEVITATING_HEIGHT);
      // The height is raised before the room is tested and put back if the taller cylinder does
      // not fit. The final test of this function reads the height, not the levitating flag, so a
      // player without room keeps his gravity.
      player.cylinder_height = PLAYER_LEVITATING_HEIGHT;
      if (ORV_COLLISION_CylinderCollide(&tall, io, 0) < 0) {
        player.cylinder_height = before;
        EndLevitation();
      }
    }
  } else if (player.cylinder_height == PLAYER_LEVITATING_HEIGHT) {
    player.cylinder_height = PLAYER_STANDING_HEIGHT;
  }
  if (player.cylinder_height != PLAYER_LEVITATING_HEIGHT) return false;
  player.move_flags &= ~PLAYER_MOVE_CROUCH;
  player.climbing = 0;
  return true;
}

// The pass speed factor of the landing: half for 300 ms, then up to full at 600 ms.
float LandingFactor() {
  const float since = GameClock.game_time - player_move.landing_time;
  if (since < 0 || since >= 600) return 1.0f;
  if (since < 300) return 0.5f;
  // At 375 ms this gives 0.5 + 75 / 300 = 0.75. The sum reaches 1 at 450 ms and the minimum holds
  // it there.
  return std::min(1.0f, 0.5f + (since - 300) * 0.0033333334f);
}

// Answers the distance for t ms, as base units per period ms. Each block replaces the one before:
// levitation overrides the animation's own speed, and a jump overrides both. An animation covering
// 150 units in 1000 ms gives 3.75 for a 25 ms pass after the landing factor is back at 1.
float PassSpeed(const IO_RECORD* io, bool held, float t) {
  float base = 100, period = 1000;
  if (io) ORV_PLAYER_AnimationSpeed(&io->layers[0], &base, &period);
  if (held && !player.climbing) base = 70, period = 1000;
  if (player.jump_state != 0) {
    period = 1000;
    base = 10;
    if (player.move_flags & PLAYER_MOVE_FORWARD) base = 420;
    else if (player.move_flags & (PLAYER_MOVE_LEFT | PLAYER_MOVE_RIGHT)) base = 140;
    // Tested last, so backward lowers the jump speed to 40 even when forward is requested too.
    if (player.move_flags & PLAYER_MOVE_BACKWARD) base = 40;
  }
  return LandingFactor() * base / period * t;
}

void Lava(IO_RECORD* io, HOLVA_VEC3 feet) {
  float height = 0;
  // The search starts 150 below the eye, which is 20 above the feet, so a surface slightly higher
  // than the feet is still found.
  const BKG_POLY* poly = HOLVA_GetPolyBelow(player.pos[0], player.pos[1] + 150.0f, player.pos[2], &height);
  if (!poly || !(poly->type & BKG_LAVA)) return;
  const float distance = std::fabs(height - feet.y);
  if (distance > 30) return;
  // The damage is 0.1 per ms of the frame, fading with distance: touching the lava counts in full,
  // 15 units away half, 30 units nothing. A 20 ms frame at 15 units asks for 1 point before fire
  // protection.
  const float damage = ORV_SPELLS_ApplyFireProtection(io, FrameDelta * 10 * 0.01f * (1 - distance * 0.033333335f));
  ORV_DAMAGE_DamagePlayer(damage, DAMAGE_KIND_FIRE, 0);
  ORV_DAMAGE_DamageEquipment(damage);
  ORV_PARTICLES_SpawnBodySmoke(&feet, 1.0f, io);
}

void Integrate(IO_RECORD* io, float t) {
  HOLVA_VEC3& v = player_physics.block.velocity;
  HOLVA_VEC3& forces = player_physics.forces;
  // Drag acts on the horizontal speed only. A 25 ms pass keeps 0.775 of it, and from about 111 ms
  // the factor is cut to zero, since a negative one would reverse the motion.
  float k = 1 - t * 0.009f;
  if (k < 0.001f) k = 0;
  v.x *= k, v.z *= k;
  if (std::fabs(v.x) < 0.001f) v.x = 0;
  if (std::fabs(v.z) < 0.001f) v.z = 0;
  HOLVA_VEC3 pull{0, 0, 0};
  if (io) ORV_ATTRACTOR_ComputePull(io, &pull);
  forces.x += player_push[0] + pull.x, forces.y += player_push[1] + pull.y, forces.z += player_push[2] + pull.z;
  // Pushes are used up here, so each acts in a single integration.
  player_push[0] = player_push[1] = player_push[2] = 0;
  v.x += forces.x * t, v.y += forces.y * t, v.z += forces.z * t;
  if (player.climbing) {
    // Climbing sets the vertical speed outright instead of adding to it: a 25 ms pass gives 5
    // units up or down, and backward wins if both are requested.
    if (player.move_flags & PLAYER_MOVE_FORWARD) v.y = -0.2f * t;
    if (player.move_flags & PLAYER_MOVE_BACKWARD) v.y = 0.2f * t;
  }
  float floor = 0;
  const bool has_floor = HOLVA_GetPolyBelowB(player.pos[0], player.pos[1], player.pos[2], &floor);
  // On firm ground (feet at most 30 above the floor under the eye) the player does not fall,
  // but still comes down the rest of the way onto that floor: stopping dead would leave him
  // standing in the air after walking off a ledge lower than 30.
  if (player.firm_ground && !player.climbing)
    v.y = has_floor ? std::clamp(v.y, 0.0f, std::max(0.0f, floor - Feet().y)) : 0.0f;
  // With no floor below, or a floor at or above the eye, the vertical speed is dropped, so the
  // player does not sink where nothing could catch him.
  if (!has_floor || (floor <= player.pos[1] && !player.climbing)) v.y = 0;
  forces = {0, 0, 0};
}

void SnapVisual(IO_RECORD* io) {
  if (NPC_DATA* npc = IO_Npc(io)) npc->visual_y = -99999.0f;
}

// The cylinder move towards feet + velocity; answers the moved distance.
void CylinderMove(IO_RECORD* io, bool held, bool ground_test_on, bool ground_test_before) {
  PLAYER_MOVEMENT& m = player_move;
  IO_PHYSICS_BLOCK& b = player_physics.block;
  const HOLVA_VEC3 feet = Feet();
  b.cyl = Cylinder(feet, kRadius, player.cylinder_height);
  b.start = feet;
  b.target = {feet.x + b.velocity.x, feet.y + b.velocity.y, feet.z + b.velocity.z};
  if (player.jump_state == 2) {
    // A negative progress marks a rise that has not started, and its clock starts with this first
    // pass.
    if (player.jump_progress < 0) {
      player.jump_progress = 0;
      player.jump_start_time = static_cast<s32>(Now());
    }
    // The rise is timed by the game clock and completes in 200 ms. Each pass adds only the share
    // since the last one: from 50 ms to 75 ms the progress goes from 0.25 to 0.375, an eighth of
    // PLAYER_JUMP_HEIGHT.
    const float p = std::clamp((static_cast<s32>(Now()) - player.jump_start_time) * 0.005f, 0.0f, 1.0f);
    const float rise = (p - player.jump_progress) * PLAYER_JUMP_HEIGHT;
    b.target.y -= rise;
    m.jump_rise += rise;
    player.jump_progress = p;
  }
  const u32 flags = player.climbing ? 0x98u : (held ? 0x89u : 0x88u);
  const s32 moved = ORV_COLLISION_MoveCylinder(&b, io, 40.0f, flags);
  if (!moved && !player.climbing) {
    // Blocked in the air for two passes running: the sideways motion is dropped so that the forces
    // do not keep pressing him against the obstacle.
    if (!ground_test_on && !ground_test_before) {
      b.velocity.x = b.velocity.z = 0;
      player_physics.forces.x = player_physics.forces.z = 0;
      if (m.fall_start_time && player.pos[1] - m.fall_start_height > kFallDamageFreeHeight)
        FallDamage((2 * m.fall_start_height + player.pos[1]) / 3);
    }
    // A blocked jump or fall is tried again straight up or down, so a wall stops only the sideways
    // part. The cylinder, start and target are set afresh because the first attempt worked on the
    // same block.
    if (player.jump_state > 0 && b.target.y != b.start.y) {
      b.cyl = Cylinder(feet, kRadius, player.cylinder_height);
      b.start = feet;
      b.target = {feet.x, b.target.y, feet.z};
      ORV_COLLISION_MoveCylinder(&b, io, 40.0f, flags);
      SnapVisual(io);
    }
  }
  if (climb_contact) player.climbing = 1;
  if (player.climbing) {
    const u32 other = player.move_flags & ~(PLAYER_MOVE_FORWARD | PLAYER_MOVE_BACKWARD);
    // Any request besides forward and backward lets go, except turning on its own. Backward that
    // cannot move, as at the foot of the climb, lets go too.
    if ((other && player.move_flags != PLAYER_MOVE_TURN) ||
        ((player.move_flags & PLAYER_MOVE_BACKWARD) && !moved)) {
      player.climbing = 0;
    } else {
      // Holding on ends a jump or fall and moves the fall's start to the present height, so the
      // climb itself does not count as a drop.
      player.jump_state = 0;
      m.fall_start_height = player.pos[1];
      player.falling = 0;
      m.fall_start_time = 0;
    }
  }
  if (player.jump_state == 2) player.climbing = 0;
  // The collision move works on the feet, so its result is turned back into an eye position.
  m.target = {b.cyl.origin.x, b.cyl.origin.y - kFeet, b.cyl.origin.z};
}

void LightTail() {
  const u32 c = HOLVA_LightAtPoint(player.pos[0], player.pos[1] + 90.0f, player.pos[2]);
  const float r = static_cast<float>((c >> 16) & 0xFF), g = static_cast<float>((c >> 8) & 0xFF),
              bl = static_cast<float>(c & 0xFF);
  // The mean of the three channels less 15: 90, 60 and 30 give 45, while black gives -15.
  player.light = (r + g + bl) / 3.0f - 15.0f;
  float& s = player_move.smoothed_light;
  // The smoothed value rises by 0.125 per ms and sinks twice as fast. The minimum and maximum stop
  // it at the goal instead of letting it swing past.
  if (s < player.light) s = std::min(player.light, s + FrameDelta * 0.125f);
  else s = std::max(player.light, s - FrameDelta * 0.25f);
}

// The tail of every pass: the light at the player and the container panel's slide.
void Tail() {
  LightTail();
  ORV_PLAYER_SlideContainerPanel(FrameDelta);
}

void WalkTail(float moved) {
  PLAYER_MOVEMENT& m = player_move;
  if (m.target.x == player.pos[0] && m.target.y == player.pos[1] && m.target.z == player.pos[2]) moved = 0;
  if (m.physics && !EditingMode()) {
    // Crouched distance counts double, so a footstep comes after half the usual way.
    if (player.move_flags & PLAYER_MOVE_CROUCH) moved *= 2;
    m.step_distance += moved;
    if (player.jump_state == 0 && !player.falling && m.step_distance >= PLAYER_STEP_LENGTH) ORV_PLAYER_FootstepCheck();
  }
  // The record is written only now, because the steps above still compare the target with the old
  // position.
  SetEye(m.target);
}

}  // namespace

// The defaults are written first, so every early return leaves 100 units per 1000 ms. Otherwise
// the base is the straight length of the last frame's translation, and the period is the
// animation's duration.
void ORV_PLAYER_AnimationSpeed(const ANIM_LAYER* layer, float* base, float* period) {
  *base = 100, *period = 1000;
  const ANIM_CACHE_SLOT* slot = layer ? layer->cur_anim : nullptr;
  if (!slot) return;
  const s32 alt = layer->altidx_cur;
  if (alt < 0 || alt >= static_cast<s32>(slot->anims.size()) || !slot->anims[alt]) return;
  const float duration = slot->anims[alt]->anim_time;
  if (!(duration > 0)) return;  // an animation that lasts no time keeps the default speed
  HOLVA_VEC3 move{0, 0, 0};
  HOLVA_GetLastFrameTranslation(slot, alt, &move);
  *base = std::sqrt(move.x * move.x + move.y * move.y + move.z * move.z);
  *period = duration;
}

void ORV_PLAYER_FrameMovement() {
  IO_RECORD* io = ORV_INTERACTIVE_Get(0);
  if (player_move.locked || player_dead || !io) return;
  // A strong slowdown stops at zero; a negative factor would take time off the budget.
  float speed = std::max(0.0f, io->speed_factor + io->speed_modifier);
  if (rune_bonus_a) speed += 0.5f;  // the rune recogniser's two hidden speed states
  if (rune_bonus_b) speed += 1.5f;
  float budget = player_move.leftover + (FrameDelta > 0 ? FrameDelta * speed : 0);
  if (EditingMode()) budget = kPassMs;
  if (player.jump_state != 0) {
    // A jump runs in fixed 25 ms passes and carries the rest over: 10 left over plus a 50 ms frame
    // at speed 1 makes 60, so two passes run and 10 remain. Outside a jump a single pass takes the
    // whole budget.
    while (budget > kPassMs) {
      ORV_PLAYER_ManageMovement(kPassMs);
      budget -= kPassMs;
    }
    player_move.leftover = budget;
  } else {
    ORV_PLAYER_ManageMovement(budget);
    player_move.leftover = 0;
  }
}

void ORV_PLAYER_ManageMovement(float t) {
  PLAYER_MOVEMENT& m = player_move;
  IO_RECORD* io = ORV_INTERACTIVE_Get(0);
  // Runs before the tests below, so that they already see the new jump state.
  if (m.jump_request) TakeOffRequest(io);
  // Drains 1.2 per ms of the frame, 24 for a 20 ms frame, and stops at zero.
  if (NPC_DATA* npc = IO_Npc(io))
    npc->climb_accumulator = std::max(0.0f, npc->climb_accumulator - 12 * FrameDelta * 0.1f);

  if (EditingMode()) {
    player.firm_ground = 0;
    Tail();
    return;
  }
  // Without physics the player goes straight toward the target at 200 units per second, 4 units in
  // a 20 ms frame, with no collision test or gravity.
  if (!m.physics) {
    HOLVA_VEC3 d{m.target.x - player.pos[0], m.target.y - player.pos[1], m.target.z - player.pos[2]};
    const float length = std::sqrt(d.x * d.x + d.y * d.y + d.z * d.z);
    const float reach = FrameDelta * 0.001f * 200.0f;
    if (length > 0) m.target = {player.pos[0] + d.x / length * reach, player.pos[1] + d.y / length * reach,
                                player.pos[2] + d.z / length * reach};
    player.firm_ground = 0;
    SetEye(m.target);
    Tail();
    return;
  }

  const bool held = Levitation(io);
  const bool rising = player.jump_state == 2;
  IO_PHYSICS_BLOCK& b = player_physics.block;
  HOLVA_VEC3& v = b.velocity;
  if (!rising && !held) b.cyl.origin = Feet();

  // Ground test.
  COLLISION_CYLINDER probe = Cylinder(Feet(), kRadius, player.cylinder_height);
  // Tests 3 units lower: if the cylinder does not fit there, the ground is right under the feet.
  probe.origin.y += 3;
  const float below = ORV_COLLISION_CylinderCollide(&probe, io, 0);
  m.platform_contact = platform_inside;
  if (rising) {
    // While rising he counts as off the ground even close to the floor; otherwise the landing step
    // could end the jump as it begins.
    m.platform_contact = false;
    m.on_ground = false;
  } else {
    m.on_ground = below < 0;
    if (m.on_ground) {
      COLLISION_CYLINDER narrow = Cylinder(Feet(), kRadius - 30, player.cylinder_height);
      narrow.origin.y -= 4;
      ORV_COLLISION_CylinderCollide(&narrow, io, 0);
    }
  }
  m.last_eye_y = player.pos[1];

  // Falling test.
  COLLISION_CYLINDER edge = Cylinder(Feet(), kRadius, player.cylinder_height);
  edge.origin.y += 1;
  const float drop = ORV_COLLISION_CylinderCollide(&edge, io, COLLIDE_PLAYER | COLLIDE_SILENT);
  // A fall needs a downward speed above 15 and more than 80 units of free space, so steps and low
  // ledges do not start one. It also needs no platform, jump or levitation.
  if (drop > -5 && v.y > 15 && !m.platform_contact && !m.on_ground && player.jump_state == 0 && !player.levitating &&
      below > 80) {
    player.jump_state = 4;
    // The start is recorded only when falling comes on, so the height of the first moment is kept.
    if (!player.falling) {
      player.falling = 1;
      ORV_PLAYER_RecordFallStart();
    }
  } else if (!player.falling) {
    m.fall_start_time = 0;
  }
  if (player.jump_state != 0 && player.levitating) {
    // Levitation catches a jump or fall, and moving the start height here leaves the distance
    // already dropped uncharged.
    m.fall_start_height = player.pos[1];
    player.jump_state = 0;
    player.falling = 0;
    m.fall_start_time = 0;
  }

  // Landing.
  if (m.on_ground && !m.on_ground_before) {
    // Landing is the change from off the ground to on it between two passes. Standing still does
    // not come here again, and damage needs a recorded fall.
    player.jump_state = 0;
    if (m.fall_start_time && player.falling) {
      player.falling = 0;
      v.x = v.z = 0;
      player_physics.forces.x = player_physics.forces.z = 0;
      if (player.pos[1] - m.fall_start_height > kFallDamageFreeHeight) FallDamage(player.pos[1]);
    }
  }
  if (m.on_ground && !player.falling) m.fall_start_time = 0;

  // Forces towards the target.
  const float speed = PassSpeed(io, held, t);
  if (rising) {
    // The height gained in a jump comes from the timed rise in CylinderMove, so the target and
    // velocity must add nothing vertical.
    m.target.y = player.pos[1];
    v.y = 0;
  }
  HOLVA_VEC3 d{m.target.x - player.pos[0], m.target.y - player.pos[1], m.target.z - player.pos[2]};
  if (player.climbing) v.y *= 0.5f;
  const float length = std::sqrt(d.x * d.x + d.y * d.y + d.z * d.z);
  // The push has the same size whatever the distance to the target, since only the direction is
  // kept. Skipping a zero length avoids a division by zero.
  if (length > 0) {
    const float s = speed * 0.0125f / length;
    d = {d.x * s, d.y * s, d.z * s};
  }
  if (player.climbing) {
    v.x = v.z = 0;
    if (player.move_flags & PLAYER_MOVE_FORWARD) m.target.x = player.pos[0], m.target.z = player.pos[2];
    if (player.move_flags & PLAYER_MOVE_BACKWARD) d.x = d.z = 0;
  }
  player_physics.forces.x += d.x, player_physics.forces.y += d.y, player_physics.forces.z += d.z;
  if (player.jump_state != 0) SnapVisual(io);

  // Gravity and lava.
  if (!held && !rising && !m.platform_contact) {
    // Multiplied by the pass time in Integrate: 25 ms adds 2.5 to the downward speed, but only 0.5
    // once the fall is recognised.
    player_physics.forces.y += player.falling ? 0.02f : 0.1f;
    Lava(io, Feet());
  }

  Integrate(io, t);

  const bool still = std::fabs(v.x) < 0.001f && std::fabs(v.y) < 0.001f && std::fabs(v.z) < 0.001f &&
                     player.firm_ground && player.jump_state == 0;
  float moved = 0;
  // A player at rest on firm ground skips the collision move. The target is put on the eye,
  // because WalkTail copies it into the position.
  if (still) {
    m.target = Eye();
  } else {
    CylinderMove(io, held, m.on_ground, m.on_ground_before);
    const float dx = m.target.x - player.pos[0], dy = m.target.y - player.pos[1], dz = m.target.z - player.pos[2];
    moved = std::sqrt(dx * dx + dy * dy + dz * dz);
  }
  // Stored after the move, because CylinderMove and the landing test both need the previous pass's
  // answer.
  m.on_ground_before = m.on_ground;
  WalkTail(moved);
  Tail();
}

// A narrower cylinder measures the gap under the feet, and up to 20 units is accepted at once.
// Otherwise probes around the player look for a missing floor. This is more than a question:
// touching something climbable here starts the climb.
bool ORV_PLAYER_CanJump() {
  if (player_move.platform_contact || player.climbing) return true;
  IO_RECORD* io = ORV_INTERACTIVE_Get(0);
  const HOLVA_VEC3 feet = Feet();
  const COLLISION_CYLINDER narrow = Cylinder(feet, kRadius * 0.85f, player.cylinder_height);
  const float first = ORV_COLLISION_CylinderCollide(&narrow, io, COLLIDE_PLAYER | COLLIDE_SILENT);
  if (first <= 20) return true;
  for (s32 k = 0; k < 18; ++k) {
    // Eighteen probes 20 degrees apart go once round a circle of 20 units. The first with more
    // than 10 units of space decides: a jump is then allowed only if the gap measured first was at
    // most 50.
    const float a = static_cast<float>(k * 20) * HOLVA_DEG2RAD;
    const COLLISION_CYLINDER probe =
        Cylinder({feet.x - std::sin(a) * 20, feet.y, feet.z + std::cos(a) * 20}, kRadius, player.cylinder_height);
    if (ORV_COLLISION_CylinderCollide(&probe, io, COLLIDE_SILENT) > 10) {
      if (climb_contact) {
        player.climbing = 1;
        return true;
      }
      return first <= 50;
    }
  }
  return true;
}

void ORV_PLAYER_FootstepCheck() {
  IO_RECORD* io = ORV_INTERACTIVE_Get(0);
  if (SpellOnPlayer(SPELL_LEVITATE)) return;
  if (player_move.physics) {
    float volume = 1.0f, divisor = 1.0f;
    if (player.move_flags & PLAYER_MOVE_STEALTH) {
      // A stealth skill of 100 gives volume 0.94 and divisor 4.5; a skill of 50 gives 0.97 and
      // 2.75.
      const float stealth = player.full.skills[PLAYER_SKILL_STEALTH] / 100.0f;
      volume = 1.0f - stealth * 0.06f;
      divisor = 1.0f + 3.5f * stealth;
    }
    const HOLVA_VEC3 feet = Feet();
    ORV_NPC_PlayStepSound(io, &feet, volume, divisor);
    ++player_move.footsteps;
    player_move.last_step_volume = volume, player_move.last_step_divisor = divisor;
  }
  while (player_move.step_distance >= PLAYER_STEP_LENGTH) player_move.step_distance -= PLAYER_STEP_LENGTH;
}

void ORV_PLAYER_RecordFallStart() {
  player_move.fall_start_time = ORV_TIME_GetUInt();
  float height = 0;
  // The start is taken at the eye, because the fall tests compare it with the eye's height. With
  // no ground below, a fixed 50 is used.
  player_move.fall_start_height =
      HOLVA_GetPolyBelow(player.pos[0], player.pos[1], player.pos[2], &height) ? player.pos[1] : 50.0f;
}

void ORV_PLAYER_ResetMovementState() {
  player_move.fall_start_height = 50;
  // A zero time means that no fall is being measured, so the height set beside it is not charged.
  player_move.fall_start_time = 0;
  player.falling = 0;
}
