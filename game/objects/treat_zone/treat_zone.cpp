// The treat zone's list.
#include "game/objects/treat_zone/treat_zone.h"

#include <algorithm>
#include <cstdlib>
#include <vector>

#include "app/base/player_record.h"
#include "engine/background/rooms.h"
#include "engine/render/portal_visibility.h"
#include "game/characters/inventory/inventory.h"
#include "game/objects/object_hooks.h"
#include "game/objects/object_services.h"
#include "game/objects/table/objects.h"
#include "game/objects/scripts/script_events.h"

// Keeps one shared list of objects near the active camera, rebuilt from interactive_table. The
// update first decides from treat_zone_state whether this call rebuilds, then lists the player,
// the dragged object and the table's objects that pass the tests, and last the neighbours of
// those. In-zone flags on the objects carry over between rebuilds and show which have just left.
// Entries hold plain pointers, so a released object has to be blanked through
// ORV_TREATZONE_RemoveIO.
TREAT_ZONE_LIST treat_zone;

// An object already listed keeps its first entry and flags. When the buffer cannot grow, the
// object is left out and the list stays as it was.
void ORV_TREATZONE_AddIO(IO_RECORD* io, s32 index, bool neighbour) {
  for (s32 i = 0; i < treat_zone.count; ++i)
    if (treat_zone.entries[i].io == io) return;
  if (treat_zone.count == treat_zone.capacity) {
    // Growth may move the buffer, so no pointer to an entry may be held across an add.
    void* grown = std::realloc(treat_zone.entries, sizeof(TREAT_ZONE_ENTRY) * (treat_zone.capacity + 1));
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

// Entries are blanked rather than closed up, so count and the other positions hold; loops over the
// list have to skip a null io.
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

// ---- the rebuild ------------------------------------------------------------------------

TREAT_ZONE_STATE treat_zone_state;

namespace {

constexpr float TREAT_RADIUS = 3200.0f;
constexpr float CAMERA_JUMP = 100.0f;
constexpr float NEIGHBOUR_REACH = 300.0f;

bool Treatable(s16 presence) {
  return presence == IO_IN_SCENE || presence == IO_HIDDEN || presence == IO_HIDDEN_WANDER ||
         presence == IO_WORN_BY_PLAYER;
}

// The clip steps add up: a clip depth of 4500 outside level 4 passes the first two tests and gives
// 3800 + 500 + 500 = 4800.
float TreatRadius() {
  if (!room_distances) return TREAT_RADIUS;
  float r = ORV_OBJECTS_Hooks().current_level() == 4 ? 5000.0f : 3800.0f;
  const float clip = active_camera->clip_depth;
  if (clip > 3000) r += 500;
  if (clip > 4000) r += 500;
  if (clip > 6000) r += 500;
  return r;
}

IO_RECORD* ViewCamera() {
  const s32 n = script_requests.script_camera;
  return n > 0 ? ORV_INTERACTIVE_Get(n) : nullptr;
}

// The travel distance from the camera through the rooms, or the straight one.
float CameraDistance(IO_RECORD* io, const HOLVA_VEC3& camera, s32 room) {
  if (io->presence == IO_HIDDEN_WANDER) {
    HOLVA_VEC3 at = io->position;
    ORV_INVENTORY_GetIOWorldPosition(io, &at);
    return HOLVA_FastDistance(&at, &camera);
  }
  if (room < 0) return HOLVA_FastDistance(&io->position, &camera);
  if (io->room_update & 1) HOLVA_UpdateObjectRoom(io);
  return HOLVA_TravelDistance(&io->position, &camera, io->room, room);
}

// Appends an entry known not to be listed yet (the rebuild's own objects).
void Append(IO_RECORD* io, s32 index, bool neighbour) {
  // Skips the duplicate scan of ORV_TREATZONE_AddIO, so the caller must pass a non-null object
  // that is not listed.
  if (treat_zone.count == treat_zone.capacity) {
    ORV_TREATZONE_AddIO(io, index, neighbour);  // grows the buffer by one
    return;
  }
  TREAT_ZONE_ENTRY& e = treat_zone.entries[treat_zone.count++];
  e.index = index;
  e.io = io;
  e.flags = io->object_flags | (neighbour ? TREATZONE_NEIGHBOUR : 0);
  e.presence = io->presence;
}

// Objects near the treated ones that are not in the zone themselves are listed as
// neighbours, for the collisions with what is treated. The treated positions are sorted
// along x, so each candidate looks only at those within reach along that axis (a fast
// distance is never shorter than the true one, nor an axis's difference).
void AddNeighbours() {
  if (treat_zone.count < 2) return;
  static std::vector<HOLVA_VEC3> listed;
  listed.clear();
  // Neighbours are not put in this vector, so they bring in no neighbours of their own.
  for (s32 e = 1; e < treat_zone.count; ++e)
    if (const IO_RECORD* io = treat_zone.entries[e].io) listed.push_back(io->position);
  std::sort(listed.begin(), listed.end(), [](const HOLVA_VEC3& a, const HOLVA_VEC3& b) { return a.x < b.x; });
  for (s32 i = 1; i < interactive_table.count; ++i) {
    IO_RECORD* io = interactive_table.io[i];
    if (!io || (io->state_flags & IO_STATE_IN_ZONE) || !Treatable(io->presence) || io == dragged_object ||
        (io->object_flags & (IO_ITEM | IO_CAMERA | IO_MARKER)))
      continue;
    auto it = std::lower_bound(listed.begin(), listed.end(), io->position.x - NEIGHBOUR_REACH,
                               [](const HOLVA_VEC3& a, float x) { return a.x < x; });
    for (; it != listed.end() && it->x <= io->position.x + NEIGHBOUR_REACH; ++it)
      if (HOLVA_FastDistance(&io->position, &*it) < NEIGHBOUR_REACH) {
        Append(io, i, true);
        // One treated object within reach is enough; going on could list the candidate twice.
        break;
      }
  }
}

}  // namespace

// With the camera still and no force, calls 1, 4 and 7 rebuild: a rebuild leaves the counter at 1,
// the next two calls raise it to 3, and the one after restarts it.
bool ORV_TREATZONE_Update(int force) {
  TREAT_ZONE_STATE& s = treat_zone_state;
  const HOLVA_VEC3 camera = active_camera->transform.pos;
  if (force || s.calls < 0) {
    s.camera = camera;
    s.calls = 0;
  } else if (s.calls >= 3) {
    s.calls = 0;
  }
  // The periodic restart does not save the position, so small moves add up: a straight drift of 40
  // per call passes 100 on the third move, at 120.
  if (HOLVA_FastDistance(&camera, &s.camera) > CAMERA_JUMP) {
    s.camera = camera;
    s.calls = 0;
  }
  if (s.calls++ != 0) return false;

  ORV_TREATZONE_Empty();
  const s32 camera_room = HOLVA_PortalGetRoomAt(&camera, 1);
  IO_RECORD* hero = ORV_INTERACTIVE_Get(0);
  if (hero) {
    if (hero->room_update & 1) HOLVA_UpdateObjectRoom(hero);
    ORV_TREATZONE_AddIO(hero, 0, false);
    for (s16 slot : player.equipment)
      if (IO_RECORD* worn = slot > 0 ? ORV_INTERACTIVE_Get(slot) : nullptr) {
        worn->room = hero->room;
        // Cleared so that CameraDistance keeps the player's room instead of updating it for the
        // worn object.
        worn->room_update = 0;
      }
  }
  if (dragged_object) ORV_TREATZONE_AddIO(dragged_object, ORV_INTERACTIVE_GetIndex(dragged_object), false);

  s.radius = TreatRadius();
  s.in_zone = 0;
  // Editing lists the table's objects whatever their presence or distance, and returns before any
  // ON TREATOUT event or neighbour search.
  if (ORV_OBJECTS_Hooks().editing_mode()) {
    for (s32 i = 1; i < interactive_table.count; ++i)
      if (IO_RECORD* io = interactive_table.io[i]) {
        io->state_flags |= IO_STATE_IN_ZONE;
        if (io != dragged_object) Append(io, i, false);
      }
    return true;
  }

  // The table is read afresh at each slot: an ON TREATOUT handler may spawn objects (the
  // table grows, perhaps elsewhere in memory) or release them (their slots empty).
  const bool show_all = ORV_OBJECTS_Hooks().editor_view().show_all;
  for (s32 i = 1; i < interactive_table.count; ++i) {
    IO_RECORD* io = interactive_table.io[i];
    if (!io || !Treatable(io->presence)) continue;
    bool inside;
    const bool special = io == dragged_object || io == ViewCamera();
    if ((io->object_flags & (IO_CAMERA | IO_MARKER)) && !show_all) {
      inside = special;
    } else if (const NPC_DATA* npc = IO_Npc(io); npc && (npc->path_flags & 1)) {
      inside = true;
    } else {
      inside = special || CameraDistance(io, camera, camera_room) < s.radius;
    }
    // Saves the previous rebuild's flag before it is overwritten below; the exit test needs both.
    if (io->state_flags & IO_STATE_IN_ZONE) io->state_flags |= IO_STATE_WAS_IN_ZONE;
    else io->state_flags &= ~IO_STATE_WAS_IN_ZONE;
    if (inside) {
      io->state_flags |= IO_STATE_IN_ZONE;
      if (io != dragged_object) Append(io, i, false);  // the dragged object is listed already
      ++s.in_zone;
      if (NPC_DATA* npc = IO_Npc(io); npc && npc->weapon) {
        npc->weapon->room = io->room;
        npc->weapon->room_update = io->room_update;
      }
    } else {
      io->state_flags &= ~IO_STATE_IN_ZONE;
    }
    event_sender = nullptr;
    if (!inside && (io->state_flags & IO_STATE_WAS_IN_ZONE)) {
      // The flag goes back on while the handler runs and stays if the answer is -1, so an object
      // still outside at the next rebuild is asked again.
      io->state_flags |= IO_STATE_IN_ZONE;
      const s32 answer = ORV_SCRIPT_SendObjectEvent(io, SM_TREATOUT, "", nullptr);
      if (interactive_table.io[i] != io) continue;  // released by its own handler
      if (answer != -1) {
        // Bit 0 would put the character back inside at the next rebuild whatever its distance.
        if (NPC_DATA* npc = IO_Npc(io)) npc->path_flags &= ~1;
        io->state_flags &= ~IO_STATE_IN_ZONE;
      }
    }
  }
  AddNeighbours();
  return true;
}
