// The player's progression as the bags, equipment and script commands need it, until the
// player's character record lands with its own operations: gold and its notice, the bag
// count, stealing, experience, keys, quests, runes, poison and the look toward an object.
// Each keeps the least that its callers read. Main thread only.
#pragma once

#include "platform/base/types.h"

struct IO_RECORD;

void ORV_PLAYER_AddGold(s32 amount);  // the purse (player.gold) grows
extern s32 player_gold_notices;       // gold changes the interface has to show
s32 ORV_PLAYER_BagCount();            // bags in use, 1..3
void ORV_PLAYER_SetBagCount(s32 count);  // held to 1..3
void ORV_PLAYER_AddBag();             // one more, at most 3
// The item's steal value lies in 1..99 and is not above the player's full stealth.
bool ORV_PLAYER_CanSteal(const IO_RECORD* item);
void ORV_PLAYER_AddXP(s32 amount);
extern s32 player_experience;
void ORV_PLAYER_AddKey(const char* name);
bool ORV_PLAYER_HasKey(const char* name);
void ORV_PLAYER_ClearKeyring();
void ORV_PLAYER_AddQuest(const char* key, bool notify);
bool ORV_PLAYER_HasQuest(const char* key);
void ORV_PLAYER_ClearQuests();
void ORV_PLAYER_AddRunes(s32 bits);
void ORV_PLAYER_RemoveRunes(s32 bits);
void ORV_PLAYER_AddAllRunes();
void ORV_PLAYER_Poison(float amount);
void ORV_PLAYER_LookAt(const IO_RECORD* io);
// The player's flags word: PLAYER_FLAG_NO_MANA_DRAIN (PLAYERMANADRAIN), PLAYER_FLAG_INVULNERABLE.
constexpr s32 PLAYER_FLAG_NO_MANA_DRAIN = 0x1, PLAYER_FLAG_INVULNERABLE = 0x2;
extern s32 player_flags;
