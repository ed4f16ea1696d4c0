// Readying and putting away the player's weapon, the end of a cast and of the shield, and the
// arrows: counting the bags' stacks and launching the shots.
#include <cmath>
#include <string>

#include "app/base/game_clock.h"
#include "app/base/interface_values.h"
#include "app/base/player_record.h"
#include "app/math/matrix.h"
#include "app/math/quat.h"
#include "app/sys/paths.h"
#include "engine/animation/animation.h"
#include "engine/objects/object.h"
#include "game/characters/inventory/equipment.h"
#include "game/characters/inventory/equipment_fight.h"
#include "game/characters/inventory/inventory.h"
#include "game/characters/physics/thrown_objects.h"
#include "game/magic/spell_services.h"
#include "game/objects/table/io_record.h"
#include "game/objects/table/objects.h"
#include "platform/strings/strings.h"
#include "shell/core/player_fight.h"
#include "shell/core/player_fight_internal.h"

namespace {

// One-shot bit of player.interface_flags. The end of a readying clears it and plays the wait
// instead of a strike; the end of a cast that broke off combat sets it again.
constexpr u16 kEnteredFromMouseLook = 0x200;
const char* const kDirections[4] = {"LEFT", "RIGHT", "TOP", "BOTTOM"};

// Accepts null, so the bag scan can pass a cell's object unchecked.
bool IsArrowStack(const IO_RECORD* io) {
  return io && io->durability >= 1 && platform::strings::EqualsNoCase(PathBaseName(io->model_path).c_str(), "Arrows");
}

// Every arrow stack of the bags, each once (its top-left cell).
template <typename F>
void ForEachArrowStack(F&& f) {
  // Clamped to the array's bounds, so a negative or oversized bag count cannot index outside
  // player_bags.
  const s32 bags = std::min<s32>(std::max<s32>(player.bag_count, 0), BAG_COUNT_MAX);
  for (s32 b = 0; b < bags; ++b)
    for (s32 y = 0; y < BAG_ROWS; ++y)
      for (s32 x = 0; x < BAG_COLUMNS; ++x) {
        // The cell index is column before row although the scan goes row by row. That scan order
        // decides which of two equal stacks KREPA_FindArrowStack returns.
        const BAG_CELL& c = player_bags[b][x][y];
        if (c.show && IsArrowStack(c.object)) f(c.object);
      }
}

// After the readying: the wait (ready without striking) or the strike of the direction.
void AfterReady(IO_RECORD* io, const std::string& prefix) {
  PLAYER_FIGHT_STATE& st = player_fight_state;
  if (player.interface_flags & kEnteredFromMouseLook) {
    player.interface_flags &= ~kEnteredFromMouseLook;
    SetAnim(io, 1, prefix + "_WAIT", ANIM_LOOP);
  } else {
    // The mask keeps the index within the four names. Prefix "1H" with direction 2 gives
    // "1H_STRIKE_TOP_START".
    SetAnim(io, 1, prefix + "_STRIKE_" + kDirections[st.strike_direction & 3] + "_START", 0);
  }
  // Stamped on both paths, so the charge counts from the end of the readying.
  st.strike_start = ORV_TIME_GetUInt();
}

// Tries the prefixes of all weapon kinds rather than asking for the current one. Both parts of a
// two-part readying count.
bool IsReadying(IO_RECORD* io) {
  if (LayerPlays(io, 1, "BARE_READY")) return true;
  for (const char* prefix : {"DAGGER", "1H", "2H", "MISSILE"})
    if (LayerPlays(io, 1, std::string(prefix) + "_READY_PART_1") ||
        LayerPlays(io, 1, std::string(prefix) + "_READY_PART_2"))
      return true;
  return false;
}

// Only the last part of the unreadying counts: during part 1 the weapon has not yet been moved
// back to the body.
bool IsPutAway(IO_RECORD* io) {
  if (LayerPlays(io, 1, "BARE_UNREADY")) return true;
  for (const char* prefix : {"DAGGER", "1H", "2H", "MISSILE"})
    if (LayerPlays(io, 1, std::string(prefix) + "_UNREADY_PART_2")) return true;
  return false;
}

// Turns v about the x axis: {0, 0, -1} by 90 degrees becomes {0, 1, 0}.
HOLVA_VEC3 RotateX(const HOLVA_VEC3& v, float degrees) {
  const float a = degrees * HOLVA_DEG2RAD, c = std::cos(a), s = std::sin(a);
  return {v.x, v.y * c - v.z * s, v.y * s + v.z * c};
}
// Turns v about the y axis: {0, 0, -1} by 90 degrees becomes {-1, 0, 0}.
HOLVA_VEC3 RotateY(const HOLVA_VEC3& v, float degrees) {
  const float a = degrees * HOLVA_DEG2RAD, c = std::cos(a), s = std::sin(a);
  return {v.x * c + v.z * s, v.y, v.z * c - v.x * s};
}

}  // namespace

// A state machine whose state is the animation on layer 1: when it ends, its name and the weapon
// kind select the next one. An animation whose prefix does not belong to the current kind is not
// advanced by the weapon branches.
void KREPA_ManageWeaponReady() {
  IO_RECORD* io = ORV_INTERACTIVE_Get(0);
  if (!io) return;
  PLAYER_FIGHT_STATE& st = player_fight_state;
  // Stamped again on each frame of the readying, so the time spent drawing the weapon adds nothing
  // to the charge.
  if (IsReadying(io)) st.strike_start = ORV_TIME_GetUInt();
  // An animation still running is left alone; the steps below act only on one that has ended.
  if (!io->layers[1].cur_anim || !LayerEnded(io, 1)) return;
  if (IsPutAway(io)) {
    player_fight.record_flags |= PLAYER_RECORD_WEAPON_AWAY;
    ClearLayer(io, 1);
  }
  const s32 kind = ORV_EQUIPMENT_GetPlayerWeaponKind();
  if (kind == 0) {
    if (LayerPlays(io, 1, "BARE_READY")) AfterReady(io, "BARE");
  } else if (kind >= 1 && kind <= 3) {
    const std::string p = ORV_EQUIPMENT_KindPrefix(kind);
    if (LayerPlays(io, 1, p + "_READY_PART_1")) {
      // The weapon changes place between the two parts, so part 2 plays with it already in the
      // hand. The unreadying mirrors this with the body.
      ORV_EQUIPMENT_AttachWeaponToHand();
      SetAnim(io, 1, p + "_READY_PART_2", 0);
    } else if (LayerPlays(io, 1, p + "_READY_PART_2")) {
      AfterReady(io, p);
    } else if (LayerPlays(io, 1, p + "_UNREADY_PART_1")) {
      ORV_EQUIPMENT_AttachWeaponToBody();
      SetAnim(io, 1, p + "_UNREADY_PART_2", 0);
    }
  } else if (kind == 4) {
    if (LayerPlays(io, 1, "MISSILE_READY_PART_1")) {
      ORV_EQUIPMENT_AttachWeaponToHand();
      SetAnim(io, 1, "MISSILE_READY_PART_2", 0);
    } else if (LayerPlays(io, 1, "MISSILE_READY_PART_2")) {
      // Without arrows the bow goes to its wait and no shot is begun; the one-shot flag is not
      // consumed on this path.
      if (KREPA_CountArrows() <= 0) {
        SetAnim(io, 1, "MISSILE_WAIT", 0);
      } else if (player.interface_flags & kEnteredFromMouseLook) {
        player.interface_flags &= ~kEnteredFromMouseLook;
        SetAnim(io, 1, "MISSILE_WAIT", ANIM_LOOP);
      } else {
        SetAnim(io, 1, "MISSILE_STRIKE_PART_1", 0);
      }
      DetachArrow(io);
    } else if (LayerPlays(io, 1, "MISSILE_STRIKE_PART_1")) {
      SetAnim(io, 1, "MISSILE_STRIKE_PART_2", 0);
    } else if (LayerPlays(io, 1, "MISSILE_STRIKE_PART_2")) {
      // The cycle loops, holding the bow drawn after the two opening parts.
      SetAnim(io, 1, "MISSILE_STRIKE_CYCLE", ANIM_LOOP);
    } else if (LayerPlays(io, 1, "MISSILE_UNREADY_PART_1")) {
      ORV_EQUIPMENT_AttachWeaponToBody();
      SetAnim(io, 1, "MISSILE_UNREADY_PART_2", 0);
    }
  }
  // The end of a cast: back to combat when the cast interrupted it.
  if (LayerPlays(io, 1, "CAST")) {
    if (ORV_EQUIPMENT_NamedAnim(io, "CAST_END")) SetAnim(io, 1, "CAST_END", 0);
  } else if (LayerPlays(io, 1, "CAST_END")) {
    ClearLayer(io, 1);
    player_fight.casting = false;
    // Combat is resumed with the one-shot flag set, so a readying that follows ends in the wait
    // and not in an unasked strike. The saved state is cleared so that it is restored once.
    if (player_fight.combat_before_casting) {
      player.interface_flags |= INTERFACE_FLAG_COMBAT | kEnteredFromMouseLook;
      ORV_EQUIPMENT_SetPlayerWaitAnim();
      player_fight.combat_before_casting = false;
    }
  }
  if (LayerPlays(io, 3, "SHIELD_END") && LayerEnded(io, 3)) ClearLayer(io, 3);
}

// The sum is truncated, not each stack: durabilities 2.6 and 1.7 make 4.3 and count as 4, not 3.
s32 KREPA_CountArrows() {
  float total = 0;
  ForEachArrowStack([&](IO_RECORD* io) { total += io->durability; });
  return static_cast<s32>(total);
}

IO_RECORD* KREPA_FindArrowStack() {
  IO_RECORD* best = nullptr;
  ForEachArrowStack([&](IO_RECORD* io) {
    if (!best || io->durability < best->durability) best = io;
  });
  return best;
}

void KREPA_LaunchArrow(float aim, float poison, const HOLVA_VEC3* position, const HOLVA_VEC3* angles) {
  const float pitch = angles->x, yaw = angles->y;
  const float a = pitch * HOLVA_DEG2RAD, b = yaw * HOLVA_DEG2RAD;
  // Unit length for any angles, so the speed alone sets the pace. Pitch 0 and yaw 90 give {-1, 0,
  // 0}; a positive pitch points down, since y grows downwards. The roll in angles is not read.
  const HOLVA_VEC3 direction{-std::sin(b) * std::cos(a), std::sin(a), std::cos(b) * std::cos(a)};
  // The arrow mesh's axes turned onto the flight: its forward and up by the pitch and the yaw.
  const HOLVA_VEC3 forward = RotateY(RotateX({0, 0, -1}, pitch), yaw);
  const HOLVA_VEC3 up_axis = RotateY(RotateX({0, -1, 0}, pitch), yaw);
  HOLVA_MATRIX m;
  HOLVA_MatrixFromDir(&m, &forward, &up_axis);
  HOLVA_QUAT orientation;
  HOLVA_QuatFromMatrix(&orientation, &m);
  // An aim of 1 gives 1.3; at 0.6 and below the floor of 0.9 holds.
  const float speed = std::max(aim + 0.3f, 0.9f);
  IO_RECORD* self = ORV_INTERACTIVE_Get(0);
  // Dexterity and projectile skill adding up to 50 double the base of 1, before the equipment's
  // damage modifier is applied.
  const float damage =
      (1.0f + (player.full.dexterity + player.full.skills[PLAYER_SKILL_PROJECTILE]) * 0.02f) *
      ORV_EQUIPMENT_SumModifier(self, EQUIP_DAMAGES, 1.0f);
  const HOLVA_VEC3 up{0, -1, 0};
  ORV_PROJECTILE_Throw(PROJECTILE_KIND_ARROW, 0, position, &direction, &up, &orientation, speed, damage, poison);
}

void KREPA_LaunchArrows(float aim, float poison) {
  IO_RECORD* io = ORV_INTERACTIVE_Get(0);
  if (!io) return;
  // Raised before the first shot, so all five arrows of the bonus mode carry at least 3 poison.
  if (rune_bonus_b) poison = std::max(poison, 3.0f);
  // 40 above the eyes (y grows downwards).
  const HOLVA_VEC3 raised{player.pos[0], player.pos[1] - 40.0f, player.pos[2]};
  HOLVA_VEC3 start = raised;
  if (io->mesh) {
    // A negative cached index falls back to the lookup by name. If that fails too, or the index
    // lies outside the vertex list, the arrow starts from the raised point.
    const s32 v = io->mesh->fastaccess[OBJ_CACHE_VIEW_ATTACH] >= 0 ? io->mesh->fastaccess[OBJ_CACHE_VIEW_ATTACH]
                                                                    : HOLVA_GetActionPointVertex(io->mesh, "View_attach");
    if (v >= 0 && static_cast<size_t>(v) < io->mesh->vertexlist3.size()) start = io->mesh->vertexlist3[v].pos;
  }
  const HOLVA_VEC3 angles{player.pitch, player.yaw, player.roll};
  KREPA_LaunchArrow(aim, poison, &start, &angles);
  if (!rune_bonus_b) return;
  // The side arrows start from the raised point, not the attach vertex. With a yaw of 90 they fly
  // at 98, 82, 94 and 86.
  for (float turn : {8.0f, -8.0f, 4.0f, -4.0f}) {
    const HOLVA_VEC3 turned{player.pitch, player.yaw + turn, player.roll};
    KREPA_LaunchArrow(aim, poison, &raised, &turned);
  }
}
