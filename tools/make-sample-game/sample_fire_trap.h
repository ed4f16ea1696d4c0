// The sample game's fire trap in Level1's corridor: a marker on the corridor's south wall
// that, once the hall's north lever is first pulled, throws a fireball across the corridor
// at a second marker by the north wall every four seconds; the fireball bursts on that wall,
// and on the player when it passes near. Its instance script and places. Deterministic.
#pragma once

#include <vector>

#include "game/persistence/level_file.h"
#include "tools/make-sample-game/sample_scripts.h"

std::vector<SAMPLE_SCRIPT> SAMPLE_BuildFireTrapScripts();
// Level1's entries for the two markers (scene coordinates, as SAMPLE_Level1Objects gives them).
std::vector<KLF_OBJECT> SAMPLE_FireTrapObjects();
// Where the trap throws from and aims at (y grows downwards; the corridor runs from z 300 to
// 500), and the time between throws.
constexpr float SAMPLE_FIRE_TRAP_X = 1200, SAMPLE_FIRE_TRAP_Y = -120, SAMPLE_FIRE_TRAP_Z = 320;
constexpr float SAMPLE_FIRE_TRAP_AIM_Z = 480;
constexpr int SAMPLE_FIRE_TRAP_PERIOD_MS = 4000;
