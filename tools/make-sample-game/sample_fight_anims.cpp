#include "tools/make-sample-game/sample_fight_anims.h"

#include "tools/make-sample-game/sample_first_person.h"

#include <cmath>

namespace {
using namespace sample_human;
constexpr float kPi = 3.14159265f;

using POSE = SAMPLE_FIGHT_POSE;
float Of(const POSE& p, int g) {
  switch (g) {
    case R_ARM: return p.r_arm;
    case L_ARM: return p.l_arm;
    case CHEST: return p.chest;
    case HEAD: return p.head;
    default: return 0;
  }
}

// From one pose to another over the frames (eased); with back, there and back again.
authoring::Animation Move(int frames, const POSE& a, const POSE& b, bool back = false) {
  return SAMPLE_Cycle(GROUPS, frames, 4, [=](int g, float p) {
    const float t = back ? std::sin(p * kPi) : 0.5f - 0.5f * std::cos(p * kPi);
    return Of(a, g) + (Of(b, g) - Of(a, g)) * t;
  });
}
// The pose held, breathing: the chest rises and falls by two degrees over the cycle.
authoring::Animation Hold(int frames, const POSE& a) {
  return SAMPLE_Cycle(GROUPS, frames, 4, [=](int g, float p) {
    return Of(a, g) + (g == CHEST ? 2.0f * std::sin(p * 2 * kPi) : 0.0f);
  });
}

const POSE kRest{};
const POSE kGuard{-60, -30, 5, 0};        // fists or blade raised before the chest
const POSE kHip{-25, -10, 0, 0};          // the hand at the hip or the back, half way
const POSE kBowRaised{-40, -90, 0, 0};    // the bow held out by the left hand
const POSE kBowDrawn{-95, -90, -5, 0};    // the string drawn to the cheek
const POSE kShieldUp{-60, -85, 5, 5};     // the left forearm before the face

const SAMPLE_FIGHT_STRIKE kStrikes[4] = {
    {"LEFT", {-140, -60, -10, 0}, {-30, -40, 15, 0}},  // the player's: a chop of the weapon hand
    {"RIGHT", {-110, -30, -10, 0}, {-40, -30, 15, 0}},
    {"TOP", {-170, -30, -15, -5}, {-30, -30, 20, 5}},
    {"BOTTOM", {-20, -30, 0, 0}, {-95, -30, 15, 0}},
};

std::string Lower(std::string s) {
  for (char& c : s)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return s;
}

using NAMED = SAMPLE_NAMED_ANIMATION;

}  // namespace

void SAMPLE_FightFamily(std::vector<SAMPLE_NAMED_ANIMATION>* out, const std::string& prefix, bool parts,
                        const SAMPLE_FIGHT_POSE& guard, const SAMPLE_FIGHT_STRIKE (&strikes)[4]) {
  if (parts) {
    out->push_back({prefix + "READY_PART_1", Move(12, kRest, kHip)});
    out->push_back({prefix + "READY_PART_2", Move(12, kHip, guard)});
    out->push_back({prefix + "UNREADY_PART_1", Move(12, guard, kHip)});
    out->push_back({prefix + "UNREADY_PART_2", Move(12, kHip, kRest)});
  } else {
    out->push_back({prefix + "READY", Move(16, kRest, guard)});
    out->push_back({prefix + "UNREADY", Move(16, guard, kRest)});
  }
  out->push_back({prefix + "WAIT", Hold(40, guard)});
  for (const SAMPLE_FIGHT_STRIKE& s : strikes) {
    const std::string strike = prefix + "STRIKE_" + s.dir;
    out->push_back({strike + "_START", Move(10, guard, s.wind)});
    POSE tremble = s.wind;
    tremble.chest -= 2;
    out->push_back({strike + "_CYCLE", Move(20, s.wind, tremble, true)});
    NAMED blow{strike, Move(12, s.wind, s.follow, false)};
    blow.anim.keys[1].sample = "whoosh07";
    // The blow comes back to the guard at its end.
    authoring::Animation back = Move(8, s.follow, guard);
    for (size_t k = 1; k < back.keys.size(); ++k) {
      authoring::Key key = back.keys[k];
      key.frame += blow.anim.frames;
      blow.anim.keys.push_back(key);
    }
    blow.anim.frames += back.frames;
    out->push_back(std::move(blow));
  }
}

namespace {

void Family(std::vector<NAMED>* out, const std::string& prefix, bool parts) {
  SAMPLE_FightFamily(out, prefix, parts, kGuard, kStrikes);
}

std::vector<NAMED> Build() {
  std::vector<NAMED> out;
  out.push_back({"FIGHT_WAIT", Hold(40, kGuard)});
  // Stepping in guard, forwards, backwards and to either side: the legs stride, the arms
  // stay raised.
  static const struct {
    const char* name;
    float forward, side;  // the stride's share along the facing and to the right
  } kSteps[] = {{"FIGHT_WALK_FORWARD", 1, 0}, {"FIGHT_WALK_BACKWARD", -1, 0}, {"FIGHT_STRAFE_LEFT", 0, -1},
                {"FIGHT_STRAFE_RIGHT", 0, 1}};
  for (const auto& step : kSteps) {
    authoring::Animation walk = SAMPLE_Gait(24, 20, 60);
    for (authoring::Key& key : walk.keys) {
      // The gait moves forwards along -z, and the body's right lies at -x: a step to the
      // right goes the way the gait goes, turned onto x.
      const float along = key.translation[2];
      key.translation[2] = along * step.forward;
      key.translation[0] = along * step.side;
      SAMPLE_AxisAngle(key.groups[R_ARM].rotation, 1, 0, 0, kGuard.r_arm);
      SAMPLE_AxisAngle(key.groups[L_ARM].rotation, 1, 0, 0, kGuard.l_arm);
    }
    out.push_back({step.name, walk});
  }
  out.push_back({"HIT", Move(10, kRest, POSE{10, 10, 15, 10}, true)});
  // Death: the body tips backwards onto the floor and stays there.
  authoring::Animation die = SAMPLE_Cycle(GROUPS, 30, 5, [](int g, float p) {
    if (g == ROOT) return 85.0f * p * p;
    if (g == R_ARM || g == L_ARM) return 40.0f * p;
    return g == HEAD ? 20.0f * p : 0.0f;
  });
  out.push_back({"DIE", die});
  Family(&out, "BARE_", false);
  Family(&out, "1H_", true);
  out.push_back({"MISSILE_READY_PART_1", Move(12, kRest, kHip)});
  out.push_back({"MISSILE_READY_PART_2", Move(12, kHip, kBowRaised)});
  out.push_back({"MISSILE_UNREADY_PART_1", Move(12, kBowRaised, kHip)});
  out.push_back({"MISSILE_UNREADY_PART_2", Move(12, kHip, kRest)});
  out.push_back({"MISSILE_WAIT", Hold(40, kBowRaised)});
  out.push_back({"MISSILE_STRIKE_PART_1", Move(10, kBowRaised, POSE{-70, -90, -2, 0})});
  out.push_back({"MISSILE_STRIKE_PART_2", Move(10, POSE{-70, -90, -2, 0}, kBowDrawn)});
  out.push_back({"MISSILE_STRIKE_CYCLE", Move(20, kBowDrawn, POSE{-97, -90, -6, 0}, true)});
  NAMED release{"MISSILE_STRIKE", Move(10, kBowDrawn, kBowRaised)};
  release.anim.keys[1].sample = "whoosh07";
  out.push_back(std::move(release));
  // Casting: both hands rise before the chest, trace the runes, thrust and come down.
  const POSE raised{-100, -100, -5, -5}, thrust{-80, -80, 10, 0};
  out.push_back({"CAST_START", Move(12, kRest, raised)});
  out.push_back({"CAST_CYCLE", Move(24, raised, POSE{-110, -90, -5, -5}, true)});
  out.push_back({"CAST", Move(10, raised, thrust)});
  out.push_back({"CAST_END", Move(12, thrust, kRest)});
  out.push_back({"SHIELD_START", Move(10, kGuard, kShieldUp)});
  out.push_back({"SHIELD_CYCLE", Hold(30, kShieldUp)});
  out.push_back({"SHIELD_HIT", Move(8, kShieldUp, POSE{-60, -70, 12, 8}, true)});
  out.push_back({"SHIELD_END", Move(10, kShieldUp, kGuard)});
  return out;
}

}  // namespace

std::vector<SAMPLE_ANIMATION> SAMPLE_BuildFightAnimations() {
  std::vector<SAMPLE_ANIMATION> out;
  for (NAMED& n : Build()) out.push_back({"graph\\obj3d\\anims\\npc\\human_" + Lower(n.name) + ".pxa", std::move(n.anim)});
  return out;
}

const std::vector<std::string>& SAMPLE_FightAnimationNames() {
  static const std::vector<std::string> names = [] {
    std::vector<std::string> v;
    for (const NAMED& n : Build()) v.push_back(n.name);
    return v;
  }();
  return names;
}

std::string SAMPLE_FightAnimationLoads(bool on_player) {
  const std::string load = on_player ? "  LOADANIM -p " : "  LOADANIM ";
  std::string text = load + "WALK human_walk\n" + load + "RUN human_run\n";
  for (const std::string& name : SAMPLE_FightAnimationNames())
    text += load + name + (on_player ? SAMPLE_PlayerAnimationFile(name) : " human_" + Lower(name)) + "\n";
  return text;
}
