// The editor's operations on paths and pathways, and the controller name of a zone.
#include "game/characters/paths/path_editor.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "app/base/player_record.h"
#include "game/characters/paths/paths.h"
#include "game/objects/table/io_record.h"
#include "game/objects/table/objects.h"
#include "platform/strings/strings.h"

// Holds the editor's state and changes the path list and the pathway arrays in place. Pathways are
// numbered from 1 for callers and from 0 inside, and their offsets are relative to the path's
// origin, so moving the first pathway means moving the origin and correcting the others. Array
// sizes change through Resize, and deleting a path first clears the references to it held by
// objects, the player and the editor.
PATH_EDITOR_STATE path_editor;

namespace {

// On false the path is unchanged. Added entries are uninitialised, so the caller must fill them.
bool Resize(PATH_ZONE* path, s32 count) {
  if (count <= 0) {
    std::free(path->pathways);
    path->pathways = nullptr;
    path->pathway_count = 0;
    return true;
  }
  auto* grown = static_cast<PATHWAY*>(std::realloc(path->pathways, sizeof(PATHWAY) * count));
  if (!grown) {
    if (count > path->pathway_count) return false;
    path->pathway_count = count;  // a shrink that could not move keeps the larger block
    return true;
  }
  path->pathways = grown;
  path->pathway_count = count;
  return true;
}

s32 ListIndex(const PATH_ZONE* path) {
  for (s32 i = 0; i < path_count; ++i)
    if (path_list[i] == path) return i;
  return -1;
}

}  // namespace

PATH_ZONE* ORV_PATHS_LookupName(const char* name) {
  if (!name) return nullptr;
  for (s32 i = 0; i < path_count; ++i)
    if (path_list[i] && platform::strings::EqualsNoCase(path_list[i]->name, name)) return path_list[i];
  return nullptr;
}

PATH_ZONE* ORV_PATHS_CreateNew(const float position[3]) {
  char name[64];
  // Counting restarts at 1, so gaps are reused: with 0001 and 0003 taken, the new path gets 0002.
  for (s32 n = 1;; ++n) {
    std::snprintf(name, sizeof name, "%s%04d", "NewPath", n);
    if (!ORV_PATHS_LookupName(name)) break;
  }
  PATH_ZONE* path = ORV_PATHS_Create(name, position);
  ORV_PATHS_Append(path);
  ORV_PATHS_InsertPathway(path, 0);
  return path;
}

void ORV_PATHS_Rename(PATH_ZONE* path, const char* name) {
  if (!path) return;
  platform::strings::CopyBounded(path->name, sizeof path->name, name ? name : "");
}

void ORV_PATHS_SetController(PATH_ZONE* path, const char* controller) {
  if (!path) return;
  platform::strings::CopyBounded(path->controller, sizeof path->controller, controller ? controller : "");
}

void ORV_PATHS_Delete(PATH_ZONE* path) {
  if (!path) return;
  // Must come before the path is freed, since objects may still be following it.
  ORV_PATHS_FreeUsePaths();
  // Nothing may keep the freed path as its zone: the next zone pass would read it.
  for (s32 i = 0; i < interactive_table.count; ++i)
    if (IO_RECORD* io = interactive_table.io[i]; io && io->zone == path) io->zone = nullptr;
  if (player.current_zone == path) player.current_zone = nullptr;
  if (path_editor.selected == path) path_editor.selected = nullptr, path_editor.selected_pathway = -1;
  if (path_editor.hovered == path) path_editor.hovered = nullptr, path_editor.hovered_pathway = -1;
  const s32 at = ListIndex(path);
  if (at >= 0) {
    // Closes the gap and keeps the order: with 5 paths and at = 1, three pointers move down one
    // place.
    std::memmove(path_list + at, path_list + at + 1, sizeof(PATH_ZONE*) * (path_count - at - 1));
    if (--path_count == 0) {
      std::free(path_list);
      path_list = nullptr;
    }
  }
  // The array comes from realloc and the path from new, hence the two ways of freeing; the array
  // goes first because the path holds its pointer.
  std::free(path->pathways);
  delete path;
}

s32 ORV_PATHS_InsertPathway(PATH_ZONE* path, s32 index) {
  if (!path) return -1;
  // An empty path takes its first pathway whatever the index.
  if (!path->pathways || path->pathway_count <= 0) {
    if (!Resize(path, 1)) return -1;
    path->pathways[0] = PATHWAY{};
    return 1;
  }
  index = std::clamp(index, 0, path->pathway_count);
  const s32 old = path->pathway_count;
  if (!Resize(path, old + 1)) return -1;
  // With 4 pathways and index 1, three entries move up and the answer is 2. The array has to grow
  // first.
  std::memmove(path->pathways + index + 1, path->pathways + index, sizeof(PATHWAY) * (old - index));
  path->pathways[index] = PATHWAY{};
  return index + 1;
}

void ORV_PATHS_EditPathways(PATH_ZONE* path, s32 index, s32 flags, const float position[3], s32 flags_value,
                            float time) {
  if (!path || index < 1 || index > path->pathway_count || !path->pathways) return;
  const s32 last = (flags & PATHWAY_EDIT_TO_END) ? path->pathway_count - 1 : index - 1;
  PATHWAY* w = path->pathways;
  for (s32 i = index - 1; i <= last; ++i) {
    if (flags & PATHWAY_EDIT_FLAGS) w[i].flags = flags_value;
    if ((flags & PATHWAY_EDIT_PLACE) && position) {
      if (i > 0) {
        // For a later pathway the position is an offset from the origin, not a place in the world.
        std::copy(position, position + 3, w[i].offset);
      } else {
        // The path moves; every other pathway keeps its place in the world.
        for (s32 k = 1; k < path->pathway_count; ++k)
          for (int a = 0; a < 3; ++a) w[k].offset[a] += path->initial_position[a] - position[a];
        // Replaced only after the loop above, which needs the old value: moving from 100 to 130
        // turns an offset of 50 into 20, still 150 in the world.
        std::copy(position, position + 3, path->initial_position);
        std::copy(position, position + 3, path->origin);
        w[0].offset[0] = w[0].offset[1] = w[0].offset[2] = 0;
      }
    }
    if ((flags & PATHWAY_EDIT_MOVE) && position) {
      if (i > 0) {
        for (int a = 0; a < 3; ++a) w[i].offset[a] += position[a];
      } else {
        for (int a = 0; a < 3; ++a) path->initial_position[a] += position[a], path->origin[a] += position[a];
        // Cancels the origin's move for the other pathways. With PATHWAY_EDIT_TO_END from the
        // first, later turns of the outer loop add it back, so the whole path shifts.
        for (s32 k = 1; k < path->pathway_count; ++k)
          for (int a = 0; a < 3; ++a) w[k].offset[a] -= position[a];
      }
    }
    if (flags & PATHWAY_EDIT_TIME) w[i].time = time;
  }
  ORV_PATHS_ComputeBounds(path);
}

void ORV_PATHS_DeletePathway(PATH_ZONE* path, s32 index) {
  if (!path || index < 1 || index > path->pathway_count || !path->pathways) return;
  // The path itself is freed here, so the caller must not use its pointer afterwards.
  if (path->pathway_count == 1) {
    ORV_PATHS_Delete(path);
    return;
  }
  std::memmove(path->pathways + index - 1, path->pathways + index, sizeof(PATHWAY) * (path->pathway_count - index));
  // The result can be ignored: at least one pathway remains, and such a shrink succeeds even when
  // realloc fails.
  Resize(path, path->pathway_count - 1);
  // The count is already reduced, so the selection goes to the new last pathway.
  if (path_editor.selected == path && path_editor.selected_pathway == index)
    path_editor.selected_pathway = path->pathway_count;
  ORV_PATHS_ComputeBounds(path);
}
