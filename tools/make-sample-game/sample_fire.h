// The sample game's fire: a brazier in a corner of Level1's hall that burns for ever (flames,
// light and crackle) and a bale of straw beside it that the brazier's fire sets alight now and
// then, which burns for half a minute and is gone. Their models, class scripts and places.
// Deterministic.
#pragma once

#include <vector>

#include "game/persistence/level_file.h"
#include "tools/make-sample-game/sample_objects.h"
#include "tools/make-sample-game/sample_scripts.h"

std::vector<SAMPLE_OBJECT> SAMPLE_BuildFireModels();
std::vector<SAMPLE_SCRIPT> SAMPLE_BuildFireScripts();
// Level1's entries for them (scene coordinates, as SAMPLE_Level1Objects gives them).
std::vector<KLF_OBJECT> SAMPLE_FireObjects();
