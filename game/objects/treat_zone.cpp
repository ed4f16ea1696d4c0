// The treat zone's list.
#include "game/objects/treat_zone.h"

#include <cstdlib>

#include "game/objects/object_services.h"
#include "game/objects/objects.h"

// Keeps a list of objects with their flags and presence as they were when added. Removal blanks an
// entry in place so that the others keep their positions, and readers must skip null objects.
// Empty keeps the memory for the next filling; Clear frees it.
TREAT_ZONE_LIST treat_zone;

void ORV_TREATZONE_AddIO(IO_RECORD* io, s32 index, bool neighbour) {
  for (s32 i = 0; i < treat_zone.count; ++i)
    if (treat_zone.entries[i].io == io) return;
  if (treat_zone.count == treat_zone.capacity) {
    void* grown = std::realloc(treat_zone.entries, sizeof(TREAT_ZONE_ENTRY) * (treat_zone.capacity + 1));
    // The result went to a separate pointer, so a failed growth keeps the old list and only this
    // object is left out.
    if (!grown) return;
    treat_zone.entries = static_cast<TREAT_ZONE_ENTRY*>(grown);
    ++treat_zone.capacity;
  }
  TREAT_ZONE_ENTRY& e = treat_zone.entries[treat_zone.count++];
  e.index = index;
  e.io = io;
  e.flags = (io ? io->object_flags : 0) | (neighbour ? TREATZONE_NEIGHBOUR : 0);
  e.presence = io ? io->presence : 0;
}

void ORV_TREATZONE_RemoveIO(const IO_RECORD* io) {
  if (!io) return;
  for (s32 i = 0; i < treat_zone.count; ++i)
    if (treat_zone.entries[i].io == io) treat_zone.entries[i] = TREAT_ZONE_ENTRY{0, nullptr, 0, 0};
}

void ORV_TREATZONE_Empty() { treat_zone.count = 0; }

void ORV_TREATZONE_Clear() {
  std::free(treat_zone.entries);
  treat_zone = TREAT_ZONE_LIST{};
}
