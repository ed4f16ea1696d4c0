// The bag count and the key and quest tests, over the player's record, keyring and quests.
#include "game/characters/player/player_standins.h"

#include "app/base/player_record.h"
#include "game/objects/table/io_record.h"
#include "platform/strings/strings.h"

s32 ORV_PLAYER_BagCount() { return player.bag_count; }
void ORV_PLAYER_SetBagCount(s32 count) { player.bag_count = static_cast<s16>(count < 1 ? 1 : count > 3 ? 3 : count); }

bool ORV_PLAYER_HasKey(const char* name) {
  if (!name) return false;
  for (const PLAYER_KEY& k : ORV_PLAYER_Keyring())
    if (platform::strings::EqualsNoCase(k.name, name)) return true;
  return false;
}

bool ORV_PLAYER_HasQuest(const char* key) {
  if (!key) return false;
  for (const PLAYER_QUEST& q : ORV_PLAYER_Quests())
    if (q.key == key) return true;
  return false;
}
