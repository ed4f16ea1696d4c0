// Picking on the screen: the object under a screen point by the rectangles and projected
// faces its last drawing left, and the cursor's pick with its reach.
#include "app/base/player_record.h"
#include "engine/drawing/scene_objects.h"
#include "game/characters/inventory/inventory.h"
#include "game/magic/spell_services.h"
#include "game/objects/object_hooks.h"
#include "game/objects/table/objects.h"
#include "game/objects/treat_zone/object_picking.h"

// Filters the objects of the table, or of a list collected earlier, by their flags, zone and worn
// state, then tests the screen rectangles and faces of those left against a point. Two candidates
// run side by side, q for a rectangle hit and r for a stronger one, and r wins at the end. Mode 3
// depends on the pointers and count a mode 2 call left in the same list. The cursor's pick runs
// mode 0, adds its own distance limit and copies last_picked_index, which the next search
// overwrites.
s32 last_picked_index = -1;
s32 cursor_picked_index = -1;

namespace {

// The list mode 2 fills and mode 3 searches when the caller gives none.
IO_RECORD* g_pick_list[PICK_LIST_SIZE];
s32 g_pick_count = 0;

// The edges count as inside. Drawing first resets the left edge to 9999 and the right edge to -1,
// a pair that contains no point.
bool InRect(const IO_RECORD* io, const POINT& p) {
  return p.x >= io->screen_bounds[0] && p.x <= io->screen_bounds[2] && p.y >= io->screen_bounds[1] &&
         p.y <= io->screen_bounds[3];
}

bool FaceUnder(const IO_RECORD* io, const POINT& p) {
  const HV3DOBJ* mesh = io->mesh;
  if (!mesh) return false;
  const bool skinned = io->layers[0].cur_anim != nullptr;
  const float x = static_cast<float>(p.x), y = static_cast<float>(p.y);
  for (const OBJ_FACE& f : mesh->facelist)
    if ((skinned ? HOLVA_PointInObjectFace3(mesh, &f, x, y) : HOLVA_PointInObjectFace(mesh, &f, x, y)) != 0)
      return true;
  return false;
}

float SquaredDistance(const HOLVA_VEC3& a, const HOLVA_VEC3& b) {
  const float dx = a.x - b.x, dy = a.y - b.y, dz = a.z - b.z;
  return dx * dx + dy * dy + dz * dz;
}

}  // namespace

IO_RECORD* ORV_INTERACTIVE_FindIOAtScreenPos(const POINT& point, int mode, const HOLVA_VEC3* reference,
                                            IO_RECORD** list, s32* list_count) {
  last_picked_index = -1;
  const bool editing = ORV_OBJECTS_Hooks().editing_mode();
  const bool book_open = (player.interface_flags & 0x1) != 0;
  IO_RECORD** pick_list = list ? list : g_pick_list;
  s32* pick_count = list_count ? list_count : &g_pick_count;
  if (mode == 2) *pick_count = 0;
  const HOLVA_VEC3 hero{player.pos[0], player.pos[1], player.pos[2]};
  const HOLVA_VEC3 camera = active_camera->transform.pos;
  const float range = spell_waiting_for_target ? 850.0f : (mode != 0 ? 1e10f : 350.0f);

  IO_RECORD *q = nullptr, *r = nullptr;
  float best_q = 0, best_r = 0;
  s32 q_index = -1, r_index = -1;
  const s32 total = mode == 3 ? *pick_count : interactive_table.count;
  // Slot 0 of the table is the player and is passed over; a collected list has no such slot, so
  // mode 3 starts at its first entry.
  for (s32 n = mode == 3 ? 0 : 1; n < total; ++n) {
    IO_RECORD* io = mode == 3 ? pick_list[n] : interactive_table.io[n];
    // A listed object may have been released since it was collected, so its address is checked
    // before its fields are read.
    if (mode == 3 && !ORV_INTERACTIVE_ValidIOAddress(io)) continue;
    if (!io) continue;
    const s32 index = mode == 3 ? ORV_INTERACTIVE_GetIndex(io) : n;
    if (!editing && ((io->object_flags & (IO_CAMERA | IO_MARKER)) || !(io->state_flags & IO_STATE_INTERACTIVE)))
      continue;
    const bool worn = ORV_INTERACTIVE_IsEquippedByPlayer(io);
    if (!(io->state_flags & IO_STATE_IN_ZONE) && !(worn && book_open)) continue;
    if (io->presence != IO_IN_SCENE) {
      if (!worn) continue;
      // In the plain pick a worn object counts only in the open book's plain pick mode.
      if (mode == 0 && (!book_open || ORV_OBJECTS_Hooks().pick_mode() != 0)) continue;
    }
    if (mode == 2) {
      // Objects past the 256th are dropped, and a caller's own list needs room for that many.
      if (*pick_count < PICK_LIST_SIZE) pick_list[(*pick_count)++] = io;
      continue;
    }
    if (!InRect(io, point)) continue;
    const float g = HOLVA_FastDistance(&io->position, &hero);
    const bool rect_only = (io->object_flags & (IO_CAMERA | IO_MARKER | IO_GOLD)) || (worn && mode == 0);
    // A rectangle-only object is weighed against the best rectangle before its own.
    const float rect_d = worn ? 0 : g;
    // Settled before the next line can change q: with q empty and gold at 200, that line sets
    // best_q to 200, and 200 < 200 would then keep the gold out of r.
    const bool beats_q = !q || rect_d < best_q;
    if (mode == 0 && g <= range && (!q || g < best_q)) q = io, best_q = g, q_index = index;
    if (rect_only) {
      if (beats_q) q = r = io, best_q = best_r = rect_d, q_index = r_index = index;
      continue;
    }
    if (!FaceUnder(io, point)) continue;
    if (reference && mode != 0 && !worn &&
        SquaredDistance(io->position, camera) >= SquaredDistance(*reference, camera))
      continue;
    const float d = worn ? 0 : g;
    // A worn object weighs 0, so it passes the range whatever its stored position; on a tie the
    // object met first stays.
    if (d <= range && (!r || d < best_r)) r = io, best_r = d, r_index = index;
  }
  IO_RECORD* found = r ? r : q;
  last_picked_index = r ? r_index : q_index;
  return found;
}

IO_RECORD* ORV_INTERACTIVE_GetIOUnderCursor(const POINT& point, int) {
  cursor_picked_index = -1;
  if (ORV_INVENTORY_IsMouseOverInventory(point)) return nullptr;
  IO_RECORD* io = ORV_INTERACTIVE_FindIOAtScreenPos(point, 0);
  if (!io) return nullptr;
  const bool editing = ORV_OBJECTS_Hooks().editing_mode();
  const bool character = (io->object_flags & IO_NPC) != 0;
  // While a spell waits, objects other than characters skip this test and are bound by the search
  // alone.
  if (character || (!spell_waiting_for_target && !editing && !ORV_INTERACTIVE_IsEquippedByPlayer(io))) {
    const HOLVA_VEC3 hero{player.pos[0], player.pos[1], player.pos[2]};
    const float reach = spell_waiting_for_target ? 550.0f : 360.0f;
    if (!(HOLVA_FastDistance(&io->position, &hero) < reach)) return nullptr;
  }
  cursor_picked_index = last_picked_index;
  return io;
}
