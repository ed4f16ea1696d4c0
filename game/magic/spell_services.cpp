// The spells' switches, the stand-ins of the spell, rune and particle services
// (waits for subsystem 6), and the static lights' reset when play starts.
#include "game/magic/spell_services.h"

#include "app/base/game_clock.h"
#include "engine/lights/lights.h"
#include "game/magic/active_spells.h"

bool magic_sight = false;
bool rune_bonus_a = false, rune_bonus_b = false;
float spell_slowdown = 1.0f;

void ORV_SPELLS_Init() {}
void ORV_SPELLS_ClearAll() {}
// A spell ends when its time to live has run out; its per-frame effect waits for subsystem 6.
void ORV_SPELLS_Update() {
  for (ACTIVE_SPELL& s : active_spells)
    if (s.exist && GameClock.game_time - static_cast<float>(s.start_time) >= static_cast<float>(s.ttl)) s = ACTIVE_SPELL{};
}
void ORV_SPELLS_ClearPrecast() {}
bool spell_waiting_for_target = false;
void ORV_SPELLS_ClearPendingTarget() { spell_waiting_for_target = false; }
void ORV_SPELLS_LaunchPrecast() {}
void ORV_RUNES_ManageMagicMode() {}
void ORV_RUNES_InitSymbolExtents() {}
void ORV_PARTICLES_ClearAuxTable() {}
void ORV_PARTICLES_DrawObjectEffects() {}
void ORV_PARTICLES_SmokeAheadOfPlayer() {}
void ORV_PARTICLES_DeleteManager() {}
void ORV_PARTICLES_SpawnOnObject(IO_RECORD*, s32) {}
void ORV_PARTICLES_SpawnSmokeAt(const HOLVA_VEC3*, s32, s32, const HOLVA_VEC3*) {}
void ORV_BOOM_AddDefaultExplosion(const HOLVA_VEC3* point) { ORV_BOOM_AddExplosion(point, 1); }
void ORV_BOOM_AddExplosion(const HOLVA_VEC3*, s32) {}
void ORV_BOOM_PushFromExplosion(const HOLVA_VEC3*) {}
void ORV_FLARES_Init() {}

void ORV_LIGHT_ResetStaticLights() {
  for (LIGHT_RECORD* l : static_lights) {
    if (!l) continue;
    l->status = (l->extras & LIGHT_START_EXTINGUISHED) ? 0 : 1;
    if (l->status) continue;
    if (l->dyn_slot > 0 && HOLVA_DynLightIsActive(l->dyn_slot)) HOLVA_FreeDynLight(l->dyn_slot);
    l->dyn_slot = -1;
  }
}
