// The full game reset: the world cleared for a new game, a level load or a switch between
// editing and playing, each subsystem's clear in one fixed order (later steps use what the
// earlier ones cleared: the player is made again after its equipment went, the objects the
// scripts made are freed after the drag let go of them). The illustration, the interface's
// fades and its look state lie above the characters and are cleared through their hooks.
#include "game/characters/game_reset.h"

#include <cstdlib>

#include "app/base/game_clock.h"
#include "app/base/player_record.h"
#include "app/localisation/localisation.h"
#include "app/sound/sound_layer.h"
#include "app/sound/speech.h"
#include "app/text/timed_texts.h"
#include "engine/lights/lights.h"
#include "engine/lights/tile_lights.h"
#include "engine/navigation/path_queue.h"
#include "engine/render/atmosphere.h"
#include "engine/render/fog_emitters.h"
#include "game/characters/character_hooks.h"
#include "game/characters/character_services.h"
#include "game/characters/collision/collision.h"
#include "game/characters/damage/damage.h"
#include "game/characters/damage/damage_zones.h"
#include "game/characters/inventory/equipment.h"
#include "game/characters/inventory/inventory.h"
#include "game/characters/paths/paths.h"
#include "game/characters/physics/missiles.h"
#include "game/characters/player/attractors.h"
#include "game/characters/player/player.h"
#include "game/characters/player/player_internal.h"
#include "game/characters/player/player_movement.h"
#include "game/characters/physics/thrown_objects.h"
#include "game/characters/player/torch.h"
#include "game/magic/decal_pool.h"
#include "game/magic/particle_pool.h"
#include "game/magic/reset_clears.h"
#include "game/magic/rune_symbols.h"
#include "game/magic/spell_requests.h"
#include "game/magic/spell_services.h"
#include "game/objects/table/io_record.h"
#include "game/objects/lifecycle/object_creation.h"
#include "game/objects/object_hooks.h"
#include "game/objects/lifecycle/object_lifecycle.h"
#include "game/objects/table/objects.h"
#include "game/objects/scripts/script_events.h"
#include "game/objects/scripts/script_timers.h"

void (*game_reset_trace)(const char* step) = [](const char*) {};

namespace {

// The interface flags a reset leaves (the bars, the book and the map icons shown).
constexpr u16 kResetInterfaceFlags = 0x38;
constexpr u16 kPlayerInvisible = 0x40;  // the player object's state flag
constexpr float kNoEyeHeight = -1e11f;  // the ground test's last eye height: none yet

struct STEP {
  const char* name;
  void (*run)(u32 flags);
  // Runs only when this answers true (null: always).
  bool (*when)(u32 flags) = nullptr;
};

bool KeepMixer(u32 flags) { return (flags & GAME_RESET_KEEP_MIXER) != 0; }
bool NoLevelLoading(u32) { return !ORV_CHARACTERS_Hooks().level_loading(); }
bool ClearLinks(u32 flags) { return NoLevelLoading(flags) && !(flags & GAME_RESET_KEEP_LINKS); }

void PlayerHaloOff() {
  if (IO_RECORD* io = ORV_INTERACTIVE_Get(0)) io->halo.flags &= ~static_cast<s32>(HALO_ON);
}

void PlayerStates() {
  if (IO_RECORD* io = ORV_INTERACTIVE_Get(0)) {
    io->state_flags &= static_cast<u16>(~kPlayerInvisible);
    io->damage_zone = -1;
  }
  player_move.fall_start_height = 50;
  player.flags &= ~PLAYER_FLAG_INVULNERABLE;
  player_move.last_eye_y = kNoEyeHeight;
  player_paralysed = false;
  player_avatar.paralysed = false;
  player_move.fall_start_time = 0;
  player.falling = 0;
  player.levitating = 0;
  player.firm_ground = 0;
  player_move.on_ground = false;
  inventory_state.steal_target = nullptr;
  HOLVA_SelectLightsForPos(nullptr, 0, SELECT_LIGHTS_FORCE);
  fire_halo_wide = false;
  spell_slowdown = 1.0f;
  script_magic_on = true;  // the scripts' magic switch back on
}

void MotionStates() {
  player_push[0] = player_push[1] = player_push[2] = 0;
  // The player's mover at rest: momentum of the last game or level does not carry into this one.
  player_physics.block.velocity = {0, 0, 0};
  player_physics.forces = {0, 0, 0};
  player_avatar.turning_since = player_avatar.turning_dropped = 0;
  player_dead = false;
  player_death_time = 0;
  player.jump_progress = 0;
  player.jump_start_time = 0;
  player.jump_state = 0;
  player.current_zone = nullptr;
}

void Torch(u32 flags) {
  if (flags & GAME_RESET_KEEP_MIXER) {
    if (player_torch) ORV_PLAYER_TakeTorch(player_torch);  // the held one again: put away
  } else {
    ORV_PLAYER_DropTorch();
  }
}

void PlayerEquipment() {
  IO_RECORD* io = ORV_INTERACTIVE_Get(0);
  if (io) ORV_EQUIPMENT_FreeInfo(io);
  ORV_PLAYER_Init();
  if (io) ORV_INTERACTIVE_RemoveGore(io);
}

// The player object's spells: the list of those acting on it emptied.
void PlayerSpells() {
  if (IO_RECORD* io = ORV_INTERACTIVE_Get(0)) {
    std::free(io->spells);
    io->spells = nullptr;
    io->spell_count = 0;
  }
}

void Localisation() {
  if (*ORV_LOCALISATION_LoadedLanguage() == '\0') ORV_LOCALISATION_Load("english");
}

void Mixer() {
  ORV_SOUND_StopMixer(ORV_SOUND_MixerGame);
  ORV_SOUND_PauseMixer(ORV_SOUND_MixerGame);
  ORV_SOUND_ResumeMixer(ORV_SOUND_MixerGame);
}

void Containers() {
  inventory_state.open_container = nullptr;
  inventory_state.shown_container = nullptr;
}

#define PLAIN(f) [](u32) { f; }
const STEP kSteps[] = {
    // 1: spells, landing, map markers, dynamic lights.
    {"spells ended", PLAIN(ORV_SPELLS_EndAll())},
    {"landing time", PLAIN(player_move.landing_time = 0)},
    {"map markers", PLAIN(ORV_CHARACTERS_Hooks().clear_map_markers())},
    {"dynamic lights", PLAIN(HOLVA_ResetDynLights())},
    // 2, 3: the player's halo and states.
    {"player halo", PLAIN(PlayerHaloOff()), NoLevelLoading},
    {"player states", PLAIN(PlayerStates())},
    {"cheat states", PLAIN(ORV_RUNES_ClearCheats())},
    // 4: the interface's note and flags, object lights, decals, thrown objects, path queue.
    {"interface note", PLAIN(ORV_OBJECTS_Hooks().close_note())},
    {"interface flags", PLAIN(player.interface_flags = kResetInterfaceFlags)},
    {"object lights", PLAIN(ORV_INTERACTIVE_ReleaseAllLights())},
    {"decals", PLAIN(ORV_BOOM_ClearAll())},
    {"flares", PLAIN(ORV_FLARES_KillAll())},
    {"thrown objects", PLAIN(ORV_PROJECTILE_ClearAll())},
    {"path queue", PLAIN(HOLVA_PathQueueClear())},
    // 5: the game's sounds, unless switching between editing and playing.
    {"game mixer", PLAIN(Mixer()), [](u32 flags) { return !KeepMixer(flags); }},
    // 6: damage, scripts, speech, spells and runes, particles, fog, anchors, attractors, paths.
    {"damage flash", PLAIN(ORV_DAMAGE_ResetFlash())},
    {"damage zones", PLAIN(ORV_DAMAGE_ResetZones())},
    {"script timers", PLAIN(ORV_TIMER_ClearAll())},
    {"posted events", PLAIN(ORV_SCRIPT_FreeEventQueue())},  // the waiting entries own their texts
    {"object variables", PLAIN(ORV_SCRIPT_FreeAllObjectVars(false))},
    {"speech camera", PLAIN(ORV_SPEECH_ResetCamera())},
    {"timed texts", PLAIN(ORV_TEXT_ListClear(orv_timed_texts))},
    {"speech lines", PLAIN(ORV_SPEECH_ClearLines())},
    {"speech", PLAIN(ORV_SPEECH_StopAll())},
    {"precast", PLAIN(ORV_SPELLS_ClearPrecast())},
    {"pending target", PLAIN(ORV_SPELLS_ClearPendingTarget())},
    {"active spells", PLAIN(ORV_SPELLS_ClearAll())},
    {"rune drawings", PLAIN(ORV_RUNES_ClearAllSymbolDraws())},
    {"rune sequence", PLAIN(ORV_RUNES_ResetSequence())},
    {"particles", PLAIN(ORV_PARTICLES_ClearAll())},
    {"particle systems", PLAIN(ORV_PARTICLES_ManagerClear())},
    {"fog", PLAIN(ORV_FOG_Init(); ORV_FOG_Update(1))},
    {"anchor blocks", PLAIN(ORV_COLLISION_ClearAnchorBlocks())},
    {"attractors", PLAIN(ORV_ATTRACTOR_ClearAll())},
    {"illustration", PLAIN(ORV_CHARACTERS_Hooks().close_illustration())},
    {"path controllers", PLAIN(ORV_PATHS_ClearControllers())},
    {"use paths", PLAIN(ORV_PATHS_FreeUsePaths())},
    // 7, 8: the torch, quests and keys.
    {"torch", Torch},
    {"quests", PLAIN(ORV_PLAYER_ClearQuests())},
    {"keyring", PLAIN(ORV_PLAYER_ClearKeyring())},
    // 9: the player made again, unless the editor is loading a level.
    {"map markers", PLAIN(ORV_CHARACTERS_Hooks().clear_map_markers()), NoLevelLoading},
    {"mesh links", PLAIN(ORV_INTERACTIVE_ClearAllMeshLinks()), ClearLinks},
    {"unequip all", PLAIN(ORV_EQUIPMENT_UnequipAll()), ClearLinks},
    {"player", PLAIN(PlayerEquipment()), NoLevelLoading},
    {"look state", PLAIN(ORV_CHARACTERS_Hooks().clear_look_state()), NoLevelLoading},
    {"bags", PLAIN(ORV_INVENTORY_ClearPlayerBags()), NoLevelLoading},
    // 10: the player's motion and the view's effects.
    {"motion states", PLAIN(MotionStates())},
    {"player spells", PLAIN(PlayerSpells())},
    {"view effects", PLAIN(ORV_CHARACTERS_Hooks().clear_view_effects())},
    // 11: atmosphere, missiles, the note again, the drag, containers, script-made objects.
    {"atmosphere", PLAIN(ORV_ATMOSPHERE_Reset())},
    {"missiles", PLAIN(ORV_MISSILE_ClearAll())},
    {"interface fades", PLAIN(ORV_CHARACTERS_Hooks().reset_interface_fades())},
    {"interface note", PLAIN(ORV_OBJECTS_Hooks().close_note())},
    {"drag", PLAIN(ORV_INTERACTIVE_SetDragIO(nullptr))},
    {"containers", PLAIN(Containers())},
    {"script-loaded objects", PLAIN(ORV_INTERACTIVE_ClearScriptLoaded())},
    // 12, 13: a language, the clock and the per-tile light lists.
    {"localisation", PLAIN(Localisation())},
    {"game clock", PLAIN(ORV_TIME_Reset())},
    {"tile lights", PLAIN(HOLVA_FreeTileLights())},
};
#undef PLAIN

}  // namespace

void ORV_GAME_ResetAll(u32 flags) {
  for (const STEP& s : kSteps) {
    if (s.when && !s.when(flags)) continue;
    game_reset_trace(s.name);
    s.run(flags);
  }
}
