#include "tools/make-sample-game/sample_fire.h"

#include <string>

#include "game/objects/scripts/script_events.h"

namespace {

using authoring::Object;

constexpr const char* kInteractive = "graph\\obj3d\\interactive\\";
constexpr const char* kBrazier = "fix_inter\\brazier\\brazier";
constexpr const char* kStraw = "fix_inter\\straw\\straw";

// An iron bowl of embers on four legs, 70 high; the fire point at the bowl's middle.
SAMPLE_OBJECT Brazier() {
  SAMPLE_OBJECT s{std::string(kInteractive) + kBrazier + ".pxo", {}, {"gold_[metal]gold"}};
  Object& o = s.obj;
  o.origin = SAMPLE_Point(o, 0, 0, 0);
  for (const float x : {-14.0f, 12.0f})
    for (const float z : {-14.0f, 12.0f}) SAMPLE_Box(o, x, -55, z, x + 2, 0, z + 2);
  SAMPLE_Box(o, -20, -70, -20, 20, -55, 20);
  const s32 fire = SAMPLE_Point(o, 0, -70, 0);
  o.groups = {{"brazier", o.origin, SAMPLE_AllVertices(o)}};
  o.actions = {{"FIRE", fire, 0, 0}};
  return s;
}

// A bale of straw 40 x 50 x 40 standing on its origin; its fire point at the top corner next
// to the brazier.
SAMPLE_OBJECT Straw() {
  SAMPLE_OBJECT s{std::string(kInteractive) + kStraw + ".pxo", {}, {"chest_wood"}};
  Object& o = s.obj;
  o.origin = SAMPLE_Point(o, 0, 0, 0);
  SAMPLE_Box(o, -20, -50, -20, 20, 0, 20);
  const s32 fire = SAMPLE_Point(o, -20, -60, 0);
  o.groups = {{"straw", o.origin, SAMPLE_AllVertices(o)}};
  o.actions = {{"FIRE", fire, 0, 0}};
  return s;
}

}  // namespace

std::vector<SAMPLE_OBJECT> SAMPLE_BuildFireModels() { return {Brazier(), Straw()}; }

std::vector<SAMPLE_SCRIPT> SAMPLE_BuildFireScripts() {
  return {SAMPLE_MakeScript(kBrazier, {SM_INIT},
                 "// Brazier: an undying fire that burns what touches it; the straw beside it catches at times.\n"
                 "ON INIT {\n"
                 "  SETNAME [description_brazier]\n"
                 "  SETMATERIAL METAL\n"
                 "  SPECIALFX FIERY\n"
                 "  DAMAGER -f 3\n"
                 "  ACCEPT\n"
                 "}\n"),
          SAMPLE_MakeScript(kStraw, {SM_INIT},
                 "// Straw: once alight it burns for half a minute and is gone.\n"
                 "ON INIT {\n"
                 "  SETNAME [description_straw]\n"
                 "  SETDURABILITY 3\n"
                 "  ACCEPT\n"
                 "}\n")};
}

std::vector<KLF_OBJECT> SAMPLE_FireObjects() {
  // In the hall's corner to the left of the start (150, 0, 550): the straw's fire point lies
  // 19 from the brazier's, within the reach of its fire (25).
  static const struct {
    const char* model;
    float x, z;
  } kPlaced[] = {{kBrazier, 150, 720}, {kStraw, 186, 720}};
  std::vector<KLF_OBJECT> v;
  for (const auto& p : kPlaced) {
    KLF_OBJECT e;
    e.model_path = std::string(kInteractive) + p.model + ".pxo";
    e.pos[0] = p.x, e.pos[1] = 0, e.pos[2] = p.z;
    e.ident = 1;
    v.push_back(e);
  }
  return v;
}
