// Around the level files: emptying the running level before another is loaded, and the
// vertex colours the level files leave for the first frame.
#include "app/display/d3d_application.h"
#include "app/input/actions.h"
#include "app/base/game_clock.h"
#include "app/sound/sound_layer.h"
#include "app/textures/texture.h"
#include "app/textures/texture_entry.h"
#include "engine/objects/ftl.h"
#include "engine/objects/object.h"
#include "engine/background/background.h"
#include "engine/lights/lights.h"
#include "engine/navigation/path_queue.h"
#include "engine/render/fog_emitters.h"
#include "game/characters/game_reset.h"
#include "game/characters/paths/paths.h"
#include "game/characters/player/player_avatar.h"
#include "game/characters/player/player_movement.h"
#include "game/interface/interface_services.h"
#include "game/interface/player_keys.h"
#include "game/objects/lifecycle/object_creation.h"
#include "game/objects/lifecycle/object_lifecycle.h"
#include "game/objects/table/objects.h"
#include "game/objects/table/path_nodes.h"
#include "game/objects/treat_zone/treat_zone.h"
#include "game/persistence/level_content.h"
#include "game/persistence/persistence_hooks.h"
#include "app/math/vector.h"

namespace {

void KeepTexturesOf(const HV3DOBJ* mesh) {
  if (!mesh) return;
  // Only an entry still in the texture list can be the level's: a kept mesh may still name
  // entries of a list deleted since (it loads them again when it is next drawn).
  for (TEXTURE_ENTRY* t : mesh->texturecontainer)
    if (t && HOLVA_IsTextureValid(t)) t->system_flags &= ~TEX_SYSTEM_LEVEL;
}

// The meshes that outlive a level (the player's body, the shared models of coins, cameras,
// markers and arrows) may have taken textures that a level object loaded first: those stop
// being the level's, so that deleting the level's textures leaves none of them dangling.
void KeepTexturesOfKeptMeshes() {
  if (const IO_RECORD* self = ORV_INTERACTIVE_Get(0)) {
    KeepTexturesOf(self->mesh);
    KeepTexturesOf(self->saved_mesh);
  }
  KeepTexturesOf(ORV_PLAYER_SharedBaseMesh());
  const SHARED_OBJECT_MODELS& m = shared_object_models;
  for (const HV3DOBJ* coin : m.gold_coin) KeepTexturesOf(coin);
  KeepTexturesOf(m.camera);
  KeepTexturesOf(m.marker);
  KeepTexturesOf(m.arrow);
}

}  // namespace

void ORV_LEVELFILE_FreeEffectMeshes() {
  // The spells' effect meshes are loaded on first use by their effects: none is held until
  // they exist. Waits for subsystem 6.
}

void ORV_LEVELFILE_ClearLevel(int flags) {
  level_entry.path_reset_request = false;
  ORV_MINIMAP_FreeAll();
  ORV_PERSISTENCE_Hooks().clear_screen_fade();
  player_move.leftover = 0;
  io_level_clearing = true;

  ORV_FTL_ClearCache();
  ORV_MINIMAP_FreeTextures();
  ORV_GAME_ResetAll(static_cast<u32>(flags));

  object_under_cursor = nullptr;
  HOLVA_PathQueueStop();
  ORV_PERSISTENCE_Hooks().stop_light_precalc();

  HOLVA_InitBackground(active_background, 160, 160, 100, 100);
  HOLVA_ResetLightSourceTable();
  ORV_NODES_ClearAll();

  HOLVA_InitLights();
  ORV_FOG_Clear();
  ORV_PATHS_FreeAll();

  ORV_INTERACTIVE_FreeAll();
  ORV_LEVELFILE_FreeEffectMeshes();

  KeepTexturesOfKeptMeshes();
  HOLVA_DeleteTexturesByFlags(TEX_SYSTEM_LEVEL);
  if (ApplicationObject) ApplicationObject->EvictManagedTextures();

  ORV_TIME_Reset();
  player_keys.crouch_toggle = false;
  ORV_INPUT_ClearLevelHook();
  HOLVA_ResetDynLights();

  ORV_TREATZONE_Clear();
  ORV_TREATZONE_Empty();
  io_level_clearing = false;
}

void ORV_LEVELFILE_ClearAll() {
  ORV_LEVELFILE_ClearLevel(0);
  ORV_SOUND_ClearLevelHook();
}

void ORV_LEVELFILE_ApplyVertexColours() {
  std::vector<u32> colours;
  colours.swap(level_content.pending_colours);  // freed whatever happens below
  if (colours.empty()) return;
  BKG_GRID* g = active_background;
  if (!g || !g->tiles || static_cast<s32>(colours.size()) != HOLVA_CountBkgVertices()) return;
  size_t next = 0;
  for (s32 z = 0; z < g->size_z; ++z)
    for (s32 x = 0; x < g->size_x; ++x) {
      BKG_TILE& t = g->tiles[x + g->size_x * z];
      for (s32 k = 0; k < t.poly_count; ++k) {
        BKG_POLY& p = t.polys[k];
        for (int v = 0; v < BKG_VertexCount(&p); ++v) {
          const u32 c = colours[next++] | 0xFF000000u;
          p.v[v].color = p.tv[v].color = c;
          p.v[v].specular = p.tv[v].specular = 0xFF000000u;
        }
      }
    }
  // The light sources of the converted scenes light their surroundings again.
  for (const SCENE_LIGHT_SOURCE& s : scene_light_sources) {
    if (!s.in_use || (s.kind != 1 && s.kind != 3)) continue;
    const s32 radius = HOLVA_TruncateToInt(s.light.fall_end * g->inv_tile_size_x + 5.0f);
    HOLVA_RelightAroundNow(s.light.pos.x, s.light.pos.y, s.light.pos.z, radius);
  }
}
