// What moves in the sample Level1: a lift rising and sinking by the hall's wall, a platform
// sliding to and fro along it (each on a path of the level), and a whirlpool on the floor
// that pulls the player in. Their models, class scripts, paths and placements.
// Deterministic.
#pragma once

#include <vector>

#include "game/persistence/level_file.h"
#include "tools/make-sample-game/sample_objects.h"
#include "tools/make-sample-game/sample_scripts.h"

std::vector<SAMPLE_OBJECT> SAMPLE_BuildMoverModels();
std::vector<SAMPLE_SCRIPT> SAMPLE_BuildMoverScripts();
// The paths the lift and the platform follow ("path_lift", "path_platform").
std::vector<KLF_PATH> SAMPLE_MoverPaths();
std::vector<KLF_OBJECT> SAMPLE_MoverObjects();
