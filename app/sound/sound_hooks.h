// What the sound layer and the speech ask of the layers above them: the menus' settings file,
// the frame's camera choice, the interactive objects, the player, the particles and the
// characters, and the animation cache across a restart (the frame's conversation camera reads
// the objects' places through them too). Filled by KREPA_FillHookTables
// (shell/core/hook_tables.cpp), the objects' questions from the object records, the noises
// from the characters' perception. Optional until the particles land: water_splash. By
// default no settings key is set, an object has no place and no voice of its own, and
// nothing hears.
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
  // The view comes from the frame step's external camera (the player's eye is then not the
  // listener's); false by default.
  bool (*external_camera)() = [] { return false; };

  // Objects.
  bool (*object_valid)(IO_RECORD* io) = [](IO_RECORD* io) { return io != nullptr; };  // one of the table's objects
  SOUND_VEC (*object_position)(IO_RECORD* io) = [](IO_RECORD*) { return SOUND_VEC{}; };
  float (*object_yaw)(IO_RECORD* io) = [](IO_RECORD*) { return 0.0f; };    // degrees
  float (*object_pitch)(IO_RECORD* io) = [](IO_RECORD*) { return 0.0f; };  // degrees (the conversation camera)
  bool (*object_owns_view)(IO_RECORD* io) = [](IO_RECORD*) { return false; };  // camera owner whose view it is
  bool (*object_is_character)(IO_RECORD* io) = [](IO_RECORD*) { return false; };
  float (*object_voice_pitch)(IO_RECORD* io) = [](IO_RECORD*) { return 1.0f; };  // a character's pitch factor
  SOUND_VEC (*object_sound_position)(IO_RECORD* io) = [](IO_RECORD*) { return SOUND_VEC{}; };  // the inventory's
  std::string (*object_base_name)(IO_RECORD* io) = [](IO_RECORD*) { return std::string(); };  // of its model path
  s16* (*object_speech_variant)(IO_RECORD* io) = [](IO_RECORD*) -> s16* { return nullptr; };  // null: none kept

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

// The player's object (slot 0 of the object table, app/base/interactive_table.h), or null.
IO_RECORD* ORV_SOUND_PlayerObject();
// The active camera is the player's own eye: the main camera, not the external one.
bool ORV_SOUND_CameraIsPlayerEye();
