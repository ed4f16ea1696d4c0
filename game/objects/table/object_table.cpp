// The object table: creation of the array, validity tests, allocation of records with their
// creation defaults, the level counts, the time stamp and the dragged object.
#include <cstdlib>
#include <new>

#include "app/base/error_boxes.h"
#include "app/base/game_clock.h"
#include "app/base/player_record.h"
#include "engine/objects/object.h"
#include "engine/objects/physics_records.h"
#include "app/interactive/interactive_table.h"
#include "game/objects/object_hooks.h"
#include "game/objects/table/objects.h"
#include "game/objects/scripts/script.h"

// Keeps the array of object pointers in which a record's index is its identity. AllocIO picks a
// slot, allocates the record, fills in the creation defaults, gives it a serial, stores it and
// then reports the change to the name index. Slot 0 is used for mode 0 alone; other records go to
// slot 1 or above. Code that holds a record pointer for long passes it with its serial to
// StillInTable before using it again.
IO_RECORD* dragged_object = nullptr;
float drag_reference_yaw = 0.0f;
bool script_level_restoring = false;

namespace {

constexpr s32 kMinimumSlots = 10;

// Added slots are not cleared here, so both callers write null into them before the table is read.
// The array may move, which makes pointers into the array stale, while the records stay where they
// are.
void SetSlotCount(s32 count) {
  interactive_table.io = static_cast<IO_RECORD**>(
      ReallocOrFatal(interactive_table.io, sizeof(IO_RECORD*) * static_cast<size_t>(count), "Interactive_Table"));
  interactive_table.count = count;
}

// The first empty slot from 1 upwards, growing the table by one when none is empty.
s32 FreeSlot() {
  for (s32 i = 1; i < interactive_table.count; ++i)
    if (!interactive_table.io[i]) return i;
  // The old count is the new slot's index, read before the resize changes it: with count 10 and
  // slots 1 to 9 taken, slot 10 is returned and the count becomes 11.
  const s32 slot = interactive_table.count;
  SetSlotCount(slot + 1);
  interactive_table.io[slot] = nullptr;
  return slot;
}

}  // namespace

void ORV_INTERACTIVE_Init(s32 count) {
  const s32 n = count > kMinimumSlots ? count : kMinimumSlots;
  std::free(interactive_table.io);
  // Cleared so that the resize below starts from a null pointer instead of the array just freed.
  interactive_table.io = nullptr;
  SetSlotCount(n);
  for (s32 i = 0; i < n; ++i) interactive_table.io[i] = nullptr;
  ORV_INTERACTIVE_NamesChanged();
}

int ORV_INTERACTIVE_ValidIONum(s32 index) {
  return interactive_table.io && index >= 0 && index < interactive_table.count && interactive_table.io[index] ? 1 : 0;
}

bool ORV_INTERACTIVE_ValidIOAddress(const IO_RECORD* io) { return ORV_INTERACTIVE_GetIndex(io) >= 0; }

IO_RECORD* ORV_INTERACTIVE_Get(s32 index) {
  return ORV_INTERACTIVE_ValidIONum(index) ? interactive_table.io[index] : nullptr;
}

// Writes only the fields listed and leaves the others as they are, so the caller hands over a
// zeroed record.
void ORV_INTERACTIVE_SetCreationDefaults(IO_RECORD* io) {
  io->presence = IO_IN_SCENE;
  io->room = -1;
  io->room_update = 1;
  io->scale = 1.0f;
  io->weight = 1.0f;
  io->ir_color[0] = io->ir_color[1] = 0.0f;
  io->ir_color[2] = 1.0f;
  io->shop_multiplier = 1.0f;
  io->speed_factor = 1.0f;
  io->speed_modifier = 0.0f;
  io->full_durability = io->durability = 100.0f;
  io->physics_state = 1;
  io->box_factor = 1.5f;
  OBJECT_HALO halo;
  halo.rgb[0] = 0.2f, halo.rgb[1] = 0.5f, halo.rgb[2] = 1.0f;
  halo.radius = 45.0f;
  halo.flags = 0;
  halo.light = -1;
  io->halo = io->halo_native = halo;
  io->light = -1;
  io->speech_variant = 2;
  io->ignition_light = io->ignition_sound = -1;
  io->damage_zone = -1;
  io->sound_handle = -1;
  io->no_collide_with = -1;
  io->target = -2;
  io->cast_state[0] = -1;  // no spell being drawn
  // ORed in, so state bits already set survive.
  io->state_flags |= IO_STATE_INTERACTIVE | IO_STATE_NEW;
  io->secret_value = -1;
  io->footprint_width = io->footprint_height = 1;
  io->tweak_count = 0;
  io->flare_count = 0;
  io->poison_count = 0;
  const s32 level = ORV_OBJECTS_Hooks().current_level();
  // CountInLevel compares home_level, so a new record counts for the level it was made in as long
  // as its spawned field stays 0.
  io->level = io->home_level = static_cast<s16>(level);
  for (s16& b : io->screen_bounds) b = -1;
  io->main_event[0] = '\0';
  for (ANIM_LAYER& l : io->layers) l = ANIM_LAYER{};
  // No script loaded yet: every handler is absent, the GOSUB stacks are empty.
  ORV_SCRIPT_Init(&io->class_script);
  ORV_SCRIPT_Init(&io->instance_script);
}

IO_RECORD* ORV_INTERACTIVE_AllocIO(int mode) {
  // A first allocation may come before any Init; the table must exist before slot 0 is read or a
  // free slot is sought.
  if (!interactive_table.io) ORV_INTERACTIVE_Init(kMinimumSlots);
  s32 slot = 0;
  if (mode == 0) {
    // Tested before allocating, so a refused call leaves no record behind and uses up no serial.
    if (interactive_table.io[0]) return nullptr;
  } else {
    slot = FreeSlot();
  }
  IO_RECORD* io = nullptr;
  while (!(io = new (std::nothrow) IO_RECORD{}))
    FatalAllocationError(static_cast<s64>(sizeof(IO_RECORD)), "Interactive_Object_Alloc");
  ORV_INTERACTIVE_SetCreationDefaults(io);
  static u32 serials = 0;
  // The increment comes first, so the first record gets serial 1.
  io->serial = ++serials;
  // The record enters the table only once its defaults and serial are in place.
  interactive_table.io[slot] = io;
  ORV_INTERACTIVE_NamesChanged();
  return io;
}

u32 io_release_count = 0;

// The address is looked up first and io is read only when found, because it may point to a
// released record. If serial 7 was released and serial 9 now lives at the same address, asking for
// 7 gives false.
bool ORV_INTERACTIVE_StillInTable(const IO_RECORD* io, u32 serial) {
  if (!io) return false;
  for (s32 i = 0; i < interactive_table.count; ++i)
    if (interactive_table.io[i] == io) return io->serial == serial;
  return false;
}

s32 ORV_INTERACTIVE_CountInLevel(s32 level) {
  s32 n = 0;
  for (s32 i = 1; i < interactive_table.count; ++i) {
    const IO_RECORD* io = interactive_table.io[i];
    if (io && io->spawned == 0 && io->home_level == level) ++n;
  }
  return n;
}

void ORV_INTERACTIVE_StampTime(IO_RECORD* io) {
  if (!io) return;
  io->stamp_set = 1;
  io->stamp_time = static_cast<s32>(ORV_TIME_GetUInt());
}

void ORV_INTERACTIVE_SetDragIO(IO_RECORD* io) {
  // Setting the same object again must not overwrite the heading stored when the drag began.
  if (io == dragged_object) return;
  drag_reference_yaw = player.yaw;
  dragged_object = io;
  // Only the new object's box is stopped; the box of the object let go is not started again here.
  if (io && io->mesh && io->mesh->pbox) io->mesh->pbox->active = 0;
}
