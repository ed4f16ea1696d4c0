// The full game reset: the world cleared for a new game, a level load or a switch between
// editing and playing, each subsystem's clear in one fixed order. The steps whose subsystems
// do not exist yet (spells, markers, the player's states, equipment, torch and quests, the
// interface's fades and note, the objects' lights) join as those land; the player's own
// reset (ORV_PLAYER_Init and the bags) waits for the player's object, since its stand-in
// would also forget the position the level entry has just placed.
#include "app/base/game_clock.h"
#include "app/sound/sound_layer.h"
#include "app/sound/speech.h"
#include "engine/scene/lights/lights.h"
#include "engine/scene/lights/tile_lights.h"
#include "engine/scene/navigation/path_queue.h"
#include "engine/scene/render/atmosphere.h"
#include "engine/scene/render/fog_emitters.h"
#include "game/characters/character_services.h"
#include "game/characters/damage.h"
#include "game/characters/thrown_objects.h"
#include "game/magic/decal_pool.h"
#include "game/magic/particle_pool.h"
#include "game/magic/spell_requests.h"
#include "game/magic/spell_services.h"
#include "game/objects/object_services.h"
#include "game/objects/script_events.h"
#include "game/objects/script_timers.h"

void ORV_GAME_ResetAll(u32 flags) {
  // Dynamic lights off, the light selection to be made again.
  HOLVA_ResetDynLights();
  HOLVA_SelectLightsForPos(nullptr, 0, SELECT_LIGHTS_FORCE);
  fire_halo_wide = false;
  // Decals and the pathfinder's queue.
  ORV_BOOM_ClearAll();
  HOLVA_PathQueueClear();
  if (!(flags & GAME_RESET_KEEP_MIXER)) {
    ORV_SOUND_StopMixer(ORV_SOUND_MixerGame);
    ORV_SOUND_PauseMixer(ORV_SOUND_MixerGame);
    ORV_SOUND_ResumeMixer(ORV_SOUND_MixerGame);
  }
  // Timers, posted events, speech, rune drawings, particles, fog and attractors.
  ORV_TIMER_ClearAll();
  ORV_SCRIPT_FreeEventQueue();  // the waiting entries own their texts
  ORV_SPEECH_StopAll();
  ORV_SPELLS_ClearPrecast();
  ORV_SPELLS_ClearPendingTarget();
  ORV_RUNES_ClearAllSymbolDraws();
  ORV_PARTICLES_ClearAll();
  ORV_FOG_Init();
  ORV_FOG_Update(1);
  ORV_ATTRACTOR_ClearAll();
  ORV_DAMAGE_ResetZones();
  spell_slowdown = 1.0f;
  script_magic_on = true;
  // Atmosphere, missiles; the clock from 0 and the per-tile light lists freed.
  ORV_ATMOSPHERE_Reset();
  ORV_MISSILE_ClearAll();
  ORV_DAMAGE_ResetFlash();
  ORV_PROJECTILE_ClearAll();
  ORV_TIME_Reset();
  HOLVA_FreeTileLights();
}
