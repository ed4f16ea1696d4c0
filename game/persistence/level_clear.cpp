// Around the level files: emptying the running level before another is loaded, and the
// vertex colours the level files leave for the first frame.
#include "engine/objects/ftl.h"
#include "engine/background/background.h"
#include "engine/lights/lights.h"
#include "engine/render/fog_emitters.h"
#include "game/characters/game_reset.h"
#include "game/characters/paths/paths.h"
#include "game/objects/lifecycle/object_lifecycle.h"
#include "game/objects/table/path_nodes.h"
#include "game/persistence/level_content.h"
#include "app/math/vector.h"

void ORV_LEVELFILE_ClearLevel(int flags) {
  io_level_clearing = true;
  ORV_FTL_ClearCache();
  ORV_GAME_ResetAll(static_cast<u32>(flags));
  HOLVA_ResetLightSourceTable();
  ORV_NODES_ClearAll();
  HOLVA_InitLights();
  ORV_FOG_Clear();
  ORV_PATHS_FreeAll();
  ORV_INTERACTIVE_FreeAll();
  HOLVA_ResetDynLights();
  io_level_clearing = false;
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
