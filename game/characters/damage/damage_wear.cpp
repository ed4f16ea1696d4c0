// Wear and breaking of items and fixed objects, repairs and their price.
#include <algorithm>
#include <cmath>

#include "app/base/player_record.h"
#include "app/math/vector.h"
#include "game/characters/damage/damage.h"
#include "game/characters/damage/damage_internal.h"
#include "game/objects/scripts/script_events.h"

using namespace damage_detail;

namespace {
// A price less the loss, the loss held to the price's range before it becomes whole (a large
// or NaN loss from a tiny durability or a script's price takes the price to 0, never wraps).
s32 Reduced(s32 price, float loss) {
  const float held = std::fmin(std::fmax(loss, 0.0f), static_cast<float>(std::max(price, 0)));
  return price - std::min(HOLVA_TruncateToInt(held), std::max(price, 0));
}
}  // namespace

void ORV_DAMAGE_DurabilityLoss(IO_RECORD* io, float amount) {
  if (!io || !std::isfinite(amount)) return;
  io->durability -= amount;
  if (io->durability <= 0) ORV_SCRIPT_SendObjectEvent(io, SM_BREAK, "", nullptr);
}

void ORV_DAMAGE_WearItem(IO_RECORD* io, float amount) {
  if (io && io->durability < Roll()) ORV_DAMAGE_DurabilityLoss(io, amount);
}

void ORV_DAMAGE_DamageEquipment(float amount) {
  const float x = std::min(amount * 0.05f, 1.0f);
  if (!(x > 0)) return;
  for (s32 slot = 0; slot < PLAYER_EQUIPMENT_SLOTS; ++slot) {
    // Read each slot afresh: a broken item's script may take any of them off.
    IO_RECORD* io = player.equipment[slot] > 0 ? At(player.equipment[slot]) : nullptr;
    if (!io || !(io->durability < Roll())) continue;
    io->durability -= x;
    if (io->durability <= 0) ORV_SCRIPT_SendObjectEvent(io, SM_BREAK, "", nullptr);
  }
}

void ORV_DAMAGE_Repair(IO_RECORD* io, float skill) {
  // An object of no maximum durability has nothing to be restored to.
  if (!io || io->durability <= 0 || io->durability == io->full_durability || !(io->full_durability > 0) ||
      !std::isfinite(skill))
    return;
  if (skill >= 100.0f) {
    io->durability = io->full_durability;
    return;
  }
  const float old_max = io->full_durability, old = io->durability;
  ITEM_DATA* item = IO_Item(io);
  const float e = Roll() - skill;
  if (e <= 0) {
    io->full_durability -= 1.0f;
    if (item) item->price = Reduced(item->price, static_cast<float>(item->price) / old_max);
  } else {
    const float fraction = std::min(e, 50.0f) * 0.01f;
    io->full_durability -= old_max * fraction;
    if (item) item->price = Reduced(item->price, static_cast<float>(item->price) * fraction);
  }
  if (item && item->price < 0) item->price = 0;
  io->durability = std::min(old + skill * 0.01f * (old_max - old), io->full_durability);
  if (io->full_durability <= 0) ORV_DAMAGE_DurabilityLoss(io, 100.0f);
}

float ORV_DAMAGE_GetRepairPrice(const IO_RECORD* item, const IO_RECORD* repairer) {
  const ITEM_DATA* data = IO_Item(item);
  if (!data || item->full_durability <= 0.0f || item->durability >= item->full_durability) return -1.0f;
  float price = (item->full_durability - item->durability) / item->full_durability * static_cast<float>(data->price);
  if (repairer && repairer->shop_multiplier != 0.0f) price *= repairer->shop_multiplier;
  if (price > 0.0f && price < 1.0f) price = 1.0f;
  return price;
}
