// What start-up, shutdown and the frame step ask of the spells, runes and particle effects
// (spell_services.cpp), with the spells' program-wide switches. The spell update ends spells
// whose time to live has run out and the static lights' reset is real; the rest are
// stand-ins under which no rune is recognised, no spell is cast and no effect is spawned
// (waits for subsystem 6). The particle pool is game/magic/particle_pool.h. Main thread only.
#pragma once

#include "app/math/vector.h"
#include "platform/base/types.h"

struct IO_RECORD;

// The flying eye's state, position and angles are the engine's record flying_eye_view
// (engine/render/background_passes.h), which the eye pass draws.
extern bool magic_sight;
extern bool rune_bonus_a, rune_bonus_b;
extern float spell_slowdown;  // 1.0 = normal; set by spells, reset by a new game

void ORV_SPELLS_Init();
void ORV_SPELLS_ClearAll();  // ends every active spell
void ORV_SPELLS_Update();
void ORV_SPELLS_ClearPrecast();
// A spell waits for the player to pick its target; cleared by ClearPendingTarget.
extern bool spell_waiting_for_target;
void ORV_SPELLS_ClearPendingTarget();
void ORV_SPELLS_LaunchPrecast();
void ORV_RUNES_ManageMagicMode();
void ORV_RUNES_InitSymbolExtents();  // the rune gestures' extents
void ORV_PARTICLES_ClearAuxTable();
void ORV_PARTICLES_DrawObjectEffects();
void ORV_PARTICLES_SmokeAheadOfPlayer();
void ORV_PARTICLES_DeleteManager();
// Smoke and sparks of the effects (nothing is spawned yet: waits for subsystem 6): count
// particles on random vertices of the object's mesh; count smoke puffs at the point (flags
// 0x1 scattered, 0x2 large; the colour, or null for grey smoke); the default explosion at
// the point.
void ORV_PARTICLES_SpawnOnObject(IO_RECORD* io, s32 count);
void ORV_PARTICLES_SpawnSmokeAt(const HOLVA_VEC3* point, s32 flags, s32 count, const HOLVA_VEC3* colour);
void ORV_BOOM_AddDefaultExplosion(const HOLVA_VEC3* point);
// An explosion at the point (kind 1 the blue magic one, any other the ordinary fire one) and
// the sound and push of a blast there; neither does anything yet (waits for subsystem 6).
void ORV_BOOM_AddExplosion(const HOLVA_VEC3* point, s32 kind);
void ORV_BOOM_PushFromExplosion(const HOLVA_VEC3* point);
void ORV_FLARES_Init();
// When play starts: every static light lit, except those marked to start extinguished, which
// go out (their dynamic copy switched off and forgotten).
void ORV_LIGHT_ResetStaticLights();
