// The sample game's sounds, synthesised: the fixed samples, one collision sound per pair of
// materials, footsteps, an ambiance and an environment, with the sound tables that name them.
// Deterministic: the same bytes on every build. The sample-data builder packs the members
// under "sfx\" into "sfx.pak" and the tables under "localisation\" with the localisation.
#pragma once

#include <string>
#include <vector>

#include "platform/base/types.h"

struct SAMPLE_MEMBER {
  std::string path;  // relative to the game directory, backslashes
  std::vector<u8> bytes;
};

std::vector<SAMPLE_MEMBER> SAMPLE_BuildSounds();
