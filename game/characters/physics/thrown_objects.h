// Thrown objects: the arrows in flight or stuck where they stopped, in one table of 100
// slots with a glowing trail each. The fight handling throws them; the level renderer's
// thrown-object pass (ORV_PROJECTILE_ManageAll) draws, moves and collides those in view once
// per frame. The table, its count and every trail are owned here for the life of the process
// (the full reset empties them); thrown objects are not saved. Main thread only. Covers
// thrown_objects.cpp and thrown_trails.cpp.
#pragma once

#include "app/math/quat.h"
#include "app/math/vector.h"
#include "platform/base/types.h"
#include "platform/d3d/d3d.h"

struct HV3DOBJ;
struct BKG_POLY;

constexpr s32 MAX_PROJECTILES = 100;
constexpr s32 PROJECTILE_KIND_ARROW = 1;  // the shared arrow mesh
constexpr s32 PROJECTILE_IN_USE = 0x1, PROJECTILE_MOVING = 0x2, PROJECTILE_IN_WATER = 0x4,
              PROJECTILE_BURNING = 0x8;
constexpr u32 PROJECTILE_BURNING_WEAPON = 0x10000000;  // object flag of a burning weapon

constexpr s32 TRAIL_POINTS = 2048, TRAIL_SEGMENTS = 256;
constexpr s32 TRAIL_LIFETIME = 2000;

struct PROJECTILE_TRAIL_POINT {
  s32 used = 0;
  float x = 0, y = 0, z = 0;
  s32 next = -1;  // -1 ends the list
};
struct PROJECTILE_TRAIL_SEGMENT {
  s32 head = -1;  // the newest point; -1 empty
  s32 spare = 0;
  float width = 0;
  s32 point_limit = 0;
  float start_rgb[3] = {0, 0, 0};
  float end_rgb[3] = {0, 0, 0};
};
struct PROJECTILE_TRAIL {
  s16 exists = 0;
  s32 lifetime = 0;  // kept, not read
  float spare = 0;
  s32 slot = 0;      // the owning slot
  PROJECTILE_TRAIL_POINT points[TRAIL_POINTS];
  s32 segment_count = 0;
  PROJECTILE_TRAIL_SEGMENT segments[TRAIL_SEGMENTS];
};

struct PROJECTILE_SLOT {
  s32 flags = 0;  // PROJECTILE_*
  HOLVA_VEC3 direction{0, 0, 0};
  HOLVA_VEC3 up{0, 0, 0};  // kept, not read
  HOLVA_QUAT orientation{0, 0, 0, 1};
  HOLVA_VEC3 start{0, 0, 0};
  float speed = 0;  // units per ms along the direction; the drop per ms is 1 - speed in 0..1
  HOLVA_VEC3 position{0, 0, 0};
  float damage = 0;
  HV3DOBJ* object = nullptr;  // the shared arrow mesh, not owned
  s32 source = 0;             // the shooter's table index (0 the player)
  s32 created = 0;            // game ms of the launch
  float poison = 0;
  PROJECTILE_TRAIL* trail = nullptr;  // owned
};

extern PROJECTILE_SLOT projectiles[MAX_PROJECTILES];
extern s32 active_projectiles;

// ---- the table (thrown_objects.cpp) --------------------------------------------------------
// Takes a slot, fills it and builds its trail: the slot index, or -1 when no slot could be had
// or the kind names no object (its trail is then freed again). The player's shots from a
// burning weapon burn.
s32 ORV_PROJECTILE_Throw(s32 kind, s32 source, const HOLVA_VEC3* start, const HOLVA_VEC3* direction,
                         const HOLVA_VEC3* up, const HOLVA_QUAT* orientation, float speed, float damage,
                         float poison);
// The first slot not in use; with all in use the oldest launched before now is freed and
// given; -1 when none was.
s32 ORV_PROJECTILE_GetFree();
// A slot in use leaves the count and loses its trail; any other slot (free, out of range) is
// left as it is.
void ORV_PROJECTILE_Free(s32 slot);
void ORV_PROJECTILE_ClearAll();  // every slot freed, the count 0
// The renderer's pass: the slots in view drawn, moved and collided for elapsed ms.
void ORV_PROJECTILE_ManageAll(platform::d3d::IDirect3DDevice7* device, s32 elapsed);
// The damage of the slot's hit on the target (0 for a miss or a shot not the player's).
float ORV_PROJECTILE_HitNPC(s32 slot, s32 source, s32 target);
// The first background polygon the thin triangle along the segment meets, or null.
BKG_POLY* ORV_PROJECTILE_SegmentHitsBackground(const HOLVA_VEC3* from, const HOLVA_VEC3* to);
bool ORV_PROJECTILE_PointInForceField(const HOLVA_VEC3* point);
void ORV_PROJECTILE_FireImpact(s32 slot);  // a burning slot's impact, not in water

// ---- trails (thrown_trails.cpp) ----------------------------------------------------------
// The slot's trail made afresh (an older one replaced) with one segment of random width,
// length and brightness.
void ORV_PROJECTILE_TrailBuild(s32 slot, s32 lifetime);
// A segment (at most TRAIL_SEGMENTS); colours are 0..1.
void ORV_PROJECTILE_TrailAddSegment(PROJECTILE_TRAIL* trail, s32 spare, float width, s32 point_limit,
                                    const float start_rgb[3], const float end_rgb[3]);
// The slot's position in front of the segment's list, cut to the limit; nothing without a
// free point.
void ORV_PROJECTILE_TrailAddPoint(PROJECTILE_TRAIL* trail, s32 segment, s32 point_limit);
void ORV_PROJECTILE_TrailUpdate(PROJECTILE_TRAIL* trail);  // one point more on each segment
s32 ORV_PROJECTILE_TrailLength(const PROJECTILE_TRAIL* trail, s32 segment);  // points listed
void ORV_PROJECTILE_TrailDrawSegment(const PROJECTILE_TRAIL* trail, s32 segment,
                                     platform::d3d::IDirect3DDevice7* device);
void ORV_PROJECTILE_TrailDraw(const PROJECTILE_TRAIL* trail, platform::d3d::IDirect3DDevice7* device);
