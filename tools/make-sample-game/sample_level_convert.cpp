// The sample levels' conversion through the game's own scene load (see sample_levels.h).
#include <string>

#include "app/base/player_record.h"
#include "engine/objects/prax.h"
#include "engine/background/background.h"
#include "engine/background/fast_scene.h"
#include "engine/background/rooms.h"
#include "engine/level/scene_load.h"
#include "engine/lights/lights.h"
#include "engine/navigation/path_queue.h"
#include "game/characters/collision/background_normals.h"
#include "platform/fs/fs.h"
#include "tools/make-sample-game/sample_levels.h"

namespace {
// The least light a baked vertex keeps on each channel, so that corners no light reaches
// stay dimly visible.
constexpr float kLeastLight = 0.22f;

// The level's static lights (all but the fire light, which is never baked) baked into the
// converted background's vertex colours, as the editor bakes them before it saves the level,
// and the colours taken in the order of the lighting file.
void Bake(SAMPLE_LEVEL* level) {
  BKG_GRID* g = active_background;
  g->min_light_r = g->min_light_g = g->min_light_b = kLeastLight;
  HOLVA_InitLights();
  for (const SAMPLE_LEVEL_LIGHT& s : level->lights) {
    if (s.fire) continue;
    const s32 i = HOLVA_AllocLight();
    if (i < 0) break;
    LIGHT_RECORD* l = static_lights[i];
    l->exists = 1, l->status = 1, l->treat = 1;
    l->pos = {s.pos[0] + level->anchor[0], s.pos[1] + level->anchor[1], s.pos[2] + level->anchor[2]};
    l->rgb = {s.rgb[0] / 255.0f, s.rgb[1] / 255.0f, s.rgb[2] / 255.0f};
    l->fall_start = s.fall_start, l->fall_end = s.fall_end, l->intensity = s.intensity;
  }
  HOLVA_PrecalcLightRect(0, 0, g->size_x - 1, g->size_z - 1);
  HOLVA_InitLights();
  level->vertex_colours.clear();
  for (s32 z = 0; z < g->size_z; ++z)
    for (s32 x = 0; x < g->size_x; ++x) {
      const BKG_TILE& t = g->tiles[x + g->size_x * z];
      for (s32 k = 0; k < t.poly_count; ++k)
        for (int v = 0; v < BKG_VertexCount(&t.polys[k]); ++v) level->vertex_colours.push_back(t.polys[k].v[v].color);
    }
  level->background_polys = HOLVA_CountBkgPolys(g);
}
}  // namespace

bool SAMPLE_ConvertLevel(SAMPLE_LEVEL* level, std::string* error) {
  BKG_GRID* const saved_grid = active_background;
  active_background = &level_background;
  HOLVA_InitBackground(&level_background, FTS_GRID_SIZE, FTS_GRID_SIZE, FTS_TILE_SIZE, FTS_TILE_SIZE);
  MULTI_SCENE* multi = HOLVA_LoadMultiScene(level->folder.c_str());
  if (!multi) {
    *error = "no scene converted in " + level->folder;
    active_background = saved_grid;
    return false;
  }
  SAMPLE_LevelAnchor(multi->bbox, multi->origin, level->anchor);
  multi->pos = {level->anchor[0], level->anchor[1], level->anchor[2]};
  // What the scene load keeps in the fast scene: the level's scene path, the scene's offset
  // (the anchor) and the player's position (the start point).
  const LEVEL_SCENE saved_scene = level_scene;
  const PLAYER_STATE saved_player = player;
  level_scene.path = level->folder + "level" + std::to_string(level->number) + ".scn";
  level_scene.offset = multi->pos;
  player.pos[0] = multi->origin[0] + multi->pos.x;
  player.pos[1] = multi->origin[1] + multi->pos.y;
  player.pos[2] = multi->origin[2] + multi->pos.z;
  LEVEL_SCENE_HOOKS& hooks = HOLVA_LevelSceneHooks();
  const LEVEL_SCENE_HOOKS saved_hooks = hooks;
  hooks.smooth_background_normals = &HOLVA_SmoothBackgroundNormals;
  HOLVA_LoadScene(multi);
  HOLVA_FreeMultiScene(multi);
  hooks = saved_hooks;
  level_scene = saved_scene;
  player = saved_player;
  HOLVA_PathQueueStop();
  Bake(level);

  const std::string fts = "Game\\" + level->folder + "fast.fts";
  const bool ok = platform::fs::ReadFile(fts, level->fast_scene) && !level->fast_scene.empty();
  platform::fs::DeleteFile(fts);
  HOLVA_ReleasePortals();
  HOLVA_FreeBackground(&level_background);
  active_background = saved_grid;
  if (!ok) *error = "the scene load wrote no fast scene for " + level->folder;
  return ok;
}
