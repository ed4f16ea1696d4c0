// The sample game's procedurally keyed animations: the humanoid's idle, walk, run and
// strike (footstep events on the walks, one sound event on the strike), the door's open
// and close and the lever's pull, then the fight animations (sample_fight_anims.h).
// Deterministic.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "engine/animation/animation.h"
#include "tools/authoring/authoring.h"

struct SAMPLE_ANIMATION {
  std::string path;  // relative to the game directory
  authoring::Animation anim;
};

constexpr u32 SAMPLE_PXA_VERSION = 2015;
std::vector<SAMPLE_ANIMATION> SAMPLE_BuildAnimations();

// The humanoid's groups, in its skeleton order (SAMPLE_Humanoid).
namespace sample_human {
enum { ROOT, CHEST, NECK, HEAD, JAW, L_ARM, R_ARM, L_LEG, R_LEG, GROUPS };
}
// A rotation of degrees about the axis, as a quaternion (x, y, z, w).
void SAMPLE_AxisAngle(float out[4], float ax, float ay, float az, float degrees);
// A walk of frames with its legs and arms swinging by amplitude degrees, moving stride
// units forwards over the cycle, the feet landing (footstep events) at phases 0.25 and 0.75.
authoring::Animation SAMPLE_Gait(int frames, float amplitude, float stride);
// keys + 1 keys over frames, each group's swing about x given by swing(group, phase 0..1).
authoring::Animation SAMPLE_Cycle(int groups, int frames, int keys, const std::function<float(int, float)>& swing);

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
