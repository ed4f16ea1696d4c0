// Cylinder collision against the background: vertical cylinders (base at y, height negative,
// extending upwards) sampled against the active grid's polygons, placed, raised onto floors,
// tested over holes and moved along segments with sliding around obstacles. The anchor
// generation is the main client; the movement code of the characters keeps its own copies of
// the placement and move rules and calls the hole test. Main thread only (the move flags
// below are program-wide).
#pragma once

#include "app/base/hook_table.h"
#include "app/interactive/io_engine_part.h"
#include "engine/background/background.h"
#include "app/math/geometry.h"

struct IO_RECORD;

// Placement flags.
constexpr u32 CYL_ZERO_IS_VALID = 0x1;       // a probe of exactly 0 is a valid position
constexpr u32 CYL_REFUSE_RISE_40 = 0x4;      // a rise above 40 is refused without retrying
constexpr u32 CYL_FINE_TURNS = 0x8;          // a blocked step turns 10° at a time up to 70°
constexpr u32 CYL_VERTICAL_RETRY = 0x10;     // a refused step is retried as a vertical one
constexpr u32 CYL_NO_FALL_RULE = 0x20;       // with a character: the fall rule is skipped...
constexpr u32 CYL_LIMIT_MOVE_RISE = 0x40;    // during a move a rise above 45 (80) is refused
constexpr u32 CYL_FALL_RULE = 0x80;          // ...unless this one asks for it
constexpr u32 CYL_SNAP_TO_FLOOR = 0x100;     // a valid position takes the floor height found
constexpr u32 CYL_SAMPLE_ALL = 0x200;        // polygons of any area, sampled everywhere
constexpr u32 CYL_REFUSE_INVALID_ZONE = 0x400;  // a move step over a hole ends the move
constexpr u32 CYL_NO_RAISE = 0x800;          // the repeated raise before the step test is skipped

constexpr u32 BKG_ANCHOR_FORBIDDEN = 0x40000;  // polygon flag: no anchor on it
constexpr u32 BKG_STEEP = 0x100000;            // polygon flag: pass II anchors on its tiles
constexpr float CYL_NO_CONTACT = 999999.0f;

// What the placement test asks of a character (the object passed in, a character by its kind
// flag in its engine part; none means "not a character"). Filled by KREPA_FillHookTables
// (shell/core/hook_tables.cpp) from the characters' climb rules
// (game/characters/collision/collision.h); by default a character never climbs high and no
// fall is refused.
struct COLLISION_HOOKS {
  // The character's climb counter is still below its limit (rises up to 80 during a move).
  bool (*may_climb)(IO_RECORD* object) = [](IO_RECORD*) { return false; };
  // The fall rule for a rise b (negative) over the move step: true refuses the position.
  bool (*fall_refuses)(IO_RECORD* object, float rise, const HOLVA_VEC3& step) = [](IO_RECORD*, float,
                                                                                   const HOLVA_VEC3&) {
    return false;
  };
};
COLLISION_HOOKS& HOLVA_CollisionHooks();

extern bool holva_move_in_progress;  // set for the duration of HOLVA_MoveCylinderAlong
extern bool holva_straight_move;     // 1 when a move starts; cleared when a step has to turn
extern HOLVA_VEC3 holva_move_step;   // the step vector (x, 0, z) of the current move step

// While a scope object lives, the floor probe and the hole test read what it gathered of the
// active grid when it was made (each tile's box around its stored polygons, the tiles whose
// references hold a polygon without anchors): the background must not change meanwhile. The
// answers are the same with and without it; it only lets the tests skip work they can prove
// useless. Scopes nest (the outermost one gathers). Main thread only.
class COLLISION_CACHE_SCOPE {
 public:
  COLLISION_CACHE_SCOPE();
  ~COLLISION_CACHE_SCOPE();
  COLLISION_CACHE_SCOPE(const COLLISION_CACHE_SCOPE&) = delete;
  COLLISION_CACHE_SCOPE& operator=(const COLLISION_CACHE_SCOPE&) = delete;
};

float Cyl_PolyContactHeight(const BKG_POLY* poly, const COLLISION_CYLINDER* cyl, u32 flags);
float Cyl_ProbeFloor(const COLLISION_CYLINDER* cyl, IO_RECORD* object, u32 flags);
s32 Cyl_TryPlace(COLLISION_CYLINDER* cyl, IO_RECORD* object, u32 flags);
bool Cyl_AboveInvalidZone(const COLLISION_CYLINDER* cyl);
BKG_POLY* Cyl_NearestPolyBelow(float x, float y, float z);
BKG_POLY* Cyl_TopPolyUnder(float x, float y, float z);
s32 HOLVA_MoveCylinderAlong(IO_PHYSICS_BLOCK* block, IO_RECORD* object, float step_length, u32 flags);
