// Melee strikes: what a weapon's action points touch and what each touch does (blood,
// sparks, noise, material sounds, wear, the weapon's drain and paralysis), the resolution of
// one attacker striking one target (the combat events, critical hit, backstab, to-hit,
// absorption, push-back) and strikes at a point. Damage itself is damage.h's. Main thread
// only. Covers strike.cpp and strike_resolution.cpp.
#pragma once

#include "app/math/vector.h"
#include "platform/base/types.h"

struct IO_RECORD;

// ---- the strike check ------------------------------------------------------------------
constexpr s32 STRIKE_EFFECTS_ONLY = 0x1;  // the later tests of one strike: effects, no damage
constexpr s32 STRIKE_EVERY_OBJECT = -1;   // `only`: every object of the treat zone
// Tests each "HIT_<radius>" action point of the weapon's mesh against the objects about it
// (a character's spheres are 15 larger than the player's) and the level. Returns 1 when a
// character was resolved with damage computed, else 0; 0 at once (or at the next action
// point) when the weapon is no longer a valid object. `only` is an object index or -1.
s32 ORV_EQUIPMENT_StrikeCheck(IO_RECORD* attacker, IO_RECORD* weapon, float strength, s32 flags, s32 only);
// One attacker (the player or a character) striking one target: ON AGGRESSION to the target
// first, hit or miss; ON CRITICAL and ON BACKSTAB to the attacker, whose refusal cancels the
// bonus. Returns the damage dealt: 0 on a miss, for fixed objects (which take their damage
// directly) and for other attackers. The weapon is not used; the hit point may be null.
float ORV_EQUIPMENT_ComputeStrikeDamage(IO_RECORD* attacker, IO_RECORD* weapon, IO_RECORD* target, float strength,
                                        const HOLVA_VEC3* hit_point);
// A strike at a point from the source (an index, -1 none): characters near it are resolved
// (when the source is valid), fixed objects take the damage. True when something was touched.
bool ORV_DAMAGE_StrikeAtPoint(const HOLVA_VEC3* point, float damage, float radius, s32 source);
// A sampled vertex of the object's mesh lies within the radius of the point (fast distance;
// every vertex below 150, then every 2nd, 4th, 6th, 7th from 150, 300, 600, 1200).
bool ORV_DAMAGE_IsVertexNear(const IO_RECORD* io, const HOLVA_VEC3* point, float radius);

// The material sounds the strikes played (class against material), newest at total - 1 of
// a ring: what the debug display and the tests read.
constexpr s32 STRIKE_SOUND_TRACE_SIZE = 16;
struct STRIKE_SOUND {
  char sound_class[32];
  char material[32];
};
struct STRIKE_SOUND_TRACE {
  STRIKE_SOUND entries[STRIKE_SOUND_TRACE_SIZE];
  s32 total;
};
extern STRIKE_SOUND_TRACE strike_sounds;

// ---- the resolved list ------------------------------------------------------------------
// The objects the current strike check has resolved: room for 20 table indices, the count
// never above 19 (from the twentieth on, each is written in the last place and not counted).
// The strike check fills it and empties it on its start and return, so it holds entries only
// during a check; the sphere collection (collision.h) leaves the objects in it out.
constexpr s32 STRIKE_RESOLVED_SIZE = 20;
constexpr s32 STRIKE_RESOLVED_LIMIT = 19;
extern s16 strike_resolved[STRIKE_RESOLVED_SIZE];
extern s32 strike_resolved_count;

// The index is among the first strike_resolved_count entries.
bool ORV_STRIKE_IsResolved(s32 index);
