// What the sound layer, its tables and the speech need from subsystems that are wired in
// later (files and archives, configuration, camera, objects, player, particles, characters,
// localisation, scripts, the game clock, boxes). Each hook starts with a safe default:
// nothing is found, there is no camera and no object, boxes only go to the log. The
// subsystem that owns an operation sets its hook at start-up; tests set what they need.
// Boxes and the random generator default to the program's own.
//
// Main thread only (set before ORV_SOUND_Startup; read by the sound code).
#pragma once

#include <string>
#include <vector>

#include "app/math/vector.h"
#include "platform/base/types.h"
#include "platform/seltik/seltik.h"

struct IO_RECORD;  // an interactive object, owned by the objects subsystem

using SOUND_VEC = HOLVA_VEC3;  // game space: y grows downwards

struct SOUND_SERVICES {
  // Files (the archive-aware file lookup): a whole file by its full game path.
  bool (*load_file)(const std::string& path, std::vector<u8>* out);
  bool (*file_exists)(const std::string& path);
  // The names of the files under "sfx\environment\" in the sound archive "<root>sfx.pak"
  // (game configuration) or of the loose "<root>sfx\environment\*.sef" (editing).
  void (*list_environments)(const std::string& root, std::vector<std::string>* names);
  // The file source the audio library reads through (archives wired to the library).
  const SELTIK::sklFileSource* (*library_files)();
  // The game directory with its trailing backslash.
  std::string (*root)();

  // Configuration: a MISC key's text ("" when absent) and the environmental-reverb switch.
  std::string (*config_misc)(const char* key);
  bool (*config_reverb)();
  std::string (*language)();  // "english" by default

  // Boxes: a message box, and the fatal box that ends the program after it is shown.
  void (*fatal_box)(const char* text, const char* caption);
  void (*message_box)(const char* text, const char* caption);

  // The active camera: its position and facing angle (yaw, degrees); false when none.
  bool (*camera)(SOUND_VEC* position, float* yaw);
  bool (*camera_is_player_eye)();

  // Objects.
  IO_RECORD* (*player)();                       // slot 0 of the object table, or null
  bool (*object_valid)(IO_RECORD* io);          // still one of the table's objects
  SOUND_VEC (*object_position)(IO_RECORD* io);
  float (*object_yaw)(IO_RECORD* io);           // degrees
  float (*object_pitch)(IO_RECORD* io);         // degrees
  bool (*object_owns_view)(IO_RECORD* io);      // camera-owner kind and the view is its own
  bool (*object_is_character)(IO_RECORD* io);
  float (*object_voice_pitch)(IO_RECORD* io);   // a character's pitch factor (1 by default)
  SOUND_VEC (*object_sound_position)(IO_RECORD* io);  // the inventory's sound position
  std::string (*object_base_name)(IO_RECORD* io);   // the base name of its model path
  s16* (*object_speech_variant)(IO_RECORD* io);  // the remembered variant, null when none

  // Player, particles, characters.
  SOUND_VEC (*player_front_point)();
  void (*water_splash)(const SOUND_VEC& at);
  void (*emit_audible_sound)(const SOUND_VEC& at, IO_RECORD* source, float divisor, float presence);

  // The program's random generator: 0..32767 (the shared generator by default).
  int (*random)();

  // Animation samples across a restart: every frame sample of the animation cache.
  // visit(slot, frame, sample identifier in and out).
  void (*for_each_animation_sample)(void (*visit)(s32* sample, void* ctx), void* ctx);
};

// The hooks in force; change fields in place.
SOUND_SERVICES& ORV_SOUND_Services();
// Puts every hook back to its default.
void ORV_SOUND_ResetServices();
