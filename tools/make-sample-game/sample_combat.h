// What the sample game shows of damage: a wooden crate in the hall that wears under blows and
// falls apart when it breaks (ON BREAK), and a toadstool whose eating poisons the player, so
// that the next hurt (the lava behind the door, a fall) flashes green instead of red.
// Deterministic.
#pragma once

#include <vector>

#include "game/persistence/level_file.h"
#include "tools/make-sample-game/sample_objects.h"
#include "tools/make-sample-game/sample_scripts.h"

std::vector<SAMPLE_OBJECT> SAMPLE_BuildCombatModels();
std::vector<SAMPLE_SCRIPT> SAMPLE_BuildCombatScripts();
// Their places in Level1 (scene coordinates, as the level file holds them).
std::vector<KLF_OBJECT> SAMPLE_CombatObjects();
