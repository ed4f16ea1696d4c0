// Destruction, detaching and release of objects.
#include <cmath>
#include <cstdlib>

#include "app/base/player_record.h"
#include "app/math/camera.h"
#include "app/sound/speech.h"
#include "engine/objects/links.h"
#include "engine/objects/object.h"
#include "engine/lights/lights.h"
#include "engine/navigation/path_queue.h"
#include "game/characters/npc/npc.h"
#include "engine/physics/physics.h"
#include "game/characters/npc/body_look.h"
#include "game/characters/paths/paths.h"
#include "game/characters/inventory/equipment.h"
#include "game/characters/damage/fire.h"
#include "game/characters/inventory/inventory.h"
#include "game/magic/active_spells.h"
#include "game/objects/lifecycle/object_creation.h"
#include "game/objects/scripts/script_run.h"
#include "game/objects/scripts/script_timers.h"
#include "game/objects/lifecycle/object_free.h"
#include "game/objects/lifecycle/object_lifecycle.h"
#include "game/objects/table/objects.h"
#include "game/objects/table/path_nodes.h"
#include "game/objects/scripts/script.h"
#include "game/objects/treat_zone/treat_zone.h"
#include "game/objects/scripts/commands/script_staging.h"
#include "platform/random/random.h"

bool io_level_clearing = false;

namespace {

void FreeKindData(IO_RECORD* io) {
  if (NPC_DATA* npc = IO_Npc(io)) {
    std::free(npc->path_nodes);
    delete npc->body_look;
    delete npc;
  } else if (ITEM_DATA* item = IO_Item(io)) {
    delete item->equipment;
    delete item;
  } else if (FIX_DATA* fix = IO_Fix(io)) {
    delete fix;
  } else if (CAMERA_DATA* camera = IO_Camera(io)) {
    if (active_camera == &camera->cam) active_camera = &main_camera;
    delete camera;
  }
  io->kind_data = nullptr;
}

// The object stops being referred to as the running, sending, spawned or dragged object.
void ForgetReferences(IO_RECORD* io) {
  if (dragged_object == io) dragged_object = nullptr;
  if (event_sender == io) event_sender = nullptr;
  if (running_object == io) running_object = nullptr;
  if (last_spawned_object == io) last_spawned_object = nullptr;
  ORV_SCRIPT_ForgetStagedObject(io);
}

// An object linked to a mesh that is going falls off at its point.
void FallOff(IO_RECORD* io, const OBJ_LINK& link, s32 detached_index) {
  auto* other = static_cast<IO_RECORD*>(link.user);
  if (!ORV_INTERACTIVE_ValidIOAddress(other)) return;
  if (io->mesh && link.holder_vertex >= 0 && link.holder_vertex < io->mesh->nbvertex())
    other->position = io->mesh->vertexlist3.size() > static_cast<size_t>(link.holder_vertex)
                          ? io->mesh->vertexlist3[link.holder_vertex].pos
                          : io->position;
  other->angles = HOLVA_VEC3{340.0f + platform::random::RandUnit() * 40.0f, platform::random::RandUnit() * 360.0f, 0};
  const float a = other->angles.x * 0.017453292f, b = other->angles.y * 0.017453292f;
  const HOLVA_VEC3 direction{-0.5f * std::sin(b), std::sin(a), 0.5f * std::cos(b)};
  if (other->mesh && other->mesh->pbox) HOLVA_PhysBoxLaunch(other->mesh, &other->position, &direction, 2, &other->angles);
  other->presence = IO_IN_SCENE;
  other->no_collide_with = static_cast<s16>(detached_index);
}

}  // namespace

s32 ORV_INTERACTIVE_SendZoneControlEvents(IO_RECORD* io, int) {
  // No leave events are sent for the zones the object stands in (waits for subsystem 5).
  (void)io;
  return 1;
}

namespace {

// Detaching an object whose table index the caller has found already.
void DetachAt(IO_RECORD* io, s32 index) {
  ORV_INTERACTIVE_SendZoneControlEvents(io, 0);
  for (s16& slot : player.equipment)
    if (index > 0 && slot == index) slot = 0;
  // Its speech ends without resuming the script that waited for it.
  ORV_SPEECH_StopForObject(io);
  for (ACTIVE_SPELL& spell : active_spells)
    if (spell.exist && index >= 0 && spell.caster == index) spell.ttl = 0;
  if (NPC_DATA* npc = IO_Npc(io)) {
    // The pathfinder finishes a solve in progress and drops the character's queued requests
    // before its path block goes: nothing writes into it afterwards.
    HOLVA_PathQueueWithdraw(io);
    ORV_NPC_ForgetPathRequests(io);
    std::free(npc->path_nodes);
    npc->path_nodes = nullptr;
    npc->path_flags = 0;
    npc->path_node_count = 0;
    npc->pathfinder_busy = 0;
    npc->path_target = 0;
  }
  IO_FreeLight(&io->light);
  if (io->mesh) {
    for (const OBJ_LINK& link : io->mesh->linked)
      if (link.group >= 0) FallOff(io, link, index);
    HOLVA_ClearObjectLinks(io->mesh);
  }
}

}  // namespace

void ORV_INTERACTIVE_Detach(IO_RECORD* io) {
  if (io) DetachAt(io, ORV_INTERACTIVE_GetIndex(io));
}

void ORV_INTERACTIVE_DestroyIO(IO_RECORD* io) {
  if (!io || io->presence == IO_DESTROYED) return;
  ORV_INTERACTIVE_SendZoneControlEvents(io, 0);
  if (dragged_object == io) ORV_INTERACTIVE_SetDragIO(nullptr);
  if (ITEM_DATA* item = IO_Item(io); item && item->count > 1) {
    --item->count;
    return;
  }
  const s32 index = ORV_INTERACTIVE_GetIndex(io);
  for (ACTIVE_SPELL& spell : active_spells)
    if (spell.exist && index >= 0 && spell.caster == index) spell.ttl = 0;
  ORV_TIMER_ClearForObject(io);
  io->state_flags &= static_cast<u16>(~IO_STATE_IN_ZONE);
  io->presence = IO_DESTROYED;
  // Objects linked to its mesh are destroyed with it.
  if (io->mesh) {
    const std::vector<OBJ_LINK> links = io->mesh->linked;
    HOLVA_ClearObjectLinks(io->mesh);
    for (const OBJ_LINK& link : links) {
      auto* other = static_cast<IO_RECORD*>(link.user);
      if (link.group >= 0 && ORV_INTERACTIVE_ValidIOAddress(other)) ORV_INTERACTIVE_DestroyIO(other);
    }
  }
  DetachAt(io, index);
  if (io->spawned) ORV_INTERACTIVE_ReleaseIO(io);
}

void ORV_INTERACTIVE_ReleaseIO(IO_RECORD* io) {
  if (!io) return;
  const s32 index = ORV_INTERACTIVE_GetIndex(io);
  ForgetReferences(io);
  ORV_TREATZONE_RemoveIO(io);
  ORV_DAMAGE_ReleaseFire(io);
  DetachAt(io, index);
  // No bag or container cell keeps the record, and its own container goes with it.
  ORV_INVENTORY_RemoveIO(io);
  ORV_INVENTORY_FreeContainer(io);
  ORV_INTERACTIVE_DropLinkedObjects(io);
  ORV_INTERACTIVE_ReleaseTweaks(io);
  ORV_SCRIPT_DropQueuedEventsOf(io);
  ORV_TIMER_ClearForObject(io);
  if (io->saved_mesh && io->saved_mesh != io->mesh) HOLVA_FreeObject(io->saved_mesh);
  if (!ORV_INTERACTIVE_HasSharedMesh(io)) HOLVA_FreeObject(io->mesh);
  io->mesh = io->saved_mesh = nullptr;
  std::free(io->spells);
  io->spells = nullptr;
  std::free(io->symbol_draw);
  io->symbol_draw = nullptr;
  delete io->tweak_skin;
  io->tweak_skin = nullptr;
  ORV_SCRIPT_Release(&io->instance_script);
  ORV_SCRIPT_Release(&io->class_script);
  // (The locks the object's animation table holds are not given back here:
  // waits for subsystem 4.)
  for (char** text : {&io->shop_category, &io->inventory_skin, &io->mesh_override_path, &io->step_material,
                      &io->armor_material, &io->weapon_material, &io->strike_speech})
    IO_FreeText(text);
  std::free(io->groups);
  io->groups = nullptr;
  io->group_count = 0;
  IO_FreeLight(&io->light);
  IO_FreeLight(&io->halo.light);
  std::free(io->vertex_cache);
  io->vertex_cache = nullptr;
  FreeKindData(io);
  delete io->use_path;  // the path it followed
  io->use_path = nullptr;
  if (index >= 0) interactive_table.io[index] = nullptr;
  delete io;
  ++io_release_count;
  ORV_INTERACTIVE_NamesChanged();
}

void ORV_INTERACTIVE_FreeAll() {
  for (s32 i = 1; i < interactive_table.count; ++i)
    if (IO_RECORD* io = interactive_table.io[i]) ORV_INTERACTIVE_ReleaseIO(io);
  if (interactive_table.count > 1) {
    interactive_table.count = 1;
    interactive_table.io = static_cast<IO_RECORD**>(std::realloc(interactive_table.io, sizeof(IO_RECORD*)));
  }
  ORV_INTERACTIVE_NamesChanged();
}

void ORV_INTERACTIVE_ClearScriptLoaded() {
  for (s32 i = 1; i < interactive_table.count; ++i) {
    IO_RECORD* io = interactive_table.io[i];
    if (!io) continue;
    if (io->spawned) ORV_INTERACTIVE_ReleaseIO(io);
    else io->presence = IO_IN_SCENE;
  }
}

void ORV_INTERACTIVE_FreeMeshes() {
  // What is built from the meshes for drawing goes; the meshes stay: a level entry calls this
  // after its objects were made, and they keep their models.
  for (s32 i = 1; i < interactive_table.count; ++i) {
    IO_RECORD* io = interactive_table.io[i];
    if (!io) continue;
    std::free(io->vertex_cache);
    io->vertex_cache = nullptr;
    io->vertex_cache_count = 0;
  }
}
