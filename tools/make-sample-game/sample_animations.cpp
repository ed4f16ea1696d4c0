/*
 * Generates the humanoid, door and lever animations by sampling swing functions at evenly spaced
 * keys. SAMPLE_Cycle does the sampling, and callers then patch in what a swing about x cannot
 * express: travel, step flags, sounds or another axis. SAMPLE_BuildAnimations pairs each result
 * with its game path, and SAMPLE_ANIMATION_SLOTS writes that list out as PXA bytes and converts
 * them to engine animations, one per slot.
 */
#include "tools/make-sample-game/sample_animations.h"

#include <cmath>

#include "tools/make-sample-game/sample_fight_anims.h"
#include "tools/make-sample-game/sample_first_person.h"

namespace {
using namespace sample_human;
constexpr float kPi = 3.14159265f;
constexpr int HUMAN_GROUPS = GROUPS;

}  // namespace

// Legs and arms swing in opposition; the feet land at phases 0.25 and 0.75 (footsteps).
authoring::Animation SAMPLE_Gait(int frames, float amplitude, float stride) {
  authoring::Animation a = SAMPLE_Cycle(HUMAN_GROUPS, frames, 8, [amplitude](int g, float p) {
    const float s = std::sin(p * 2 * kPi) * amplitude;
    switch (g) {
      case L_LEG: case R_ARM: return s;
      case R_LEG: case L_ARM: return -s;
      default: return 0.0f;
    }
  });
  for (size_t k = 0; k < a.keys.size(); k++) {
    // The 8 must equal the key count passed to SAMPLE_Cycle, so that the last key lands on the
    // full stride. With the walk's stride of 80, key 2 lies at z -20 and key 8 at -80.
    a.keys[k].translation[2] = -stride * static_cast<float>(k) / 8.0f;  // moving forwards
    // Keys 2 and 6 of 8 are where the sine peaks and the legs are furthest apart; another key
    // count needs other indices here.
    if (k == 2 || k == 6) a.keys[k].flags = 9;
  }
  return a;
}

void SAMPLE_AxisAngle(float out[4], float ax, float ay, float az, float degrees) {
  // A quaternion holds half the angle, hence 360 and not 180. The axis must have unit length: 90
  // degrees about y gives about (0, 0.707, 0, 0.707).
  const float h = degrees * kPi / 360.0f, s = std::sin(h);
  out[0] = ax * s;
  out[1] = ay * s;
  out[2] = az * s;
  out[3] = std::cos(h);
}

authoring::Animation SAMPLE_Cycle(int groups, int frames, int keys, const std::function<float(int, float)>& swing) {
  authoring::Animation a;
  a.frames = frames;
  a.groups = groups;
  for (int k = 0; k <= keys; k++) {
    authoring::Key key;
    // Integer division rounds down: the run's 14 frames over 8 keys give 0, 1, 3, 5, 7, 8, 10, 12,
    // 14. keys must not be zero.
    key.frame = frames * k / keys;
    key.groups.resize(static_cast<size_t>(groups));
    const float phase = static_cast<float>(k) / static_cast<float>(keys);
    for (int g = 0; g < groups; g++) {
      const float deg = swing(g, phase);
      if (deg != 0) SAMPLE_AxisAngle(key.groups[static_cast<size_t>(g)].rotation, 1, 0, 0, deg);
    }
    a.keys.push_back(key);
  }
  return a;
}

std::vector<SAMPLE_ANIMATION> SAMPLE_BuildAnimations() {
  std::vector<SAMPLE_ANIMATION> out;
  const std::string npc = "graph\\obj3d\\anims\\npc\\";
  out.push_back({npc + "human_wait.pxa", SAMPLE_Cycle(HUMAN_GROUPS, 48, 4, [](int g, float p) {
                   return g == CHEST ? std::sin(p * 2 * kPi) * 2.0f : g == HEAD ? std::sin(p * 2 * kPi) * 1.0f : 0.0f;
                 })});
  out.push_back({npc + "human_walk.pxa", SAMPLE_Gait(24, 25, 80)});
  out.push_back({npc + "human_run.pxa", SAMPLE_Gait(14, 45, 160)});
  SAMPLE_ANIMATION strike{npc + "human_strike.pxa", SAMPLE_Cycle(HUMAN_GROUPS, 18, 6, [](int g, float p) {
                            if (g == R_ARM) return -150.0f * std::sin(p * kPi);
                            if (g == CHEST) return 10.0f * std::sin(p * kPi);
                            return 0.0f;
                          })};
  // Key 2 of 6 is frame 6, with the arm at about -130 degrees, just before its peak of -150 at key
  // 3.
  strike.anim.keys[2].sample = "whoosh07";
  out.push_back(strike);
  // The door: group 1 turns about the hinge's vertical axis.
  const std::string fix = "graph\\obj3d\\anims\\fix_inter\\";
  auto door = [](bool opening) {
    // The zero swing only lays out five keys at frames 0 to 24, because SAMPLE_Cycle can turn
    // groups about x alone.
    authoring::Animation a = SAMPLE_Cycle(2, 24, 4, [](int, float) { return 0.0f; });
    for (size_t k = 0; k < a.keys.size(); k++) {
      const float p = static_cast<float>(k) / 4.0f;
      SAMPLE_AxisAngle(a.keys[k].groups[1].rotation, 0, 1, 0, 90.0f * (opening ? p : 1 - p));
    }
    return a;
  };
  out.push_back({fix + "door_open.pxa", door(true)});
  out.push_back({fix + "door_close.pxa", door(false)});
  // The lever: its handle (group 1) swings down 60 degrees about the pivot and back.
  out.push_back({fix + "lever_pull.pxa", SAMPLE_Cycle(2, 24, 4, [](int g, float p) {
                   return g == 1 ? -60.0f * std::sin(p * kPi) : 0.0f;
                 })});
  for (SAMPLE_ANIMATION& a : SAMPLE_BuildFightAnimations()) out.push_back(std::move(a));
  for (SAMPLE_ANIMATION& a : SAMPLE_BuildFirstPersonAnimations()) out.push_back(std::move(a));
  return out;
}

SAMPLE_ANIMATION_SLOTS::SAMPLE_ANIMATION_SLOTS() {
  for (const SAMPLE_ANIMATION& a : SAMPLE_BuildAnimations()) {
    const std::vector<u8> b = authoring::WritePxa(a.anim, SAMPLE_PXA_VERSION);
    anims.push_back(PraxaToHolva(b.data(), b.size(), a.path.c_str()));
  }
  slots.resize(anims.size());
  for (size_t i = 0; i < anims.size(); i++) {
    slots[i].path[0] = 'A';
    // The slot borrows the pointer that anims owns, so the destructor frees through anims alone.
    slots[i].anims = {anims[i]};
    slots[i].sizes = {0};
    slots[i].alt_nb = 1;
  }
}

SAMPLE_ANIMATION_SLOTS::~SAMPLE_ANIMATION_SLOTS() {
  for (HVAnim* a : anims) HOLVA_FreeAnimation(a);
}
