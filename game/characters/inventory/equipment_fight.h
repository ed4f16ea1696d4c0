// The player's weapon in a fight: the switches the fighting reads beside the player's record
// (defend, the strike bonus, casting), the weapon moved between the hand and the body, and the
// weapon animations that start readying or putting it away by weapon kind. Main thread only.
#pragma once

#include "platform/base/types.h"

struct IO_RECORD;

constexpr u32 PLAYER_EFFECT_STRIKE_BONUS = 0x2;  // doubles the fist's sphere, adds a punch sound
constexpr u32 PLAYER_RECORD_WEAPON_AWAY = 0x1;   // set when a put-away animation has ended

struct PLAYER_FIGHT_SWITCHES {
  bool defend = false;               // the shield is raised while set (the game keys set it)
  u32 effect_flags = 0;              // PLAYER_EFFECT_*
  u32 record_flags = 0;              // PLAYER_RECORD_*
  bool casting = false;              // a cast animation runs
  bool combat_before_casting = false;  // combat mode comes back when the cast ends
};
extern PLAYER_FIGHT_SWITCHES player_fight;

// The weapon slot's object linked to the body's "PRIMARY_ATTACH" point, or back to its place
// on the body; nothing without a player object, a weapon or their meshes.
void ORV_EQUIPMENT_AttachWeaponToHand();
void ORV_EQUIPMENT_AttachWeaponToBody();
// Layer 1 of the player's object starts readying the weapon of the current kind (BARE_READY,
// DAGGER_, 1H_, 2H_ or MISSILE_READY_PART_1), which leads into its wait; ...ReadyAnim starts
// putting it away (BARE_UNREADY or the kind's UNREADY_PART_1). Nothing without the animation.
void ORV_EQUIPMENT_SetPlayerWaitAnim();
void ORV_EQUIPMENT_SetPlayerReadyAnim();
// The animation prefix of a weapon kind: "BARE", "DAGGER", "1H", "2H", "MISSILE"; "" beyond.
const char* ORV_EQUIPMENT_KindPrefix(s32 kind);
// The object's numbered animation of that name (null when it has none).
struct ANIM_CACHE_SLOT;
ANIM_CACHE_SLOT* ORV_EQUIPMENT_NamedAnim(IO_RECORD* io, const char* name);
// Layer 1 of the object: its times stamped and the named animation set with the flags (the
// layer cleared for a null name or an animation the object lacks).
void ORV_EQUIPMENT_SetLayerAnim(IO_RECORD* io, s32 layer, const char* name, u32 flags);
