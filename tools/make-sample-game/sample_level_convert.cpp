// The sample levels' conversion through the game's own scene load (see sample_levels.h).
#include <string>

#include "engine/mesh/objects/prax.h"
#include "engine/scene/background/background.h"
#include "engine/scene/background/fast_scene.h"
#include "engine/scene/background/rooms.h"
#include "engine/scene/level/scene_load.h"
#include "engine/scene/navigation/path_queue.h"
#include "game/characters/background_normals.h"
#include "platform/fs/fs.h"
#include "tools/make-sample-game/sample_levels.h"

namespace {
// What the scene load asks while converting: the level's scene path, the player's position
// (the start point) and the scene's offset (the anchor), both kept in the fast scene.
std::string scene_path;
HOLVA_VEC3 player_pos{0, 0, 0}, scene_pos{0, 0, 0};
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
  scene_pos = multi->pos;
  player_pos = {multi->origin[0] + scene_pos.x, multi->origin[1] + scene_pos.y, multi->origin[2] + scene_pos.z};

  LEVEL_SCENE_SERVICES& services = HOLVA_LevelSceneServices();
  const LEVEL_SCENE_SERVICES saved_services = services;
  scene_path = level->folder + "level" + std::to_string(level->number) + ".scn";
  services.scene_path = [] { return scene_path.c_str(); };
  services.get_player_pos = [](HOLVA_VEC3* p) { *p = player_pos; };
  services.get_scene_pos = [](HOLVA_VEC3* p) { *p = scene_pos; };
  services.smooth_background_normals = &HOLVA_SmoothBackgroundNormals;
  HOLVA_LoadScene(multi);
  HOLVA_FreeMultiScene(multi);
  services = saved_services;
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
