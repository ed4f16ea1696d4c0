// A character's fight decision each frame: stance moves and dodges on the body layer, casting
// that holds everything else back, and on the weapon layer drawing and putting away the
// weapon (moving it between hand and back), the bow's shot, and the strike cycle: wind-up,
// a hold for the aim time, the release that touches only in its middle.
#include <algorithm>

#include "app/base/frame_times.h"
#include "app/base/game_clock.h"
#include "engine/animation/animation.h"
#include "engine/objects/links.h"
#include "game/characters/inventory/equipment.h"
#include "game/characters/npc/npc_fight.h"
#include "game/characters/npc/npc_fight_internal.h"
#include "game/characters/damage/strike.h"
#include "game/objects/table/io_record.h"
#include "game/objects/lifecycle/object_creation.h"
#include "game/objects/table/objects.h"

namespace {

constexpr float kFar = 999999.0f;
constexpr float kStrikeRange = 220.0f;   // a blow starts and is released only nearer than this
constexpr float kStrafeRange = 340.0f;   // a dodger sidesteps from this far, else backs off
constexpr float kTouchFrom = 0.25f, kTouchTo = 0.8f;  // the release's touching part
constexpr s32 kStrikeDelayMost = 32767;

// The frame's game time (the frame step reads the clock once a frame).
float Now() { return GameClock.game_time; }

IO_RECORD* ValidTarget(s32 index) {
  return ORV_INTERACTIVE_ValidIONum(index) ? ORV_INTERACTIVE_Get(index) : nullptr;
}

float TargetDistance(const IO_RECORD* io, const NPC_DATA* npc) {
  const IO_RECORD* to = ValidTarget(io->target);
  if (npc->path_node_count > 0 && npc->path_nodes)
    if (const IO_RECORD* path_target = ValidTarget(npc->path_target)) to = path_target;
  return to ? HOLVA_FastDistance(&io->position, &to->position) : kFar;
}

void Move(IO_RECORD* io, s32 animation) { NPC_PlayMove(io, animation, 0); }


// The stance moves and dodges of the body layer while it waits in its fight stance.
void StanceMoves(IO_RECORD* io, const NPC_DATA* npc, float reach, float dist, bool casting) {
  const NPC_FIGHT_ANIMS& a = NPC_Anims();
  if (!NPC_Plays(io, 0, a.fight_wait)) return;
  const bool fighting = npc->behavior & BEHAVIOUR_FIGHT;
  if (!fighting || dist > reach + 10 || (dist > reach - 20 && NPC_R() <= 0.97f)) {
    const bool dodger = (npc->behavior & (BEHAVIOUR_DISTANT | BEHAVIOUR_MAGIC)) || casting;
    if (!dodger || !(NPC_R() > 0.85f)) return;
    const float r = NPC_R();
    if (dist >= kStrafeRange && r >= 0.33f) Move(io, r < 0.66f ? a.strafe_left : a.strafe_right);
    else Move(io, a.walk_backward);
    return;
  }
  const float r = dist < reach - 20 ? 0.0f : NPC_R();
  Move(io, r < 0.1f ? a.walk_backward : r < 0.55f ? a.strafe_left : a.strafe_right);
}

void DodgePlayer(IO_RECORD* io) {
  const NPC_FIGHT_ANIMS& a = NPC_Anims();
  if (!NPC_Plays(io, 0, a.fight_wait) || !ORV_NPC_IsPlayerStriking()) return;
  const float r = NPC_R();
  Move(io, r < 0.2f ? a.walk_backward : r < 0.6f ? a.strafe_left : a.strafe_right);
}

// The casting animations of the weapon layer; true while casting holds the fight back.
bool Casting(IO_RECORD* io) {
  const NPC_FIGHT_ANIMS& a = NPC_Anims();
  if (NPC_Plays(io, 1, a.cast) && NPC_Ended(io, 1)) NPC_Switch(io, 1, a.cast_end, false, NPC_MISSING_EMPTIES_LAYER);
  else if (NPC_Plays(io, 1, a.cast_end) && NPC_Ended(io, 1)) NPC_Clear(io, 1);
  const bool drawing = io->cast_state[0] >= 0;
  if (!drawing && NPC_Plays(io, 1, a.cast_start)) NPC_Switch(io, 1, a.cast, false, NPC_MISSING_EMPTIES_LAYER);
  return drawing || NPC_Plays(io, 1, a.cast_start) || NPC_Plays(io, 1, a.cast_cycle) || NPC_Plays(io, 1, a.cast) ||
         NPC_Plays(io, 1, a.cast_end);
}

void StartWindUp(IO_RECORD* io, const NPC_DATA* npc, const NPC_CLASS_ANIMS& k, float dist) {
  if (!(npc->behavior & BEHAVIOUR_FIGHT) || !(dist < kStrikeRange) || npc->strike_delay <= 0) return;
  if (!NPC_Plays(io, 1, k.wait)) return;
  NPC_Switch(io, 1, k.start[ORV_NPC_StrikeDirection(NPC_R())], false, NPC_MISSING_EMPTIES_LAYER);
}

// The release's touch: bare hands once per release, a weapon with damage until it struck,
// then only for its effects.
void Touch(IO_RECORD* io, NPC_DATA* npc, NPC_FIGHT_CLASS c) {
  NPC_FIGHT_WORLD& w = ORV_NPC_FightWorld();
  if (c == NPC_BARE) {
    if (io->object_flags & IO_STRIKE_TOUCHED) return;
    io->object_flags |= IO_STRIKE_TOUCHED;
    w.bare_strike(io, 1.0f);
    return;
  }
  const s32 flags = (io->object_flags & IO_STRIKE_TOUCHED) ? STRIKE_EFFECTS_ONLY : 0;
  const u32 serial = io->serial;
  // The touch's scripts may release the character.
  if (w.weapon_strike(io, npc->weapon, 1.0f, flags, io->target) && ORV_INTERACTIVE_StillInTable(io, serial))
    io->object_flags |= IO_STRIKE_TOUCHED;
}

void StrikeEvents(IO_RECORD* io, const NPC_DATA* npc, NPC_FIGHT_CLASS c) {
  NPC_FIGHT_WORLD& w = ORV_NPC_FightWorld();
  if (c == NPC_BARE) {
    w.strike_event(io, "BARE");
    return;
  }
  // One event for each weapon bit the object carries.
  const u32 t = npc->weapon_type;
  const u32 serial = io->serial;
  if (t & ITEM_TYPE_1H) w.strike_event(io, "1H");
  if ((t & ITEM_TYPE_2H) && ORV_INTERACTIVE_StillInTable(io, serial)) w.strike_event(io, "2H");
  if ((t & ITEM_TYPE_DAGGER) && ORV_INTERACTIVE_StillInTable(io, serial)) w.strike_event(io, "DAGGER");
}

// The strike cycle of bare hands and the melee weapons, in whichever direction it plays.
void StrikeCycle(IO_RECORD* io, NPC_DATA* npc, NPC_FIGHT_CLASS c, float dist) {
  const NPC_CLASS_ANIMS& k = NPC_Anims().classes[c];
  for (s32 d = 0; d < 4; ++d) {
    if (NPC_Plays(io, 1, k.start[d]) && NPC_Ended(io, 1)) {
      io->object_flags &= ~IO_STRIKE_TOUCHED;
      NPC_Switch(io, 1, k.cycle[d], true, NPC_MISSING_EMPTIES_LAYER);
      npc->strike_cycle_start = static_cast<u32>(Now());
      return;
    }
    if (NPC_Plays(io, 1, k.cycle[d])) {
      if (!(dist < kStrikeRange)) return;
      const float now = Now(), start = static_cast<float>(npc->strike_cycle_start);
      if (start + npc->aim_time < now || (start + npc->aim_time * 0.5f < now && NPC_R() > 0.9f)) {
        NPC_Switch(io, 1, k.release[d], false, NPC_MISSING_EMPTIES_LAYER);
        StrikeEvents(io, npc, c);
      }
      return;
    }
    if (NPC_Plays(io, 1, k.release[d])) {
      if (NPC_Ended(io, 1)) {
        NPC_Switch(io, 1, k.wait, true, NPC_MISSING_EMPTIES_LAYER);
        npc->strike_delay = 0;
        io->object_flags &= ~IO_STRIKE_TOUCHED;
        if (c == NPC_BARE && !npc->reached_target) NPC_Clear(io, 1);
        return;
      }
      const float length = HOLVA_LayerAnimLength(&io->layers[1]), t = static_cast<float>(io->layers[1].ctime);
      if (t > length * kTouchFrom && t <= length * kTouchTo) Touch(io, npc, c);
      return;
    }
  }
}

void Shield(IO_RECORD* io, const NPC_DATA* npc, bool drawing) {
  if (!npc->shield) return;
  const NPC_FIGHT_ANIMS& a = NPC_Anims();
  if (drawing) {
    if (NPC_Plays(io, 3, a.shield_start) && NPC_Ended(io, 3)) NPC_Switch(io, 3, a.shield_cycle, true, NPC_MISSING_EMPTIES_LAYER);
    else if (!NPC_Plays(io, 3, a.shield_start) && !NPC_Plays(io, 3, a.shield_cycle)) NPC_Switch(io, 3, a.shield_start, false, NPC_MISSING_EMPTIES_LAYER);
    return;
  }
  if (NPC_Plays(io, 3, a.shield_cycle)) NPC_Switch(io, 3, a.shield_end, false, NPC_MISSING_EMPTIES_LAYER);
  else if (NPC_Plays(io, 3, a.shield_end) && NPC_Ended(io, 3)) NPC_Clear(io, 3);
}

// Putting the weapon away: unready 1, the weapon to the back (when it moves), unready 2, then
// away. The bow unlinks its arrow as it starts.
void PutAway(IO_RECORD* io, NPC_DATA* npc, const NPC_CLASS_ANIMS& k, bool bow) {
  if (NPC_Plays(io, 1, k.unready1) && NPC_Ended(io, 1)) {
    if (npc->weapon_name[0]) ORV_INTERACTIVE_AttachWeaponToBack(io);
    NPC_Switch(io, 1, k.unready2, false, NPC_MISSING_EMPTIES_LAYER);
  } else if (NPC_Plays(io, 1, k.unready2) && NPC_Ended(io, 1)) {
    NPC_Clear(io, 1);
    npc->weapon_state = 0;
  } else if (!NPC_Plays(io, 1, k.unready1) && !NPC_Plays(io, 1, k.unready2)) {
    HV3DOBJ* arrow = shared_object_models.arrow;
    if (bow && io->mesh && arrow) HOLVA_DetachLinkedObject(io->mesh, arrow);
    NPC_Switch(io, 1, k.unready1, false, NPC_MISSING_EMPTIES_LAYER);
  }
}

// Drawing the weapon: ready 1, the weapon to the hand (when it moves), ready 2, then drawn,
// the class's wait following when wait is set, else the layer empty.
void Draw(IO_RECORD* io, NPC_DATA* npc, const NPC_CLASS_ANIMS& k, bool wait) {
  if (NPC_Plays(io, 1, k.ready1) && NPC_Ended(io, 1)) {
    if (npc->weapon_name[0]) ORV_INTERACTIVE_AttachWeaponToHand(io);
    NPC_Switch(io, 1, k.ready2, false, NPC_MISSING_EMPTIES_LAYER);
  } else if (NPC_Plays(io, 1, k.ready2) && NPC_Ended(io, 1)) {
    if (wait) {
      NPC_Switch(io, 1, k.wait, true, NPC_MISSING_EMPTIES_LAYER);
      npc->strike_delay = 0;
    } else {
      NPC_Clear(io, 1);
    }
    npc->weapon_state = 1;
  } else if (NPC_Empty(io, 1) || NPC_Ended(io, 1)) {
    NPC_Switch(io, 1, k.ready1, false, NPC_MISSING_EMPTIES_LAYER);
  }
}

void Melee(IO_RECORD* io, NPC_DATA* npc, NPC_FIGHT_CLASS c, float dist) {
  const NPC_CLASS_ANIMS& k = NPC_Anims().classes[c];
  switch (npc->weapon_state) {
    case 2:
      Shield(io, npc, false);
      PutAway(io, npc, k, false);
      return;
    case -1:
      Shield(io, npc, true);
      Draw(io, npc, k, npc->behavior & BEHAVIOUR_FIGHT);
      return;
    case 1:
      StartWindUp(io, npc, k, dist);
      StrikeCycle(io, npc, c, dist);
      return;
    default:
      return;
  }
}

void Bow(IO_RECORD* io, NPC_DATA* npc) {
  const NPC_FIGHT_ANIMS& a = NPC_Anims();
  const NPC_CLASS_ANIMS& k = a.classes[NPC_MISSILE];
  HV3DOBJ* arrow = shared_object_models.arrow;
  switch (npc->weapon_state) {
    case 2:
      PutAway(io, npc, k, true);
      return;
    case -1:
      Draw(io, npc, k, true);
      return;
    case 1:
      if (NPC_Plays(io, 1, k.wait) && npc->strike_delay > 0) {
        NPC_Switch(io, 1, a.missile_strike1, false, NPC_MISSING_EMPTIES_LAYER);
      } else if (NPC_Plays(io, 1, a.missile_strike1) && NPC_Ended(io, 1)) {
        NPC_Switch(io, 1, a.missile_strike2, false, NPC_MISSING_EMPTIES_LAYER);
        if (io->mesh && arrow) HOLVA_AttachLinkedObject(io->mesh, arrow, "LEFT_ATTACH", "ATTACH", nullptr);
      } else if (NPC_Plays(io, 1, a.missile_strike2) && NPC_Ended(io, 1)) {
        NPC_Switch(io, 1, a.missile_cycle, true, NPC_MISSING_EMPTIES_LAYER);
        npc->strike_cycle_start = static_cast<u32>(Now());
      } else if (NPC_Plays(io, 1, a.missile_cycle)) {
        const float now = Now(), start = static_cast<float>(npc->strike_cycle_start);
        if (start + npc->aim_time < now || (start + npc->aim_time * 0.5f < now && NPC_R() > 0.9f)) {
          NPC_Switch(io, 1, a.missile_strike, false, NPC_MISSING_EMPTIES_LAYER);
          if (io->mesh && arrow) HOLVA_DetachLinkedObject(io->mesh, arrow);
          ORV_NPC_FightWorld().strike_event(io, "BOW");
        }
      } else if (NPC_Plays(io, 1, a.missile_strike) && NPC_Ended(io, 1)) {
        NPC_Switch(io, 1, k.wait, true, NPC_MISSING_EMPTIES_LAYER);
        npc->strike_delay = 0;
        io->object_flags &= ~IO_STRIKE_TOUCHED;
      }
      return;
    default:
      return;
  }
}

}  // namespace

void ORV_NPC_DecideStrike(IO_RECORD* io, float reach) {
  NPC_DATA* npc = IO_Npc(io);
  if (!npc) return;
  // The delay is 16 bits: it stops at its largest value rather than turning negative, which
  // would keep a long-waiting character from striking for another half minute.
  npc->strike_delay = static_cast<s16>(std::clamp(static_cast<s32>(npc->strike_delay) + static_cast<s32>(FrameDelta),
                                                  0, kStrikeDelayMost));
  const float dist = TargetDistance(io, npc);
  const bool drawing_spell = io->cast_state[0] >= 0;
  StanceMoves(io, npc, reach, dist, drawing_spell);
  DodgePlayer(io);
  if (Casting(io)) return;
  const u32 type = NPC_RefreshWeaponType(io);
  const NPC_FIGHT_CLASS c = NPC_WeaponClass(type);
  if (c == NPC_BARE) {
    if (npc->weapon_state == -1) npc->weapon_state = 1;
    StartWindUp(io, npc, NPC_Anims().classes[NPC_BARE], dist);
    StrikeCycle(io, npc, NPC_BARE, dist);
  } else if (c == NPC_MISSILE) {
    Bow(io, npc);
  } else {
    Melee(io, npc, c, dist);
  }
}
