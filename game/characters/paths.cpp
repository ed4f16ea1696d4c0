#include "game/characters/paths.h"

#include "platform/strings/strings.h"

PATH_ZONE** path_list = nullptr;
s32 path_count = 0;
PATH_ZONE* player_zone = nullptr;

PATH_ZONE* ORV_PATHS_FindByName(const char* name) {
  if (!name || !*name) return nullptr;
  for (s32 i = 0; i < path_count; ++i)
    if (path_list[i] && platform::strings::EqualsNoCase(path_list[i]->name, name)) return path_list[i];
  return nullptr;
}

// Least version until the zone geometry lands: no point is inside any zone.
s32 ORV_PATHS_IsPointInZone(const PATH_ZONE*, float, float, float) { return 0; }
