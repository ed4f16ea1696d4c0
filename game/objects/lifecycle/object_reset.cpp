// The reset of objects to the level's placement, teleporting and falling.
#include <cstdlib>

#include "app/base/player_record.h"
#include "engine/objects/object.h"
#include "engine/background/queries.h"
#include "engine/lights/lights.h"
#include "engine/physics/physics.h"
#include "engine/render/level_renderer.h"
#include "game/characters/npc/npc.h"
#include "game/objects/lifecycle/object_creation.h"
#include "game/objects/scripts/script_run.h"
#include "game/objects/scripts/script_timers.h"
#include "game/objects/lifecycle/object_free.h"
#include "game/objects/lifecycle/object_lifecycle.h"
#include "game/objects/table/objects.h"

// Returns objects to their starting state and place, moves them at once to a new point, and sets
// them falling. A full reset first frees what the object gathered in play, then writes the
// defaults, goes through Teleport to the initial position, and last sets the values of its kind.
// The order matters, since handles must be freed before they are overwritten and Teleport needs
// the old position to work out the shift. Loops over the table start at slot 1; slot 0 is tied to
// the player, whose own position Teleport moves along.
OBJECT_HALO ORV_HALO_Default() {
  OBJECT_HALO h;
  h.rgb[0] = 0.2f, h.rgb[1] = 0.5f, h.rgb[2] = 1.0f;
  h.radius = 45.0f;
  h.flags = 0;
  h.light = -1;
  return h;
}

// The light handle is left out on purpose: it belongs to the halo now in use, and overwriting it
// would lose a light that still has to be freed.
void ORV_HALO_RestoreNative(IO_RECORD* io) {
  if (!io) return;
  for (int i = 0; i < 3; ++i) io->halo.rgb[i] = io->halo_native.rgb[i];
  io->halo.radius = io->halo_native.radius;
  io->halo.flags = io->halo_native.flags;
}

void ORV_INTERACTIVE_ReleaseLights(IO_RECORD* io) {
  if (!io) return;
  IO_FreeLight(&io->light);
  IO_FreeLight(&io->halo.light);
  std::free(io->symbol_draw);
  io->symbol_draw = nullptr;
  io->cast_state[0] = -1;
}

void ORV_INTERACTIVE_ReleaseAllLights() {
  ORV_INTERACTIVE_HideGore(ORV_INTERACTIVE_Get(0), 0);
  ORV_NPC_ResetAllBehaviours();
  for (s32 i = 1; i < interactive_table.count; ++i) ORV_INTERACTIVE_ReleaseLights(interactive_table.io[i]);
}

// Frees what hangs on the object but keeps the record, its kind data and its scripts. Pointers are
// nulled and counts set back as they go, so a later release finds nothing to free twice.
void ORV_INTERACTIVE_ReleaseEffects(IO_RECORD* io) {
  if (!io) return;
  ORV_INTERACTIVE_ReleaseLights(io);
  IO_FreeText(&io->shop_category);
  IO_FreeText(&io->inventory_skin);
  ORV_INTERACTIVE_ReleaseTweaks(io);
  std::free(io->groups);
  io->groups = nullptr;
  io->group_count = 0;
  ORV_INTERACTIVE_HideGore(io, 0);
  if (io->mesh) HOLVA_ResetSprings(io->mesh, 0);
  ORV_TIMER_ClearForObject(io);
  for (char** text : {&io->step_material, &io->armor_material, &io->weapon_material, &io->strike_speech})
    IO_FreeText(text);
  std::free(io->vertex_cache);
  io->vertex_cache = nullptr;
  io->vertex_cache_count = 0;
  std::free(io->spells);
  io->spells = nullptr;
  io->spell_count = 0;
  if (NPC_DATA* npc = IO_Npc(io)) {
    npc->path_node_count = -1;
    npc->path_target = -1;
    ORV_NPC_ResetBehaviour(io);
  }
  delete io->tweak_skin;
  io->tweak_skin = nullptr;
  io->state_flags |= IO_STATE_INTERACTIVE;
  if (io->saved_mesh) ORV_INTERACTIVE_RestoreUntweakedMesh(io);
}

void ORV_INTERACTIVE_RestoreInitialPosition(IO_RECORD* io) {
  if (!io) return;
  // Comes before the assignments below, because Teleport measures the shift from the position the
  // object still has. It does not turn the object, so the angles are set separately.
  ORV_INTERACTIVE_Teleport(io, io->initial_position, false);
  io->previous_position = io->position = io->initial_position;
  io->move = io->previous_move = HOLVA_VEC3{0, 0, 0};
  io->angles = io->initial_angles;
}

void ORV_INTERACTIVE_RestoreAllInitialPositions() {
  for (s32 i = 1; i < interactive_table.count; ++i) ORV_INTERACTIVE_RestoreInitialPosition(interactive_table.io[i]);
}

void ORV_INTERACTIVE_RestoreInitialStatus(IO_RECORD* io) {
  if (!io) return;
  ORV_INTERACTIVE_ReleaseEffects(io);
  io->shop_multiplier = 1.0f;
  // ReleaseEffects may have put the untweaked mesh back after its own gore pass, so gore is hidden
  // once more on the mesh now in use.
  ORV_INTERACTIVE_HideGore(io, 1);
  // The default halo has light -1. The old handle is not lost, because ReleaseEffects has already
  // freed it.
  io->halo = io->halo_native = ORV_HALO_Default();
  io->level = io->home_level;
  io->push_vector = HOLVA_VEC3{0, 0, 0};
  // Only these two bits are cleared; the kind bits in the same field must survive, as mesh sharing
  // and mesh replacement depend on them.
  io->object_flags &= ~(IO_NO_COLLISIONS | IO_INVERTED);
  io->speech_variant = 2;
  io->no_collide_with = -1;
  io->speed_modifier = 0;
  io->anim_time_carry = 0;
  io->flare_count = 0;
  io->speed_factor = 1.0f;
  io->box_factor = 1.5f;
  io->zone = nullptr;
  io->stamp_set = 0;
  io->durability = io->full_durability = 100.0f;
  // Every state bit outside the mask is dropped, including bits that ReleaseEffects has just set.
  io->state_flags &= IO_STATE_KEPT_BY_RESET;
  io->invisibility = 0;
  io->scale = 1.0f;
  io->move = HOLVA_VEC3{0, 0, 0};
  io->ouch_sum = 0;
  io->object_type_flags = 0;
  io->ignition = 0;
  io->sound_handle = -1;
  io->fall_sound_time = io->fall_sound_count = 0;
  io->material = 11;  // STONE
  io->stamp_time = io->collide_door_time = 0;
  io->ignition_light = io->ignition_sound = -1;
  // Switched off ahead of the teleport, which shifts only the points of an active box and so
  // leaves these where they are.
  if (io->mesh && io->mesh->pbox) io->mesh->pbox->active = 0;
  io->room = -1;
  io->room_update = 1;

  ORV_INTERACTIVE_RestoreInitialPosition(io);
  ORV_INTERACTIVE_Teleport(io, io->initial_position, false);
  io->vertex_cache_valid = 1;
  io->secret_value = -1;
  io->damage_zone = -1;
  io->poison_amount = io->poison_count = 0;
  for (ANIM_LAYER& layer : io->layers) layer = ANIM_LAYER{};
  // The cylinder goes back to the sizes kept in the record, undoing a fit made for a replacement
  // mesh. The origin needs the position restored above.
  io->physics.cyl.origin = io->position;
  io->physics.cyl.radius = io->cylinder_radius;
  io->physics.cyl.height = io->cylinder_height;
  io->presence = IO_IN_SCENE;
  io->target = -2;
  io->cast_state[0] = -1;

  if (NPC_DATA* npc = IO_Npc(io)) {
    npc->full_life = npc->life = 20;
    npc->full_mana = 10;
    npc->speak_pitch = 1.0f;
    npc->behavior = BEHAVIOUR_NONE;
    // Set after the teleports, which add their height change to this field.
    npc->visual_y = -99999.0f;
    npc->detect_value = -1;
    npc->stare_factor = 1.0f;
    npc->cut_bits = 0;
    // The pointers are only forgotten; the objects they named are not released here.
    npc->weapon = npc->shield = nullptr;
    npc->weapon_name[0] = 0;
    npc->weapon_type = 0;
    npc->move_mode = 0;
    npc->to_hit = 50;
    io->ir_color[0] = 1.0f, io->ir_color[1] = 0, io->ir_color[2] = 0.2f;
  }
  if (ITEM_DATA* item = IO_Item(io)) {
    io->collision_flags = 1;
    item->count = item->count_limit = 1;
    item->food_value = 0;
    item->stack_size = 1;
    item->steal_value = -1;
    item->light_value = -1;
  } else {
    io->collision_flags = 0;
  }
  if (FIX_DATA* fix = IO_Fix(io)) fix->trap_value = -1;
}

void ORV_INTERACTIVE_ResetAll() {
  ORV_INTERACTIVE_HideGore(ORV_INTERACTIVE_Get(0), 0);
  ORV_NPC_ResetAllBehaviours();  // a level's start: every behaviour idle, every stack empty
  // Slot 0 gets just this field reset, as the loop below leaves it out.
  if (IO_RECORD* p = ORV_INTERACTIVE_Get(0)) p->cast_state[0] = -1;
  for (s32 i = 1; i < interactive_table.count; ++i) ORV_INTERACTIVE_RestoreInitialStatus(interactive_table.io[i]);
}

void ORV_INTERACTIVE_Teleport(IO_RECORD* io, const HOLVA_VEC3& point, bool keep_drag) {
  if (!io) return;
  io->room = -1;
  io->room_update |= 1;
  frame_slice = -1;  // the renderer's cycle starts afresh
  if (ORV_INTERACTIVE_GetIndex(io) == 0) {
    // Heights grow downward, so the player's own position lies 170 units above the point: a point
    // at y 500 gives 330.
    player.pos[0] = point.x, player.pos[1] = point.y - 170.0f, player.pos[2] = point.z;
  }
  if (!keep_drag && dragged_object == io) ORV_INTERACTIVE_SetDragIO(nullptr);
  // Worked out before the position is overwritten. Going from y 100 to y 40 gives -60, and the
  // same shift is then applied to everything held in world coordinates.
  const HOLVA_VEC3 d{point.x - io->position.x, point.y - io->position.y, point.z - io->position.z};
  io->position = point;
  // Moves by the same amount, so its distance from the object's real height is unchanged.
  if (NPC_DATA* npc = IO_Npc(io)) npc->visual_y += d.y;
  io->physics.cyl.origin = io->position;
  // Made equal to the new position, so the jump does not look like movement since the last one.
  io->previous_position = io->position;
  if (io->mesh) {
    if (io->mesh->pbox && io->mesh->pbox->active) {
      for (PHYS_POINT& v : io->mesh->pbox->points) {
        v.pos.x += d.x, v.pos.y += d.y, v.pos.z += d.z;
      }
      io->mesh->pbox->active = 0;
    }
    // The posed vertices' world points go with it: strikes, spheres and collisions read them
    // before the next drawing poses the mesh again.
    for (OBJ_VERTEX& v : io->mesh->vertexlist3) {
      v.pos.x += d.x, v.pos.y += d.y, v.pos.z += d.z;
    }
    HOLVA_ResetSprings(io->mesh, 0);
  }
}

void ORV_INTERACTIVE_MakeFall(s32 index) {
  IO_RECORD* io = ORV_INTERACTIVE_Get(index);
  if (!io || io->presence != IO_IN_SCENE || dragged_object == io || !io->mesh || !io->mesh->pbox) return;
  float floor = 0;
  // An object less than 10 units above the floor stays put: at y 100 a floor at 105 keeps it, one
  // at 115 lets it fall. With no floor found below, it falls as well.
  if (HOLVA_GetPolyBelow(io->position.x, io->position.y, io->position.z, &floor) && floor - io->position.y < 10.0f) return;
  io->physics_state = 1;
  io->velocity = HOLVA_VEC3{0, 0, 0};
  // Barely more than zero and pointing down, so the box is let go rather than thrown.
  const HOLVA_VEC3 direction{0, 0.000001f, 0};
  HOLVA_PhysBoxLaunch(io->mesh, &io->position, &direction, 0, &io->angles);
  io->fall_sound_time = io->fall_sound_count = 0;
  io->presence = IO_IN_SCENE;
}
