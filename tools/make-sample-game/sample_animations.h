// The sample game's procedurally keyed animations: the humanoid's idle, walk, run and
// strike (footstep events on the walks, one sound event on the strike) and the door's
// open and close. Deterministic.
#pragma once

#include <string>
#include <vector>

#include "tools/authoring/authoring.h"

struct SAMPLE_ANIMATION {
  std::string path;  // relative to the game directory
  authoring::Animation anim;
};

constexpr u32 SAMPLE_PXA_VERSION = 2015;
std::vector<SAMPLE_ANIMATION> SAMPLE_BuildAnimations();
