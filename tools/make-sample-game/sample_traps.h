// The sample game's trap in Level1's hall: a wooden shelf high on the wall holds a small
// crate; the first pull of a lever tips the shelf away and the crate falls as a physics box,
// tumbles and rests on the floor. Their models, class scripts and places. Deterministic.
#pragma once

#include <vector>

#include "game/persistence/level_file.h"
#include "tools/make-sample-game/sample_objects.h"
#include "tools/make-sample-game/sample_scripts.h"

std::vector<SAMPLE_OBJECT> SAMPLE_BuildTrapModels();
std::vector<SAMPLE_SCRIPT> SAMPLE_BuildTrapScripts();
// Level1's entries for them (scene coordinates, as SAMPLE_Level1Objects gives them).
std::vector<KLF_OBJECT> SAMPLE_TrapObjects();
// Where the crate stands on its shelf, and the shelf's top (y grows downwards).
constexpr float SAMPLE_SHELF_X = 600, SAMPLE_SHELF_Z = 200, SAMPLE_SHELF_TOP = -140;
