// The editor's operations on selected objects and on instance folders.
#include <cstdio>

#include "app/base/error_boxes.h"
#include "app/sys/files.h"
#include "engine/background/anchor.h"
#include "engine/background/background.h"
#include "engine/background/queries.h"
#include "game/objects/lifecycle/object_creation.h"
#include "game/objects/lifecycle/object_lifecycle.h"
#include "game/objects/table/objects.h"

// Keeps the editor's selection as a bit in each record, together with a count and the last
// selected index, and applies edits to the records that carry the bit. Select and unselect through
// the functions here, since they change bit and count together. Moves and turns write the initial
// placement as well as the current one, so a reset returns to the edited state. Deletion goes
// through ORV_INTERACTIVE_DeleteInstanceDir, which may remove the object's folder and then
// releases the record.
s32 io_selected_count = 0;
s32 io_last_selected = -1;

namespace {
constexpr u16 kSelected = 0x2;

template <typename F>
void ForSelected(F f) {
  // Starts at 1, so the player's slot 0 is never edited, even if its bit is set.
  for (s32 i = 1; i < interactive_table.count; ++i)
    if (IO_RECORD* io = interactive_table.io[i]; io && (io->editor_flags & kSelected)) f(io);
}
}  // namespace

void ORV_INTERACTIVE_Unselect(IO_RECORD* io) {
  // The bit test keeps the count right when an object is unselected twice.
  if (!io || !(io->editor_flags & kSelected)) return;
  io->editor_flags &= static_cast<u16>(~kSelected);
  --io_selected_count;
  io_last_selected = -1;
}

void ORV_INTERACTIVE_SelectOnly(IO_RECORD* io) {
  // Clearing everything first also covers an io that is already selected: it is counted once again
  // below, and the count ends at 1.
  for (s32 i = 0; i < interactive_table.count; ++i) ORV_INTERACTIVE_Unselect(interactive_table.io[i]);
  const s32 index = ORV_INTERACTIVE_GetIndex(io);
  if (index < 0) return;
  io->editor_flags |= kSelected;
  ++io_selected_count;
  io_last_selected = index;
  ORV_INTERACTIVE_MarkPathAnchors(io);
}

void ORV_INTERACTIVE_MarkPathAnchors(const IO_RECORD* io) {
  BKG_GRID* grid = active_background;
  if (!grid || !grid->anchors) return;
  // The old marks go before the tests below, so an object without a path leaves none shown.
  for (s32 i = 0; i < grid->anchor_count; ++i) grid->anchors[i].path_shown = false;
  const NPC_DATA* npc = IO_Npc(io);
  if (!npc || !npc->path_nodes) return;
  for (s32 k = 0; k < npc->path_node_count; ++k) {
    const s32 anchor = npc->path_nodes[k];
    if (anchor >= 0 && anchor < grid->anchor_count) grid->anchors[anchor].path_shown = true;
  }
}

void ORV_INTERACTIVE_MoveSelected(const HOLVA_VEC3& d) {
  ForSelected([&](IO_RECORD* io) {
    io->initial_position = HOLVA_VEC3{io->initial_position.x + d.x, io->initial_position.y + d.y, io->initial_position.z + d.z};
    // Set from the initial position, not shifted by itself: with initial x 100, current x 130 and
    // an offset of 10, both end at 110.
    io->position = io->initial_position;
  });
}

void ORV_INTERACTIVE_RotateSelected(const HOLVA_VEC3& d) {
  ForSelected([&](IO_RECORD* io) {
    io->initial_angles = HOLVA_VEC3{io->initial_angles.x + d.x, io->initial_angles.y + d.y, io->initial_angles.z + d.z};
    io->angles = io->initial_angles;
  });
}

void ORV_INTERACTIVE_ResetSelectedAngles() {
  ForSelected([](IO_RECORD* io) { io->angles = io->initial_angles = HOLVA_VEC3{0, 0, 0}; });
}

void ORV_INTERACTIVE_DropSelectedToFloor() {
  ForSelected([](IO_RECORD* io) {
    float height = 0;
    // The probe starts 170 above the object, so a floor slightly over its origin is still found.
    // Without a floor it stays put.
    if (HOLVA_GetPolyBelow(io->position.x, io->position.y - 170.0f, io->position.z, &height))
      io->position.y = io->initial_position.y = height;
  });
}

void ORV_INTERACTIVE_DeleteSelected() {
  for (s32 i = 1; i < interactive_table.count; ++i) {
    IO_RECORD* io = interactive_table.io[i];
    if (!io || !(io->editor_flags & kSelected)) continue;
    // Must come before the deletion, which releases the record; afterwards the bit could no longer
    // be read and the count would stay too high.
    ORV_INTERACTIVE_Unselect(io);
    ORV_INTERACTIVE_DeleteInstanceDir(i, 0);
  }
}

void ORV_INTERACTIVE_DeleteInstanceDir(s32 index, int flags) {
  if (index < 1 || !ORV_INTERACTIVE_ValidIONum(index)) return;
  IO_RECORD* io = interactive_table.io[index];
  // Objects spawned at run time, or without a positive instance number, have no folder to remove
  // here.
  if (io->spawned == 0 && io->instance_number > 0) {
    const std::string folder = ORV_INTERACTIVE_InstanceDir(io, io->instance_number);
    // Only a folder inside the game directory is ever deleted: the model path comes from
    // level data.
    if (ORV_INTERACTIVE_ModelPathAccepted(folder) && LooseDirectoryExists(folder + "\\") &&
        !(flags & IO_DELETE_DIR_KEEP)) {
      char question[600];
      std::snprintf(question, sizeof question, "Really remove Directory & Directory Contents ?\n\n%s", folder.c_str());
      if ((flags & IO_DELETE_DIR_NO_ASK) || AskOkCancel(question, "WARNING")) DeleteDirectoryTree(folder);
    }
  }
  // Reached whatever happened to the folder: answering Cancel keeps the files, but the object
  // still goes.
  ORV_INTERACTIVE_ReleaseIO(io);
}

void ORV_INTERACTIVE_ClearScriptErrorFlags() {
  for (s32 i = 0; i < interactive_table.count; ++i)
    if (IO_RECORD* io = interactive_table.io[i]) io->object_flags &= ~IO_SCRIPT_STOPPED;
}
