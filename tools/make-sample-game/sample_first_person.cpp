#include "tools/make-sample-game/sample_first_person.h"

#include "platform/strings/strings.h"
#include "tools/make-sample-game/sample_fight_anims.h"

namespace {

// The eyes stand 20 above the shoulders and the arm is 65 long: swung up by 80 degrees the
// hand comes 30 degrees below the line of sight, inside the view's lower edge, and the blade
// along the arm points on toward the middle of the view.
const SAMPLE_FIGHT_POSE kGuard{-80, -20, 0, 0};
const SAMPLE_FIGHT_STRIKE kStrikes[4] = {
    {"LEFT", {-125, -20, 0, 0}, {-35, -20, 0, 0}},  // the chop: from above the view to below it
    {"RIGHT", {-110, -20, 0, 0}, {-45, -20, 0, 0}},
    {"TOP", {-140, -20, 0, 0}, {-40, -20, 0, 0}},
    {"BOTTOM", {-50, -20, 0, 0}, {-110, -20, 0, 0}},
};

std::vector<SAMPLE_NAMED_ANIMATION> Build() {
  std::vector<SAMPLE_NAMED_ANIMATION> out;
  SAMPLE_FightFamily(&out, "1H_", true, kGuard, kStrikes);
  return out;
}

}  // namespace

std::vector<SAMPLE_ANIMATION> SAMPLE_BuildFirstPersonAnimations() {
  std::vector<SAMPLE_ANIMATION> out;
  for (SAMPLE_NAMED_ANIMATION& n : Build())
    out.push_back({"graph\\obj3d\\anims\\npc\\human_fp_" + platform::strings::LowerAscii(n.name) + ".pxa", std::move(n.anim)});
  return out;
}

std::string SAMPLE_PlayerAnimationFile(const std::string& name) {
  static const std::vector<std::string> own = [] {
    std::vector<std::string> v;
    for (const SAMPLE_NAMED_ANIMATION& n : Build()) v.push_back(n.name);
    return v;
  }();
  for (const std::string& n : own)
    if (n == name) return " human_fp_" + platform::strings::LowerAscii(name);
  return " human_" + platform::strings::LowerAscii(name);
}
