/*
 * Keeps the level's list of paths, finds paths in it, tests points against them, places objects
 * along them and frees them all. A path is created, given its pathways by the caller, appended,
 * and then has its bounds computed. The point test reads those stored bounds, so they must be
 * computed again whenever the origin, height or pathways change. Use paths, the objects' zones and
 * the player's zone are plain pointers to listed paths, so freeing the list clears them as well.
 */
#include "game/characters/paths/paths.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "app/base/player_record.h"
#include "game/objects/table/objects.h"
#include "platform/strings/strings.h"

namespace {
const float kZero[3] = {0, 0, 0};
}  // namespace

PATH_ZONE** path_list = nullptr;
s32 path_count = 0;

PATH_ZONE* ORV_PATHS_FindByName(const char* name) {
  if (!name || !*name) return nullptr;
  // With duplicate names the path appended first wins.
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
  // j trails i and starts at the last pathway, so the edge that closes the polygon is tested too.
  for (s32 i = 0, j = path->pathway_count - 1; i < path->pathway_count; j = i++) {
    const float xi = path->pathways[i].offset[0], zi = path->pathways[i].offset[2];
    const float xj = path->pathways[j].offset[0], zj = path->pathways[j].offset[2];
    // An edge includes its lower z end and excludes its upper one, so a corner shared by two edges
    // is not counted twice: at pz = 10 an edge from z 0 to 10 is passed over and one from 10 to 20
    // counts. A level edge (zi = zj) fails both ranges, so the division never sees a zero divisor.
    if (((zi <= pz && pz < zj) || (zj <= pz && pz < zi)) && px < xi + (xj - xi) * (pz - zi) / (zj - zi)) inside ^= 1;
  }
  return inside;
}

PATH_ZONE* ORV_PATHS_Create(const char* name, const float position[3]) {
  PATH_ZONE* path = new PATH_ZONE{};
  platform::strings::CopyBounded(path->name, sizeof path->name, name ? name : "");
  for (int a = 0; a < 3; ++a) path->initial_position[a] = path->origin[a] = position[a];
  return path;
}

// From here the list owns the path: ORV_PATHS_FreeAll uses delete on it and std::free on its
// pathways, so they must be allocated to match.
void ORV_PATHS_Append(PATH_ZONE* path) {
  if (!path) return;
  // A failed realloc leaves the old block in place, so the result goes to a separate pointer and
  // path_list stays usable.
  PATH_ZONE** grown = static_cast<PATH_ZONE**>(std::realloc(path_list, sizeof(PATH_ZONE*) * (path_count + 1)));
  if (!grown) return;
  path_list = grown;
  path_list[path_count++] = path;
}

void ORV_PATHS_FreeUsePaths() {
  for (s32 i = 0; i < interactive_table.count; ++i)
    if (IO_RECORD* io = interactive_table.io[i]) {
      delete io->use_path;
      io->use_path = nullptr;
    }
}

void ORV_PATHS_FreeAll() {
  ORV_PATHS_FreeUsePaths();
  for (s32 i = 0; i < interactive_table.count; ++i)
    if (IO_RECORD* io = interactive_table.io[i]) io->zone = nullptr;
  for (s32 i = 0; i < path_count; ++i) {
    if (!path_list[i]) continue;
    std::free(path_list[i]->pathways);
    delete path_list[i];
  }
  std::free(path_list);
  path_list = nullptr;
  path_count = 0;
  player.current_zone = nullptr;
}

void ORV_PATHS_ClearControllers() {
  for (s32 i = 0; i < path_count; ++i)
    if (path_list[i]) path_list[i]->controller[0] = 0;
}

void ORV_PATHS_ComputeBounds(PATH_ZONE* path) {
  if (!path) return;
  // The inverted start lets the first pathway set both limits: origin x 100 with offsets 0, 50 and
  // -20 gives 80 to 150. Without pathways the limits stay inverted and hold no point.
  path->bounds_low[0] = path->bounds_low[2] = 1e10f;
  path->bounds_high[0] = path->bounds_high[2] = -1e10f;
  for (s32 i = 0; i < path->pathway_count; ++i)
    for (int a = 0; a < 3; a += 2) {
      const float v = path->origin[a] + path->pathways[i].offset[a];
      path->bounds_low[a] = std::min(path->bounds_low[a], v);
      path->bounds_high[a] = std::max(path->bounds_high[a], v);
    }
  if (path->height != 0) {
    // Up is towards smaller y: origin y 100 and height 300 give -200 to 100.
    path->bounds_low[1] = path->origin[1] - static_cast<float>(path->height);
    path->bounds_high[1] = path->origin[1];
    // A negative height, which no level file should hold, makes a zone without vertical limits.
    if (path->height < 0) path->bounds_low[1] = -1e8f, path->bounds_high[1] = 1e8f;
  } else {
    path->bounds_low[1] = -1e8f;
    path->bounds_high[1] = 1e8f;
  }
}

void ORV_PATHS_ComputeAllBounds() {
  for (s32 i = 0; i < path_count; ++i) ORV_PATHS_ComputeBounds(path_list[i]);
}

namespace {

void Place(float out[3], const float p[3], const float origin[3]) {
  for (int a = 0; a < 3; ++a) out[a] = p[a] + origin[a];
}

}  // namespace

// Uses up the path time segment by segment: a is the time left, p the last pathway passed, j the
// next to reach. With straight pathways of times 0, 1000 and 500, path time 1200 leaves 200 after
// the first segment, so the object is 200 / 500 = 0.4 along the second and the answer is 1.
s32 ORV_PATHS_Interpolate(USE_PATH* use, float out[3]) {
  if (!use || !use->path) return -1;
  PATH_ZONE* path = use->path;
  float a = use->current_time - use->start_time;
  if (a < 0) return -1;
  if (a == 0) {
    Place(out, path->origin, kZero);
    return 0;
  }
  use->flags &= ~USE_PATH_PAST_END;
  const s32 count = path->pathway_count;
  if (count <= 0 || !path->pathways) return -1;
  PATHWAY* w = path->pathways;
  // The first pathway is forced to the origin at no time. This writes to the path itself, which
  // other followers share.
  w[0].offset[0] = w[0].offset[1] = w[0].offset[2] = 0;
  w[0].time = 0;
  float p[3] = {0, 0, 0};
  s32 j = 1;
  for (;;) {
    if (j > count - 1) {
      Place(out, p, path->origin);
      use->flags |= USE_PATH_PAST_END;
      return -2;
    }
    // A curve needs the point after the next; without one the segment is run straight.
    if (w[j - 1].flags == 1 && j + 1 <= count - 1) {
      // A curve spans two pathways but takes its whole duration from the second; the time of the
      // middle one is not read.
      const float time = w[j + 1].time;
      const float d = a - time;
      if (d >= 0) {
        std::memcpy(p, w[j + 1].offset, sizeof p);
        a = d;
        j += 2;
      } else {
        // a is above zero and below time here, so time cannot be zero; the straight case relies on
        // the same.
        const float t = a / time;
        // The curve starts at pathway j - 1 and nears j + 1 as t nears 1, while j only bends it.
        // On one axis, offsets 0, 100 and 300 at t = 0.5 give 50 + 50 = 100.
        for (int k = 0; k < 3; ++k)
          out[k] = w[j - 1].offset[k] + (w[j].offset[k] - w[j - 1].offset[k]) * t +
                   (w[j + 1].offset[k] - w[j].offset[k]) * t * t + path->origin[k];
        return j;
      }
    } else {
      const float time = w[j].time;
      const float d = a - time;
      if (d >= 0) {
        std::memcpy(p, w[j].offset, sizeof p);
        a = d;
        j += 1;
      } else {
        const float f = a / time;
        for (int k = 0; k < 3; ++k) p[k] += (w[j].offset[k] - p[k]) * f;
        Place(out, p, path->origin);
        return j - 1;
      }
    }
    if (a <= 0) {
      Place(out, p, path->origin);
      return j;
    }
  }
}
