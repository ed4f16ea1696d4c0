// What the characters' fight files share: the calls through which a character's fight reaches
// the world (kept apart so that tests can watch the strikes and choose the moves) and the
// animation numbers (the layer helpers are npc_layers.h). Only game/characters'
// npc_fight*.cpp and npc_look.cpp include it. Covers npc_fight_moves.cpp.
#pragma once

#include "game/characters/npc/npc_layers.h"
#include "platform/base/types.h"

struct IO_RECORD;

struct NPC_FIGHT_WORLD {
  // A weapon's strike check (strike.h): true when a character was struck with damage.
  s32 (*weapon_strike)(IO_RECORD* attacker, IO_RECORD* weapon, float strength, s32 flags, s32 only);
  // A bare-handed blow at the character's target (objects.h).
  void (*bare_strike)(IO_RECORD* attacker, float strength);
  // ON STRIKE with the weapon word.
  void (*strike_event)(IO_RECORD* io, const char* weapon);
  // The character can play the movement animation (a number) where it stands
  // (ORV_NPC_CanPlayMove).
  bool (*can_move)(IO_RECORD* io, s32 animation);
};
NPC_FIGHT_WORLD& ORV_NPC_FightWorld();
void ORV_NPC_ResetFightWorld();  // back to the combat code's own calls

// The strike direction for a random number 0..1: 4 r rounded to the nearest whole number and
// held to 0..3 (left, right, top, bottom), so that the bottom blow comes three times as often
// as the left one.
s32 ORV_NPC_StrikeDirection(float r);

// The animation numbers the fight plays (the scripts' animation names), found once.
struct NPC_CLASS_ANIMS {
  s32 ready1, ready2, unready1, unready2, wait;
  s32 start[4], cycle[4], release[4];  // wind-up, hold and release by direction
};
enum NPC_FIGHT_CLASS : s32 { NPC_BARE, NPC_DAGGER, NPC_1H, NPC_2H, NPC_MISSILE, NPC_CLASS_COUNT };
struct NPC_FIGHT_ANIMS {
  s32 wait, fight_wait, walk_forward, walk_backward, strafe_left, strafe_right;
  s32 cast_start, cast_cycle, cast, cast_end;
  s32 shield_start, shield_cycle, shield_end;
  s32 missile_strike1, missile_strike2, missile_cycle, missile_strike;
  s32 actions[10];
  NPC_CLASS_ANIMS classes[NPC_CLASS_COUNT];
};
const NPC_FIGHT_ANIMS& NPC_Anims();
// The class of the character's weapon bits: 1H, 2H or DAGGER (tested in that order), the bow
// alone, bare hands for none; the class's word for ON STRIKE.
NPC_FIGHT_CLASS NPC_WeaponClass(u32 weapon_type);
const char* NPC_ClassWord(NPC_FIGHT_CLASS c);

// ORV_NPC_PlayFightMove and ORV_NPC_CanPlayMove by animation number.
void NPC_PlayMove(IO_RECORD* io, s32 animation, s32 layer);
bool NPC_CanPlayMove(IO_RECORD* io, s32 animation);
// The character's weapon kind bits from its weapon object (0 without a valid one), written
// to its weapon_type.
u32 NPC_RefreshWeaponType(IO_RECORD* io);
// The generator scaled to 0..1.
float NPC_R();
