// Small queries on records that several subsystems share: item value and price, stacking,
// groups, the sight test, armour class, the player's equipment test; and the room of an
// object.
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "app/base/error_boxes.h"
#include "app/base/player_record.h"
#include "app/math/angle.h"
#include "engine/render/portal_visibility.h"
#include "game/magic/active_spells.h"
#include "game/objects/table/objects.h"
#include "platform/strings/strings.h"

namespace ps = platform::strings;

namespace {
// Answers questions about records from their own fields, and maintains two pieces of their state:
// the group list and the room. Price is derived from value, and group intersection from single
// membership tests. The group list is a heap array owned by the record and resized by one entry at
// a time, so groups and group_count must change together.
constexpr float kSightDistance = 20000.0f;
}  // namespace

// A price of 200 with a shop multiplier of 1.5 and durability 50 of 100 gives 200 x 1.5 x 50 / 100
// = 150.
float ORV_INTERACTIVE_GetItemValue(const IO_RECORD* io, const IO_RECORD* shop) {
  const ITEM_DATA* item = IO_Item(io);
  // A full durability of 0 or less (SETDURABILITY 0) leaves nothing to divide by: no value.
  if (!item || io->full_durability <= 0.0f) return 0.0f;
  const float multiplier = shop ? shop->shop_multiplier : 1.0f;
  return static_cast<float>(item->price) * multiplier * io->durability / io->full_durability;
}

// Rounding comes once, after the multiplier and the wear are applied, so fractions are not lost on
// the way.
s32 ORV_INTERACTIVE_GetItemPrice(const IO_RECORD* io, const IO_RECORD* shop) {
  const float value = ORV_INTERACTIVE_GetItemValue(io, shop);
  s32 price = 0;
  HOLVA_RoundToInt(value, &price);
  return price;
}

bool ORV_INTERACTIVE_CanStack(const IO_RECORD* a, const IO_RECORD* b) {
  if (!a || !b || !(a->object_flags & IO_ITEM) || !(b->object_flags & IO_ITEM)) return false;
  if (!ps::EqualsNoCase(a->model_path, b->model_path)) return false;
  if (a->object_flags & IO_UNIQUE) return false;
  // The comparison is exact: items at 100 and 99.5 stay apart.
  if (a->durability != b->durability || a->full_durability != b->full_durability) return false;
  if (a->instance_script.size > 0 || b->instance_script.size > 0) return false;
  // The bound is the array size, so a key that fills the array without a terminator is not read
  // past its end.
  return std::strncmp(a->name_key, b->name_key, sizeof a->name_key) == 0;
}

bool ORV_INTERACTIVE_IsInGroup(const IO_RECORD* io, const char* name) {
  if (!io || !name || !io->groups) return false;
  for (s16 i = 0; i < io->group_count; ++i)
    if (ps::EqualsNoCase(io->groups[i].name, name)) return true;
  return false;
}

void ORV_INTERACTIVE_AddGroup(IO_RECORD* io, const char* name) {
  if (!io || !name || !*name || ORV_INTERACTIVE_IsInGroup(io, name)) return;
  const s32 n = io->group_count + 1;
  // group_count is an s16, so a list of 32767 names takes no more and is left as it was.
  if (n > INT16_MAX) return;
  io->groups = static_cast<IO_GROUP*>(ReallocOrFatal(io->groups, sizeof(IO_GROUP) * static_cast<size_t>(n), "Groups"));
  // The memory gained by the resize is raw, so the entry is reset before the name is copied in.
  io->groups[n - 1] = IO_GROUP{};
  ps::CopyBounded(io->groups[n - 1].name, sizeof io->groups[n - 1].name, name);
  io->group_count = static_cast<s16>(n);
}

void ORV_INTERACTIVE_RemoveGroup(IO_RECORD* io, const char* name) {
  if (!io || !name || !io->groups) return;
  // Searching from the end removes the last match, and the return after it limits a call to one
  // entry.
  for (s32 i = io->group_count - 1; i >= 0; --i) {
    if (!ps::EqualsNoCase(io->groups[i].name, name)) continue;
    const s32 n = io->group_count - 1;
    // Closes the gap: with 4 groups and a match at 1, n is 3 and n - i = 2 entries move down. A
    // match in the last entry moves none.
    std::memmove(&io->groups[i], &io->groups[i + 1], sizeof(IO_GROUP) * static_cast<size_t>(n - i));
    // An emptied list is freed rather than resized to 0 bytes, which leaves a null pointer and a
    // count of 0.
    if (n == 0) {
      ORV_INTERACTIVE_ClearGroups(io);
      return;
    }
    io->groups = static_cast<IO_GROUP*>(ReallocOrFatal(io->groups, sizeof(IO_GROUP) * static_cast<size_t>(n), "Groups"));
    io->group_count = static_cast<s16>(n);
    return;
  }
}

void ORV_INTERACTIVE_ClearGroups(IO_RECORD* io) {
  if (!io) return;
  std::free(io->groups);
  io->groups = nullptr;
  io->group_count = 0;
}

// Tests distance and bearing in the x/z plane only; walls between the two are not considered.
bool ORV_INTERACTIVE_CanSee(const IO_RECORD* io, const IO_RECORD* other) {
  if (!io || !other) return false;
  if (HOLVA_FastDistance(&io->position, &other->position) > kSightDistance) return false;
  // Bearing and heading are both brought to degrees on one 0 to 360 scale before they are
  // compared. A heading of 180 sees bearings above 90 and below 270, both ends excluded.
  const float d =
      HOLVA_AngleMod360(HOLVA_AngleOf2D(io->position.x, io->position.z, other->position.x, other->position.z) * HOLVA_RAD2DEG);
  const float h = HOLVA_AngleMod360(io->angles.y);
  return h - 90.0f < d && d < h + 90.0f;  // no wrap-around: a heading of 350 does not see 10
}

bool ORV_INTERACTIVE_GroupsIntersect(const IO_RECORD* a, const IO_RECORD* b) {
  if (!a || !b || !a->groups) return false;
  for (s16 i = 0; i < a->group_count; ++i)
    if (ORV_INTERACTIVE_IsInGroup(b, a->groups[i].name)) return true;
  return false;
}

float ORV_INTERACTIVE_GetArmorClass(const IO_RECORD* io) {
  const NPC_DATA* npc = IO_Npc(io);
  if (!npc) return -1.0f;
  float ac = npc->armor_class;
  for (s16 i = 0; io->spells && i < io->spell_count; ++i) {
    const s32 n = io->spells[i];
    // Tested before the spell's entry is read, so numbers of spells no longer in use add nothing.
    if (!ORV_SPELLS_InUse(n)) continue;
    if (active_spells[n].type == SPELL_ARMOR) ac += active_spells[n].level;
    if (active_spells[n].type == SPELL_LOWER_ARMOR) ac -= active_spells[n].level;
  }
  // Clamped only after the whole sum: 5 - 8 + 4 gives 1, where clamping at each step would give 4.
  return ac < 0.0f ? 0.0f : ac;
}

bool ORV_INTERACTIVE_IsEquippedByPlayer(const IO_RECORD* io) {
  if (!io) return false;
  if ((io->object_flags & IO_WORN) && io->presence == IO_WORN_BY_PLAYER) return true;
  const s32 index = ORV_INTERACTIVE_GetIndex(io);
  if (index <= 0) return false;  // an index of 0 in a slot means empty
  for (s16 slot : player.equipment)
    if (slot == index) return true;
  return false;
}

void HOLVA_UpdateObjectRoom(IO_RECORD* io) {
  if (!io) return;
  const HOLVA_VEC3 above{io->position.x, io->position.y - 60.0f, io->position.z};
  const s32 room = HOLVA_PortalGetRoomAt(&above, 2);
  // Only bit 0x1 goes, so a value of 3 becomes 2. It is cleared even when no room is found below.
  io->room_update = static_cast<s16>(io->room_update & ~1);
  if (room >= 0) io->room = static_cast<s16>(room);
}
