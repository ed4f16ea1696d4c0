// Damage and durability of objects. Main thread only.
#pragma once

struct IO_RECORD;

// What the repairer asks to repair the item: -1 for a non-item, a maximum durability of 0
// or less, or an undamaged item; else the worn fraction of its price, times the repairer's
// price factor when that is not 0; a price between 0 and 1 becomes 1.
float ORV_DAMAGE_GetRepairPrice(const IO_RECORD* item, const IO_RECORD* repairer);
