// The level's named paths and zones (a zone is a path with a height: a vertical prism), the
// zone the player stands in, the tests on them, and the path an object follows (USE_PATH)
// with the position on it at a time. The level loader fills the list at level entry; the
// level change and exit free it. Main thread only.
#pragma once

#include "platform/base/types.h"

struct PATHWAY {
  float offset[3] = {0, 0, 0};  // from the path's origin
  s32 flags = 0;                // 0 straight, 1 curved, 2 end of the drawn path
  float time = 0;               // ms spent on the segment that ends here
};

struct PATH_ZONE {
  char name[64] = {};
  s16 index = 0;
  s32 flags = 0;  // 0x2 ambiance, 0x4 fog colour, 0x8 far clip depth
  float initial_position[3] = {0, 0, 0};
  float origin[3] = {0, 0, 0};
  s32 pathway_count = 0;
  PATHWAY* pathways = nullptr;
  s32 height = 0;  // > 0: a zone this high upwards from the origin
  char controller[64] = {};
  char ambiance[128] = {};
  float fog_colour[3] = {0, 0, 0};
  float far_clip = 0;
  float reverb = 0;
  float ambiance_volume = 0;
  float bounds_low[3] = {0, 0, 0}, bounds_high[3] = {0, 0, 0};
};

// The path an object follows (its use_path; SETPATH makes it): the path, its start and the
// time reached on it, and how it is followed.
constexpr s32 USE_PATH_HOLD = 0x1;       // holds the forward motion
constexpr s32 USE_PATH_PAST_END = USE_PATH_HOLD;  // set by the interpolation at the end
constexpr s32 USE_PATH_FORWARD = 0x8;
constexpr s32 USE_PATH_BACKWARD = 0x10;
constexpr s32 USE_PATH_STILL = 0x20;     // stands still on the path
struct USE_PATH {
  PATH_ZONE* path = nullptr;
  float start_time = 0;    // game time the path started; path time = current - start
  float current_time = 0;  // game time reached on the path
  s32 flags = 0;           // USE_PATH_*; 0x2 and 0x40 by SETPATH's option W, 0x4 by its F
  float origin[3] = {0, 0, 0};  // the object's initial position when the path was set
  s32 last_waypoint = -1;  // -1 none, -2 the end reached
};

extern PATH_ZONE** path_list;
extern s32 path_count;

// The path of that name (any case); null for a null or empty name or when absent.
PATH_ZONE* ORV_PATHS_FindByName(const char* name);
// A new zeroed path of the name (cut to 63 characters) with both positions set; the caller
// appends it (ORV_PATHS_Append). Its pathways are the caller's to fill.
PATH_ZONE* ORV_PATHS_Create(const char* name, const float position[3]);
void ORV_PATHS_Append(PATH_ZONE* path);
// Frees every object's use path, then every path with its pathways, and the list.
void ORV_PATHS_FreeAll();
void ORV_PATHS_FreeUsePaths();
void ORV_PATHS_ClearControllers();  // every path's controller name emptied
// x and z from the origin plus each pathway's offset; y from the origin less the height up to
// the origin for a zone, -1e8 to 1e8 for a plain path.
void ORV_PATHS_ComputeBounds(PATH_ZONE* path);
void ORV_PATHS_ComputeAllBounds();
// The position on the followed path at its path time, into out: -1 not started or no path
// (out untouched except at time 0: the origin, answer 0), -2 past the end (the last
// pathway's position, USE_PATH_PAST_END set), else the segment reached (exactly at a point,
// that point's index + 1). A curve whose end point is missing (a curve flag on the last
// segment) is run straight to the last pathway, where the path ends.
s32 ORV_PATHS_Interpolate(USE_PATH* use, float out[3]);
// 1 when the point lies inside the zone.
s32 ORV_PATHS_IsPointInZone(const PATH_ZONE* path, float x, float y, float z);

// Every path and zone of the level freed (level change and exit).
void ORV_PATHS_FreeAll();
