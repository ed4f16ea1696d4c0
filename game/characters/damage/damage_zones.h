// The 200 damage zones: areas that spells, explosions, fields and burning lights make to hurt
// everything inside them for a while, updated once per frame after the frame is drawn, with
// their visual effect. The table is a process-wide global owned here, emptied at start-up and
// by the full reset (ORV_DAMAGE_ResetZones). Covers damage_zones.cpp and the zones' visual
// effect (zone_effect.cpp). Main thread only.
#pragma once

#include "app/math/vector.h"
#include "platform/base/types.h"

struct IO_RECORD;

constexpr s32 MAX_DAMAGE_ZONES = 200;
constexpr s32 ZONE_SPARED_COUNT = 10;
constexpr float ZONE_DEFAULT_RADIUS = 100.0f;
constexpr s32 ZONE_DEFAULT_DURATION = 1000;  // ms
constexpr s32 ZONE_ONE_UPDATE = -1;          // a duration of one update only
constexpr s32 ZONE_SOURCE_LIGHT = -5;        // a burning static light: no object

// Fall-off modes (any other value: none).
constexpr s32 ZONE_FALLOFF_LINEAR = 0, ZONE_FALLOFF_HALF = 2;
// Zone flags.
constexpr u32 ZONE_SPARE_SOURCE = 0x1, ZONE_DRAW_EFFECT = 0x2, ZONE_FOLLOW_SOURCE = 0x4, ZONE_PER_UPDATE = 0x20,
              ZONE_BLOOD = 0x40;
// Kind flags.
constexpr u32 ZONE_KIND_FIRE = 0x1, ZONE_KIND_MAGIC = 0x2, ZONE_KIND_COLD = 0x8, ZONE_KIND_POISON = 0x10,
              ZONE_KIND_DRAIN_LIFE = 0x1000, ZONE_KIND_DRAIN_MANA = 0x2000, ZONE_KIND_VISUAL = 0x8000,
              ZONE_KIND_FIELD_REPORTS = 0x10000, ZONE_KIND_SPARE_FIXED = 0x20000;

struct DAMAGE_ZONE {
  s16 exists;  // non-zero while in use; the creator sets it
  s16 active;  // 1 when taken; 0 is skipped
  HOLVA_VEC3 position;
  float damage;  // per second, or per update (ZONE_PER_UPDATE or a duration of -1)
  float radius;
  u32 start_time;                  // game ms when taken
  s16 spared[ZONE_SPARED_COUNT];   // object indices never touched; -1 empty
  s32 duration;                    // ms; ZONE_ONE_UPDATE
  s32 source;                      // object index: 0 the player; other values no object
  s32 falloff_mode;
  u32 zone_flags;
  u32 kind_flags;
  u32 last_sound_time;  // ms, of the effect's last sound
};
extern DAMAGE_ZONE damage_zones[MAX_DAMAGE_ZONES];

// The first zone not in use, prepared (active, the default radius and duration, started now,
// nothing spared, mode, flags and sound time 0) for the caller to fill and then mark existing;
// its position, damage and source keep their last values. -1 when all 200 are in use.
s32 ORV_DAMAGE_GetFreeZone();
// One zone's update at the game time now (ms); nothing for an index off the table.
void ORV_DAMAGE_UpdateZone(s32 zone, u32 now);
bool ORV_DAMAGE_ZoneSparesIO(s32 zone, s32 io_index);
// The zone's sparks and hit sound at the object (a vertex of its mesh) or, without one, about
// the point; only for zones of kind ZONE_KIND_VISUAL.
void ORV_DAMAGE_ZoneEffect(DAMAGE_ZONE* zone, const HOLVA_VEC3* point, float size, IO_RECORD* io);

// Every zone's update for the frame, at the game time.
void ORV_DAMAGE_UpdateAllZones();
// Every zone ended (start-up and the full reset).
void ORV_DAMAGE_ResetZones();
