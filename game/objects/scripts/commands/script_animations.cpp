// The animation names the animation commands use, by number (the index into an object's 200
// animation references). The three weapon families share one order of seventeen names.
#include <array>
#include <string>
#include <vector>

#include "game/objects/scripts/script_run.h"
#include "platform/strings/strings.h"

namespace {

// Several names may carry one number: WALK and WALK1 are both 1.
struct ANIM_NAME {
  std::string name;
  s32 number;
};

// The list is built on the first call and kept for the rest of the run, so the returned reference
// stays valid.
const std::vector<ANIM_NAME>& AnimationNames() {
  static const std::vector<ANIM_NAME> names = [] {
    // These numbers are written out because they have gaps: no name leads to 4 to 7 or to 25 to
    // 29. From 37 on, numbers come from counting, so the order of the lists below is what fixes
    // them.
    std::vector<ANIM_NAME> v = {
        {"WAIT", 0},      {"WALK", 1},      {"WALK1", 1},     {"WALK2", 2},      {"WALK3", 3},      {"ACTION", 8},
        {"ACTION1", 8},   {"ACTION2", 9},   {"ACTION3", 10},  {"HIT", 11},       {"HIT1", 11},      {"STRIKE", 12},
        {"STRIKE1", 12},  {"DIE", 13},      {"WAIT2", 14},    {"RUN", 15},       {"RUN1", 15},      {"RUN2", 16},
        {"RUN3", 17},     {"ACTION4", 18},  {"ACTION5", 19},  {"ACTION6", 20},   {"ACTION7", 21},   {"ACTION8", 22},
        {"ACTION9", 23},  {"ACTION10", 24}, {"TALK_NEUTRAL", 30}, {"TALK_HAPPY", 31}, {"TALK_ANGRY", 32},
        {"WALK_BACKWARD", 33}, {"BARE_READY", 34}, {"BARE_UNREADY", 35}, {"BARE_WAIT", 36},
    };
    // Four directions, each as start, cycle and strike. Moving or inserting an entry would
    // renumber the strikes of all four families that use this list.
    static const std::array<const char*, 12> kStrikes = {
        "STRIKE_LEFT_START", "STRIKE_LEFT_CYCLE", "STRIKE_LEFT",   "STRIKE_RIGHT_START",
        "STRIKE_RIGHT_CYCLE", "STRIKE_RIGHT",     "STRIKE_TOP_START", "STRIKE_TOP_CYCLE",
        "STRIKE_TOP",         "STRIKE_BOTTOM_START", "STRIKE_BOTTOM_CYCLE", "STRIKE_BOTTOM"};
    // Continues after BARE_WAIT at 36; the twelve bare strikes take 37 to 48.
    s32 n = 37;
    for (const char* s : kStrikes) v.push_back({std::string("BARE_") + s, n++});
    // Each family takes five stance names and then twelve strikes: 1H_ has 49 to 65, 2H_ 66 to 82
    // and DAGGER_ 83 to 99. For example, 1H_WAIT is 53 and 1H_STRIKE_LEFT is 56.
    for (const char* family : {"1H_", "2H_", "DAGGER_"}) {
      for (const char* s : {"READY_PART_1", "READY_PART_2", "UNREADY_PART_1", "UNREADY_PART_2", "WAIT"})
        v.push_back({std::string(family) + s, n++});
      for (const char* s : kStrikes) v.push_back({std::string(family) + s, n++});
    }
    // Counting goes on from 100 for MISSILE_READY_PART_1 and ends at 159 for U_TURN_RIGHT_FIGHT,
    // below the 200 slots of an object. New names belong at the end, so that the existing numbers
    // hold.
    for (const char* s : {"MISSILE_READY_PART_1", "MISSILE_READY_PART_2", "MISSILE_UNREADY_PART_1",
                          "MISSILE_UNREADY_PART_2", "MISSILE_WAIT", "MISSILE_STRIKE_PART_1", "MISSILE_STRIKE_PART_2",
                          "MISSILE_STRIKE_CYCLE", "MISSILE_STRIKE", "SHIELD_START", "SHIELD_CYCLE", "SHIELD_HIT",
                          "SHIELD_END", "CAST_START", "CAST_CYCLE", "CAST", "CAST_END", "DEATH_CRITICAL", "CROUCH",
                          "CROUCH_WALK", "CROUCH_WALK_BACKWARD", "LEAN_RIGHT", "LEAN_LEFT", "JUMP", "HOLD_TORCH",
                          "WALK_MINISTEP", "STRAFE_RIGHT", "STRAFE_LEFT", "MEDITATION", "WAIT_SHORT",
                          "FIGHT_WALK_FORWARD", "FIGHT_WALK_BACKWARD", "FIGHT_WALK_MINISTEP", "FIGHT_STRAFE_RIGHT",
                          "FIGHT_STRAFE_LEFT", "FIGHT_WAIT", "LEVITATE", "CROUCH_START", "CROUCH_WAIT", "CROUCH_END",
                          "JUMP_ANTICIPATION", "JUMP_UP", "JUMP_CYCLE", "JUMP_END", "TALK_NEUTRAL_HEAD",
                          "TALK_ANGRY_HEAD", "TALK_HAPPY_HEAD", "STRAFE_RUN_LEFT", "STRAFE_RUN_RIGHT",
                          "CROUCH_STRAFE_LEFT", "CROUCH_STRAFE_RIGHT", "WALK_SNEAK", "GRUNT", "JUMP_END_PART2",
                          "HIT_SHORT", "U_TURN_LEFT", "U_TURN_RIGHT", "RUN_BACKWARD", "U_TURN_LEFT_FIGHT",
                          "U_TURN_RIGHT_FIGHT"})
      v.push_back({s, n++});
    return v;
  }();
  return names;
}

}  // namespace

// Compares whole names without regard to case and gives -1 for a null or unknown name. Callers
// must test for that before using the result as an index, and must also check that the object's
// slot is filled.
s32 ORV_SCRIPT_GetAnimNumber(const char* name) {
  if (!name) return -1;
  for (const ANIM_NAME& a : AnimationNames())
    if (platform::strings::EqualsNoCase(a.name.c_str(), name)) return a.number;
  return -1;
}
