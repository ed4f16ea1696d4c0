// The level file's scene: the fast scene of the level's scene folder, or its scene files
// converted into a fresh background at the level's anchor.
#include <string>

#include "app/base/root_directory.h"
#include "engine/objects/prax.h"
#include "engine/background/background.h"
#include "engine/level/scene_load.h"
#include "game/persistence/level_content.h"
#include "platform/strings/strings.h"

namespace {

// The scene folder relative to the game directory ("Graph\Levels\Level1\"), with its
// trailing backslash: the scene's path the scene load reads.
std::string RelativeSceneFolder(const std::string& folder) {
  std::string rel = folder;
  if (!KREPA_RootDirectory.empty() && platform::strings::StartsWithNoCase(rel, KREPA_RootDirectory))
    rel = rel.substr(KREPA_RootDirectory.size());
  if (!rel.empty() && rel.back() != '\\' && rel.back() != '/') rel += '\\';
  return rel;
}

}  // namespace

bool ORV_LEVELFILE_LoadFastScene(const std::string& folder, LEVEL_SCENE_INFO* info) {
  level_scene.path = RelativeSceneFolder(folder);
  if (!HOLVA_LoadFastScene(level_scene.path.c_str())) return false;
  info->anchor[0] = level_scene.offset.x, info->anchor[1] = level_scene.offset.y, info->anchor[2] = level_scene.offset.z;
  return true;
}

// HOLVA_LoadScene writes the fast scene the next entry reads.
bool ORV_LEVELFILE_LoadAuthoringScene(const std::string& folder, LEVEL_SCENE_INFO* info) {
  level_scene.path = RelativeSceneFolder(folder);
  MULTI_SCENE* scenes = HOLVA_LoadMultiScene((KREPA_RootDirectory + level_scene.path).c_str());
  if (!scenes) return false;
  // A fast scene that failed half-way, or the previous level, may have left polygons.
  BKG_GRID* grid = active_background;
  const s32 sx = grid->size_x > 0 ? grid->size_x : 160, sz = grid->size_z > 0 ? grid->size_z : 160;
  const s32 tx = grid->tile_size_x > 0 ? grid->tile_size_x : 100, tz = grid->tile_size_z > 0 ? grid->tile_size_z : 100;
  HOLVA_InitBackground(grid, sx, sz, tx, tz);
  info->width = static_cast<float>(sx * tx);
  info->depth = static_cast<float>(sz * tz);
  for (int i = 0; i < 3; ++i) {
    info->low[i] = scenes->bbox[2 * i];
    info->high[i] = scenes->bbox[2 * i + 1];
    info->start[i] = scenes->origin[i];
  }
  float anchor[3];
  ORV_LEVELFILE_ConvertedAnchor(*info, anchor);
  level_scene.offset = HOLVA_VEC3{anchor[0], anchor[1], anchor[2]};
  scenes->pos = level_scene.offset;
  HOLVA_LoadScene(scenes);
  HOLVA_FreeMultiScene(scenes);
  return true;
}
