// The sample game's procedurally keyed animations: the humanoid's idle, walk, run and
// strike (footstep events on the walks, one sound event on the strike), the door's open
// and close and the lever's pull. Deterministic.
#pragma once

#include <string>
#include <vector>

#include "engine/mesh/animation/animation.h"
#include "tools/authoring/authoring.h"

struct SAMPLE_ANIMATION {
  std::string path;  // relative to the game directory
  authoring::Animation anim;
};

constexpr u32 SAMPLE_PXA_VERSION = 2015;
std::vector<SAMPLE_ANIMATION> SAMPLE_BuildAnimations();

// The sample animations converted by the game's reader, each in a cache slot of its own, in
// SAMPLE_BuildAnimations' order (0 idle, 1 walk, ...). Owns the animations.
struct SAMPLE_ANIMATION_SLOTS {
  std::vector<HVAnim*> anims;
  std::vector<ANIM_CACHE_SLOT> slots;
  SAMPLE_ANIMATION_SLOTS();
  ~SAMPLE_ANIMATION_SLOTS();
  SAMPLE_ANIMATION_SLOTS(const SAMPLE_ANIMATION_SLOTS&) = delete;
  SAMPLE_ANIMATION_SLOTS& operator=(const SAMPLE_ANIMATION_SLOTS&) = delete;
};
