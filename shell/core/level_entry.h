// Level entry: a new game on level 1, the one-time set-up of the first frame after any level
// load, and the reset of the game state a level entry needs. Calls into subsystems that are
// not built yet go through LEVEL_ENTRY_SERVICES (each does nothing by default). Main thread.
#pragma once

#include <string>

#include "platform/base/types.h"

struct LEVEL_ENTRY_SERVICES {
  void (*load_particle_textures)();
  void (*init_rune_extents)();
  void (*start_fog)();
  void (*start_of_level)();  // the level's start-of-level routine
  bool (*player_has_lit_torch)();
  void (*play_torch_sample)();
  void (*reset_atmosphere)();
  void (*clear_effects)();       // decals, damage zones, missiles, spells, runes, particles
  void (*reset_objects)();       // script-created objects go, every object is reset
  void (*free_level_objects)();  // bags, script timers, object meshes and variables
  void (*init_player)();
  void (*reset_attributes)();
  void* (*create_snapshot)(const char* base_name);  // the level's snapshot object
  void (*free_snapshot)(void* snapshot);
  bool (*floor_below_player)();
};
LEVEL_ENTRY_SERVICES& KREPA_LevelEntryServices();
void KREPA_ResetLevelEntryServices();

// The state of the first frame: -1 in progress, 0 done.
extern s32 first_frame_state;
extern s32 first_frame_count;      // first frames run
extern s32 current_level_number;   // set by the first frame
extern bool new_game_marker;
extern bool keep_atmosphere;       // the next reset keeps the atmosphere
extern s32 level_counter;          // level entries (ResetLevelCounters)
extern bool frame_rate_reset_request;
extern void* level_snapshot;       // the snapshot object of the running level
extern float last_valid_position[3];

// The text of the box of a level that cannot be entered: why, naming the file.
std::string KREPA_LevelFailureText();

int KREPA_ResetForLevel(int ignored);
void KREPA_ResetLevelCounters(HWND window, int ignored);
