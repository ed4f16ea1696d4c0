#include "game/characters/paths.h"

#include "platform/strings/strings.h"

PATH_ZONE** path_list = nullptr;
s32 path_count = 0;

PATH_ZONE* ORV_PATHS_FindByName(const char* name) {
  if (!name || !*name) return nullptr;
  for (s32 i = 0; i < path_count; ++i)
    if (path_list[i] && platform::strings::EqualsNoCase(path_list[i]->name, name)) return path_list[i];
  return nullptr;
}

// Inside the bounds (inclusive), then the even-odd crossing test in the x-z plane on the
// pathway offsets, the point taken relative to the origin.
s32 ORV_PATHS_IsPointInZone(const PATH_ZONE* path, float x, float y, float z) {
  if (!path || !path->pathways || path->pathway_count <= 0) return 0;
  const float p[3] = {x, y, z};
  for (int a = 0; a < 3; ++a)
    if (p[a] < path->bounds_low[a] || p[a] > path->bounds_high[a]) return 0;
  const float px = x - path->origin[0], pz = z - path->origin[2];
  s32 inside = 0;
  for (s32 i = 0, j = path->pathway_count - 1; i < path->pathway_count; j = i++) {
    const float xi = path->pathways[i].offset[0], zi = path->pathways[i].offset[2];
    const float xj = path->pathways[j].offset[0], zj = path->pathways[j].offset[2];
    if (((zi <= pz && pz < zj) || (zj <= pz && pz < zi)) && px < xi + (xj - xi) * (pz - zi) / (zj - zi)) inside ^= 1;
  }
  return inside;
}
