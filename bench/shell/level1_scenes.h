// Level1's scenes for the benchmarks of the running game (game_frame_bench) and of its recorded
// frames (bench_render): a new game started at the start-up level by injected input, then
//  - hall: the player at Level1's start, in the hall;
//  - fight: the hall's sword taken up and drawn, the player put before the guard's room's
//    doorway facing the guard, who comes and fights him (his life kept, so that he never dies);
//  - fog_room: the golden run's walk (the lever pulled, down the corridor, through the door),
//    standing in the fog room.
// Each scene runs in the child of game_child.h: its input and its step (called after every
// presented frame, before the benchmark's own observer) go into the child's options.
#pragma once

#include "bench/shell/game_child.h"

namespace level1_scenes {

struct SCENE {
  const char* name;
  const char* inputs;       // ORV_INPUT_AT_FRAMES of the run
  void (*step)(u64 n);      // the scene's own doings after presented frame n, or null
  u64 first_frame;          // from this presented frame on the scene is on screen
};

// hall, fight, fog_room.
const SCENE* Scenes(int* count);
const SCENE* Find(const char* name);

// The options' input and step for the scene (frames and the observer are the caller's).
void Apply(const SCENE& s, game_child::OPTIONS* o);

}  // namespace level1_scenes
