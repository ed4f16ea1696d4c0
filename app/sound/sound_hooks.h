// What the sound layer and the speech ask of the layers above them: the menus' settings file,
// the frame's camera choice, what only the game knows of an object (the view it owns, a
// character's voice, an item's place in the inventory), the player, the particles and the
// characters, and the animation cache across a restart. An object's own place, turn, kind
// and speech variant the sound reads from its engine part (app/interactive/io_engine_part.h).
// Filled by KREPA_FillHookTables (shell/core/hook_tables.cpp), the objects' questions from the
// object records, the noises from the characters' perception. Optional: water_splash, which
// the particles answer (waits for subsystem 6). By default no settings key is set, an object
// owns no view and has no voice of its own, and nothing hears.
//
// Main thread only (filled before ORV_SOUND_Startup; read by the sound code).
#pragma once

#include <string>

#include "app/base/hook_table.h"
#include "app/math/vector.h"
#include "platform/base/types.h"

struct IO_RECORD;  // an interactive object, owned by the objects subsystem

using SOUND_VEC = HOLVA_VEC3;  // game space: y grows downwards

struct SOUND_HOOKS {
  // A MISC key's text in the menus' settings file ("" when absent).
  std::string (*config_misc)(const char* key) = [](const char*) { return std::string(); };

  // Objects: a camera owner whose view it is; a character's pitch factor; where the
  // inventory places an item's sound.
  bool (*object_owns_view)(IO_RECORD* io) = [](IO_RECORD*) { return false; };
  float (*object_voice_pitch)(IO_RECORD* io) = [](IO_RECORD*) { return 1.0f; };
  SOUND_VEC (*object_sound_position)(IO_RECORD* io) = [](IO_RECORD*) { return SOUND_VEC{}; };

  // The player, the particles, the characters.
  SOUND_VEC (*player_front_point)() = [] { return SOUND_VEC{}; };
  void (*water_splash)(const SOUND_VEC& at) = [](const SOUND_VEC&) {};
  // A material sound at the point, made by the source: the caller's noise divisor and the
  // sample's presence, as the sound was played.
  void (*emit_audible_sound)(const SOUND_VEC& at, IO_RECORD* source, float divisor, float presence) =
      [](const SOUND_VEC&, IO_RECORD*, float, float) {};

  // Animation samples across a restart: visits every frame sample of the animation cache
  // (engine/animation), sample identifier in and out; none by default.
  void (*for_each_animation_sample)(void (*visit)(s32* sample, void* ctx), void* ctx) = [](void (*)(s32*, void*),
                                                                                           void*) {};
};
SOUND_HOOKS& ORV_SOUND_Hooks();
inline constexpr size_t SOUND_HOOKS_OPTIONAL[] = {offsetof(SOUND_HOOKS, water_splash)};

// The player's object (slot 0 of the object table, app/interactive/interactive_table.h), or null.
IO_RECORD* ORV_SOUND_PlayerObject();
// The active camera is the player's own eye: the main camera, not the external one.
bool ORV_SOUND_CameraIsPlayerEye();
