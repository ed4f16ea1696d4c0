// The sample levels' conversion through the game's own scene load (see sample_levels.h).
#include <string>

#include "app/base/player_record.h"
#include "engine/mesh/objects/prax.h"
#include "engine/scene/background/background.h"
#include "engine/scene/background/fast_scene.h"
#include "engine/scene/background/rooms.h"
#include "engine/scene/level/scene_load.h"
#include "engine/scene/navigation/path_queue.h"
#include "game/characters/background_normals.h"
#include "platform/fs/fs.h"
#include "tools/make-sample-game/sample_levels.h"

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

  const std::string fts = "Game\\" + level->folder + "fast.fts";
  const bool ok = platform::fs::ReadFile(fts, level->fast_scene) && !level->fast_scene.empty();
  platform::fs::DeleteFile(fts);
  HOLVA_ReleasePortals();
  HOLVA_FreeBackground(&level_background);
  active_background = saved_grid;
  if (!ok) *error = "the scene load wrote no fast scene for " + level->folder;
  return ok;
}
