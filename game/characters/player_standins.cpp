// The least of the player's progression: what the bags, the equipment and the script
// commands read of it, kept beside the player's record until its own operations land.
#include "game/characters/player_standins.h"

#include <cmath>
#include <string>
#include <vector>

#include "app/base/player_record.h"
#include "game/objects/io_record.h"
#include "platform/strings/strings.h"

namespace {

// Holds simple player progression and answers questions about it. Gold, runes, poison and yaw go
// into the player record, while the bag count, keys, quests, experience and flags live in this
// module's own variables. Keys and quests are plain lists searched from the front: keys match
// without regard to case, quests exactly, and adding the same name twice stores it twice.
constexpr s32 kRuneCount = 20;
s32 bag_count = 1;
std::vector<std::string> keyring;
std::vector<std::string> quests;

}  // namespace

s32 player_gold_notices = 0;
s32 player_experience = 0;
s32 player_flags = 0;

// Each call adds one notice, whatever the amount.
void ORV_PLAYER_AddGold(s32 amount) {
  player.gold += amount;
  ++player_gold_notices;
}

s32 ORV_PLAYER_BagCount() { return bag_count; }
// Out-of-range counts are pulled to the nearest end: 0 gives 1 and 5 gives 3, so AddBag at 3
// changes nothing.
void ORV_PLAYER_SetBagCount(s32 count) { bag_count = count < 1 ? 1 : count > 3 ? 3 : count; }
void ORV_PLAYER_AddBag() { ORV_PLAYER_SetBagCount(bag_count + 1); }

bool ORV_PLAYER_CanSteal(const IO_RECORD* item) {
  const ITEM_DATA* data = IO_Item(item);
  if (!data) return false;
  // A value of 30 needs full stealth of at least 30; 0 and anything from 100 up can never be
  // stolen.
  return data->steal_value > 0 && data->steal_value < 100 &&
         static_cast<float>(data->steal_value) <= player.full.skills[PLAYER_SKILL_STEALTH];
}

void ORV_PLAYER_AddXP(s32 amount) { player_experience += amount; }

// Names are cut to 63 characters, and null adds an empty key.
void ORV_PLAYER_AddKey(const char* name) { keyring.emplace_back(name ? std::string(name).substr(0, 63) : ""); }
bool ORV_PLAYER_HasKey(const char* name) {
  for (const std::string& k : keyring)
    if (name && platform::strings::EqualsNoCase(k, name)) return true;
  return false;
}
void ORV_PLAYER_ClearKeyring() { keyring.clear(); }

void ORV_PLAYER_AddQuest(const char* key, bool) {
  if (key) quests.emplace_back(key);
}
bool ORV_PLAYER_HasQuest(const char* key) {
  for (const std::string& q : quests)
    if (key && q == key) return true;
  return false;
}
void ORV_PLAYER_ClearQuests() { quests.clear(); }

void ORV_PLAYER_AddRunes(s32 bits) { player.runes |= bits; }
void ORV_PLAYER_RemoveRunes(s32 bits) { player.runes &= ~bits; }
void ORV_PLAYER_AddAllRunes() {
  // Sets bits 0 to 19, which is 0xFFFFF.
  for (s32 i = 0; i < kRuneCount; ++i) ORV_PLAYER_AddRunes(1 << i);
}

void ORV_PLAYER_Poison(float amount) {
  // Zero and negative amounts are ignored, so this cannot lower the poison.
  if (amount > 0) player.poison += amount;
}

void ORV_PLAYER_LookAt(const IO_RECORD* io) {
  if (!io) return;
  const float dx = io->position.x - player.pos[0], dz = io->position.z - player.pos[2];
  // Yaw 0 looks along +z; the point ahead is (x - sin(yaw), z + cos(yaw)).
  player.yaw = std::atan2(-dx, dz) * 57.29578f;
  // atan2 gives -180 to 180 degrees. An object straight along +x gives -90, stored as 270.
  if (player.yaw < 0) player.yaw += 360.0f;
}
