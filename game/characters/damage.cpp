#include "game/characters/damage.h"

#include "app/base/player_record.h"
#include "game/characters/player.h"
#include "game/objects/objects.h"

float ORV_DAMAGE_GetRepairPrice(const IO_RECORD* item, const IO_RECORD* repairer) {
  const ITEM_DATA* data = IO_Item(item);
  if (!data || item->full_durability <= 0.0f || item->durability >= item->full_durability) return -1.0f;
  float price = (item->full_durability - item->durability) / item->full_durability * static_cast<float>(data->price);
  if (repairer && repairer->shop_multiplier != 0.0f) price *= repairer->shop_multiplier;
  if (price > 0.0f && price < 1.0f) price = 1.0f;
  return price;
}

void ORV_DAMAGE_DamagePlayer(float amount, s32, s32, const HOLVA_VEC3*) {
  if (player_dead || amount <= 0 || (player.flags & PLAYER_FLAG_INVULNERABLE)) return;
  player.life -= amount;
  if (player.life <= 0) {
    player.life = 0;
    ORV_PLAYER_OnDeath();
  }
}

void ORV_DAMAGE_DamageEquipment(float) {}
