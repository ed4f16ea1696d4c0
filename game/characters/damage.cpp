/*
 * Changes life and durability directly in the player's and objects' records, and prices repairs
 * from the same durability. Death runs script events, so the shared event_sender is replaced while
 * they run and put back afterwards.
 */
#include "game/characters/damage.h"

#include "app/base/player_record.h"
#include "game/characters/player.h"
#include "game/characters/inventory.h"
#include "game/objects/objects.h"
#include "game/objects/script_events.h"
#include "game/objects/script_timers.h"
#include "platform/random/random.h"
#include "platform/strings/strings.h"

namespace ps = platform::strings;

float ORV_DAMAGE_GetRepairPrice(const IO_RECORD* item, const IO_RECORD* repairer) {
  const ITEM_DATA* data = IO_Item(item);
  if (!data || item->full_durability <= 0.0f || item->durability >= item->full_durability) return -1.0f;
  // With 25 left of 100 and a price of 200, the worn fraction 0.75 gives 150.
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
void ORV_DAMAGE_ForceDeath(IO_RECORD* io, IO_RECORD* killer) {
  if (!io || ps::EqualsNoCase(io->main_event, "DEAD")) return;
  IO_RECORD* previous = event_sender;
  event_sender = killer;
  if (dragged_object == io) ORV_INTERACTIVE_SetDragIO(nullptr);
  if (inventory_state.open_container && inventory_state.open_container->owner == io)
    inventory_state.open_container = nullptr;
  ORV_TIMER_ClearForObject(io);
  ORV_SCRIPT_SendAndResetOnDie(io, SM_DIE);
  // ON DIE may destroy the object, so its address is checked again before anything more is written
  // to it.
  if (ORV_INTERACTIVE_ValidIOAddress(io)) {
    ORV_SCRIPT_SetMainEvent(io, "DEAD");
    if (NPC_DATA* npc = IO_Npc(io)) npc->life = 0;
  }
  event_sender = ORV_INTERACTIVE_ValidIOAddress(previous) ? previous : nullptr;
}

void ORV_DAMAGE_Repair(IO_RECORD* io, float skill) {
  if (!io || io->durability <= 0.0f || io->durability == io->full_durability) return;
  if (skill >= 100.0f) {
    io->durability = io->full_durability;
    return;
  }
  const float old_max = io->full_durability, old = io->durability;
  ITEM_DATA* item = IO_Item(io);
  // A roll above the skill costs far more than 1 point of maximum. With skill 60, a roll of 80 and
  // durability 70 of 100, e is 20, so the maximum falls to 80; the repair would reach 70 + 18 = 88
  // and is held to 80. The loss is at most half of the old maximum.
  const float e = platform::random::RandUnit() * 100.0f - skill;
  if (e <= 0) {
    if (item && old_max > 0) item->price -= static_cast<s32>(static_cast<float>(item->price) / old_max);
    io->full_durability -= 1.0f;
  } else {
    const float fraction = (e < 50.0f ? e : 50.0f) * 0.01f;
    io->full_durability -= old_max * fraction;
    if (item) item->price -= static_cast<s32>(static_cast<float>(item->price) * fraction);
  }
  if (item && item->price < 0) item->price = 0;
  const float repaired = old + skill * 0.01f * (old_max - old);
  io->durability = repaired < io->full_durability ? repaired : io->full_durability;
  if (io->full_durability <= 0.0f) io->durability = io->full_durability = 0.0f;
}
