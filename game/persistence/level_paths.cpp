// The level files' paths and the path list's records, one into the other.
#include <algorithm>
#include <cstdlib>

#include "game/characters/paths/paths.h"
#include "game/persistence/level_content.h"
#include "platform/strings/strings.h"

// Converts paths between the level file's entries and the live path list. Entries hold positions
// relative to the anchor, so ORV_LEVELFILE_MakePath adds it and ORV_LEVELFILE_PathEntry subtracts
// it; the same anchor must serve both ways for a path to come back where it was. Pathway offsets
// pass through unchanged, with no anchor applied.
PATH_ZONE* ORV_LEVELFILE_MakePath(const KLF_PATH& e, const float anchor[3]) {
  const float origin[3] = {e.pos[0] + anchor[0], e.pos[1] + anchor[1], e.pos[2] + anchor[2]};
  PATH_ZONE* path = ORV_PATHS_Create(e.name.c_str(), origin);
  path->index = e.first_value;
  path->flags = e.zone_flags;
  for (int a = 0; a < 3; ++a) {
    path->initial_position[a] = e.initial_pos[a] + anchor[a];
    path->fog_colour[a] = e.fog_colour[a];
  }
  path->height = e.height;
  path->far_clip = e.clip_depth;
  path->reverb = e.zone_value;
  path->ambiance_volume = e.ambiance_max_volume;
  platform::strings::CopyBounded(path->ambiance, sizeof path->ambiance, e.ambiance);
  if (!e.pathways.empty()) {
    path->pathways = static_cast<PATHWAY*>(std::calloc(e.pathways.size(), sizeof(PATHWAY)));
    if (path->pathways) {
      // Set only once the array exists, so a failed allocation never sets a count with no pathways
      // behind it.
      path->pathway_count = static_cast<s32>(e.pathways.size());
      for (size_t i = 0; i < e.pathways.size(); ++i) {
        PATHWAY& w = path->pathways[i];
        std::copy(e.pathways[i].pos, e.pathways[i].pos + 3, w.offset);
        w.flags = e.pathways[i].flags;
        w.time = static_cast<float>(e.pathways[i].time_ms);
      }
    }
  }
  // Comes last, when the height and the pathways are in place.
  ORV_PATHS_ComputeBounds(path);
  return path;
}

KLF_PATH ORV_LEVELFILE_PathEntry(const PATH_ZONE& path, const float anchor[3]) {
  KLF_PATH e;
  e.name = path.name;
  e.first_value = path.index;
  e.zone_flags = static_cast<s16>(path.flags);
  for (int a = 0; a < 3; ++a) {
    e.initial_pos[a] = path.initial_position[a] - anchor[a];
    e.pos[a] = path.origin[a] - anchor[a];
    e.fog_colour[a] = path.fog_colour[a];
  }
  e.clip_depth = path.far_clip;
  e.zone_value = path.reverb;
  e.ambiance_max_volume = path.ambiance_volume;
  e.height = path.height;
  e.ambiance = path.ambiance;
  for (s32 i = 0; i < path.pathway_count; ++i) {
    KLF_PATHWAY w;
    std::copy(path.pathways[i].offset, path.pathways[i].offset + 3, w.pos);
    w.flags = path.pathways[i].flags;
    // The cast drops any fraction: a time of 1500.7 is saved as 1500.
    w.time_ms = static_cast<s32>(path.pathways[i].time);
    e.pathways.push_back(w);
  }
  return e;
}
