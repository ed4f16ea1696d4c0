// The characters' fight layers outside the strike: the animation numbers, the layer helpers,
// whether the player strikes, keeping the weapon layer ready, ending finished moves, and the
// stance moves a character may take where it stands.
#include <algorithm>
#include <cmath>
#include <string>

#include "app/base/game_clock.h"
#include "engine/animation/animation.h"
#include "game/characters/collision/collision.h"
#include "game/characters/inventory/equipment.h"
#include "game/characters/inventory/equipment_fight.h"
#include "game/characters/npc/npc_fight.h"
#include "game/characters/npc/npc_fight_internal.h"
#include "game/characters/damage/strike.h"
#include "game/objects/table/io_record.h"
#include "game/objects/object_hooks.h"
#include "game/objects/table/objects.h"
#include "game/objects/scripts/script_events.h"
#include "game/objects/scripts/script_run.h"
#include "game/objects/treat_zone/object_strike.h"
#include "platform/random/random.h"

namespace {

// Each animation is known by a number, looked up by script name on first use and kept, and a state
// test compares the slot for that number with what a layer plays. Layer 1 carries the weapon
// animations and layer 0 the body's moves. A stance move goes from its name to its number, then
// through the can_move call of the fight world, and only a yes switches the layer. Keeping ready
// works the other way round: the weapon's type bits are refreshed first, they give the class, and
// the class gives the wait animation to fall back on.
constexpr float kMoveStep = 30.0f;
constexpr float kMoveHeightLimit = 20.0f;
constexpr u32 kPlayerHoldCounts = 300;  // ms a held blow must charge before characters heed it
// The order is that of the direction numbers 0..3 from ORV_NPC_StrikeDirection, which index start,
// cycle and release.
const char* const kDirections[4] = {"LEFT", "RIGHT", "TOP", "BOTTOM"};

s32 Number(const std::string& name) { return ORV_SCRIPT_GetAnimNumber(name.c_str()); }

NPC_FIGHT_ANIMS MakeAnims() {
  NPC_FIGHT_ANIMS a{};
  a.wait = Number("WAIT");
  a.fight_wait = Number("FIGHT_WAIT");
  a.walk_forward = Number("FIGHT_WALK_FORWARD");
  a.walk_backward = Number("FIGHT_WALK_BACKWARD");
  a.strafe_left = Number("FIGHT_STRAFE_LEFT");
  a.strafe_right = Number("FIGHT_STRAFE_RIGHT");
  a.cast_start = Number("CAST_START");
  a.cast_cycle = Number("CAST_CYCLE");
  a.cast = Number("CAST");
  a.cast_end = Number("CAST_END");
  a.shield_start = Number("SHIELD_START");
  a.shield_cycle = Number("SHIELD_CYCLE");
  a.shield_end = Number("SHIELD_END");
  a.missile_strike1 = Number("MISSILE_STRIKE_PART_1");
  a.missile_strike2 = Number("MISSILE_STRIKE_PART_2");
  a.missile_cycle = Number("MISSILE_STRIKE_CYCLE");
  a.missile_strike = Number("MISSILE_STRIKE");
  // The names count from 1 and the array from 0: actions[0] is ACTION1 and actions[9] is ACTION10.
  for (s32 i = 0; i < 10; ++i) a.actions[i] = Number("ACTION" + std::to_string(i + 1));
  // Must stay in the order of NPC_FIGHT_CLASS, since c indexes both this list and classes. The
  // bow's animations begin with MISSILE, though its ON STRIKE word is BOW.
  const char* const prefixes[NPC_CLASS_COUNT] = {"BARE", "DAGGER", "1H", "2H", "MISSILE"};
  for (s32 c = 0; c < NPC_CLASS_COUNT; ++c) {
    const std::string p = std::string(prefixes[c]) + "_";
    NPC_CLASS_ANIMS& k = a.classes[c];
    k.ready1 = Number(p + "READY_PART_1");
    k.ready2 = Number(p + "READY_PART_2");
    k.unready1 = Number(p + "UNREADY_PART_1");
    k.unready2 = Number(p + "UNREADY_PART_2");
    k.wait = Number(p + "WAIT");
    for (s32 d = 0; d < 4; ++d) {
      // For 1H and direction 0 this is 1H_STRIKE_LEFT: with _START it names the wind-up, with
      // _CYCLE the hold, and on its own the release.
      const std::string s = p + "STRIKE_" + kDirections[d];
      k.start[d] = Number(s + "_START");
      k.cycle[d] = Number(s + "_CYCLE");
      k.release[d] = Number(s);
    }
  }
  return a;
}

NPC_FIGHT_WORLD DefaultWorld() {
  NPC_FIGHT_WORLD w{};
  w.weapon_strike = ORV_EQUIPMENT_StrikeCheck;
  w.bare_strike = ORV_NPC_CheckStrikeHit;
  w.strike_event = [](IO_RECORD* io, const char* weapon) { ORV_SCRIPT_SendObjectEvent(io, SM_STRIKE, weapon, nullptr); };
  w.can_move = NPC_CanPlayMove;
  return w;
}

// Every animation of the class that the weapon layer may play: its ready, unready, wait and
// strike animations (the bow's four strike animations too), and the casting ones.
bool PlaysClassAnimation(const IO_RECORD* io, NPC_FIGHT_CLASS c) {
  const NPC_FIGHT_ANIMS& a = NPC_Anims();
  const NPC_CLASS_ANIMS& k = a.classes[c];
  // The casting animations count for every class, so that ORV_NPC_KeepFightReady does not cut a
  // spell short with the weapon's wait.
  for (s32 n : {k.ready1, k.ready2, k.unready1, k.unready2, k.wait, a.cast_start, a.cast_cycle, a.cast, a.cast_end})
    if (NPC_Plays(io, 1, n)) return true;
  for (s32 d = 0; d < 4; ++d)
    if (NPC_Plays(io, 1, k.start[d]) || NPC_Plays(io, 1, k.cycle[d]) || NPC_Plays(io, 1, k.release[d])) return true;
  if (c == NPC_MISSILE)
    for (s32 n : {a.missile_strike1, a.missile_strike2, a.missile_cycle, a.missile_strike})
      if (NPC_Plays(io, 1, n)) return true;
  return false;
}

bool PlaysAction(const IO_RECORD* io, s32 layer) {
  for (s32 n : NPC_Anims().actions)
    if (NPC_Plays(io, layer, n)) return true;
  return false;
}

}  // namespace

NPC_FIGHT_WORLD& ORV_NPC_FightWorld() {
  // Handed out by reference: a call replaced in it stays replaced for every character until
  // ORV_NPC_ResetFightWorld.
  static NPC_FIGHT_WORLD world = DefaultWorld();
  return world;
}
void ORV_NPC_ResetFightWorld() { ORV_NPC_FightWorld() = DefaultWorld(); }

const NPC_FIGHT_ANIMS& NPC_Anims() {
  static const NPC_FIGHT_ANIMS anims = MakeAnims();
  return anims;
}

NPC_FIGHT_CLASS NPC_WeaponClass(u32 t) {
  // The first matching bit decides, so a type with both the 1H and the DAGGER bit is fought with
  // as 1H.
  if (t & ITEM_TYPE_1H) return NPC_1H;
  if (t & ITEM_TYPE_2H) return NPC_2H;
  if (t & ITEM_TYPE_DAGGER) return NPC_DAGGER;
  if (t & ITEM_TYPE_BOW) return NPC_MISSILE;
  return NPC_BARE;
}

const char* NPC_ClassWord(NPC_FIGHT_CLASS c) {
  static const char* const kWords[NPC_CLASS_COUNT] = {"BARE", "DAGGER", "1H", "2H", "BOW"};
  return kWords[c];
}

s32 ORV_NPC_StrikeDirection(float r) {
  // For example 0.1 gives 0.4 and so 0, 0.5 gives 2, and 0.9 gives 3.6, which rounds to 4 and is
  // held to 3. Without the clamp that 4 would index past the four directions.
  return std::clamp(static_cast<s32>(std::lround(4.0f * r)), 0, 3);
}

u32 NPC_RefreshWeaponType(IO_RECORD* io) {
  NPC_DATA* npc = IO_Npc(io);
  if (!npc) return 0;
  IO_RECORD* weapon = npc->weapon;
  // The pointer is checked against the object table before it is read. An invalid weapon gives
  // type 0, which NPC_WeaponClass turns into bare hands; the pointer itself is left as it was.
  npc->weapon_type = weapon && ORV_INTERACTIVE_ValidIOAddress(weapon) ? weapon->object_type_flags : 0;
  return npc->weapon_type;
}

float NPC_R() { return platform::random::RandUnit(); }

bool ORV_NPC_IsPlayerStriking() {
  IO_RECORD* io = ORV_INTERACTIVE_Get(0);
  if (!io) return false;
  const s32 kind = ORV_EQUIPMENT_GetPlayerWeaponKind();
  if (kind < 0 || kind > 3) return false;  // a bow never counts
  // The kind is used directly as an index, so the first four values of NPC_FIGHT_CLASS must keep
  // the order of the player's weapon kinds.
  const NPC_CLASS_ANIMS& k = NPC_Anims().classes[kind];  // bare, dagger, 1H, 2H in kind order
  const bool held_long = ORV_OBJECTS_Hooks().player_strike_charge() > kPlayerHoldCounts;
  for (s32 d = 0; d < 4; ++d) {
    // A release counts at once, whatever its charge; a hold needs more than 300, so exactly 300
    // does not count, and the wind-up is not tested at all.
    if (NPC_Plays(io, 1, k.release[d])) return true;
    if (held_long && NPC_Plays(io, 1, k.cycle[d])) return true;
  }
  return false;
}

void ORV_NPC_KeepFightReady(IO_RECORD* io) {
  NPC_DATA* npc = IO_Npc(io);
  if (!npc) return;
  const u32 type = NPC_RefreshWeaponType(io);
  if (npc->weapon && npc->weapon_state != 0 && npc->weapon_state != 1) return;
  const NPC_FIGHT_CLASS c = NPC_WeaponClass(type);
  // An animation of the class is left alone even when it has ended. After a change of weapon the
  // old class's animation no longer matches, and the layer moves to the new wait.
  if (PlaysClassAnimation(io, c)) return;
  NPC_Switch(io, 1, NPC_Anims().classes[c].wait, true, NPC_MISSING_EMPTIES_LAYER);
  // Reached only when the layer was switched, so a strike under way keeps its delay. A bow keeps
  // its delay here too.
  if (c != NPC_MISSILE) npc->strike_delay = 0;
}

void ORV_NPC_StopWeaponLayer(IO_RECORD* io) {
  if (!IO_Npc(io) || NPC_Empty(io, 1) || !NPC_Ended(io, 1) || PlaysAction(io, 1)) return;
  // Only the animation pointer is dropped: unlike NPC_Switch, this stamps no change and resets no
  // movement.
  NPC_Clear(io, 1);
}

void ORV_NPC_EndFightMoves(IO_RECORD* io) {
  NPC_DATA* npc = IO_Npc(io);
  if (!npc || NPC_Empty(io, 0) || !NPC_Ended(io, 0)) return;
  const NPC_FIGHT_ANIMS& a = NPC_Anims();
  if (PlaysAction(io, 0)) {
    NPC_Switch(io, 0, a.wait, true, NPC_MISSING_EMPTIES_LAYER);
    return;
  }
  // A finished FIGHT_WALK_FORWARD is not among these and stays on the layer.
  if (NPC_Plays(io, 0, a.strafe_left) || NPC_Plays(io, 0, a.strafe_right) || NPC_Plays(io, 0, a.walk_backward))
    NPC_Switch(io, 0, a.fight_wait, true, NPC_MISSING_EMPTIES_LAYER);
}

void ORV_NPC_PlayFightMove(IO_RECORD* io, const char* animation, s32 layer) {
  if (animation) NPC_PlayMove(io, ORV_SCRIPT_GetAnimNumber(animation), layer);
}

void NPC_PlayMove(IO_RECORD* io, s32 animation, s32 layer) {
  // NPC_Switch indexes the layers without a check of its own, so the range must be tested here.
  if (!IO_Npc(io) || layer < 0 || layer >= ANIM_LAYERS_PER_OBJECT) return;
  if (!ORV_NPC_FightWorld().can_move(io, animation)) return;
  // Not looped, so that the move can end and ORV_NPC_EndFightMoves can return layer 0 to its wait.
  NPC_Switch(io, layer, animation, false, NPC_MISSING_EMPTIES_LAYER);
}

bool ORV_NPC_CanPlayMove(IO_RECORD* io, const char* animation) {
  return animation && NPC_CanPlayMove(io, ORV_SCRIPT_GetAnimNumber(animation));
}

bool NPC_CanPlayMove(IO_RECORD* io, s32 animation) {
  if (!io) return false;
  const ANIM_CACHE_SLOT* slot = NPC_Slot(io, animation);
  // An animation the object lacks is refused here, so with the default can_move the layer keeps
  // what it plays instead of being emptied.
  if (!slot) return false;
  HOLVA_VEC3 offset{0, 0, 0};
  HOLVA_GetLastFrameTranslation(slot, 0, &offset);
  float dx = 0, dz = 0;
  // The offset is in the animation's own axes and must be turned to the heading; at a heading of
  // 180 the angle is 0 and the offset applies as it is.
  ORV_COLLISION_RotateXZ(offset.x, offset.z, 180.0f - io->angles.y, &dx, &dz);
  IO_PHYSICS_BLOCK block{};
  ORV_COLLISION_GetIOCylinder(io, &block.cyl);
  block.start = io->position;
  block.target = {io->position.x + dx, io->position.y + offset.y, io->position.z + dz};
  // A probe: no events and no contact damage.
  if (!ORV_COLLISION_MoveCylinder(&block, io, kMoveStep, COLLIDE_SILENT)) return false;
  // The cylinder's origin now holds the height where the probe ended. Steps up and down count
  // alike: from 100, ending at 120 or 80 passes and 121 fails.
  return std::fabs(block.cyl.origin.y - io->position.y) <= kMoveHeightLimit;
}
